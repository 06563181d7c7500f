// TSelectCheckDialog (unit Torvane.SelectDialogCheck): edits an ordered list of folders in which each
// folder carries a check mark, such as the excluded folders, where a checked folder also excludes its
// subfolders. The list's text separates the folders by ";" and marks a checked one with "<+>".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "plugin/dialog_controls.h"
#include "plugin/dialog_host.h"

namespace rux {

class TSelectCheckDialog : public TForm {
public:
    explicit TSelectCheckDialog(TDialogHost& Host);

    // Reads a list text: a checked entry only when no equal entry is in the list yet, unchecked ones all.
    void ReadListText(std::string_view Text);
    // The entries in their order, each followed by "<+>;" when checked (a grayed entry is not) and by ";"
    // otherwise, without the last ";"; an empty list gives an empty text.
    std::string ResultText() const;
    void UpdateButtons();

    void FormShow();
    void CmdAddClick();
    void CmdReplaceClick();
    void CmdDeleteClick();
    void CmdUpClick();
    void CmdDownClick();
    void lbItemsClick();
    void txtElementChange() { UpdateButtons(); }
    void CmdBrowseClick();
    void CmdHelpClick();

    // The folder at which the folder picker opens.
    std::string FLastSelectedFolder;
    // The folder picker's caption: "Select a folder" in the builds that open the shell's dialog, none
    // otherwise.
    std::string BrowseCaption;

    TLabel LblHeader;
    TLabel LblHint;
    TButton CmdOK;
    TButton CmdCancel;
    TButton CmdHelp;
    TButton CmdDown;
    TButton CmdUp;
    TEdit txtElement;
    TButton CmdAdd;
    TButton CmdDelete;
    TButton CmdBrowse;
    TButton CmdReplace;
    TCheckListBox LbCheckItems;

private:
    TDialogHost& FHost;
};

// Shows the dialog on the list Text. True, with Text the edited list, when the user leaves with OK; False
// with Text unchanged otherwise. ShellBrowse: the folder picker of the older builds.
bool ExecuteSelectCheckDialog(TDialogHost& Host, std::string& Text, std::string_view Header,
                              std::string_view Caption, std::string_view Hint, std::int32_t HelpContext,
                              bool ShowBrowse, bool ShellBrowse = false);

} // namespace rux
