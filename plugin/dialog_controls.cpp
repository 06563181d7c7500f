/*
 * Carries out the state changes of controls and forms and runs their events. SetChecked, SetText
 * and Select store the new value before the event, so a handler reads the new state, and setting
 * the current value again runs nothing.
 */
#include "plugin/dialog_controls.h"

namespace rux {

void TCheckBox::SetChecked(bool Value) {
    if (Value == FChecked) return;
    FChecked = Value;
    if (OnClick) OnClick();
}

void TEdit::SetText(std::string Value) {
    if (Value == FText) return;
    FText = std::move(Value);
    if (OnChange) OnChange();
}

std::string TComboBox::Text() const {
    return ItemIndex >= 0 && ItemIndex < static_cast<int>(Items.size()) ? Items[ItemIndex] : std::string();
}

void TCheckListBox::ClickCheck(int Item) {
    SetChecked(Item, !Checked(Item));
    if (OnClickCheck) OnClickCheck();
}

void TTreeView::Select(int Node) {
    // Node -1 clears the selection; with three nodes, -1 to 2 are accepted and other values are
    // ignored.
    if (Node < -1 || Node >= static_cast<int>(Nodes.size()) || Node == FSelected) return;
    FSelected = Node;
    if (OnChange) OnChange();
}

TControl* TForm::FindControl(std::string_view Name) const {
    for (TControl* c : FControls)
        if (c->Name() == Name) return c;
    return nullptr;
}

void TForm::PressButton(TButton& Button) {
    if (!Button.Enabled || !Button.Visible) return;
    if (Button.OnClick) Button.OnClick();
    // Read after OnClick, so the handler can still change the button's result.
    if (Button.ModalResult != TModalResult::mrNone) ModalResult = Button.ModalResult;
}

void TForm::SetFocus(TControl* Control) {
    if (Control == FFocused) return;
    TControl* left = FFocused;
    // The focus moves before OnExit runs, so the handler already sees the new control as focused.
    FFocused = Control;
    if (left != nullptr && left->OnExit) left->OnExit();
}

} // namespace rux
