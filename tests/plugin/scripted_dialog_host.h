// A dialog front for tests: each modal form runs the next step of a script, which acts on its controls
// as a user would (through their events) and leaves it with a button; the system dialogs answer what
// the test set, and everything asked is recorded.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "plugin/dialog_host.h"
#include "plugin/hour_glass_cursor.h"

namespace rux::testing {

class TScriptedDialogHost : public TDialogHost {
public:
    using TStep = std::function<void(TForm& Form)>;

    // The steps for the forms shown, in order; a form without a step is closed as with Esc.
    std::deque<TStep> Steps;
    // The names and captions of the forms shown, and the cursor while each was shown.
    std::vector<std::string> Shown;
    std::vector<TCursor> CursorsWhileShown;

    // The answers of the system dialogs; nothing cancels. What each was preset with is kept.
    std::optional<TFontDialog> FontAnswer;
    TFontDialog FontPreset;
    std::optional<TColor> ColorAnswer;
    TColorDialog ColorPreset;
    std::optional<std::string> OpenAnswer;
    TFileDialog OpenPreset;
    std::optional<std::string> SaveAnswer;
    TFileDialog SavePreset;
    std::optional<std::string> FolderAnswer;
    std::string FolderStart;
    std::string FolderCaption;
    // The cursor while the last system dialog ran.
    TCursor CursorInDialog = TCursor::crDefault;

    std::vector<std::string> Boxes; // "Caption: Text"
    std::vector<std::int32_t> HelpContexts;
    bool HelpFails = false;
    std::vector<std::int32_t> ApplicationHelpContexts;

    void ShowModal(TForm& Form) override {
        Shown.push_back(Form.Name() + ": " + Form.Caption);
        CursorsWhileShown.push_back(ScreenCursor());
        if (Steps.empty()) return;
        const TStep step = std::move(Steps.front());
        Steps.pop_front();
        step(Form);
    }
    bool ExecuteFontDialog(TFontDialog& Dialog) override {
        FontPreset = Dialog;
        CursorInDialog = ScreenCursor();
        if (!FontAnswer) return false;
        Dialog = *FontAnswer;
        return true;
    }
    bool ExecuteColorDialog(TColorDialog& Dialog) override {
        ColorPreset = Dialog;
        if (!ColorAnswer) return false;
        Dialog.Color = *ColorAnswer;
        return true;
    }
    bool ExecuteOpenDialog(TFileDialog& Dialog) override {
        OpenPreset = Dialog;
        if (!OpenAnswer) return false;
        Dialog.FileName = *OpenAnswer;
        return true;
    }
    bool ExecuteSaveDialog(TFileDialog& Dialog) override {
        SavePreset = Dialog;
        if (!SaveAnswer) return false;
        Dialog.FileName = *SaveAnswer;
        return true;
    }
    std::optional<std::string> SelectFolder(const std::string& Start, std::string_view Caption) override {
        FolderStart = Start;
        FolderCaption = Caption;
        return FolderAnswer;
    }
    void MessageBox(std::string_view Text, std::string_view Caption) override {
        Boxes.push_back(std::string(Caption) + ": " + std::string(Text));
    }
    void ShowHelpContext(std::int32_t Context) override {
        if (HelpFails) throw std::runtime_error("Cannot find help file: /nowhere/RuxHelp/index.html");
        HelpContexts.push_back(Context);
    }
    void ApplicationHelpContext(std::int32_t Context) override { ApplicationHelpContexts.push_back(Context); }
};

// The form's control of that name and kind; fails the test when there is none.
template <typename TControlType> TControlType& Control(TForm& Form, std::string_view Name) {
    auto* control = dynamic_cast<TControlType*>(Form.FindControl(Name));
    if (control == nullptr) throw std::logic_error("no control " + std::string(Name) + " of that kind");
    return *control;
}

inline void Press(TForm& Form, std::string_view Button) {
    Form.PressButton(Control<TButton>(Form, Button));
}

// Types a text into an edit field and leaves it, as the user does.
inline void Type(TForm& Form, std::string_view Edit, std::string Text) {
    TEdit& edit = Control<TEdit>(Form, Edit);
    Form.SetFocus(&edit);
    edit.SetText(std::move(Text));
    Form.SetFocus(nullptr);
}

// The user makes an item of a list current.
inline void ClickItem(TForm& Form, std::string_view List, int Item) {
    TListBox& list = Control<TListBox>(Form, List);
    list.ItemIndex = Item;
    if (list.OnClick) list.OnClick();
}

} // namespace rux::testing
