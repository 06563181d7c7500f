#include "runner/runner_program.h"

#include <unistd.h>

#include <cstdio>
#include <string_view>

#include "plugin/engine_library.h"
#include "plugin/shared_data.h"
#include "runner/rux_runner.h"

namespace rux {

namespace {

constexpr const char* kProgramName = sizeof(void*) == 8 ? "RuxRunner64" : "RuxRunner32";

void Complain(const std::string& Text) {
    const std::string line = std::string(kProgramName) + ": " + Text + "\n";
    std::fputs(line.c_str(), stderr);
}

// Binds the engine of this build's bitness from the runner's own folder, and nowhere else. The
// binding reports a library that cannot be loaded on standard error, in place of the IDE's box.
TRunnerEngine BindEngine() {
    OpenEngineLibrary();
    TRunnerEngine engine{BoundAnalyze(), BoundCancel(), {}};
    if (!EngineLibraryLoaded())
        engine.LoadError =
            "Error, could not find " + EngineLibraryPath() + " (" + EngineLibraryLoadError() + ")";
    else if (engine.Analyze == nullptr)
        engine.LoadError = EngineLibraryPath() + " offers no " + kAnalyzeExportName;
    return engine;
}

} // namespace

std::optional<std::string> RunnerRunIdFromArguments(int argc, const char* const* argv) {
    if (argc <= 1) return std::string();
    if (argc > 2 || !IsValidRunId(argv[1])) return std::nullopt;
    return std::string(argv[1]);
}

void RunnerMain(int argc, const char* const* argv) {
    // The parent is noted first, before anything could delay the runner past its host's end.
    TRunnerWaits waits = DefaultRunnerWaits();
    const std::optional<std::string> runId = RunnerRunIdFromArguments(argc, argv);
    if (!runId) {
        Complain("usage: " + std::string(kProgramName) + " [RUN-ID]; a run identifier has 1 to 64 letters, " +
                 "digits, \"-\", \"_\" or \".\"");
        ::_exit(2);
    }
    const TSharedBlockNames names = SharedBlockNames(*runId);
    const TRunnerEngine engine = BindEngine();

    TSharedMessagesBlock messages;
    try {
        messages = OpenSharedMessages(names);
    } catch (const std::exception& e) {
        Complain(e.what());
        ::_exit(RunnerExitCode(TRunnerOutcome::roFailed));
    }

    // A host that is gone removes nothing; the blocks of a run of its own are this runner's to remove.
    const auto endProcess = [&names, &runId](TRunnerOutcome Outcome) {
        if (Outcome == TRunnerOutcome::roGaveUp && !runId->empty()) {
            RemoveSharedBlockName(names.Params);
            RemoveSharedBlockName(names.Messages);
        }
        ::_exit(RunnerExitCode(Outcome));
    };
    TRuxRunner runner(*messages, engine, std::move(waits), endProcess);
    TRunnerOutcome outcome;
    try {
        const TSharedParams params = ReadSharedParams(names);
        outcome = runner.Run(params);
    } catch (const std::exception& e) {
        runner.WriteFailure(e.what());
        outcome = TRunnerOutcome::roFailed;
    } catch (...) {
        runner.WriteFailure("Unknown failure in the runner");
        outcome = TRunnerOutcome::roFailed;
    }
    endProcess(outcome);
    ::_exit(RunnerExitCode(outcome));
}

} // namespace rux
