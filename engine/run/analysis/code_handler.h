// TCodeHandler (unit PManager): the manager of one analysis run. The project analyzer creates it, lets
// it prepare the run from the parser options and the project (BeforeWork), parse the project and run
// the post-parse passes (Parse), and after the reports release the run's model (AfterReports).
//
// Creating it sets up the process-wide state of a run (the analysis globals, fresh string tables and
// the special-word keys); destroying it releases that state again, since a host runs many analyses,
// for different targets, in one process.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_set>

#include "engine/model/analysis_globals.h"
#include "engine/model/expressions/expr_report.h"
#include "engine/model/expressions/expr_thread.h"
#include "engine/model/services/expression_recording.h"
#include "engine/model/services/flow_queries.h"
#include "engine/model/services/keyword_queries.h"
#include "engine/model/structures/code_structures.h"
#include "engine/run/analysis/post_parse_passes.h"
#include "engine/run/modules/source_module_run.h"
#include "engine/run/modules/source_objects.h"
#include "engine/run/preprocess/directive_handler.h"
#include "engine/run/project/namespace_handler.h"
#include "engine/run/project/parser_options.h"
#include "foundation/auto_string_list.h"
#include "foundation/progress_callbacks.h"

namespace rux {

class TCodeHandler {
public:
    TCodeHandler(bool AnAlsoSubFolders, IAutoStringList ASearchedStrings,
                 TUpdateCaptionProc AUpdateCaptionProc, TUpdateCounterProc AUpdateCounterProc,
                 bool ACreateReports);
    ~TCodeHandler();
    TCodeHandler(const TCodeHandler&) = delete;
    TCodeHandler& operator=(const TCodeHandler&) = delete;

    // The run's preparation: settings into the analysis globals, the IDE's installation, the main source,
    // the project's settings, search folders, aliases, excluded folders, the directive handler. Configuration
    // receives the configuration that the project file reader settled on.
    void BeforeWork(const std::string& ProjectPath, std::string& Configuration,
                    const TParserOptions& AParserOptions, bool ShowLocalIds, bool SuppressedLines,
                    const std::string& SuppressedLineMarker);

    // The whole parse and the post-parse passes; raises on failure, with LastError holding the message.
    void Parse();
    // Releases the run's elements and lists after the reports; runs at most once.
    void AfterReports();

    TAnalysisGlobals& Globals() { return *FGlobals; }
    const TAnalysisGlobals& Globals() const { return *FGlobals; }

    const std::string& MainPath() const { return FMainPath; }
    void SetMainPath(std::string Value) { FMainPath = std::move(Value); }
    const std::string& SpeedInfo() const { return FSpeedInfo; }
    const std::string& LastError() const { return FLastError; }
    const std::string& ParseTime() const { return FParseTime; }
    const std::string& ParseSpeed() const { return FParseSpeed; }
    const std::string& MainFileDir() const { return FMainFileDir; }
    void SetMainFileDir(std::string Value) { FMainFileDir = std::move(Value); }
    bool AlsoSubFolders() const { return FAlsoSubFolders; }
    bool CreateReports() const { return FCreateReports; }
    bool ShowLocalIds() const { return FShowLocalIds; }
    const std::string& GlobDefines() const { return FGlobDefines; }
    const std::string& GlobUnitAliases() const { return FGlobUnitAliases; }
    const std::string& ExcludedReportDirs() const { return FExcludedReportDirs; }
    // The namespaces of the options and the project, and the default namespaces, after the preparation.
    const std::string& Namespaces() const { return FNamespaces; }
    const std::string& DefaultNamespaces() const { return FDefaultNamespaces; }
    const IAutoStringList& UsedSwitches() const { return FUsedSwitches; }
    const IAutoStringList& EnvVarsFromBat() const { return FEnvVarsFromBat; }
    const IAutoStringList& EnvVarResults() const { return FEnvVarResults; }
    // The IDE's root folder found by the preparation; empty without an installation.
    const std::string& IdeRootFolder() const { return FIdeRootFolder; }
    const IAllSourceObjects& AllSourceObjects() const { return FAllSourceObjects; }
    // What the directives of the reported modules did: symbols defined, tested, and the same symbol
    // defined or tested twice.
    const std::shared_ptr<TDirectiveRecords>& DirectiveRecords() const { return FDirectiveRecords; }
    const IDirectiveHandler& DirHandler() const { return FDirHandler; }
    void SetDirHandler(IDirectiveHandler Handler) { FDirHandler = std::move(Handler); }
    // The unit scope names of the run, made by the preparation; nil before it and after the reports.
    const INamespaceHandler& NamespaceHandler() const { return FNamespaceHandler; }

    // The predefined elements that the filter after parsing took out of the identifier lists, by name;
    // made when first asked, while the run's elements live (until AfterReports).
    const TPredefinedIdentifiers& PredefinedIdentifiers() const;
    // The name keys of the names in PredefinedIdentifiers.
    std::unordered_set<std::int32_t> PredefinedNameKeys() const;

    // The run's structures and the findings that the parser records with them.
    TCodeStructures& Structures() { return FStructures; }
    const TCodeStructures& Structures() const { return FStructures; }

    TExprSelectedReports ExprSelectedReports() const { return FExprSelectedReports; }
    // Also hands the selection on to the expression manager.
    void SetExprSelectedReports(TExprSelectedReports Value);
    // The threads of the expression pass after parsing; 0 lets the expression manager choose.
    int ExprWorkers() const { return FExprWorkers; }
    void SetExprWorkers(int Value) { FExprWorkers = Value; }

    // The progress routine of the run (header and detail).
    void UpdateCaption(std::string_view Header, std::string_view ModuleName) const;
    // The line counter of the run.
    void UpdateCounter(std::int32_t Current, std::int32_t Delta) const;

    // The run's source modules, from the preparation until the run's model is released; nil outside.
    TSourceModuleRun* SourceModules() const { return FSourceModules.get(); }
    void SetSourceModules(std::unique_ptr<TSourceModuleRun> Value);

    // Whether the expression thread of the current parse is still running (for tests of the parse).
    bool ExpressionThreadRunning() const { return FExprThread != nullptr; }

private:
    void AfterParsing();
    // Expands the IDE's macros of Text for the run's target with the rsvars.bat lines.
    std::string ExpandMacros(std::string_view Text) const;
    // Every entry of a ";" list expanded; entries that come out empty, or that would start at the root of
    // the file system because their leading macro has no value, are dropped.
    std::string ExpandPathList(std::string_view Text) const;
    void FillFolderList(std::string_view Text, TStringList& List, const std::string& ProjectDir) const;

    // The flow analysis, the lexer's reserved words and the expression manager (for the parser's
    // recorder) answer the code model for the handler's whole
    // life; declared first, so they are withdrawn only after everything else of the run is released.
    TScopedService<TFlowQueries> FFlowQueries;
    TScopedService<TKeywordQueries> FKeywordQueries;
    TScopedService<TExpressionRecording> FExpressionRecording;
    std::unique_ptr<TAnalysisGlobals> FGlobals;
    IAllSourceObjects FAllSourceObjects;
    bool FAlsoSubFolders = false;
    bool FCreateReports = true;
    std::shared_ptr<TDirectiveRecords> FDirectiveRecords;
    IDirectiveHandler FDirHandler;
    INamespaceHandler FNamespaceHandler;
    IAutoStringList FEnvVarsFromBat;
    IAutoStringList FEnvVarResults;
    std::string FGlobDefines;
    std::string FGlobUnitAliases;
    std::string FExcludedReportDirs;
    std::string FIdeRootFolder;
    std::string FLastError;
    std::string FMainFileDir;
    std::string FMainPath;
    std::string FNamespaces;
    std::string FDefaultNamespaces;
    std::string FParseSpeed;
    std::string FParseTime;
    bool FShowLocalIds = false;
    std::string FSpeedInfo;
    IAutoStringList FUsedSwitches;
    TCodeStructures FStructures;
    // What the filter took out, in its order; most runs never ask for them by name.
    std::vector<TAbsElement*> FPredefinedElements;
    mutable std::mutex FPredefinedMutex;
    mutable std::optional<TPredefinedIdentifiers> FPredefinedIdentifiers;
    TExprSelectedReports FExprSelectedReports;
    int FExprWorkers = 0;
    std::unique_ptr<TExprThread> FExprThread;
    // Released before the analysis globals, which also hold its module list.
    std::unique_ptr<TSourceModuleRun> FSourceModules;
    bool FPoolsSetUp = false;
    bool FAfterReportsDone = false;
};

} // namespace rux
