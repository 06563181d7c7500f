#include "host/host_arguments.h"

#include "host/target_names.h"

namespace rux {

std::string HostUsageText() {
    return "usage: rux [--target NAME] [--config NAME] [--module FILE] [--quick] [--raw] PROJECT\n"
           "\n"
           "Analyses a Delphi project (.dproj, .dpr, .dpk) or unit and prints each finding as\n"
           "  file:line: CODE text [element]\n"
           "\n"
           "  --target NAME   target compiler and platform (default D12Win64; --targets lists them)\n"
           "  --config NAME   build configuration of the project file\n"
           "  --module FILE   start from this unit and report its findings only\n"
           "  --quick         parse the main file (or the module) only\n"
           "  --raw           print the engine's message lines unchanged\n"
           "  --help, --version, --targets\n"
           "\n"
           "Exit status: 0 no findings, 1 findings, 2 failure.\n";
}

bool ParseHostArguments(const std::vector<std::string>& Args, THostArguments& Result, std::string& Error) {
    Result = THostArguments{};
    bool optionsEnded = false;
    for (std::size_t i = 0; i < Args.size(); ++i) {
        const std::string& arg = Args[i];
        if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
            if (arg == "--") {
                optionsEnded = true;
                continue;
            }
            if (arg == "--help" || arg == "-h") {
                Result.Action = THostArguments::TAction::Help;
                return true;
            }
            if (arg == "--version") {
                Result.Action = THostArguments::TAction::Version;
                return true;
            }
            if (arg == "--targets") {
                Result.Action = THostArguments::TAction::ListTargets;
                return true;
            }
            if (arg == "--quick") {
                Result.Quick = true;
                continue;
            }
            if (arg == "--raw") {
                Result.Raw = true;
                continue;
            }
            // The options with a value take it as the next argument or after "=".
            std::string name = arg;
            std::string value;
            bool hasValue = false;
            if (const std::size_t eq = arg.find('='); eq != std::string::npos) {
                name = arg.substr(0, eq);
                value = arg.substr(eq + 1);
                hasValue = true;
            }
            if (name != "--target" && name != "--config" && name != "--module") {
                Error = "unknown option " + arg;
                return false;
            }
            if (!hasValue) {
                if (i + 1 >= Args.size()) {
                    Error = "option " + name + " needs a value";
                    return false;
                }
                value = Args[++i];
            }
            if (name == "--target") {
                const auto target = TargetByName(value);
                if (!target) {
                    Error = "unknown target " + value + " (--targets lists them)";
                    return false;
                }
                Result.Target = *target;
            } else if (name == "--config") {
                Result.Configuration = value;
            } else {
                if (value.empty()) {
                    Error = "option --module needs a file";
                    return false;
                }
                Result.Module = value;
            }
            continue;
        }
        if (!Result.Project.empty()) {
            Error = "more than one project given: " + Result.Project + " and " + arg;
            return false;
        }
        Result.Project = arg;
    }
    if (Result.Project.empty()) {
        Error = "no project given";
        return false;
    }
    return true;
}

} // namespace rux
