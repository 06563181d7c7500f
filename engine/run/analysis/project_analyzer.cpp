/*
 * Runs one analysis from options to end line: it parses a project through a code handler, runs the
 * report steps over the parsed model and passes every message to the host's callback.
 * AnalyzeProject drives the run, and the report steps come back to this object for its queries and
 * to report their findings. Findings, progress and failures all leave through SendMessageToHost,
 * which is also where a cancel request takes effect. The code paths handler borrows the code
 * handler, so it is released first on every way out.
 */
#include "engine/run/analysis/project_analyzer.h"

#include <time.h>

#include <filesystem>

#include "engine/api/message_lines.h"
#include "engine/checks/element_texts.h"
#include "engine/checks/report_run.h"
#include "engine/model/elements/abs_element.h"
#include "engine/model/services/run_queries.h"
#include "engine/run/analysis/element_issue_place.h"
#include "engine/run/analysis/expr_report_mask.h"
#include "engine/run/analysis/message_text.h"
#include "engine/run/analysis/parsed_lines.h"
#include "engine/run/analysis/run_seams.h"
#include "foundation/file_utils.h"
#include "foundation/ide_environment.h"
#include "foundation/platform/text_encoding.h"
#include "foundation/platform/windows_path.h"
#include "foundation/report_text.h"
#include "foundation/string_utils.h"

namespace rux {

namespace {

// These texts are compared with the start of each message; a progress header worded differently is
// sent every time instead of once per unit.
constexpr std::string_view kParsingInterface = "Parsing unit interface";
constexpr std::string_view kParsingImplementation = "Parsing unit implementation";
constexpr std::size_t kMaxReportedInnerExceptions = 10;

// A path as the host gave it, made absolute against the current folder: the run joins a relative project
// path to its own folder otherwise, and would look for the main source below itself.
std::string AbsolutePath(const std::string& Path) {
    // An empty path stays empty, because AnalyzeProject reads that as "not given", both for the
    // project and for the single file to report on.
    if (Path.empty() || !IsRelativePath(Path)) return Path;
    std::error_code error;
    const std::filesystem::path current = std::filesystem::current_path(error);
    if (error) return Path;
    return CombineCanonical(current.string(), Path);
}

} // namespace

TDelphiProjectAnalyzer::TDelphiProjectAnalyzer()
    : FOptions(std::make_unique<TRuxAnalyzerOptions>()), FParsedInterfaces(NewAutoStringList()),
      FParsedImplementations(NewAutoStringList()) {}

TDelphiProjectAnalyzer::~TDelphiProjectAnalyzer() = default;

void TDelphiProjectAnalyzer::SetCancelled(bool Value) {
    // Cancelling is one-way: passing false leaves an earlier request in force.
    if (Value) FCancelled.store(true, std::memory_order_release);
}

void TDelphiProjectAnalyzer::SendMessageToHost(std::string_view Text) {
    // Every message is a cancellation point. The test comes before the one for empty text, so even
    // an empty message ends a cancelled run.
    if (Cancelled()) throw ECancelled();
    if (Text.empty()) return;
    // Held until the callback returns, so messages reach the host one at a time, and the lookup
    // and insertion in the two lists stay one step.
    std::lock_guard lock(FSendLock);
    // Source modules report each of their passes; the host hears of each unit's parts once.
    for (auto [prefix, list] : {std::pair{kParsingInterface, &FParsedInterfaces},
                                std::pair{kParsingImplementation, &FParsedImplementations}}) {
        if (!Text.starts_with(prefix)) continue;
        // "Parsing unit interface Foo" gives the key "Foo". A second such message is dropped,
        // while "Parsing unit implementation Foo" still goes out once, since it has its own list.
        const std::string key = Trim(Text.substr(prefix.size()));
        if ((*list)->IndexOf(key) >= 0) return;
        (*list)->Add(key);
        break;
    }
    if (FCallback.Code == nullptr) return;
    FCallback.Code(FCallback.Data, NewMessageText(Text));
}

void TDelphiProjectAnalyzer::UpdateCaption(std::string_view Header, std::string_view ModuleName) {
    // These headers return before SendMessageToHost, so they neither reach the host nor act as
    // cancellation points.
    if (Header.empty() || Header.starts_with("Loading")) return;
    std::string text(Header);
    text += ' ';
    text += ModuleName;
    SendMessageToHost(text);
}

bool TDelphiProjectAnalyzer::IsDeclSuppressedForSection(const TAbsElement* Element, TDgxReport Report,
                                                        std::int64_t Section) const {
    // With the option off, nothing counts as suppressed and the element is not looked at.
    return FOptions->SuppressedLines && SeamIsElementDeclSuppressed(Element, Report, Section);
}

bool TDelphiProjectAnalyzer::IsDeclSuppressed(const TAbsElement* Element) const {
    return FOptions->SuppressedLines && SeamIsElementDeclTotallySuppressed(Element);
}

void TDelphiProjectAnalyzer::ReportElementIssue(const TAbsElement* Element, std::string_view CheckCode,
                                                std::int32_t HelpNumber, std::uint8_t Category,
                                                std::string_view Description) {
    // Without a place to point at, the issue is neither sent nor counted.
    const auto place = ElementIssuePlace(Element, FOptions->ShowImplLineNumber);
    if (!place) return;
    const std::string description = ReplaceSubprogramWord(Description, FSubprogramWord);
    SendMessageToHost(ElementIssueLine(Category, place->DisplayName, place->File, CheckCode, description,
                                       place->Line, HelpNumber));
    // Counted after sending, so an issue whose sending throws is not in the total.
    ++FNumReportedIssues;
}

void TDelphiProjectAnalyzer::ReportLocationIssue(TLoc Loc, std::string_view CheckCode,
                                                 std::int32_t HelpNumber, std::uint8_t Category,
                                                 std::string_view Description) {
    ReportLocationIssueWithDetail(Loc, CheckCode, HelpNumber, Category, Description, {});
}

void TDelphiProjectAnalyzer::ReportLocationIssueWithDetail(TLoc Loc, std::string_view CheckCode,
                                                           std::int32_t HelpNumber, std::uint8_t Category,
                                                           std::string_view Description,
                                                           std::string_view Detail) {
    const TRunQueries& queries = RunQueries();
    if (!queries.ReportingCoversLocation(Loc)) return;
    const std::string file = queries.LocFilePath(Loc);
    // An empty FOnlyReportedPath means no restriction; otherwise findings in other files, included
    // ones too, are dropped uncounted.
    if (!FOnlyReportedPath.empty() && !SamePathText(file, FOnlyReportedPath)) return;
    if (file.empty()) return;
    const TRealLine line = queries.RealLineOfLoc(Loc);
    std::string message;
    // A description "Unused" with the detail "x, y" is tried as "Unused (x, y)".
    if (!Detail.empty()) {
        std::string detailed(Description);
        detailed += " (";
        detailed += Detail;
        detailed += ')';
        message = LocationIssueLine(Category, file, CheckCode,
                                    ReplaceSubprogramWord(detailed, FSubprogramWord), line, HelpNumber);
        // The length is measured in UTF-16 units on the finished line, path and code included. A
        // line over the limit is emptied, which makes the next step build it again without the
        // detail.
        if (Utf16Length(message) > kWholeMessageLineChars) message.clear();
    }
    if (message.empty())
        message = LocationIssueLine(Category, file, CheckCode,
                                    ReplaceSubprogramWord(Description, FSubprogramWord), line, HelpNumber);
    SendMessageToHost(message);
    ++FNumReportedIssues;
}

void TDelphiProjectAnalyzer::SetExprReportMask() {
    FCodeHandler->SetExprSelectedReports(ExprReportMaskOf(*FOptions));
}

namespace {

double ThreadCpuSeconds() {
    // Processor time of the calling thread alone: waiting and the work of other threads do not
    // count. 2 s and 500000000 ns give 2.5.
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

} // namespace

void TDelphiProjectAnalyzer::RunReports() {
    const double start = FMeasureReportTime ? ThreadCpuSeconds() : 0;
    FNumReportedIssues = 0;
    {
        // The inner block destroys the report run before the clock is read again, so its cleanup
        // is part of the measured time.
        TReportRun passes(*this);
        for (const TReportStep& step : kReportSteps)
            passes.RunStep(step);
    }
    if (FMeasureReportTime) FReportCpuSeconds = ThreadCpuSeconds() - start;
}

TModuleIndex TDelphiProjectAnalyzer::NumModules() const {
    // There is no code handler before a run or after it; the count is then 0.
    const TSourceModuleRun* modules = FCodeHandler ? FCodeHandler->SourceModules() : nullptr;
    return modules ? modules->Modules().Count() : 0;
}

const TCodeStructures& TDelphiProjectAnalyzer::Structures() const {
    // Needs a live code handler, so it may be called during a run but not before or after one.
    return FCodeHandler->Structures();
}

TCodePathsHandler& TDelphiProjectAnalyzer::CodePathsHandler() {
    // Built on first request and kept for later ones. It holds plain pointers into the code
    // handler, so it must not outlive it.
    if (!FCodePathsHandler)
        FCodePathsHandler =
            std::make_shared<TCodePathsHandler>(FCodeHandler.get(), &FCodeHandler->Structures());
    return *FCodePathsHandler;
}

bool TDelphiProjectAnalyzer::IsPredefinedIdentifier(std::int32_t NameKey) const {
    if (!FCodeHandler) return false;
    // The key set is fetched at the first query and reused, which keeps later lookups cheap.
    if (!FPredefinedKeys) FPredefinedKeys = FCodeHandler->PredefinedNameKeys();
    return FPredefinedKeys->contains(NameKey);
}

void TDelphiProjectAnalyzer::ReportFailure(const ERuxError& Error) {
    const auto* aggregate = dynamic_cast<const EAggregateException*>(&Error);
    // Ten inner exceptions give ten messages; with eleven, the text of the aggregate itself is
    // sent instead.
    if (aggregate && aggregate->InnerExceptions().size() <= kMaxReportedInnerExceptions) {
        for (const std::exception_ptr& inner : aggregate->InnerExceptions())
            SendMessageToHost(ExceptionPtrMessage(inner));
    } else {
        SendMessageToHost(Error.what());
    }
    // A failed run ends with the bare prefix, without the issue count that a completed run sends.
    // If the run was cancelled, sending throws again and the exception goes on to the caller.
    SendMessageToHost(kEndLinePrefix);
}

void TDelphiProjectAnalyzer::AnalyzeProject(const TRuxAnalyzerOptions& Options, TParserCallback Callback,
                                            std::uint8_t Compiler, std::string& Configuration,
                                            const std::string& Path, const std::string& OnlyReportedPath,
                                            bool QuickAnalysis) {
    FCallback = Callback;
    ResetParsedLinesTotal();
    FOnlyReportedPath = AbsolutePath(OnlyReportedPath);
    *FOptions = Options;
    FSubprogramWord = RuxTextUtf8(FOptions->SubprogramDisplay);
    // Full means neither a quick analysis nor one limited to a single reported file.
    FFullParse = !QuickAnalysis && OnlyReportedPath.empty();
    try {
        const std::optional<TCompilerVersion> compiler = CompilerVersionFromByte(Compiler);
        // Thrown inside the try, so bad arguments take the same cleanup path as failures during
        // the run.
        if (!compiler) throw EOwnHandledError("Unknown target compiler " + std::to_string(Compiler));
        if (Path.empty()) throw EOwnHandledError("No project or source file was given");
        const std::string projectPath = AbsolutePath(Path);

        FCodeHandler = std::make_unique<TCodeHandler>(
            false, nullptr,
            [this](std::string_view Header, std::string_view ModuleName) {
                UpdateCaption(Header, ModuleName);
            },
            AddParsedLines, true);

        TParserOptions parserOptions;
        PrepareParserOptions(parserOptions);
        ResetParserOptions(parserOptions, true);
        // The settings from here on follow the two calls that receive the whole structure to fill;
        // set earlier, they could be overwritten.
        parserOptions.BreakOnMissingInc = false;
        parserOptions.Compiler = *compiler;
        parserOptions.CompleteParsing = false;
        parserOptions.FilesParsed = TFilesParsed::fpAllFiles;
        parserOptions.ExcludedReportDirs = RuxTextUtf8(FOptions->ExcludedDirs);
        if (FOptions->ExcludeDelphiSource) {
            // Without a Delphi 12 installation there is no folder to exclude; an empty one with its
            // subfolders would keep every file out of the reports.
            std::string root = IdeRootDir(TCompilerVersion::D12Win64);
            if (!Trim(root).empty()) {
                if (!parserOptions.ExcludedReportDirs.empty()) parserOptions.ExcludedReportDirs += ';';
                // The exclusions form one text separated by ";", and "<+>" takes in the
                // subfolders: "C:\Gen" and the root "C:\Ide" become "C:\Gen;C:\Ide<+>".
                parserOptions.ExcludedReportDirs += root + "<+>";
            }
        }
        parserOptions.IFExpressions = RuxTextUtf8(FOptions->IFExpressions);
        parserOptions.MainSourcePath = projectPath;

        FCodeHandler->BeforeWork(projectPath, Configuration, parserOptions, true, FOptions->SuppressedLines,
                                 RuxTextUtf8(FOptions->SuppressedLineMarker));
        // The mask is handed to the code handler, so this has to follow its creation; it is set
        // before Parse.
        SetExprReportMask();
        FCodeHandler->SetExprWorkers(FExpressionWorkers);
        if (!FOnlyReportedPath.empty()) FCodeHandler->SetMainPath(FOnlyReportedPath);
        // Narrows the fpAllFiles chosen above, and has to happen before Parse to have an effect.
        if (QuickAnalysis) FCodeHandler->Globals().SetFilesParsed(TFilesParsed::fpOnlyMainFile);
        FCodeHandler->Parse();
        SendMessageToHost(std::string(kStatisticsPrefix) + FCodeHandler->SpeedInfo());
        RunReports();
        // The reports read the model, so it is released after the last of them. The issue count
        // lives in this object and is still there for the end line.
        FCodeHandler->AfterReports();
        FPredefinedKeys.reset();
        FCodePathsHandler.reset();
        FCodeHandler.reset();
        SendMessageToHost(EndLine(FNumReportedIssues));
    } catch (const ERuxError& e) {
        // Released before reporting, because ReportFailure can itself throw and would otherwise
        // leave the model alive.
        FCodePathsHandler.reset();
        FCodeHandler.reset();
        ReportFailure(e);
    } catch (...) {
        // Whatever ends the run, its threads and its model go before the failure is reported upwards; the
        // crash context describes the element under test while it still exists.
        MaterializeCrashContext();
        FCodePathsHandler.reset();
        FCodeHandler.reset();
        // On this path no end line is sent; the caller learns of the failure through the
        // exception.
        throw;
    }
}

} // namespace rux
