// The controls of the plug-in's dialogs as models without a screen: each holds what the user sees and
// changes (caption, text, check state, items, the current item) and the events its dialog handles, as
// the class library's controls do. A front (the terminal, a test) shows a form's controls and turns the
// user's keys into the same changes and events; a dialog's logic never knows which front runs it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "plugin/rux_options.h"

namespace rux {

enum class TModalResult : std::uint8_t { mrNone, mrOk, mrCancel };

using TNotifyEvent = std::function<void()>;

// A control's place and size on its form or page, in pixels of the design.
struct TBounds {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
};

enum class TControlKind : std::uint8_t {
    ckLabel,
    ckGroupBox,
    ckButton,
    ckCheckBox,
    ckEdit,
    ckComboBox,
    ckRadioGroup,
    ckListBox,
    ckCheckListBox,
    ckTreeView,
};

class TControl {
public:
    TControl(TControlKind Kind, std::string Name, std::string Caption, TBounds Bounds)
        : Caption(std::move(Caption)), Bounds(Bounds), FKind(Kind), FName(std::move(Name)) {}
    virtual ~TControl() = default;
    TControl(const TControl&) = delete;
    TControl& operator=(const TControl&) = delete;

    TControlKind Kind() const { return FKind; }
    const std::string& Name() const { return FName; }
    // Whether the user can reach the control with the keyboard (group boxes and labels other than links
    // cannot).
    virtual bool CanFocus() const { return Visible && Enabled && FKind != TControlKind::ckGroupBox; }

    std::string Caption;
    TBounds Bounds;
    bool Enabled = true;
    bool Visible = true;
    std::string Hint;
    bool ShowHint = false;
    // The page of the form's page control that holds the control; -1 for the form itself.
    int Page = -1;
    // Runs when the focus leaves the control.
    TNotifyEvent OnExit;

private:
    TControlKind FKind;
    std::string FName;
};

class TLabel : public TControl {
public:
    TLabel(std::string Name, std::string Caption, TBounds Bounds)
        : TControl(TControlKind::ckLabel, std::move(Name), std::move(Caption), Bounds) {}
    bool CanFocus() const override { return TControl::CanFocus() && OnClick != nullptr; }
    bool WordWrap = false;
    // A label with a click event is a link that the user can reach and click.
    TNotifyEvent OnClick;
};

class TGroupBox : public TControl {
public:
    TGroupBox(std::string Name, std::string Caption, TBounds Bounds)
        : TControl(TControlKind::ckGroupBox, std::move(Name), std::move(Caption), Bounds) {}
};

class TButton : public TControl {
public:
    TButton(std::string Name, std::string Caption, TBounds Bounds)
        : TControl(TControlKind::ckButton, std::move(Name), std::move(Caption), Bounds) {}
    // Pressing the button closes its modal form with this result (after OnClick).
    TModalResult ModalResult = TModalResult::mrNone;
    // Enter presses the default button, Esc the cancel button.
    bool Default = false;
    bool Cancel = false;
    TNotifyEvent OnClick;
};

class TCheckBox : public TControl {
public:
    TCheckBox(std::string Name, std::string Caption, TBounds Bounds)
        : TControl(TControlKind::ckCheckBox, std::move(Name), std::move(Caption), Bounds) {}
    bool Checked() const { return FChecked; }
    // A change of the state runs OnClick, whoever makes it.
    void SetChecked(bool Value);
    // The user's click: the state turns over.
    void Click() { SetChecked(!FChecked); }
    TNotifyEvent OnClick;

private:
    bool FChecked = false;
};

class TEdit : public TControl {
public:
    TEdit(std::string Name, TBounds Bounds) : TControl(TControlKind::ckEdit, std::move(Name), {}, Bounds) {}
    const std::string& Text() const { return FText; }
    // A change of the text runs OnChange, whoever makes it.
    void SetText(std::string Value);
    TNotifyEvent OnChange;

private:
    std::string FText;
};

// A drop-down list: the user picks one of its items.
class TComboBox : public TControl {
public:
    TComboBox(std::string Name, TBounds Bounds)
        : TControl(TControlKind::ckComboBox, std::move(Name), {}, Bounds) {}
    std::vector<std::string> Items;
    int ItemIndex = -1;
    // The item's text, empty when none is selected.
    std::string Text() const;
};

class TRadioGroup : public TControl {
public:
    TRadioGroup(std::string Name, std::string Caption, TBounds Bounds)
        : TControl(TControlKind::ckRadioGroup, std::move(Name), std::move(Caption), Bounds) {}
    std::vector<std::string> Items;
    int ItemIndex = -1;
};

// The font a control draws its text in.
struct TFont {
    std::string Name = "Tahoma";
    std::int32_t Size = 8;
    TColor Color = 0;
    TFontStyles Style;
};

enum class TCheckBoxState : std::uint8_t { cbUnchecked, cbChecked, cbGrayed };

struct TListItem {
    std::string Text;
    // The state of a check-list item; unchecked in a plain list.
    TCheckBoxState State = TCheckBoxState::cbUnchecked;
    // The value the dialog keeps with the item (its associated object).
    std::intptr_t Object = 0;
    // Selected in a list that allows several selected items.
    bool Selected = false;
};

// A list box; with MultiSelect the user selects several items, otherwise one item is current.
class TListBox : public TControl {
public:
    TListBox(std::string Name, TBounds Bounds) : TListBox(TControlKind::ckListBox, std::move(Name), Bounds) {}

    int Count() const { return static_cast<int>(Items.size()); }
    const std::string& ItemText(int Item) const { return Items.at(Item).Text; }
    bool Checked(int Item) const { return Items.at(Item).State == TCheckBoxState::cbChecked; }
    void SetChecked(int Item, bool Checked) {
        Items.at(Item).State = Checked ? TCheckBoxState::cbChecked : TCheckBoxState::cbUnchecked;
    }
    void Clear() {
        Items.clear();
        ItemIndex = -1;
    }

    std::vector<TListItem> Items;
    // The current item; -1 for none.
    int ItemIndex = -1;
    bool MultiSelect = false;
    int ItemHeight = 0;
    TFont Font;
    // The background colour.
    TColor Color = 0xFFFFFF;
    // The current item changed by the user (mouse or keys); a double click (Enter) on an item.
    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;

protected:
    TListBox(TControlKind Kind, std::string Name, TBounds Bounds)
        : TControl(Kind, std::move(Name), {}, Bounds) {}
};

// A list box whose items carry check marks.
class TCheckListBox : public TListBox {
public:
    TCheckListBox(std::string Name, TBounds Bounds)
        : TListBox(TControlKind::ckCheckListBox, std::move(Name), Bounds) {}
    // The user turned an item's check mark over.
    void ClickCheck(int Item);
    // A check mark changed by the user.
    TNotifyEvent OnClickCheck;
};

struct TTreeNode {
    std::string Text;
    int Level = 0;
};

// A tree view whose nodes stand in the order of their absolute index.
class TTreeView : public TControl {
public:
    TTreeView(std::string Name, TBounds Bounds)
        : TControl(TControlKind::ckTreeView, std::move(Name), {}, Bounds) {}
    std::vector<TTreeNode> Nodes;
    int Selected() const { return FSelected; }
    // A change of the selected node runs OnChange, whoever makes it.
    void Select(int Node);
    TNotifyEvent OnChange;
    TNotifyEvent OnClick;

private:
    int FSelected = -1;
};

struct TTabPage {
    std::string Name;
    std::string Caption;
    std::int32_t HelpContext = 0;
};

// Pages whose tabs are hidden: only the form's own controls switch them.
struct TPageControl {
    std::vector<TTabPage> Pages;
    int ActivePageIndex = 0;
};

// The virtual key code of F1.
inline constexpr int kVkF1 = 112;

// A modal form: its controls in their tab order, and what the user's leaving it gave.
class TForm {
public:
    TForm(std::string Name, std::string Caption) : Caption(std::move(Caption)), FName(std::move(Name)) {}
    virtual ~TForm() = default;
    TForm(const TForm&) = delete;
    TForm& operator=(const TForm&) = delete;

    const std::string& Name() const { return FName; }
    const std::vector<TControl*>& Controls() const { return FControls; }
    // The control of that name; null when the form has none.
    TControl* FindControl(std::string_view Name) const;
    // The page control whose pages group the form's controls; null on a form without pages.
    TPageControl* Pages() const { return FPages; }

    // The user's press of a button: OnClick, then its modal result, when it has one, closes the form.
    void PressButton(TButton& Button);
    // Moves the focus, running OnExit of the control that loses it.
    void SetFocus(TControl* Control);
    TControl* Focused() const { return FFocused; }

    std::string Caption;
    TModalResult ModalResult = TModalResult::mrNone;
    std::int32_t HelpContext = 0;
    // The form sees every key before the focused control (OnKeyDown).
    bool KeyPreview = false;
    TNotifyEvent OnShow;
    std::function<void(int Key)> OnKeyDown;

protected:
    void Add(TControl& Control) { FControls.push_back(&Control); }
    void SetPages(TPageControl& Pages) { FPages = &Pages; }

private:
    std::string FName;
    std::vector<TControl*> FControls;
    TPageControl* FPages = nullptr;
    TControl* FFocused = nullptr;
};

} // namespace rux
