/*
 * Shows a modal editor for a checked folder list and hands the edited list back as text.
 * ExecuteSelectCheckDialog loads the text into the check list, runs the form and writes the text
 * back only after OK. In between, LbCheckItems holds the working list, and the click handlers that
 * edit it finish with UpdateButtons, so the buttons follow the selection and the edit text.
 */
#include "plugin/select_check_dialog.h"

#include "foundation/ascii_case.h"
#include "foundation/pointer_payload.h"
#include "foundation/semicolon_lists.h"
#include "foundation/string_list.h"
#include "foundation/string_utils.h"
#include "foundation/text_case.h"
#include "plugin/hour_glass_cursor.h"
#include "plugin/list_routines.h"

namespace rux {

TSelectCheckDialog::TSelectCheckDialog(TDialogHost& Host)
    : TForm("SelectCheckDialog", ""), LblHeader("LblHeader", "header", {28, 24, 0, 0}),
      LblHint("LblHint", "hint", {28, 212, 0, 0}), CmdOK("CmdOK", "OK", {12, 312, 69, 25}),
      CmdCancel("CmdCancel", "Cancel", {92, 312, 69, 25}), CmdHelp("CmdHelp", "&Help", {172, 312, 69, 25}),
      CmdDown("CmdDown", "Down", {692, 68, 31, 27}), CmdUp("CmdUp", "Up", {692, 30, 31, 27}),
      txtElement("txtElement", {28, 232, 658, 22}), CmdAdd("CmdAdd", "&Add", {108, 260, 69, 25}),
      CmdDelete("CmdDelete", "&Delete", {188, 260, 69, 25}), CmdBrowse("CmdBrowse", "..", {692, 229, 21, 21}),
      CmdReplace("CmdReplace", "&Replace", {28, 260, 69, 25}),
      LbCheckItems("LbCheckItems", {28, 43, 658, 144}), FHost(Host) {
    CmdOK.Default = true;
    CmdOK.ModalResult = TModalResult::mrOk;
    CmdCancel.Cancel = true;
    CmdCancel.ModalResult = TModalResult::mrCancel;
    // Provisional, since FormShow calls UpdateButtons, which sets the state from the actual
    // selection.
    CmdUp.Enabled = false;
    LbCheckItems.ItemHeight = 14;
    for (TControl* c : std::initializer_list<TControl*>{&LblHeader, &LblHint, &CmdOK, &CmdCancel, &CmdHelp,
                                                        &CmdDown, &CmdUp, &txtElement, &CmdAdd, &CmdDelete,
                                                        &CmdBrowse, &CmdReplace, &LbCheckItems})
        Add(*c);
    // The handlers capture this, so they work only as long as the dialog stays at the address
    // where it was built.
    OnShow = [this] { FormShow(); };
    CmdHelp.OnClick = [this] { CmdHelpClick(); };
    CmdDown.OnClick = [this] { CmdDownClick(); };
    CmdUp.OnClick = [this] { CmdUpClick(); };
    txtElement.OnChange = [this] { txtElementChange(); };
    CmdAdd.OnClick = [this] { CmdAddClick(); };
    CmdDelete.OnClick = [this] { CmdDeleteClick(); };
    CmdBrowse.OnClick = [this] { CmdBrowseClick(); };
    CmdReplace.OnClick = [this] { CmdReplaceClick(); };
    LbCheckItems.OnClick = [this] { lbItemsClick(); };
}

// The check mark travels as the object stored beside each string: the value 1 means checked,
// anything else unchecked. Earlier entries of the list are dropped.
void TSelectCheckDialog::ReadListText(std::string_view Text) {
    TStringList strings;
    SemicolonTextToStringsWithFlags(Text, strings, true);
    LbCheckItems.Clear();
    for (std::int32_t i = 0; i < strings.Count(); ++i)
        LbCheckItems.Items.push_back({strings.Get(i), PtrToInt(strings.GetObject(i)) == 1
                                                          ? TCheckBoxState::cbChecked
                                                          : TCheckBoxState::cbUnchecked});
}

// The reverse of ReadListText: the payload 1 or null beside each string tells the writer whether
// to add the mark. The order of the list box is kept.
std::string TSelectCheckDialog::ResultText() const {
    TStringList strings;
    for (const TListItem& item : LbCheckItems.Items)
        strings.AddObject(item.Text, item.State == TCheckBoxState::cbChecked ? IntToPtr(1) : nullptr);
    return StringsToSemicolonTextWithFlags(strings);
}

// Call this after each change to the list, its selection or the edit text. With three entries and
// the first selected, ItemIndex is 0, so Up is off and Down is on; at ItemIndex 2 it is the other
// way round. Replace also needs a text that differs from the selected entry.
void TSelectCheckDialog::UpdateButtons() {
    const bool selected = ListHasSelection(LbCheckItems);
    const std::string& text = txtElement.Text();
    CmdAdd.Enabled = !text.empty();
    CmdDelete.Enabled = selected;
    CmdUp.Enabled = selected && LbCheckItems.ItemIndex > 0;
    CmdDown.Enabled = selected && LbCheckItems.ItemIndex < LbCheckItems.Count() - 1;
    CmdReplace.Enabled = selected && !text.empty() && !SameTextAscii(text, ListCurrentText(LbCheckItems));
}

void TSelectCheckDialog::FormShow() {
    UpdateButtons();
    // ExecuteSelectCheckDialog sets the hourglass while it builds the form; it ends here, once the
    // user can work with the dialog.
    SetScreenCursor(TCursor::crDefault);
}

// Adds the trimmed edit text at the end of the list and selects it. When an entry already matches
// it under SameTextFolded, the list and its selection stay as they are.
void TSelectCheckDialog::CmdAddClick() {
    const std::string text = Trim(txtElement.Text());
    // A text of blanks alone would add an empty folder, which stands for no folder at all.
    bool present = text.empty();
    for (const TListItem& item : LbCheckItems.Items)
        present = present || SameTextFolded(item.Text, text);
    if (!present) {
        LbCheckItems.Items.push_back({text});
        ListSelectLastItem(LbCheckItems);
    }
    UpdateButtons();
}

// Only the text is assigned, so the entry keeps its place and its check mark. The selection test
// guards the index into Items.
void TSelectCheckDialog::CmdReplaceClick() {
    if (ListHasSelection(LbCheckItems)) LbCheckItems.Items[LbCheckItems.ItemIndex].Text = txtElement.Text();
    UpdateButtons();
}

void TSelectCheckDialog::CmdDeleteClick() {
    ListDeleteCurrent(LbCheckItems);
    UpdateButtons();
}

void TSelectCheckDialog::CmdUpClick() {
    ListMoveCurrentUp(LbCheckItems);
    UpdateButtons();
}

void TSelectCheckDialog::CmdDownClick() {
    ListMoveCurrentDown(LbCheckItems);
    UpdateButtons();
}

// Copies the clicked entry into the edit field, ready for Replace, and makes it the folder where
// Browse starts. Without a selection both keep their values.
void TSelectCheckDialog::lbItemsClick() {
    if (ListHasSelection(LbCheckItems)) {
        FLastSelectedFolder = ListCurrentText(LbCheckItems);
        txtElement.SetText(FLastSelectedFolder);
    }
    UpdateButtons();
}

// A cancelled picker changes nothing. A chosen folder goes into the edit field first because
// CmdAddClick takes its text from there; it is then added at once, under the same duplicate test
// as a typed one.
void TSelectCheckDialog::CmdBrowseClick() {
    const std::optional<std::string> folder = FHost.SelectFolder(FLastSelectedFolder, BrowseCaption);
    if (!folder) return;
    FLastSelectedFolder = *folder;
    txtElement.SetText(*folder);
    CmdAddClick();
}

void TSelectCheckDialog::CmdHelpClick() {
    FHost.ApplicationHelpContext(HelpContext);
}

bool ExecuteSelectCheckDialog(TDialogHost& Host, std::string& Text, std::string_view Header,
                              std::string_view Caption, std::string_view Hint, std::int32_t HelpContext,
                              bool ShowBrowse, bool ShellBrowse) {
    SetScreenCursor(TCursor::crHourGlass);
    // Declared right after the hourglass is set, so its destructor runs on each way out, an
    // exception or a cancelled dialog included.
    const TDefaultCursorAtEnd cursor;
    TSelectCheckDialog dialog(Host);
    dialog.HelpContext = HelpContext;
    dialog.CmdBrowse.Visible = ShowBrowse;
    dialog.LblHint.Caption = Hint;
    dialog.Caption = Caption;
    dialog.LblHeader.Caption = Header;
    if (ShellBrowse) dialog.BrowseCaption = "Select a folder";
    dialog.ReadListText(Text);
    // The first entry is selected before the form is shown, so that the UpdateButtons call in
    // FormShow already sees a selection. An empty list leaves the picker's start folder empty.
    if (dialog.LbCheckItems.Count() > 0) {
        ListSelectFirstItem(dialog.LbCheckItems);
        dialog.FLastSelectedFolder = dialog.LbCheckItems.ItemText(0);
    }
    if (RunModal(Host, dialog) != TModalResult::mrOk) return false;
    Text = dialog.ResultText();
    return true;
}

} // namespace rux
