// The factory settings of the plug-in's options, which a first start and "Set Defaults" give, and the
// engine's options record that they make. Two of them depend on the build and the machine: the
// excluded folders start with the IDE's installation folder, and the running mode with the runner of
// the system's bitness.
#pragma once

#include <string>
#include <string_view>

#include "foundation/analyzer_options.h"
#include "plugin/ide_builds.h"
#include "plugin/rux_options.h"

namespace rux {

// The default folder list of ExcludedDirs: the IDE's installation folder (IdeRoot) followed by "<+>";
// "<+>" alone when the folder is unknown.
std::string DefaultExcludedDirs(std::string_view IdeRoot);

// Every field from the factory settings of Build on a system of this bitness (IsWindows64).
void SetDefaults(TRuxOptions& Options, const TIdeBuild& Build, bool Windows64);
TRuxOptions DefaultOptions(const TIdeBuild& Build);

// The engine's record of the factory settings of Rux12 (the IDE's folder read through the registry
// view), as the command-line host sends it without an options file. Text fields are zero beyond their
// terminator.
TRuxAnalyzerOptions DefaultAnalyzerOptions();

} // namespace rux
