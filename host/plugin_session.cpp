/*
 * Loads the plug-in library, lets it register a wizard with the host's IDE object, runs one of its
 * commands and turns the outcome into an exit status. Both entry points take the same course:
 * setup, view and IDE are built, then come OpenPlugin, RegisterWizard, the look-up of the action,
 * RunCommand and CloseWizard. An analysis also runs the message loop and takes its status from the
 * view's counters, while the options command reports only whether it ran.
 */
#include "host/plugin_session.h"

#include <unistd.h>

#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <sys/ioctl.h>

#include "foundation/ascii_case.h"
#include "foundation/platform/shared_library.h"
#include "host/host_ide.h"
#include "host/host_output.h"
#include "host/message_view.h"
#include "host/target_names.h"
#include "plugin/ide_wizard.h"

namespace rux {

namespace {

// A command of the plug-in: its menu item, its toolbar button, and what the user is told when it is
// not enabled.
struct TCommand {
    std::string_view MenuItem;
    std::string_view Button;
};

constexpr TCommand kAnalyzeProject{"RuleguardRunMenu", "BtnRuleguardRun"};
constexpr TCommand kAnalyzeModule{"RuleguardRunModuleMenu", "BtnRuleguardRunModule"};
constexpr TCommand kQuickAnalysis{"RuleguardRunModuleQuickMenu", "BtnRuleguardRunModuleQuick"};
constexpr TCommand kStop{"RuleguardStopMenu", "BtnRuleguardStop"};
constexpr TCommand kOptions{"RuleguardOptionsMenu", "BtnRuleguardOptions"};

std::string PlatformList(const TIdeBuild& Build) {
    std::string list;
    for (const std::string_view p : Build.Platforms)
        list.append(list.empty() ? "" : ", ").append(p);
    return list;
}

// The project's active platform as the IDE names it: the build's name of the --target (or of the
// project file's platform), Win64 without one; empty in the builds without platforms.
std::optional<std::string> ProjectPlatform(const THostArguments& Args, std::ostream& Err) {
    // Args.Ide has to be set by the caller; it is read without a test here and in both entry
    // points.
    const TIdeBuild& build = *Args.Ide;
    if (build.Platforms.empty()) {
        if (!Args.TargetName.empty() && TargetByName(Args.TargetName) != build.FirstTarget)
            Err << "rux: " << build.Ide << " reads no project platform: its analyses are for "
                << TargetName(build.FirstTarget) << ", and --target is ignored\n";
        // An empty string lets the session go on without a platform; nullopt ends it.
        return std::string();
    }
    if (Args.TargetName.empty()) return std::string("Win64");
    for (std::size_t i = 0; i < build.Platforms.size(); ++i) {
        // The position in Platforms is also the distance from FirstTarget, so the list has to keep
        // the order of TCompilerVersion: index 2 stands for the target two after FirstTarget.
        const auto target =
            static_cast<TCompilerVersion>(static_cast<int>(build.FirstTarget) + static_cast<int>(i));
        // The argument may be the platform's own name in any case or any name that TargetByName
        // maps to the same target. The build's spelling is what is returned.
        if (SameTextAscii(build.Platforms[i], Args.TargetName) || TargetByName(Args.TargetName) == target)
            return std::string(build.Platforms[i]);
    }
    Err << "rux: " << Args.TargetName << " is not a platform of " << build.Ide << " (" << PlatformList(build)
        << "); --raw analyses for any target\n";
    return std::nullopt;
}

// Only the extension decides, in any case: "App.CBPROJ" is a C++ project, and everything else, a
// path without an extension included, counts as Delphi.
std::string Personality(const std::string& Project) {
    return SameTextAscii(std::filesystem::path(Project).extension().string(), ".cbproj")
               ? "CBuilder.Personality"
               : "Delphi.Personality";
}

// Standard error is asked because the status line goes there, also when standard output is
// redirected. A failed call or a width of zero gives 80.
int TerminalWidth() {
    winsize size{};
    if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
    return 80;
}

// Holds the loaded library and its entry point. Init gives null until Open has succeeded, so
// callers have to check Open first.
class TPluginLibrary {
public:
    bool Open(const std::string& Path, std::string& Error) {
        if (!FLibrary.Open(Path)) {
            Error = "cannot load the plug-in " + Path + ": " + FLibrary.Error();
            return false;
        }
        // The cast is not checked at run time: the exported function must have exactly the
        // signature of TInitWizardProc.
        FInit = reinterpret_cast<TInitWizardProc>(FLibrary.Symbol(kInitWizardExportName));
        if (FInit == nullptr) {
            Error = "the plug-in " + Path + " has no entry point " + kInitWizardExportName;
            return false;
        }
        return true;
    }
    TInitWizardProc Init() const { return FInit; }

private:
    TSharedLibrary FLibrary;
    TInitWizardProc FInit = nullptr;
};

// Called back by the plug-in during its entry point. Data is the address of the unique_ptr that
// RegisterWizard passed, which takes ownership; a second wizard would replace and delete the
// first.
bool TakeWizard(void* Data, IOTAWizard* Wizard) {
    static_cast<std::unique_ptr<IOTAWizard>*>(Data)->reset(Wizard);
    return true;
}

bool OpenPlugin(TPluginLibrary& Library, const std::string& Folder, const TIdeBuild& Build,
                std::ostream& Err) {
    std::string problem;
    if (Library.Open(PluginLibraryPath(Folder, Build), problem)) return true;
    Err << "rux: " << problem << '\n';
    return false;
}

// Lets the plug-in register its wizard with the IDE, as the IDE does when it loads the library.
bool RegisterWizard(TPluginLibrary& Library, THostIde& Ide, std::unique_ptr<IOTAWizard>& Wizard,
                    TWizardTerminateProc& Terminate, std::ostream& Err) {
    // The call itself fills Wizard through TakeWizard, so Wizard can only be tested after it. Both
    // are needed: a plug-in that reports success without handing over a wizard is refused.
    if (Library.Init()(&Ide, TWizardRegisterProc{&TakeWizard, &Wizard}, &Terminate) && Wizard) return true;
    Err << "rux: the plug-in registered no wizard\n";
    return false;
}

// Released as the IDE releases it when it closes: a runner that still runs is ended, changed options
// are stored.
void CloseWizard(std::unique_ptr<IOTAWizard>& Wizard, TWizardTerminateProc Terminate, THostIde& Ide) {
    // The wizard's destructor runs first, while neither the terminate procedure nor the closing of
    // the IDE has happened yet. Terminate is null when the plug-in has set none.
    Wizard.reset();
    if (Terminate != nullptr) Terminate();
    Ide.Close();
}

} // namespace

std::string PluginLibraryPath(const std::string& Folder, const TIdeBuild& Build) {
    // The parts are simply joined, so Folder has to end with a slash: "/opt/rux/" and "Rux12" give
    // "/opt/rux/Rux12.so".
    return Folder + std::string(Build.Deliverable) + ".so";
}

int RunThroughPlugin(const THostArguments& Args, const std::string& Project, const std::string& Module,
                     const std::string& Folder, std::ostream& Out, std::ostream& Err,
                     std::optional<TRuxRunningMode> RunningMode) {
    // Settled before anything is loaded, so a wrong --target ends the run with its message alone.
    const std::optional<std::string> platform = ProjectPlatform(Args, Err);
    if (!platform) return kExitFailure;
    // The library outlives everything of the session that may hold what it made.
    TPluginLibrary library;
    THostIdeSetup setup;
    // The configuration is passed on only for a build that reads the project's platform; the
    // others get an empty one.
    setup.Project = TIdeProject{Project, Personality(Project), *platform,
                                Args.Ide->ReadsProjectPlatform ? Args.Configuration : std::string()};
    if (!Module.empty()) setup.Module = Module;
    setup.OptionsFile = Args.OptionsFile;
    setup.Checks = Args.Checks;
    setup.RunningMode = RunningMode;

    // With an error code the call does not throw. When it fails the path is empty, and the view
    // then shows full paths.
    std::error_code error;
    const std::string currentDir = std::filesystem::current_path(error).string();
    THostViewStyle style;
    style.Colour = ColourWanted(STDOUT_FILENO);
    style.StatusLine = ::isatty(STDERR_FILENO) == 1;
    style.StatusWidth = TerminalWidth();
    THostMessageView view(Out, Err, style, currentDir);
    THostIde ide(std::move(setup), view, Err);
    THostIde::InstallInterruptHandlers();

    if (!OpenPlugin(library, Folder, *Args.Ide, Err)) return kExitFailure;
    std::unique_ptr<IOTAWizard> wizard;
    TWizardTerminateProc terminate = nullptr;
    // True at the end only when the command was started and its loop ended without an interrupt or
    // exception. Otherwise ExitCode gives a failure, whatever the view has counted.
    bool commandRan = false;
    try {
        if (!RegisterWizard(library, ide, wizard, terminate, Err)) return kExitFailure;
        // An empty Module means the whole project, even with Quick set; Quick only chooses between
        // the two module commands.
        const TCommand& command = Module.empty() ? kAnalyzeProject
                                  : Args.Quick   ? kQuickAnalysis
                                                 : kAnalyzeModule;
        TAction* action = ide.CommandAction(command.MenuItem, command.Button);
        if (action == nullptr) {
            Err << "rux: the plug-in offers no command " << command.MenuItem << '\n';
        } else if (!(commandRan = ide.RunCommand(*action))) {
            Err << "rux: \"" << action->Caption << "\" is not enabled: ";
            if (!SameTextAscii(Personality(Project), kDelphiPersonality))
                Err << Project << " is not a Delphi project\n";
            else
                Err << Module << " is not a unit, program or package (.pas, .dpr, .dpk)\n";
        } else {
            TAction* stop = ide.CommandAction(kStop.MenuItem, kStop.Button);
            // An enabled stop command is taken as the sign that the analysis still runs. The loop
            // ends once it is disabled and no timer is enabled; without a stop action the timers
            // alone decide.
            if (!ide.RunLoop([&] { return (stop == nullptr || !stop->Enabled) && !ide.AnyTimerEnabled(); })) {
                Err << "rux: interrupted\n";
                commandRan = false;
            } else {
                // What was handed to the main thread while the run ended (the version check's answer).
                ide.ProcessMessages();
            }
        }
    } catch (const std::exception& e) {
        Err << "rux: " << e.what() << '\n';
        commandRan = false;
    }
    // The waiting lines are shown while the plug-in that made the entries is still loaded and its
    // wizard alive.
    view.Finish();
    // Taken before the wizard closes, so entries that arrive during its release do not change the
    // status.
    const int exitCode = view.ExitCode(commandRan);
    CloseWizard(wizard, terminate, ide);
    return exitCode;
}

int RunPluginOptionsCommand(const THostArguments& Args, const std::string& Folder, TDialogHost& Dialogs,
                            std::ostream& Out, std::ostream& Err) {
    // Declared first and therefore destroyed last, after the wizard, the IDE and the view.
    TPluginLibrary library;
    THostIdeSetup setup;
    setup.OptionsFile = Args.OptionsFile;
    // Only the address is stored, so Dialogs has to outlive the session.
    setup.Dialogs = &Dialogs;
    THostMessageView view(Out, Err, THostViewStyle{}, std::string());
    THostIde ide(std::move(setup), view, Err);
    if (!OpenPlugin(library, Folder, *Args.Ide, Err)) return kExitFailure;
    std::unique_ptr<IOTAWizard> wizard;
    TWizardTerminateProc terminate = nullptr;
    // Starts as success, and each branch that fails overwrites it; the view's counters play no
    // part here.
    int exitCode = kExitNoFindings;
    try {
        if (!RegisterWizard(library, ide, wizard, terminate, Err)) {
            exitCode = kExitFailure;
        } else if (TAction* action = ide.CommandAction(kOptions.MenuItem, kOptions.Button);
                   action == nullptr) {
            Err << "rux: the plug-in offers no command " << kOptions.MenuItem << '\n';
            exitCode = kExitFailure;
        } else if (!ide.RunCommand(*action)) {
            Err << "rux: \"" << action->Caption << "\" is not enabled\n";
            exitCode = kExitFailure;
        }
    } catch (const std::exception& e) {
        Err << "rux: " << e.what() << '\n';
        exitCode = kExitFailure;
    }
    // Reached after a failed registration or an exception too, when the wizard may be empty and
    // terminate null.
    CloseWizard(wizard, terminate, ide);
    return exitCode;
}

} // namespace rux
