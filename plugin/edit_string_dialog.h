// TEditStringDialog (unit Torvane.EditStringDialog): asks for one line of text, such as the naming prefix
// of one of the checks CONV24 to CONV27.
#pragma once

#include <string>
#include <string_view>

#include "plugin/dialog_controls.h"
#include "plugin/dialog_host.h"

namespace rux {

class TEditStringDialog : public TForm {
public:
    TEditStringDialog();

    TLabel lblHeader;
    TEdit txtString;
    TButton CmdOK;
    TButton CmdCancel;
};

// Shows the dialog with Text under Header. True, with Text the field's text as it stands (not trimmed),
// when the user leaves with OK; False with Text unchanged otherwise.
bool ExecuteEditStringDialog(TDialogHost& Host, std::string& Text, std::string_view Header,
                             std::string_view Caption);

} // namespace rux
