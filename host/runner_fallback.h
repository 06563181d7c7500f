// The runner of the other bitness in place of a missing one. A build of one bitness makes one runner
// program: a 64-bit build has no RuxRunner32, which the IDE versions before XE2 start by default, so
// that the host runs those analyses through RuxRunner64 instead (and says so), as long as the other
// runner is there.
#pragma once

#include <optional>
#include <string>

#include "plugin/ide_builds.h"
#include "plugin/rux_options.h"

namespace rux {

struct TRunnerFallback {
    TRuxRunningMode Mode; // the running mode of the session
    std::string Missing;  // the runner program that is not there ("RuxRunner32")
    std::string Instead;  // the one that runs the analysis ("RuxRunner64")
};

// Nothing when an analysis of Mode (quick or not) runs in process, when the runner it starts lies in
// Folder, or when the runner of the other bitness does not either.
std::optional<TRunnerFallback> RunnerFallback(const TIdeBuild& Build, TRuxRunningMode Mode, bool Quick,
                                              const std::string& Folder, bool Windows64);

} // namespace rux
