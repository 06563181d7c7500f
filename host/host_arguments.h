// The command line of the host: rux [--target NAME] [--config NAME] [--module FILE] [--quick] [--raw]
// PROJECT, and the requests for help, the version and the list of targets.
#pragma once

#include <string>
#include <vector>

#include "foundation/compiler_version.h"

namespace rux {

struct THostArguments {
    enum class TAction { Analyze, Help, Version, ListTargets };
    TAction Action = TAction::Analyze;
    TCompilerVersion Target = TCompilerVersion::D12Win64;
    std::string Configuration;
    std::string Module;
    bool Quick = false;
    bool Raw = false;
    std::string Project;
};

// Parses the arguments after the program name. False with Error set for an unknown option, an option
// without its value, an unknown target, a missing or second project.
bool ParseHostArguments(const std::vector<std::string>& Args, THostArguments& Result, std::string& Error);

std::string HostUsageText();

} // namespace rux
