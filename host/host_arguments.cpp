/*
 * Holds the usage text and turns the arguments into one THostArguments. A single pass collects
 * options and plain words; what depends on several arguments, such as the target and the operands
 * of a command, is settled after it. The first error ends the parsing with a message, and Result
 * is then only partly filled. The usage text and the command table describe the same commands and
 * have to change together.
 */
#include "host/host_arguments.h"

#include <optional>

#include "host/target_names.h"
#include "plugin/check_selection.h"

namespace rux {

std::string HostUsageText() {
    return "usage: rux [OPTIONS] PROJECT\n"
           "       rux [--ide VERSION] [--options FILE] options show | get KEY | set KEY VALUE | defaults | "
           "path | edit\n"
           "       rux [--ide VERSION] [--options FILE] checks list | enable ITEM... | disable ITEM... | "
           "defaults\n"
           "       rux help [CODE]\n"
           "\n"
           "Analyses a Delphi project (.dproj, .dpr, .dpk) or unit through the plug-in of the IDE version,\n"
           "in process or through the runner as the option RunningMode says, and prints its message view,\n"
           "each finding as\n"
           "  FILE:LINE:1: [Ruleguard] CODE: element in Unit.pas(LINE): text\n"
           "\n"
           "  --target NAME    the project's platform (Win32, Win64, Android64 ...; default: the one the\n"
           "                   .dproj is set to, else Win64), or the target that stands for it (D12Win64;\n"
           "                   --targets lists them)\n"
           "  --config NAME    one of the build configurations of the project file (default: its own)\n"
           "  --module FILE    \"Analyze module\": start from this unit and report its findings only\n"
           "  --quick          \"Quick analysis of module\": parse the module only\n"
           "  --raw            call the engine itself, for any target, and print its message lines "
           "unchanged\n"
           "  --checks LIST    change the selected checks for this run: comma-separated items applied in\n"
           "                   order, each all, none, default, a prefix (CONV) or a code (WARN37), with "
           "\"-\"\n"
           "                   in front to take it out: --checks default,-CONV,WARN37\n"
           "  --ide VERSION    the IDE version whose plug-in and options are used (default 12; 2007 to 12,\n"
           "                   XE to XE8)\n"
           "  --options FILE   use this options file instead of the IDE version's own\n"
           "  --list-checks    list every check with its title and whether it is selected\n"
           "  --help, --version, --about, --targets\n"
           "\n"
           "The options live in $XDG_DATA_HOME/Torvane/Ruleguard/Rux12.ini (Rux11.ini ... for --ide);\n"
           "\"rux options\" and \"rux checks\" show and change them; \"rux options edit\" opens the options\n"
           "dialog in the terminal.\n"
           "\n"
           "\"rux help WARN7\" opens the help page of a check, \"rux help Alerts\" that of a page of the\n"
           "options dialog and \"rux help\" the index of every check; where no browser opens, it prints\n"
           "the page's path.\n"
           "\n"
           "Ctrl-C or SIGTERM stops the analysis; a second one ends rux at once.\n"
           "Exit status: 0 no findings, 1 findings, 2 failure.\n";
}

namespace {

// The operands each command takes: at least Min, at most Max (-1: no limit), as Operands shows them.
struct TCommandShape {
    std::string_view Group, Word;
    // Both limits count the words after the command word, so "options set KEY VALUE" has 2.
    int Min, Max;
    // Starts with a blank because it is appended directly to the command word in the usage
    // message.
    std::string_view Operands;
};

constexpr TCommandShape kCommands[] = {
    {"options", "show", 0, 0, ""},           {"options", "get", 1, 1, " KEY"},
    {"options", "set", 2, 2, " KEY VALUE"},  {"options", "defaults", 0, 0, ""},
    {"options", "path", 0, 0, ""},           {"checks", "list", 0, 0, ""},
    {"checks", "enable", 1, -1, " ITEM..."}, {"checks", "disable", 1, -1, " ITEM..."},
    {"checks", "defaults", 0, 0, ""},        {"options", "edit", 0, 0, ""},
};

// Args holds the command word and its operands, without the group. "options set KEY" has one
// operand where two are needed, so the error is "usage: rux options set KEY VALUE". Only the
// number of operands is checked here; whether a key or check exists is found when the command
// runs.
bool CheckCommand(const std::string& Group, const std::vector<std::string>& Args, std::string& Error) {
    if (Args.empty()) {
        Error = Group == "options" ? "options needs a command: show, get, set, defaults, path or edit"
                                   : "checks needs a command: list, enable, disable or defaults";
        return false;
    }
    for (const TCommandShape& c : kCommands) {
        if (c.Group != Group || c.Word != Args[0]) continue;
        const int operands = static_cast<int>(Args.size()) - 1;
        if (operands >= c.Min && (c.Max < 0 || operands <= c.Max)) return true;
        Error = "usage: rux " + Group + " " + Args[0] + std::string(c.Operands);
        // Each group and word pair stands once in the table, so a wrong count ends the search.
        return false;
    }
    Error = "unknown command " + Group + " " + Args[0];
    return false;
}

std::string PlatformList(const TIdeBuild& Build) {
    std::string list;
    for (std::string_view p : Build.Platforms) {
        if (!list.empty()) list += ", ";
        list += p;
    }
    return list;
}

// Target names are tried before platforms, so a name known as both means the target. Target names
// are looked up without regard to the IDE version, platforms only among those of Build.
std::optional<TCompilerVersion> ResolveTarget(const std::string& Name, const TIdeBuild& Build,
                                              std::string& Error) {
    if (const auto target = TargetByName(Name)) return target;
    if (const auto target = PlatformToCompiler(Build, Name)) return target;
    Error = "unknown target " + Name + " (--targets lists them";
    // An IDE version without platforms gets its own wording, since the list would be empty.
    if (Build.Platforms.empty())
        Error += "; " + std::string(Build.Ide) + " reads no project platform)";
    else
        Error += ", or a platform of " + std::string(Build.Ide) + ": " + PlatformList(Build) + ")";
    return std::nullopt;
}

} // namespace

bool ParseHostArguments(const std::vector<std::string>& Args, THostArguments& Result, std::string& Error) {
    // Starts from the defaults, so nothing of an earlier parse stays in a reused Result.
    Result = THostArguments{};
    bool optionsEnded = false;
    std::string group; // "options", "checks" or "help" once the command's word has been seen
    // Kept as text until the loop ends, because --ide may follow --target and decides which
    // platforms exist. The optional also tells an empty "--target=" from no --target at all.
    std::optional<std::string> targetName;
    std::vector<std::string> positionals;
    for (std::size_t i = 0; i < Args.size(); ++i) {
        const std::string& arg = Args[i];
        // The value of "options set KEY VALUE" is taken as it stands, also when it starts with "-".
        const bool isSetValue = group == "options" && positionals.size() == 2 && positionals[0] == "set";
        // A lone "-" is a plain word, as it has no second character.
        if (!optionsEnded && !isSetValue && arg.size() > 1 && arg[0] == '-') {
            if (arg == "--") {
                // From here on each argument is a plain word, so "rux -- options" analyses a
                // project named options.
                optionsEnded = true;
                continue;
            }
            if (arg == "--help" || arg == "-h") {
                Result.Action = THostArguments::TAction::Help;
                // Returns at once: later arguments are not looked at, though an error in an
                // earlier one has already ended the parsing. --version, --about and --targets do
                // the same.
                return true;
            }
            if (arg == "--version") {
                Result.Action = THostArguments::TAction::Version;
                return true;
            }
            if (arg == "--about") {
                Result.Action = THostArguments::TAction::About;
                return true;
            }
            if (arg == "--targets") {
                Result.Action = THostArguments::TAction::ListTargets;
                return true;
            }
            if (arg == "--list-checks") {
                Result.Action = THostArguments::TAction::ListChecks;
                // The loop goes on, since --ide, --options and --checks before or after it still
                // shape the listing.
                continue;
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
            // Cut at the first "=", so "--options=a=b" names the file "a=b".
            if (const std::size_t eq = arg.find('='); eq != std::string::npos) {
                name = arg.substr(0, eq);
                value = arg.substr(eq + 1);
                hasValue = true;
            }
            // Checked before a value is fetched. A new option with a value must be added here and
            // get its own branch below: the last branch takes whatever remains as --module. An
            // option without a value lands here when given one, so "--quick=1" is unknown.
            if (name != "--target" && name != "--config" && name != "--module" && name != "--ide" &&
                name != "--options" && name != "--checks") {
                Error = "unknown option " + arg;
                return false;
            }
            if (!hasValue) {
                if (i + 1 >= Args.size()) {
                    Error = "option " + name + " needs a value";
                    return false;
                }
                // The next argument is taken whatever it starts with, which lets "--checks -CONV"
                // through.
                value = Args[++i];
            }
            if (name == "--target") {
                // Given twice, the last one counts, as with the other single values; the --checks
                // lists add up instead.
                targetName = value;
            } else if (name == "--config") {
                // An empty name is accepted and equals no --config, as later code tests for an
                // empty text.
                Result.Configuration = value;
            } else if (name == "--ide") {
                Result.Ide = IdeBuildByName(value);
                // After this test Ide is never null when the parsing succeeds, so it can be
                // dereferenced below without another check.
                if (Result.Ide == nullptr) {
                    Error =
                        "unknown IDE version " + value + " (2007, 2009, 2010, XE to XE8, 10 to 10.4, 11, 12)";
                    return false;
                }
            } else if (name == "--options") {
                if (value.empty()) {
                    Error = "option --options needs a file";
                    return false;
                }
                Result.OptionsFile = value;
            } else if (name == "--checks") {
                // The list is tried on throwaway options, so that a misspelt check stops the
                // command line. Only its text is kept, to be applied later to the options really
                // in use.
                TRuxOptions probe;
                if (!ApplyCheckSelection(value, probe, Error)) return false;
                Result.Checks.push_back(value);
            } else {
                if (value.empty()) {
                    Error = "option --module needs a file";
                    return false;
                }
                Result.Module = value;
            }
            continue;
        }
        // Only the first plain word can name a group; after a project, "options" counts as a
        // second project.
        if (group.empty() && positionals.empty() && !optionsEnded &&
            (arg == "options" || arg == "checks" || arg == "help")) {
            group = arg;
            continue;
        }
        positionals.push_back(arg);
    }
    if (targetName) {
        // Runs for commands too, so an unknown --target also fails "rux options show".
        const auto target = ResolveTarget(*targetName, *Result.Ide, Error);
        if (!target) return false;
        Result.Target = *target;
        // The text as typed is kept; that it is not empty tells later code that the user chose the
        // target and the project's platform must not replace it.
        Result.TargetName = *targetName;
    } else {
        Result.Target = DefaultTarget(*Result.Ide);
    }
    if (group == "help") {
        Result.Action = THostArguments::TAction::HelpCommand;
        Result.CommandArgs = positionals;
        if (positionals.size() <= 1) return true;
        Error = "usage: rux help [CODE]";
        return false;
    }
    if (!group.empty()) {
        Result.Action = group == "options" ? THostArguments::TAction::OptionsCommand
                                           : THostArguments::TAction::ChecksCommand;
        Result.CommandArgs = positionals;
        // The command word stays at position 0 of CommandArgs and its operands follow; this check
        // is what lets the commands index them.
        return CheckCommand(group, positionals, Error);
    }
    // The listing needs no project, so this comes before the test for one.
    if (Result.Action == THostArguments::TAction::ListChecks) return true;
    if (positionals.empty()) {
        Error = "no project given";
        return false;
    }
    if (positionals.size() > 1) {
        Error = "more than one project given: " + positionals[0] + " and " + positionals[1];
        return false;
    }
    Result.Project = positionals[0];
    return true;
}

} // namespace rux
