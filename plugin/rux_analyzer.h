// TRuxAnalyzer (unit Torvane.Ruleguard.Analyzer): carries out one analysis at a time for the wizard.
// Each run opens the product's message group, writes its header lines and either calls the engine in
// this process or starts the runner program and reads its message block on a timer. Every message line,
// from either source, passes through HandleMessage, which turns it into entries of the message view,
// keeps the issue count and calls the ready callback when the run has ended.
//
// A run through the runner is watched: a runner that ends without its last line, or does not answer a
// stop, ends the run with an error entry; a new run, or closing the analyzer, first stops and reaps the
// runner of the last one and removes its blocks.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "foundation/analyzer_options.h"
#include "foundation/compiler_version.h"
#include "plugin/ide_builds.h"
#include "plugin/ide_services.h"
#include "plugin/runner_process.h"
#include "plugin/rux_options.h"
#include "plugin/shared_data.h"

namespace rux {

// The plain lines with which the analyzer closes a completed run.
inline constexpr std::string_view kAnalysisCompletedText = "Analysis completed";

// Where the analyzer finds the runner, and how long it waits for one.
struct TAnalyzerSettings {
    // The plug-in's folder, with a trailing separator: RuxRunner32 and RuxRunner64 lie there.
    std::string PluginFolder;
    // Whether the operating system is a 64-bit one (the runner choice).
    bool Windows64 = true;
    // How long a runner may take to end after it was asked to stop (or after its last line) before it
    // is killed.
    std::chrono::milliseconds StopBound{3000};
    // The interval of the polling timer.
    std::chrono::milliseconds PollInterval{500};
};

// The plug-in's folder and the system's architecture.
TAnalyzerSettings DefaultAnalyzerSettings();

class TRuxAnalyzer {
public:
    using TReadyCallback = std::function<void(TRuxAnalyzer& Sender)>;

    TRuxAnalyzer(TIdeServices& Ide, const TIdeBuild& Build,
                 TAnalyzerSettings Settings = DefaultAnalyzerSettings());
    // Ends a runner that still runs, reaps it and removes the blocks of its run.
    ~TRuxAnalyzer();
    TRuxAnalyzer(const TRuxAnalyzer&) = delete;
    TRuxAnalyzer& operator=(const TRuxAnalyzer&) = delete;

    // Properties the wizard sets before each run.
    TReadyCallback CallbackOnReady;
    bool CurrentModuleOnly = false;
    std::int32_t LastNumIssues = -1;
    TRuxOptions Options;
    bool QuickAnalysis = false;

    // The count of the last end line that carried one; 0 before the first.
    std::int32_t NumIssues() const { return FNumIssues; }

    // One analysis: returns when it has ended (in this process) or once the runner has been started.
    // An exception is reported in an exception file and raised again.
    void Run();
    // Cancels the open run: through the runner the cancel flag, and the runner is killed when it has not
    // answered within the stop bound; in this process the engine's Cancel and the ready callback at once.
    void Stop();
    // The polling timer's event: takes every message waiting in the ring, then watches the runner.
    void DoOnExternalTimer();

    // One message line; HandBack gives the text back to the engine with FreeString afterwards. Lines of
    // the engine's own threads are queued for the main thread, where they are shown in their order.
    void HandleMessage(const char16_t* P, bool HandBack);
    // The engine's callback: Data is the analyzer.
    static void EngineCallback(void* Data, const char16_t* P) noexcept;

    // Whether a run is open: a runner run until its blocks are closed, an in-process run while Analyze
    // has not returned.
    bool RunnerRunOpen() const;
    bool InProcessRunOpen() const { return FInProcess; }
    // The runner of the open or last run while it has not been reaped.
    const TRunnerProcess* RunnerProcess() const { return FProcess.Started() ? &FProcess : nullptr; }
    const TSharedBlockNames& BlockNames() const { return FNames; }

    // Whether this run goes to the runner: modes 3 and 4 always, 1 and 2 unless the analysis is quick.
    bool RunsExternally() const;
    // The runner program a run of Mode starts: the plug-in's folder and RuxRunner32 or RuxRunner64.
    std::string RunnerPath(TRuxRunningMode Mode) const;

    // Writes "Exception (9.12.10): " + Message into an exception file of the plug-in's data folder.
    static void ReportException(std::string_view Message);

private:
    void HandleLine(std::u16string_view Text);
    void HandleSectionLine(const std::string& Line);
    void HandleEndLine(const std::string& Line);
    void HandleIssueLine(const std::string& Line);
    void AddTextLine(const std::string& Line);
    // An error entry for a line the run cannot take, or for what happened to the runner; ends the run.
    void EndWithError(const std::string& Text);
    void Ready();

    void StartRunner(TCompilerVersion Compiler, const std::string& Configuration,
                     const std::string& ProjectPath);
    void EndExternalRun();
    // Asks the runner of the last run to stop, kills it after the stop bound and reaps it.
    void RetireRunner();
    void RunInProcess(TCompilerVersion Compiler, const std::string& Configuration,
                      const std::string& ProjectPath);
    // The lines that the engine's own threads sent, handled on the main thread in their order.
    void DrainQueuedLines();

    TIdeServices& FIde;
    const TIdeBuild& FBuild;
    TAnalyzerSettings FSettings;

    TRuxAnalyzerOptions FAnalyzerOptions{};
    std::string FCurrentPath;
    std::int32_t FNumIssues = 0;
    TIdeMessageGroup* FGroup = nullptr;
    std::string FOnlyReportedPath;
    std::unique_ptr<TIdeTimer> FExternalTimer;

    // The runner run: its blocks and its process.
    TSharedBlockNames FNames;
    TSharedMessagesBlock FMessages;
    TSharedBlock FParams;
    TRunnerProcess FProcess;
    std::string FRunnerPath;
    std::optional<std::chrono::steady_clock::time_point> FStopDeadline;

    // The in-process run.
    bool FInProcess = false;
    std::thread::id FMainThread;
    std::exception_ptr FCallbackFailure;
    // A line that the run could not take ended it: the engine's further lines are only given back.
    bool FDiscardLines = false;
    std::mutex FQueueLock;
    std::deque<std::u16string> FQueuedLines;
    // Tasks queued on the IDE's main thread find out through it whether the analyzer still exists.
    std::shared_ptr<TRuxAnalyzer*> FAlive;
};

} // namespace rux
