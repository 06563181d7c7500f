#include "runner/runner_program.h"

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <string_view>
#include <thread>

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

// How often the watch looks at the parent when no signal comes.
constexpr long kParentCheckNanoseconds = 200'000'000;

// Watches the host that started the runner, on a thread of its own: the system sends SIGTERM when the
// host ends (PR_SET_PDEATHSIG), and the watch also looks at the parent five times a second, so that a
// host that is killed (SIGKILL, a closed terminal) is noticed within a second whatever the engine does.
// Then the runner removes the blocks of its run, which nobody else is left to remove, and ends at once.
// The system's notice names the parent as its sender, and comes too when only the parent's thread that
// started the runner ends: while the parent lives, it is passed over. A SIGTERM from anyone else ends
// the runner as the signal would have.
void WatchParent(pid_t Parent, const TSharedBlockNames& Names, bool OwnBlocks) {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    const timespec wait{0, kParentCheckNanoseconds};
    for (;;) {
        siginfo_t info{};
        const int got = ::sigtimedwait(&signals, &info, &wait);
        if (::getppid() != Parent) {
            if (OwnBlocks) {
                RemoveSharedBlockName(Names.Params);
                RemoveSharedBlockName(Names.Messages);
            }
            ::_exit(RunnerExitCode(TRunnerOutcome::roGaveUp));
        }
        if (got == SIGTERM && info.si_pid != Parent) {
            ::signal(SIGTERM, SIG_DFL);
            ::pthread_sigmask(SIG_UNBLOCK, &signals, nullptr);
            ::raise(SIGTERM);
        }
    }
}

// Blocks SIGTERM in every thread of the runner (the engine's threads inherit the mask) but the watch,
// asks for it when the parent ends, and starts the watch.
void StartParentWatch(pid_t Parent, const TSharedBlockNames& Names, bool OwnBlocks) {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    ::pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    // A parent that ended before the request is seen by the watch's first look.
    std::thread(WatchParent, Parent, Names, OwnBlocks).detach();
}

} // namespace

std::optional<std::string> RunnerRunIdFromArguments(int argc, const char* const* argv) {
    if (argc <= 1) return std::string();
    if (argc > 2 || !IsValidRunId(argv[1])) return std::nullopt;
    return std::string(argv[1]);
}

void RunnerMain(int argc, const char* const* argv) {
    // The parent is noted first, before anything could delay the runner past its host's end.
    const pid_t parent = ::getppid();
    TRunnerWaits waits = DefaultRunnerWaits();
    const std::optional<std::string> runId = RunnerRunIdFromArguments(argc, argv);
    if (!runId) {
        Complain("usage: " + std::string(kProgramName) + " [RUN-ID]; a run identifier has 1 to 64 letters, " +
                 "digits, \"-\", \"_\" or \".\"");
        ::_exit(2);
    }
    const TSharedBlockNames names = SharedBlockNames(*runId);
    StartParentWatch(parent, names, !runId->empty());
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
