// TCodeHandler's parse: the predefined identifiers, the expression thread, the start module and its
// examination, the statistics text, the post-parse passes; and the release of the run's model.
#include <memory>
#include <optional>

#include "engine/model/expressions/expr_manager.h"
#include "engine/predefined/element_pools.h"
#include "engine/predefined/kept_predefined.h"
#include "engine/run/analysis/code_handler.h"
#include "engine/run/analysis/parsed_lines.h"
#include "engine/run/analysis/post_parse_passes.h"
#include "engine/run/analysis/run_seams.h"
#include "foundation/file_utils.h"
#include "foundation/platform/host_files.h"
#include "foundation/platform/text_encoding.h"
#include "foundation/platform/windows_path.h"
#include "foundation/time_measurer.h"

namespace rux {

namespace {

// The statistics text: "Parsed <lines> lines in <seconds> seconds", with " (<rate> lines/sec)" when the
// measurement gave a rate. Ratio is the measurer's "<seconds>°<rate>" text, empty when no time passed.
void SplitRatio(const std::string& Ratio, std::string& Time, std::string& Speed) {
    const std::size_t mark = Ratio.find(kElapsedRatioSeparator);
    if (mark == std::string::npos) {
        Time = Ratio;
        Speed.clear();
        return;
    }
    Time = Ratio.substr(0, mark);
    Speed = Ratio.substr(mark + std::string_view(kElapsedRatioSeparator).size());
}

} // namespace

void TCodeHandler::Parse() {
    FLastError.clear();
    // Loading reads files only: each search folder is listed once for the whole parse, the start
    // file's own folder from the check that the file exists on, which the loading asks again.
    std::optional<TFolderSnapshotScope> snapshot(std::in_place);
    if (FMainPath.empty() || !FileExists(FMainPath)) {
        FLastError = "Cannot find " + FMainPath;
        throw EOwnHandledError(FLastError);
    }
    try {
        *FDirectiveRecords = TDirectiveRecords{};
        // The predefined identifiers of the target stay from one run to the next, their names in the
        // name table with their keys: a run of the same target takes them back instead of building them.
        TakePredefinedIdentifiers(FGlobals->AllIds(), FGlobals->Compiler());

        std::unique_ptr<TTimeMeasurer> measurer;
        StartMeasure(measurer);

        // Without a selected check that needs expressions none is recorded, and the thread would
        // only start and end.
        if (const IExprManager& manager = FGlobals->ExprManager(); manager && !FExprSelectedReports.Empty())
            FExprThread = std::make_unique<TExprThread>(manager);
        SeamExamineStartModule(*this);
        snapshot.reset();

        const std::int32_t lines = ParsedLinesTotal() + 1;
        SplitRatio(StopMeasureRate(measurer, lines), FParseTime, FParseSpeed);
        // A parse shorter than a millisecond gives no measurement: it took no time worth showing.
        if (FParseTime.empty()) FParseTime = "0.00";
        FSpeedInfo = "Parsed " + std::to_string(lines) + " lines in " + FParseTime + " seconds";
        if (!FParseSpeed.empty()) FSpeedInfo += " (" + FParseSpeed + " lines/sec)";
        UpdateCounter(0, 0);

        SeamAddModulesNotLoaded(*this);
        AfterParsing();
        FGlobals->SetAfterParsing(true);
    } catch (const ERuxError& e) {
        // The thread must not outlive the model that it reads, whatever ended the parse.
        FExprThread.reset();
        UpdateCounter(0, 0);
        FLastError = e.what();
        throw;
    } catch (...) {
        FExprThread.reset();
        throw;
    }
}

void TCodeHandler::AfterParsing() {
    UpdateCaption("Preparing for reports..", "");
    TAnalysisGlobals& g = *FGlobals;
    if (FSourceModules) FSourceModules->Modules().ReleaseIncludeFileCache();
    g.OldUnitAliases()->Clear();
    g.NewUnitAliases()->Clear();
    if (!FMainPath.empty()) FMainFileDir = ExtractFileDir(FMainPath);

    TIdentifierLists& ids = g.AllIds();
    const bool suppressedLines = g.SuppressedLines();
    CollectThirdPartyIds(ids, FMainFileDir, FAlsoSubFolders);
    ShareClassReferenceRefs(ids);
    MarkDescendantNamesakesUsed(ids);
    ShareOverrideReads(ids);
    if (suppressedLines) DropSuppressedCaseEntries(FStructures);
    MarkThreadExecuteUsed(ids);
    MarkOverridingNamesakesUsed(ids);
    MarkUnknownInterfaceImplementersUsed(ids);
    DropSuppressedAmbiguousUnitRefs(FStructures, suppressedLines);
    SeamFilterDuplicateLines(*this);
    FStructures.LoadStructIndexa();
    {
        std::lock_guard lock(FPredefinedMutex);
        FPredefinedIdentifiers.reset();
        FilterAcceptedIds(ids, FShowLocalIds, suppressedLines, FPredefinedElements);
    }
    DropInterfaceParams(ids);
    PropagateInstanceRefs(ids);
    FoldGenericInstanceCopies(ids);
    OrderAssignmentRefs(ids);
    RekeyGenericTypes(ids);
    RemoveGenericInstances(ids);
    if (suppressedLines) DropSuppressedLocations(FStructures);
    SeamAfterAllParsing(*this);

    // The expression list is complete: the thread finishes once it has caught up, in every run.
    if (FExprThread) {
        FExprThread->SetAllAdded();
        FExprThread->WaitFor();
        FExprThread.reset();
    }
    if (!FExprSelectedReports.Empty() && FCreateReports)
        if (const IExprManager& manager = FGlobals->ExprManager()) manager->ProcessAll(FExprWorkers);
}

const TPredefinedIdentifiers& TCodeHandler::PredefinedIdentifiers() const {
    std::lock_guard lock(FPredefinedMutex);
    if (!FPredefinedIdentifiers) FPredefinedIdentifiers = PredefinedIdentifiersByName(FPredefinedElements);
    return *FPredefinedIdentifiers;
}

std::unordered_set<std::int32_t> TCodeHandler::PredefinedNameKeys() const {
    std::unordered_set<std::int32_t> keys;
    {
        // Names that differ only in the case of ASCII letters share one key, so the keys of ASCII names
        // need no map; a name beyond ASCII may equal another only as the map's comparison folds them.
        std::lock_guard lock(FPredefinedMutex);
        bool ascii = true;
        for (const TAbsElement* e : FPredefinedElements)
            if (keys.insert(e->NameKey()).second && !IsAsciiText(e->Name())) {
                ascii = false;
                break;
            }
        if (ascii) return keys;
    }
    keys.clear();
    for (const auto& [name, element] : PredefinedIdentifiers())
        if (element) keys.insert(element->NameKey());
    return keys;
}

void TCodeHandler::AfterReports() {
    FAfterReportsDone = true;
    FExprThread.reset();
    if (FPoolsSetUp) {
        FPoolsSetUp = false;
        ReleaseElementPools();
    }
    {
        std::lock_guard lock(FPredefinedMutex);
        FPredefinedElements.clear();
        FPredefinedIdentifiers.reset();
    }
    SeamReleaseRunModel(*this);
    FStructures.Finalize();
    FDirHandler.reset();
    *FDirectiveRecords = TDirectiveRecords{};
    TAnalysisGlobals& g = *FGlobals;
    g.AllIds().Finalize();
    g.SetDuplicateLines(nullptr);
    g.SetExcludedReportDirs(nullptr);
    g.SetExcludedSearchDirs(nullptr);
    g.SetExprManager(nullptr);
    FNamespaceHandler.reset();
    g.SetOrderParsed(nullptr);
    g.SetStringsFound(nullptr);
    g.SetStringsNotFound(nullptr);
}

} // namespace rux
