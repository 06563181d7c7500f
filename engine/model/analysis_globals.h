// TAnalysisGlobals (unit PAnalysisGlobals): the shared state of one analysis run (target, settings,
// folders, unit aliases, source modules, the managers of expressions, include files, namespaces and
// clone tokens, the progress callbacks and the twenty identifier lists). The run manager creates one
// per run; AnalysisGlobals() reaches it for the run's lifetime and is nil between runs. While an
// instance exists the element classes answer the model's element facts.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/model/elements/identifier_lists.h"
#include "engine/model/elements/implementer_index.h"
#include "foundation/auto_string_list.h"
#include "foundation/compiler_version.h"
#include "foundation/parser_vocabulary.h"
#include "foundation/progress_callbacks.h"

namespace rux {

// The expression manager belongs to the model and is made with the globals.
class TExprManager;
class TElementFacts;
using IExprManager = std::shared_ptr<TExprManager>;

class TAnalysisGlobals {
public:
    TAnalysisGlobals();
    ~TAnalysisGlobals();
    TAnalysisGlobals(const TAnalysisGlobals&) = delete;
    TAnalysisGlobals& operator=(const TAnalysisGlobals&) = delete;

    TIdentifierLists& AllIds() { return FAllIds; }
    const TIdentifierLists& AllIds() const { return FAllIds; }
    // Which types of the run implement an interface type.
    TImplementerIndex& Implementers() { return FImplementers; }

    bool AfterParsing() const { return FAfterParsing; }
    void SetAfterParsing(bool V) { FAfterParsing = V; }
    bool BreakOnMissingInc() const { return FBreakOnMissingInc; }
    void SetBreakOnMissingInc(bool V) { FBreakOnMissingInc = V; }
    TCompilerVersion Compiler() const { return FCompiler; }
    void SetCompiler(TCompilerVersion V) { FCompiler = V; }
    int CompilerOrdinal() const { return static_cast<int>(FCompiler); }
    bool CompleteParsing() const { return FCompleteParsing; }
    void SetCompleteParsing(bool V) { FCompleteParsing = V; }
    const IAutoStringList& DuplicateLines() const { return FDuplicateLines; }
    void SetDuplicateLines(IAutoStringList L) { FDuplicateLines = std::move(L); }
    const std::string& ExcludedFiles() const { return FExcludedFiles; }
    void SetExcludedFiles(std::string V) { FExcludedFiles = std::move(V); }
    const IAutoStringList& ExcludedReportDirs() const { return FExcludedReportDirs; }
    void SetExcludedReportDirs(IAutoStringList L) { FExcludedReportDirs = std::move(L); }
    const IAutoStringList& ExcludedSearchDirs() const { return FExcludedSearchDirs; }
    void SetExcludedSearchDirs(IAutoStringList L) { FExcludedSearchDirs = std::move(L); }
    const IExprManager& ExprManager() const { return FExprManager; }
    void SetExprManager(IExprManager M) { FExprManager = std::move(M); }
    TFilesParsed FilesParsed() const { return FFilesParsed; }
    void SetFilesParsed(TFilesParsed V) { FFilesParsed = V; }
    TSourceDfmMode FilesParsedMode() const { return FFilesParsedMode; }
    void SetFilesParsedMode(TSourceDfmMode V) { FFilesParsedMode = V; }
    const IAutoStringList& NewUnitAliases() const { return FNewUnitAliases; }
    void SetNewUnitAliases(IAutoStringList L) { FNewUnitAliases = std::move(L); }
    const IAutoStringList& OldUnitAliases() const { return FOldUnitAliases; }
    void SetOldUnitAliases(IAutoStringList L) { FOldUnitAliases = std::move(L); }
    const IAutoStringList& OrderParsed() const { return FOrderParsed; }
    void SetOrderParsed(IAutoStringList L) { FOrderParsed = std::move(L); }
    const std::string& SearchDirs() const { return FSearchDirs; }
    void SetSearchDirs(std::string V) { FSearchDirs = std::move(V); }
    const IAutoStringList& SearchedStringsRef() const { return FSearchedStringsRef; }
    void SetSearchedStringsRef(IAutoStringList L) { FSearchedStringsRef = std::move(L); }
    const IAutoStringList& StringsFound() const { return FStringsFound; }
    void SetStringsFound(IAutoStringList L) { FStringsFound = std::move(L); }
    const IAutoStringList& StringsNotFound() const { return FStringsNotFound; }
    void SetStringsNotFound(IAutoStringList L) { FStringsNotFound = std::move(L); }
    bool SuppressedLines() const { return FSuppressedLines; }
    void SetSuppressedLines(bool V) { FSuppressedLines = V; }
    const std::string& SuppressedLineMarker() const { return FSuppressedLineMarker; }
    void SetSuppressedLineMarker(std::string V) { FSuppressedLineMarker = std::move(V); }
    const TUpdateCaptionProc& UpdateCaptionProc() const { return FUpdateCaptionProc; }
    void SetUpdateCaptionProc(TUpdateCaptionProc P) { FUpdateCaptionProc = std::move(P); }
    TUpdateCounterProc UpdateCounterProc() const { return FUpdateCounterProc; }
    void SetUpdateCounterProc(TUpdateCounterProc P) { FUpdateCounterProc = P; }

    // The unit that a uses clause names: the unit of an alias (any letter case), else the name.
    std::string ResolveUnitAlias(std::string_view UnitName) const;

private:
    TIdentifierLists FAllIds;
    TImplementerIndex FImplementers;
    bool FAfterParsing = false;
    bool FBreakOnMissingInc = false;
    TCompilerVersion FCompiler{};
    bool FCompleteParsing = false;
    IAutoStringList FDuplicateLines;
    std::string FExcludedFiles;
    IAutoStringList FExcludedReportDirs;
    IAutoStringList FExcludedSearchDirs;
    IExprManager FExprManager;
    TFilesParsed FFilesParsed = TFilesParsed::fpAllFiles;
    TSourceDfmMode FFilesParsedMode = TSourceDfmMode::fpFormAndCode;
    IAutoStringList FNewUnitAliases;
    IAutoStringList FOldUnitAliases;
    IAutoStringList FOrderParsed;
    std::string FSearchDirs;
    IAutoStringList FSearchedStringsRef;
    IAutoStringList FStringsFound;
    IAutoStringList FStringsNotFound;
    bool FSuppressedLines = false;
    std::string FSuppressedLineMarker;
    TUpdateCaptionProc FUpdateCaptionProc;
    TUpdateCounterProc FUpdateCounterProc = nullptr;
    // The element facts that were installed before this run installed the element classes' own.
    TElementFacts* FPrevElementFacts = nullptr;
};

// The globals of the running analysis; nil between runs. Set by the run manager right after it has
// created the instance and cleared right before it frees it.
TAnalysisGlobals* AnalysisGlobals();
void SetAnalysisGlobals(TAnalysisGlobals* Globals);

} // namespace rux
