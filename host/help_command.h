// "rux help [CODE]": the help page of a check (WARN7), of a page of the options dialog (Alerts), or the
// help's index, as the IDE opens it from a finding's entry in its message view. The page opens with the
// desktop's opener; where none can show it (no display, no program for it), the page's path is printed
// for the user to open.
#pragma once

#include <ostream>
#include <string>

#include "host/host_arguments.h"
#include "plugin/shell_open.h"

namespace rux {

// Folder: the host's folder, with the help folder RuxHelp in it. Returns the exit status: 0 when the page
// was opened or its path printed on Out, 2 after a message on Err for a name that has no page or a help
// folder that is missing.
int RunHelpCommand(const THostArguments& Args, const std::string& Folder, TShellOpener& Opener,
                   std::ostream& Out, std::ostream& Err);

} // namespace rux
