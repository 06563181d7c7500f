// The notice of a newer version of the product, shown when the next analysis starts after the online
// version check has found one, or when the run ends in a host that runs one (unit Torvane.VersionChecker).
#pragma once

#include <string_view>

#include "plugin/ide_services.h"

namespace rux {

// Nothing for an empty text; otherwise the information box "There is a newer version " + Version + "
// available at our web site." and, on a line of its own, "Your current version is " + the plug-in's own
// version as the check compares it (ModuleFileVersion: 9.12.10.0).
void ShowNewVersionNotice(TIdeServices& Ide, std::string_view Version);

} // namespace rux
