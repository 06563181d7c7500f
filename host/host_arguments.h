// The command line of the host:
//   rux [--ide VERSION] [--options FILE] [--checks LIST]... [--target NAME] [--config NAME] [--module FILE]
//       [--quick] [--raw] PROJECT
//   rux [--ide VERSION] [--options FILE] options show | get KEY | set KEY VALUE | defaults | path | edit
//   rux [--ide VERSION] [--options FILE] [--checks LIST]... checks list | enable ITEM... | disable ITEM... |
//       defaults
//   rux help [CODE]
// and the requests for help, the version, the about text, the list of targets and the list of checks.
#pragma once

#include <string>
#include <vector>

#include "foundation/compiler_version.h"
#include "plugin/ide_builds.h"

namespace rux {

struct THostArguments {
    enum class TAction {
        Analyze,
        Help,
        Version,
        About,
        ListTargets,
        ListChecks,
        OptionsCommand,
        ChecksCommand,
        HelpCommand
    };
    TAction Action = TAction::Analyze;
    // The IDE version whose plug-in the host plays: its options file, defaults and platforms.
    const TIdeBuild* Ide = &DefaultIdeBuild();
    // A target name (D12Win64) or a platform of the IDE version (Win64); without one the version's
    // Win64 target, or the one target of the versions without platforms.
    TCompilerVersion Target = DefaultTarget(DefaultIdeBuild());
    // The --target as given, or the platform that the project file is set to (as the analysis takes it);
    // empty without either.
    std::string TargetName;
    std::string Configuration;
    std::string Module;
    bool Quick = false;
    bool Raw = false;
    std::string Project;
    // Another options file than the IDE version's own.
    std::string OptionsFile;
    // The --checks lists in their order, applied on top of the options file.
    std::vector<std::string> Checks;
    // The command's word (show, get, set ... list, enable ...) and its operands; help's one operand.
    std::vector<std::string> CommandArgs;
};

// Parses the arguments after the program name. False with Error set for an unknown option, an option
// without its value, an unknown IDE version, target or check, a missing or second project, and an
// unknown or incomplete command.
bool ParseHostArguments(const std::vector<std::string>& Args, THostArguments& Result, std::string& Error);

std::string HostUsageText();

} // namespace rux
