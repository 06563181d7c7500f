// rux: the command-line host. It plays the IDE's part: it loads the plug-in library of its IDE version
// from its own folder, hands it its services and chooses the analysis command, and shows the message
// view on the terminal; or it shows and changes the options file. With --raw it calls the engine itself
// and prints the engine's lines unchanged.
// Ctrl-C (or SIGTERM) stops the analysis; a second one ends the program at once.
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "foundation/compiler_version.h"
#include "foundation/platform/host_files.h"
#include "foundation/platform/shared_library.h"
#include "foundation/platform/text_encoding.h"
#include "foundation/product_version.h"
#include "host/active_project.h"
#include "host/help_command.h"
#include "host/host_arguments.h"
#include "host/host_commands.h"
#include "host/host_options.h"
#include "host/host_output.h"
#include "host/plugin_session.h"
#include "host/runner_fallback.h"
#include "host/target_names.h"
#include "plugin/about_box.h"
#include "plugin/engine_library.h"
#include "plugin/fill_analyzer_options.h"

namespace {

using namespace rux;

volatile std::sig_atomic_t GInterrupted = 0;

extern "C" void OnInterrupt(int) {
    GInterrupted = 1;
}

void InstallInterruptHandler() {
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    // The first Ctrl-C cancels the run; the handler is then reset, so that a second one ends the program.
    action.sa_flags = SA_RESETHAND;
    sigaction(SIGINT, &action, nullptr);
}

struct TRunContext {
    THostOutput* Output = nullptr;
    TFreeStringProc FreeString = nullptr;
    TCancelProc Cancel = nullptr;
    bool CancelSent = false;
};

extern "C" void OnEngineLine(void* Data, const char16_t* P) {
    auto* context = static_cast<TRunContext*>(Data);
    if (P == nullptr) return;
    const std::string line = Utf16ToUtf8(std::u16string_view(P));
    if (context->FreeString) context->FreeString(const_cast<char16_t*>(P));
    context->Output->Handle(line);
    // The engine stops at the next line that it sends after Cancel: asking from here is as early.
    if (GInterrupted && !context->CancelSent && context->Cancel) {
        context->CancelSent = true;
        context->Cancel();
    }
}

// The problem that keeps the host from reading Path, empty when it can be read.
std::string UnreadableReason(const std::string& Path) {
    std::error_code error;
    if (std::filesystem::is_directory(Path, error)) return "is a folder";
    // A named pipe would hold the open for ever, and a device is no source.
    if (const std::optional<std::string> kind = NotARegularFile(Path))
        return "is " + *kind + ", not a regular file";
    std::ifstream file(Path, std::ios::binary);
    if (!file) return std::strerror(errno);
    return {};
}

std::string AbsolutePath(const std::string& Path) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(Path, error);
    return error ? Path : absolute.lexically_normal().string();
}

int ListTargets() {
    for (int i = 0; i < kTCompilerVersionCount; ++i) {
        const auto v = static_cast<TCompilerVersion>(i);
        std::cout << TargetName(v) << "  " << CompilerDisplayName(v) << '\n';
    }
    return kExitNoFindings;
}

// The folder of this program, with a trailing separator: the plug-in libraries and the engine lie there.
std::string ProgramFolder() {
    const std::string path = ModulePathOfAddress(reinterpret_cast<const void*>(&ProgramFolder));
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

// The engine called by the host itself, its lines printed unchanged.
int RunRaw(const THostArguments& Args, const std::string& Project, const std::string& Module,
           const TRuxAnalyzerOptions& Options) {
    // The builds for Delphi XE and older read no configuration; the Delphi 2007 build binds AnalyzeAnsi.
    const TIdeBuild& ide = *Args.Ide;
    const std::string configurationText = ide.ReadsProjectPlatform ? Args.Configuration : std::string();
    SetEngineMessageSink([](const std::string& Text) { std::cerr << "rux: " << Text << '\n'; });
    OpenEngineLibrary(ide.UsesAnalyzeAnsi);
    const TAnalyzeProc analyze = BoundAnalyze();
    const TAnalyzeAnsiProc analyzeAnsi = BoundAnalyzeAnsi();
    if (ide.UsesAnalyzeAnsi ? analyzeAnsi == nullptr : analyze == nullptr) {
        if (EngineLibraryLoaded())
            std::cerr << "rux: the engine library lacks the export "
                      << (ide.UsesAnalyzeAnsi ? kAnalyzeAnsiExportName : kAnalyzeExportName) << '\n';
        else if (!EngineLibraryLoadError().empty())
            std::cerr << "rux: " << EngineLibraryLoadError() << '\n';
        return kExitFailure;
    }

    THostOutput output(std::cout);
    TRunContext context{&output, BoundFreeString(), BoundCancel(), false};

    const std::u16string configuration = Utf8ToUtf16(configurationText);
    const std::u16string path = Utf8ToUtf16(Project);
    const std::u16string onlyReported = Utf8ToUtf16(Module);
    InstallInterruptHandler();
    const TParserCallback callback{OnEngineLine, &context};
    const auto target = static_cast<std::uint8_t>(Args.Target);
    if (ide.UsesAnalyzeAnsi)
        analyzeAnsi(&Options, callback, target, Project.c_str(), Module.empty() ? nullptr : Module.c_str(),
                    Args.Quick ? 1 : 0);
    else
        analyze(&Options, callback, target, configuration.empty() ? nullptr : configuration.c_str(),
                path.c_str(), onlyReported.empty() ? nullptr : onlyReported.c_str(), Args.Quick ? 1 : 0);
    output.Finish();
    return output.ExitCode();
}

int Run(THostArguments Args) {
    // The host runs one analysis and exits: the engine keeps nothing for a later one (unless the
    // environment says otherwise).
    ::setenv("RUX_ONE_ANALYSIS", "1", 0);
    const std::string project = AbsolutePath(Args.Project);
    if (const std::string reason = UnreadableReason(project); !reason.empty()) {
        std::cerr << "rux: cannot read " << Args.Project << ": " << reason << '\n';
        return kExitFailure;
    }
    if (!TakeActivePlatformAndConfiguration(Args, project, std::cerr)) return kExitFailure;
    std::string module;
    if (!Args.Module.empty()) {
        module = AbsolutePath(Args.Module);
        if (const std::string reason = UnreadableReason(module); !reason.empty()) {
            std::cerr << "rux: cannot read " << Args.Module << ": " << reason << '\n';
            return kExitFailure;
        }
    }

    const auto handler = OpenHostOptions(Args, TOptionsUse::ouRun, std::cerr);
    if (!handler) return kExitFailure;
    TRuxAnalyzerOptions options;
    std::vector<std::string> warnings;
    const TRuxOptions runOptions = OptionsWithChecks(*handler, Args);
    FillAnalyzerOptions(runOptions, options, &warnings);
    for (const std::string& warning : warnings)
        std::cerr << "rux: " << warning << '\n';
    if (!Args.Ide->ReadsProjectPlatform && !Args.Configuration.empty())
        std::cerr << "rux: " << Args.Ide->Ide << " passes no configuration: --config is ignored\n";

    if (Args.Raw) return RunRaw(Args, project, module, options);
    // The quick analysis is one of a module: without --module, the one of a project that is a source.
    if (Args.Quick && module.empty()) {
        if (!IsAnalyzableSourceFile(project)) {
            std::cerr << "rux: --quick analyses a module: name it with --module\n";
            return kExitFailure;
        }
        module = project;
    }
    std::optional<TRuxRunningMode> runningMode;
    if (const auto fallback =
            RunnerFallback(*Args.Ide, runOptions.RunningMode, Args.Quick, ProgramFolder(), IsWindows64())) {
        std::cerr << "rux: " << fallback->Missing
                  << " is not installed beside rux: the analysis runs through " << fallback->Instead << '\n';
        runningMode = fallback->Mode;
    }
    return RunThroughPlugin(Args, project, module, ProgramFolder(), std::cout, std::cerr, runningMode);
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    THostArguments arguments;
    std::string error;
    if (!ParseHostArguments(args, arguments, error)) {
        // The one line that is wrong, not the whole usage that would bury it.
        std::cerr << "rux: " << error << "\nrux: \"rux --help\" shows the whole usage\n";
        return kExitFailure;
    }
    switch (arguments.Action) {
    case THostArguments::TAction::Help:
        std::cout << HostUsageText();
        return kExitNoFindings;
    case THostArguments::TAction::Version:
        std::cout << "rux " << kRuxProductVersion << '\n';
        return kExitNoFindings;
    case THostArguments::TAction::About:
        std::cout << AboutText(kProductName, kRuxProductVersion);
        return kExitNoFindings;
    case THostArguments::TAction::ListTargets:
        return ListTargets();
    case THostArguments::TAction::ListChecks:
        return ListChecks(arguments, std::cout, std::cerr);
    case THostArguments::TAction::OptionsCommand:
        return RunOptionsCommand(arguments, std::cout, std::cerr);
    case THostArguments::TAction::ChecksCommand:
        return RunChecksCommand(arguments, std::cout, std::cerr);
    case THostArguments::TAction::HelpCommand:
        return RunHelpCommand(arguments, ProgramFolder(), DesktopOpener(), std::cout, std::cerr);
    case THostArguments::TAction::Analyze:
        break;
    }
    return Run(arguments);
}
