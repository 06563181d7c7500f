/*
 * Runs a small modal form that edits one string: the caller's text goes into the field, the host
 * shows the form, and the field is copied back only when the form ends with mrOk.
 */
#include "plugin/edit_string_dialog.h"

#include "plugin/hour_glass_cursor.h"

namespace rux {

TEditStringDialog::TEditStringDialog()
    : TForm("EditStringDialog", "Enter a string"), lblHeader("lblHeader", "", {24, 29, 0, 0}),
      txtString("txtString", {24, 48, 313, 23}), CmdOK("CmdOK", "OK", {24, 96, 73, 25}),
      CmdCancel("CmdCancel", "Cancel", {103, 96, 73, 25}) {
    CmdOK.Default = true;
    CmdOK.ModalResult = TModalResult::mrOk;
    CmdCancel.Cancel = true;
    CmdCancel.ModalResult = TModalResult::mrCancel;
    for (TControl* c : std::initializer_list<TControl*>{&lblHeader, &txtString, &CmdOK, &CmdCancel})
        Add(*c);
}

bool ExecuteEditStringDialog(TDialogHost& Host, std::string& Text, std::string_view Header,
                             std::string_view Caption) {
    SetScreenCursor(TCursor::crHourGlass);
    const TDefaultCursorAtEnd cursor;
    TEditStringDialog dialog;
    dialog.Caption = Caption;
    dialog.lblHeader.Caption = Header;
    dialog.txtString.SetText(Text);
    // Any other result, such as mrCancel from closing the window, returns here, before Text is
    // written.
    if (RunModal(Host, dialog) != TModalResult::mrOk) return false;
    Text = dialog.txtString.Text();
    return true;
}

} // namespace rux
