// The active platform and configuration of the project that the command line names, as the IDE takes
// them when it opens the project: without --target the platform that the project file is set to, and a
// --config only when it is one of the configurations that the project file defines (a .dpr or .dpk is
// read with the .dproj beside it).
#pragma once

#include <ostream>
#include <string>

#include "host/host_arguments.h"

namespace rux {

// Sets Args.Target and Args.TargetName from the project file when the command line names no target, and
// Args.Configuration to the project's spelling of the configuration named. False, having told Err, when
// the project's platform is not one of the IDE version or the configuration is not one of the project.
// Project is the project's absolute path; a project file that cannot be read is left to the analysis,
// which reports it.
bool TakeActivePlatformAndConfiguration(THostArguments& Args, const std::string& Project, std::ostream& Err);

} // namespace rux
