// TDelphiProjectAnalyzer (unit Torvane.Zolcore.Analyzer): drives one analysis run from start to end and
// owns the message stream to the host. It builds the parser options, lets the run manager prepare and
// parse, sends the statistics line, runs the report passes and ends with the end line. Every text that
// leaves the engine during the run passes through SendMessageToHost, which is where cancellation takes
// effect and which admits one caller at a time into the host's callback.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

#include "engine/api/parser_callback.h"
#include "engine/checks/code_paths_handler.h"
#include "engine/checks/report_context.h"
#include "engine/model/model_forward.h"
#include "engine/model/source_location.h"
#include "engine/run/analysis/code_handler.h"
#include "foundation/analyzer_options.h"
#include "foundation/auto_string_list.h"
#include "foundation/compiler_version.h"
#include "foundation/report_kinds.h"

namespace rux {

class TDelphiProjectAnalyzer final : public TReportContext {
public:
    TDelphiProjectAnalyzer();
    ~TDelphiProjectAnalyzer() override;
    TDelphiProjectAnalyzer(const TDelphiProjectAnalyzer&) = delete;
    TDelphiProjectAnalyzer& operator=(const TDelphiProjectAnalyzer&) = delete;

    // One complete run. Failures of the run's steps are reported as message lines followed by "#";
    // what escapes (in practice the cancellation, raised again while reporting) reaches the caller.
    // Compiler is the host's byte; one that names no target ends the run with a message and "#".
    void AnalyzeProject(const TRuxAnalyzerOptions& Options, TParserCallback Callback, std::uint8_t Compiler,
                        std::string& Configuration, const std::string& Path,
                        const std::string& OnlyReportedPath, bool QuickAnalysis);

    // Cancellation test, de-duplication of the unit announcements, delivery to the host. Safe from any
    // thread of the run; callers wait while another text is being delivered.
    void SendMessageToHost(std::string_view Text);

    // The run's progress routine: Header + " " + ModuleName, unless Header is empty or starts with
    // "Loading".
    void UpdateCaption(std::string_view Header, std::string_view ModuleName);

    // The two suppression gates of the report passes; false when the option SuppressedLines is off.
    bool IsDeclSuppressedForSection(const TAbsElement* Element, TDgxReport Report,
                                    std::int64_t Section) const override;
    bool IsDeclSuppressed(const TAbsElement* Element) const override;

    // The report driver: the passes over the identifier lists and the run manager's result lists, in
    // their fixed order.
    void RunReports();

    // Writing true marks the run cancelled; nothing resets it. The next line sent raises ECancelled.
    void SetCancelled(bool Value);
    bool Cancelled() const override { return FCancelled.load(std::memory_order_acquire); }

    // The issue lines of the report passes.
    void ReportElementIssue(const TAbsElement* Element, std::string_view CheckCode, std::int32_t HelpNumber,
                            std::uint8_t Category, std::string_view Description) override;
    void ReportLocationIssue(TLoc Loc, std::string_view CheckCode, std::int32_t HelpNumber,
                             std::uint8_t Category, std::string_view Description) override;
    void ReportLocationIssueWithDetail(TLoc Loc, std::string_view CheckCode, std::int32_t HelpNumber,
                                       std::uint8_t Category, std::string_view Description,
                                       std::string_view Detail) override;

    // The threads of the expression pass of the following runs; 0 (the default) lets the engine choose.
    // The findings do not depend on it.
    void SetExpressionWorkers(int Value) { FExpressionWorkers = Value; }
    // The host's callback; AnalyzeProject sets it for its run.
    void SetCallback(TParserCallback Callback) { FCallback = Callback; }

    // Sends the message of a failure that ended a step (each inner message of an aggregate of at most
    // ten), then "#".
    void ReportFailure(const ERuxError& Error);

    const TRuxAnalyzerOptions& Options() const override { return *FOptions; }
    bool FullParse() const override { return FFullParse; }
    const std::string& OnlyReportedPath() const override { return FOnlyReportedPath; }
    std::int32_t NumReportedIssues() const { return FNumReportedIssues; }
    // The processor time that the last RunReports took on its thread, in seconds, once measurements are
    // asked for (0 otherwise: reading a thread's clock is a system call, and most runs show no times).
    double ReportCpuSeconds() const { return FReportCpuSeconds; }
    void MeasureReportTime(bool Measure) { FMeasureReportTime = Measure; }
    // The run manager while AnalyzeProject runs; null otherwise.
    TCodeHandler* CodeHandler() const override { return FCodeHandler.get(); }

    // What the report passes read of the run manager while AnalyzeProject runs.
    TModuleIndex NumModules() const override;
    const TCodeStructures& Structures() const override;
    TCodePathsHandler& CodePathsHandler() override;
    bool IsPredefinedIdentifier(std::int32_t NameKey) const override;

private:
    void SetExprReportMask();

    TParserCallback FCallback{};
    std::atomic<bool> FCancelled{false};
    std::unique_ptr<TCodeHandler> FCodeHandler;
    ICodePathsHandler FCodePathsHandler;
    // The name keys of the run's predefined identifiers, made when first asked.
    mutable std::optional<std::unordered_set<std::int32_t>> FPredefinedKeys;
    bool FFullParse = false;
    int FExpressionWorkers = 0;
    std::int32_t FNumReportedIssues = 0;
    double FReportCpuSeconds = 0;
    bool FMeasureReportTime = false;
    std::string FOnlyReportedPath;
    std::unique_ptr<TRuxAnalyzerOptions> FOptions;
    // The option SubprogramDisplay, the word that issue texts use for "subprogram".
    std::string FSubprogramWord;
    IAutoStringList FParsedInterfaces;
    IAutoStringList FParsedImplementations;
    std::mutex FSendLock;
};

using IDelphiProjectAnalyzer = std::shared_ptr<TDelphiProjectAnalyzer>;

} // namespace rux
