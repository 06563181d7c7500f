// The differences between the plug-in's builds that lie in the platform components they use: the builds
// for Delphi XE8 and newer have a second HTTP client for the version check and the system's own folder
// picker; the older builds have the first client alone and open the shell's folder-browse dialog.
#pragma once

#include "plugin/ide_builds.h"

namespace rux {

bool HasSecondHttpClient(const TIdeBuild& Build);
bool UsesShellFolderBrowser(const TIdeBuild& Build);

} // namespace rux
