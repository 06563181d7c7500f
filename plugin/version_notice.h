// The notice of a newer version of the product, shown when the next analysis starts after the online
// version check has found one (unit Torvane.VersionChecker).
#pragma once

#include <string_view>

#include "plugin/ide_services.h"

namespace rux {

// Nothing for an empty text; otherwise the information box "There is a newer version " + Version + "
// available at our web site." and, on a line of its own, "Your current version is " + this version.
void ShowNewVersionNotice(TIdeServices& Ide, std::string_view Version);

} // namespace rux
