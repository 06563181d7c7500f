#include "plugin/rux_analyzer.h"

#include <charconv>
#include <cstring>
#include <utility>
#include <vector>

#include "engine/api/message_lines.h"
#include "foundation/error_report.h"
#include "foundation/exceptions.h"
#include "foundation/platform/text_encoding.h"
#include "foundation/product_version.h"
#include "plugin/custom_message.h"
#include "plugin/engine_library.h"
#include "plugin/fill_analyzer_options.h"
#include "plugin/message_ring.h"
#include "plugin/otapi_utils.h"

namespace rux {

namespace {

constexpr std::string_view kGroupName = "Ruleguard";

// The last plain line shown, shared by every run of the process: a line equal to it is not shown again.
std::string& LastPlainLine() {
    static std::string line;
    return line;
}

std::optional<std::int32_t> DecimalNumber(std::string_view Text) {
    std::int32_t value = 0;
    if (Text.empty()) return std::nullopt;
    const auto [end, error] = std::from_chars(Text.data(), Text.data() + Text.size(), value);
    if (error != std::errc() || end != Text.data() + Text.size()) return std::nullopt;
    return value;
}

std::vector<std::string_view> SplitFields(std::string_view Text) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t semicolon = Text.find(';', start);
        fields.push_back(Text.substr(start, semicolon - start));
        if (semicolon == std::string_view::npos) break;
        start = semicolon + 1;
    }
    return fields;
}

// What the watch tells when the runner ended before the run's last line.
std::string RunnerEndText(const std::string& Program, int Status) {
    std::string text = "The runner " + Program + " ended without finishing the analysis: ";
    if (Status > 128) {
        const int signal = Status - 128;
        const char* name = ::strsignal(signal);
        text += "it was killed by signal " + std::to_string(signal) +
                (name ? " (" + std::string(name) + ")" : "");
    } else {
        text += "its exit status was " + std::to_string(Status);
    }
    return text;
}

// Gives an engine text back when the handling of it is over, also when the handling raised.
class TGiveBack {
public:
    TGiveBack(const char16_t* P, bool Active) : FP(P), FActive(Active) {}
    ~TGiveBack() {
        if (!FActive) return;
        if (const TFreeStringProc freeString = BoundFreeString()) freeString(const_cast<char16_t*>(FP));
    }
    TGiveBack(const TGiveBack&) = delete;
    TGiveBack& operator=(const TGiveBack&) = delete;

private:
    const char16_t* FP;
    bool FActive;
};

} // namespace

TAnalyzerSettings DefaultAnalyzerSettings() {
    TAnalyzerSettings settings;
    settings.PluginFolder = BindingModuleFolder();
    settings.Windows64 = IsWindows64();
    return settings;
}

TRuxAnalyzer::TRuxAnalyzer(TIdeServices& Ide, const TIdeBuild& Build, TAnalyzerSettings Settings)
    : FIde(Ide), FBuild(Build), FSettings(std::move(Settings)), FMainThread(std::this_thread::get_id()),
      FAlive(std::make_shared<TRuxAnalyzer*>(this)) {
    FExternalTimer = FIde.CreateTimer(FSettings.PollInterval, [this] { DoOnExternalTimer(); });
}

TRuxAnalyzer::~TRuxAnalyzer() {
    *FAlive = nullptr;
    if (RunnerRunOpen()) FExternalTimer->SetEnabled(false);
    // A runner that still runs has nobody to read its messages any more.
    FProcess.Terminate();
    FParams.Close();
    FMessages.Close();
}

bool TRuxAnalyzer::RunnerRunOpen() const {
    return FExternalTimer && FExternalTimer->Enabled();
}

bool TRuxAnalyzer::RunsExternally() const {
    switch (Options.RunningMode) {
    case TRuxRunningMode::rmExternal32Always:
    case TRuxRunningMode::rmExternal64Always:
        return true;
    case TRuxRunningMode::rmExternal32IfNonQuick:
    case TRuxRunningMode::rmExternal64IfNonQuick:
        return !QuickAnalysis;
    case TRuxRunningMode::rmDLL:
        return false;
    }
    return false;
}

std::string TRuxAnalyzer::RunnerPath(TRuxRunningMode Mode) const {
    return RunnerProgramPath(FSettings.PluginFolder, RunnerBitness(FBuild, Mode, FSettings.Windows64))
        .string();
}

void TRuxAnalyzer::ReportException(std::string_view Message) {
    WriteUserErrorReport("Exception (" + std::string(kRuxProductVersion) + "): " + std::string(Message));
}

void TRuxAnalyzer::Ready() {
    if (CallbackOnReady) CallbackOnReady(*this);
}

void TRuxAnalyzer::Run() {
    try {
        FMainThread = std::this_thread::get_id();
        // The runner of a stopped run may still write: it ends before anything of this run starts.
        if (RunnerRunOpen() || FProcess.Started()) {
            FExternalTimer->SetEnabled(false);
            EndExternalRun();
        }
        FGroup = FIde.GetGroup(kGroupName);
        FIde.SetAutoScroll(FGroup, true);
        FIde.ClearMessageGroup(FGroup);
        const std::optional<TIdeProject> project = CurrentProject(FIde);
        if (!project) return;
        FCurrentPath = project->FileName;
        std::string headerPath = FCurrentPath;
        if (CurrentModuleOnly) {
            FOnlyReportedPath = CurrentModuleFileName(FIde);
            headerPath = FOnlyReportedPath;
        } else {
            FOnlyReportedPath.clear();
        }
        std::string configuration;
        std::string platform;
        if (FBuild.ReadsProjectPlatform) {
            configuration = project->Configuration;
            platform = project->Platform;
            AddTextLine("Parsing started for " + headerPath + " (" + platform + ")");
            AddTextLine("Configuration: " + configuration);
        } else {
            AddTextLine("Parsing started for " + headerPath);
        }
        FIde.ShowMessageView(FGroup);
        FillAnalyzerOptions(Options, FAnalyzerOptions);
        const std::optional<TCompilerVersion> target =
            FBuild.ReadsProjectPlatform ? PlatformToCompiler(FBuild, platform) : FBuild.FirstTarget;
        // The engine needs a target of this IDE version: a platform the build does not list ends the run.
        if (!target) {
            EndWithError("The platform \"" + platform + "\" is not one of " + std::string(FBuild.Ide) +
                         ": there is no target to analyse for");
            return;
        }
        if (RunsExternally()) {
            StartRunner(*target, configuration, FCurrentPath);
            return;
        }
        RunInProcess(*target, configuration, FCurrentPath);
    } catch (const std::exception& e) {
        ReportException(e.what());
        throw;
    }
}

void TRuxAnalyzer::RunInProcess(TCompilerVersion Compiler, const std::string& Configuration,
                                const std::string& ProjectPath) {
    const TAnalyzeProc analyze = BoundAnalyze();
    const TAnalyzeAnsiProc analyzeAnsi = BoundAnalyzeAnsi();
    if (FBuild.UsesAnalyzeAnsi ? analyzeAnsi == nullptr : analyze == nullptr)
        throw ERuxError("The engine library " + EngineLibraryPath() +
                        " is not loaded: no analysis in process");
    const bool outer = std::exchange(FInProcess, true);
    FCallbackFailure = nullptr;
    FDiscardLines = false;
    const TParserCallback callback{&TRuxAnalyzer::EngineCallback, this};
    const auto compiler = static_cast<std::uint8_t>(Compiler);
    const std::uint8_t quick = QuickAnalysis ? 1 : 0;
    if (FBuild.UsesAnalyzeAnsi) {
        analyzeAnsi(&FAnalyzerOptions, callback, compiler, ProjectPath.c_str(),
                    FOnlyReportedPath.empty() ? nullptr : FOnlyReportedPath.c_str(), quick);
    } else {
        const std::u16string configuration = Utf8ToUtf16(Configuration);
        const std::u16string path = Utf8ToUtf16(ProjectPath);
        const std::u16string module = Utf8ToUtf16(FOnlyReportedPath);
        analyze(&FAnalyzerOptions, callback, compiler, configuration.c_str(), path.c_str(),
                module.empty() ? nullptr : module.c_str(), quick);
    }
    FInProcess = outer;
    DrainQueuedLines();
    if (FCallbackFailure) std::rethrow_exception(std::exchange(FCallbackFailure, nullptr));
}

void TRuxAnalyzer::EngineCallback(void* Data, const char16_t* P) noexcept {
    auto* self = static_cast<TRuxAnalyzer*>(Data);
    try {
        self->HandleMessage(P, true);
    } catch (...) {
        // Nothing may cross the engine's frames: the failure waits for Run, and the engine stops at its
        // next line. A line of the engine's own threads that could not be queued is lost.
        if (std::this_thread::get_id() != self->FMainThread) return;
        if (!self->FCallbackFailure) self->FCallbackFailure = std::current_exception();
        if (const TCancelProc cancel = BoundCancel()) cancel();
    }
}

void TRuxAnalyzer::HandleMessage(const char16_t* P, bool HandBack) {
    if (P == nullptr) return;
    if (std::this_thread::get_id() != FMainThread) {
        // A progress text of the engine's own threads: the message view is the main thread's.
        {
            const TGiveBack giveBack(P, HandBack);
            const std::lock_guard lock(FQueueLock);
            FQueuedLines.emplace_back(P);
        }
        FIde.Queue([alive = std::weak_ptr<TRuxAnalyzer*>(FAlive)] {
            if (const std::shared_ptr<TRuxAnalyzer*> analyzer = alive.lock(); analyzer && *analyzer)
                (*analyzer)->DrainQueuedLines();
        });
        return;
    }
    const TGiveBack giveBack(P, HandBack);
    DrainQueuedLines();
    // After a failure in process only the engine's texts are given back, until Run raises it again.
    if (FCallbackFailure || FDiscardLines) return;
    HandleLine(std::u16string_view(P));
}

void TRuxAnalyzer::DrainQueuedLines() {
    for (;;) {
        std::u16string line;
        {
            const std::lock_guard lock(FQueueLock);
            if (FQueuedLines.empty()) return;
            line = std::move(FQueuedLines.front());
            FQueuedLines.pop_front();
        }
        if (!FCallbackFailure && !FDiscardLines) HandleLine(line);
    }
}

void TRuxAnalyzer::HandleLine(std::u16string_view Text) {
    try {
        const std::string line = Utf16ToUtf8(Text);
        if (line.starts_with(kStatisticsPrefix)) {
            HandleSectionLine(line);
            return;
        }
        if (line.starts_with(kEndLinePrefix)) {
            HandleEndLine(line);
            return;
        }
        if (line.starts_with('@'))
            HandleIssueLine(line);
        else if (!line.empty())
            AddTextLine(line);
        FIde.ProcessMessages();
    } catch (const std::exception& e) {
        ReportException(e.what());
        throw;
    }
}

void TRuxAnalyzer::AddTextLine(const std::string& Line) {
    // An entry of the message view is one line.
    const std::string text = StatusTextAsOneLine(Line);
    if (text == LastPlainLine()) return;
    AddIdeMessage(FIde, text, {}, PlainLineStyle(Options), 0, -1, FGroup);
    LastPlainLine() = text;
}

void TRuxAnalyzer::HandleSectionLine(const std::string& Line) {
    if (Options.RemoveParserMessages) FIde.ClearMessageGroup(FGroup);
    AddTextLine(Line.substr(kStatisticsPrefix.size()));
    AddTextLine("Reported issues for " + (FOnlyReportedPath.empty() ? FCurrentPath : FOnlyReportedPath) +
                ":");
}

void TRuxAnalyzer::HandleEndLine(const std::string& Line) {
    if (Line.size() > 1) {
        std::string_view count = std::string_view(Line).substr(1);
        count = count.substr(0, count.find(';'));
        const std::optional<std::int32_t> number = DecimalNumber(count);
        // A count that is no number would leave the run open for ever: it ends as an error.
        if (!number) {
            EndWithError("The engine's end line \"" + Line + "\" carries no issue count");
            return;
        }
        AddTextLine(std::string(kAnalysisCompletedText));
        const std::string comparison = LastNumIssues != -1
                                           ? ", last run found " + std::to_string(LastNumIssues) + " issues"
                                           : std::string();
        FNumIssues = *number;
        AddTextLine("Found " + std::string(count) + " issues" + comparison);
    }
    if (RunnerRunOpen()) EndExternalRun();
    Ready();
}

void TRuxAnalyzer::HandleIssueLine(const std::string& Line) {
    const std::vector<std::string_view> fields = SplitFields(std::string_view(Line).substr(1));
    const auto field = [&fields](std::size_t Index) {
        return Index < fields.size() ? std::string(fields[Index]) : std::string();
    };
    const std::optional<std::int32_t> kindNumber = DecimalNumber(fields[0]);
    // A kind that is no number would leave the run open for ever: the line ends it as an error.
    if (!kindNumber) {
        EndWithError("The engine sent a message line that is not understood: " + Line);
        return;
    }
    TIssueFields issue;
    issue.Kind = static_cast<std::uint8_t>(*kindNumber);
    issue.Element = field(1);
    issue.File = field(2);
    issue.CheckCode = field(3);
    // A text with ";" of its own keeps them: the line and help numbers are the last two fields.
    std::string helpField;
    if (fields.size() > 7) {
        for (std::size_t i = 4; i + 2 < fields.size(); ++i)
            issue.Text.append(i > 4 ? ";" : "").append(fields[i]);
        issue.LineField = fields[fields.size() - 2];
        helpField = fields.back();
    } else {
        issue.Text = field(4);
        issue.LineField = field(5);
        helpField = field(6);
    }
    issue.LineNumber = DecimalNumber(issue.LineField).value_or(-1);
    issue.HelpNumber = DecimalNumber(helpField).value_or(-1);
    AddIdeMessage(FIde, IssueEntryText(Options, issue), issue.File, IssueLineStyle(Options, issue.Kind),
                  issue.LineNumber, issue.HelpNumber, FGroup, issue.Kind);
    // An error line ends the run; a syntax error names its file, and the engine still sends its end
    // line, which ends the run then.
    if (issue.Kind == 0 && issue.File.empty()) {
        if (RunnerRunOpen()) EndExternalRun();
        Ready();
    }
}

void TRuxAnalyzer::EndWithError(const std::string& Text) {
    HandleIssueLine(ErrorLine(Text));
    // In process the engine goes on: it is told to stop, and what it still sends is not shown.
    if (FInProcess) {
        FDiscardLines = true;
        if (const TCancelProc cancel = BoundCancel()) cancel();
    }
}

void TRuxAnalyzer::StartRunner(TCompilerVersion Compiler, const std::string& Configuration,
                               const std::string& ProjectPath) {
    const std::u16string configuration = Utf8ToUtf16(Configuration);
    const std::u16string path = Utf8ToUtf16(ProjectPath);
    const std::u16string module = Utf8ToUtf16(FOnlyReportedPath);
    // The request's texts have room for 256 characters: a longer one would reach the engine cut, naming
    // another file or configuration than the user's.
    const struct {
        const std::u16string& Text;
        std::string_view What;
        const std::string& Value;
    } texts[] = {{path, "project path", ProjectPath},
                 {module, "module path", FOnlyReportedPath},
                 {configuration, "configuration name", Configuration}};
    for (const auto& t : texts)
        if (t.Text.size() > kSharedTextChars) {
            ShowWarningBox(FIde, "The " + std::string(t.What) + " " + t.Value + " has more than " +
                                     std::to_string(kSharedTextChars) +
                                     " characters, more than the runner takes. Choose a shorter path or the "
                                     "running mode in the IDE's process.");
            Ready();
            return;
        }

    // The blocks are named by a run identifier of their own, so that no other run (of another IDE, or
    // the stopped run before this one) shares them.
    const std::string runId = NewRunId();
    FNames = SharedBlockNames(runId);
    try {
        FMessages = CreateSharedMessages(FNames);
        FParams =
            CreateSharedParams(FNames, MakeSharedParams(static_cast<std::uint8_t>(Compiler), configuration,
                                                        path, module, FAnalyzerOptions, QuickAnalysis));
    } catch (...) {
        FParams.Close();
        FMessages.Close();
        throw;
    }
    FRunnerPath = RunnerPath(Options.RunningMode);
    FStopDeadline.reset();
    FExternalTimer->SetEnabled(true);
    // The cancel flag is 0: the message block was filled with zeros when it was made.
    try {
        FProcess = TRunnerProcess::Start(FRunnerPath, runId);
    } catch (const ERunnerStartError&) {
        ShowInfoBox(FIde, "Unable to run " + FRunnerPath);
        EndExternalRun();
        Ready();
    }
}

void TRuxAnalyzer::EndExternalRun() {
    if (FExternalTimer) FExternalTimer->SetEnabled(false);
    // A runner that is still at work stops at the next message of its engine.
    if (FMessages.IsOpen()) RequestCancel(*FMessages);
    RetireRunner();
    FParams.Close();
    FMessages.Close();
    FStopDeadline.reset();
}

void TRuxAnalyzer::RetireRunner() {
    if (!FProcess.Started()) return;
    const auto deadline = std::chrono::steady_clock::now() + FSettings.StopBound;
    while (!FProcess.TryWait() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    FProcess.Terminate();
    FProcess = TRunnerProcess();
}

void TRuxAnalyzer::DoOnExternalTimer() {
    // Takes every waiting line; true when one of them (or a nested tick) ended the run.
    const auto drain = [this] {
        std::u16string text;
        while (FMessages.IsOpen() && RunnerRunOpen()) {
            const TRingTake take = TakeFromRing(*FMessages, text);
            if (take == TRingTake::rtEmpty) return false;
            if (take == TRingTake::rtCorrupt) {
                EndWithError("The runner's message block " + FNames.Messages + " holds no valid ring");
                return true;
            }
            HandleMessage(text.c_str(), false);
        }
        return true;
    };
    try {
        if (!FMessages.IsOpen() || !RunnerRunOpen()) return;
        if (drain()) return;
        if (const std::optional<int> status = FProcess.TryWait()) {
            // What it wrote before it ended comes first.
            if (drain()) return;
            EndWithError(RunnerEndText(FRunnerPath, *status));
            return;
        }
        if (FStopDeadline && std::chrono::steady_clock::now() >= *FStopDeadline) {
            FProcess.Terminate();
            if (drain()) return;
            EndWithError("The runner " + FRunnerPath + " did not answer the request to stop within " +
                         std::to_string(FSettings.StopBound.count()) + " ms and was ended");
        }
    } catch (const std::exception& e) {
        ReportException(e.what());
        throw;
    }
}

void TRuxAnalyzer::Stop() {
    try {
        if (RunnerRunOpen()) {
            RequestCancel(*FMessages);
            if (!FStopDeadline) FStopDeadline = std::chrono::steady_clock::now() + FSettings.StopBound;
            return;
        }
        if (const TCancelProc cancel = BoundCancel()) cancel();
        Ready();
    } catch (const std::exception& e) {
        ReportException(e.what());
        throw;
    }
}

} // namespace rux
