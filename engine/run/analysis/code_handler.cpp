#include "engine/run/analysis/code_handler.h"

#include "engine/checks/flow_analysis.h"
#include "engine/model/expressions/expr_manager.h"
#include "engine/model/expressions/expr_manager_recording.h"
#include "engine/model/well_known_names.h"
#include "engine/parser/keywords.h"
#include "engine/parser/lexer_keyword_queries.h"
#include "engine/predefined/element_pools.h"
#include "engine/predefined/intrinsic_types.h"
#include "engine/run/analysis/run_seams.h"
#include "engine/run/project/ide_installation.h"
#include "engine/run/project/namespace_handler.h"
#include "engine/run/project/project_reader.h"
#include "engine/run/project/project_settings.h"
#include "engine/run/project/target_platform.h"
#include "engine/run/project/unit_aliases.h"
#include "foundation/ascii_case.h"
#include "foundation/file_utils.h"
#include "foundation/ide_macros.h"
#include "foundation/num_evaluator.h"
#include "foundation/semicolon_lists.h"
#include "foundation/string_table.h"
#include "foundation/string_utils.h"

namespace rux {

namespace {

// The model's fixed words appended to the emptied name table in their order, without a lookup, and its
// prepared texts to the text table; then the evaluator's function names.
void InternFixedWords() {
    InternWellKnownNames([](std::string_view Name) { return InternNameNew(Name); });
    InternPreparedTexts([](std::string_view Text) { return InternTextNew(Text); });
    RegisterEvaluatorFunctionKeys();
}

// A ";" text with Head in front: Head, and ";" after it when it has none, then Tail.
std::string PrependList(const std::string& Head, const std::string& Tail) {
    if (Head.empty()) return Tail;
    return Head.ends_with(';') ? Head + Tail : Head + ";" + Tail;
}

std::string AppendList(std::string Text, std::string_view More) {
    Text += ';';
    Text += More;
    if (!Text.empty() && Text.front() == ';') Text.erase(0, 1);
    return Text;
}

std::vector<std::string> NonEmptyEntries(std::string_view Text) {
    std::vector<std::string> entries;
    for (std::string& e : SemicolonTextToVector(Text))
        if (!Trim(e).empty()) entries.push_back(Trim(e));
    return entries;
}

} // namespace

TCodeHandler::TCodeHandler(bool AnAlsoSubFolders, IAutoStringList ASearchedStrings,
                           TUpdateCaptionProc AUpdateCaptionProc, TUpdateCounterProc AUpdateCounterProc,
                           bool ACreateReports)
    : FFlowQueries(FlowQueriesSlot(), FlowAnalysis()),
      FKeywordQueries(KeywordQueriesSlot(), LexerKeywordQueries()),
      FExpressionRecording(ExpressionRecordingSlot(), ExprManagerRecording()),
      FGlobals(std::make_unique<TAnalysisGlobals>()), FAlsoSubFolders(AnAlsoSubFolders),
      FCreateReports(ACreateReports) {
    SetAnalysisGlobals(FGlobals.get());
    FGlobals->SetSearchedStringsRef(std::move(ASearchedStrings));
    FGlobals->SetUpdateCaptionProc(std::move(AUpdateCaptionProc));
    FGlobals->SetUpdateCounterProc(AUpdateCounterProc);
    FEnvVarsFromBat = NewAutoStringList();
    FEnvVarResults = TAutoStringList::Create(TDuplicates::dupIgnore, true);
    FAllSourceObjects = std::make_shared<TAllSourceObjects>();
    FDirectiveRecords = std::make_shared<TDirectiveRecords>();
    // The words every run interns first stay from the run before, with their keys; the rest of its
    // names and texts went at its end.
    const bool kept = RewindNameTable();
    if (!(RewindTextTable() && kept)) {
        ResetNameTable();
        ResetTextTable();
        InternFixedWords();
        SeamInitBufferRoutineKeys();
        MarkNameTablePrefix();
        MarkTextTablePrefix();
    }
}

TCodeHandler::~TCodeHandler() {
    // The expression thread reads the run's model: it ends before anything is released.
    FExprThread.reset();
    if (!FAfterReportsDone) {
        try {
            AfterReports();
        } catch (...) {
            // Releasing after a failed run must not hide the failure that ended it.
        }
    }
    FSourceModules.reset();
    ClearPredefinedTypes();
    // The run's names and texts go; the words that every run interns first stay for the next run.
    RewindNameTable();
    RewindTextTable();
    if (AnalysisGlobals() == FGlobals.get()) SetAnalysisGlobals(nullptr);
    FGlobals.reset();
}

void TCodeHandler::SetSourceModules(std::unique_ptr<TSourceModuleRun> Value) {
    FSourceModules = std::move(Value);
}

void TCodeHandler::SetExprSelectedReports(TExprSelectedReports Value) {
    FExprSelectedReports = Value;
    if (const IExprManager& manager = FGlobals->ExprManager()) manager->SetSelectedReports(Value);
}

void TCodeHandler::UpdateCaption(std::string_view Header, std::string_view ModuleName) const {
    const TUpdateCaptionProc& proc = FGlobals->UpdateCaptionProc();
    if (proc) proc(Header, ModuleName);
}

void TCodeHandler::UpdateCounter(std::int32_t Current, std::int32_t Delta) const {
    if (TUpdateCounterProc proc = FGlobals->UpdateCounterProc()) proc(Current, Delta);
}

std::string TCodeHandler::ExpandMacros(std::string_view Text) const {
    return ExpandIdeMacros(Text, FGlobals->Compiler(), *FEnvVarsFromBat, FEnvVarResults.get());
}

std::string TCodeHandler::ExpandPathList(std::string_view Text) const {
    std::vector<std::string> kept;
    for (const std::string& entry : SemicolonTextToVector(Text)) {
        const std::string trimmed = Trim(entry);
        const std::string expanded = Trim(ExpandMacros(trimmed));
        if (expanded.empty()) continue;
        // Without an installation "$(BDS)\lib" and "$(BDSLIB)" come out as "\lib", a folder at the root of
        // the file system: an entry that starts with a macro is dropped when that macro has no value,
        // or when it yields a path rooted without a drive (a share, "\\server", is kept).
        if (trimmed.starts_with("$(")) {
            const std::size_t close = trimmed.find(')');
            if (close != std::string::npos && ExpandMacros(trimmed.substr(0, close + 1)).empty()) continue;
            if (expanded.starts_with('\\') && !expanded.starts_with("\\\\")) continue;
        }
        kept.push_back(expanded);
    }
    return VectorToSemicolonText(kept);
}

void TCodeHandler::FillFolderList(std::string_view Text, TStringList& List,
                                  const std::string& ProjectDir) const {
    TStringList entries;
    SemicolonTextToStringsWithFlags(Text, entries, true);
    List.Clear();
    for (std::int32_t i = 0; i < entries.Count(); ++i) {
        std::string folder = ExpandPathList(entries[i]);
        if (folder.empty()) continue; // an unknown installation folder excludes nothing
        if (IsRelativePath(folder) && !ProjectDir.empty()) folder = CombineCanonical(ProjectDir, folder);
        if (List.IndexOf(folder) < 0) List.AddObject(folder, entries.GetObject(i));
    }
}

void TCodeHandler::BeforeWork(const std::string& ProjectPath, std::string& Configuration,
                              const TParserOptions& AParserOptions, bool ShowLocalIds, bool SuppressedLines,
                              const std::string& SuppressedLineMarker) {
    const TParserOptions& o = AParserOptions;
    TAnalysisGlobals& g = *FGlobals;
    const std::string projectDir = ExtractFileDir(ProjectPath);

    g.SetBreakOnMissingInc(o.BreakOnMissingInc);
    g.SetCompiler(o.Compiler);
    g.SetCompleteParsing(o.CompleteParsing);
    g.SetFilesParsed(o.FilesParsed);
    g.SetFilesParsedMode(o.FilesParsedMode);
    g.SetSuppressedLines(SuppressedLines);
    g.SetSuppressedLineMarker(Trim(SuppressedLineMarker));

    SeamResetSourceModuleUses();
    SetUpElementPools();
    FPoolsSetUp = true;

    FShowLocalIds = ShowLocalIds;
    FExcludedReportDirs = o.ExcludedReportDirs;
    FGlobUnitAliases = o.GlobUnitAliases;
    FGlobDefines = o.GlobDefines;
    g.SetExcludedFiles(o.ExcludedFiles);
    std::string namespaces = o.Namespaces;
    std::string defaultNamespaces = o.DefaultNamespace;

    FUsedSwitches = TAutoStringList::Create(TDuplicates::dupIgnore, true);
    *FDirectiveRecords = TDirectiveRecords{};

    // The IDE's installation: its root folder and the variables of its rsvars.bat, the macro values of
    // everything expanded below.
    FEnvVarsFromBat->Clear();
    FIdeRootFolder = ReadIdeRootFolder(o.Compiler);
    ReadRsvarsLines(FIdeRootFolder, *FEnvVarsFromBat);

    FMainPath = ExpandMacros(o.MainSourcePath);
    if (IsRelativePath(FMainPath) && !ProjectPath.empty())
        FMainPath = CombineCanonical(projectDir, FMainPath);
    // The project file that the caller named, whose settings apply even when its main source carries
    // another name (one source built by a project file per IDE version is common).
    std::string projectFile;
    if (FMainPath.ends_with(".dproj")) {
        projectFile = FMainPath;
        // A project file that names no main source leaves nothing to parse: say so, rather than
        // "Cannot find" with an empty name.
        FMainPath = MainSourceOfProjectFile(projectFile);
        if (FMainPath.empty()) throw EOwnHandledError("Cannot find the main source of " + projectFile);
    }

    std::string searchDirs = ExtractFileDir(FMainPath);
    if (!o.SearchDirs.empty()) searchDirs = AppendList(searchDirs, ExpandPathList(o.SearchDirs));

    if (o.GlobSwitches) FUsedSwitches->AddStrings(*o.GlobSwitches);

    const std::string mainExt = AsciiLowerCase(ExtractFileExt(FMainPath));
    if ((mainExt == ".dpr" || mainExt == ".dpk") && o.Compiler != TCompilerVersion::BP7) {
        std::vector<std::string> working;
        if (static_cast<int>(o.Compiler) > static_cast<int>(TCompilerVersion::D2006NET))
            for (std::int32_t i = 0; i < FUsedSwitches->Count(); ++i)
                working.push_back((*FUsedSwitches)[i]);
        TProjectSettings settings;
        const std::string settingsBase =
            !projectFile.empty() && ProjectSettingsExtension(o.Compiler) == ".dproj" ? projectFile
                                                                                     : FMainPath;
        if (o.ProjSettingsMode &&
            ReadProjectSettings(o.Compiler, settingsBase, Configuration, working, settings)) {
            // Relative folders of a project file count from the project file's folder.
            const std::string searchPath =
                CanonicalizeSemicolonPaths(ExtractFileDir(settingsBase), ExpandPathList(settings.SearchPath));
            if (!searchPath.empty()) searchDirs = AppendList(searchDirs, searchPath);
            FUsedSwitches->SetSorted(false);
            FUsedSwitches->Clear();
            for (const std::string& entry : working)
                FUsedSwitches->Add(entry);
            FUsedSwitches->SetSorted(true);
            FGlobDefines = PrependList(settings.Defines, FGlobDefines);
            FGlobUnitAliases = PrependList(settings.UnitAliases, FGlobUnitAliases);
            namespaces = AppendList(namespaces, settings.Namespaces);
            defaultNamespaces = AppendList(defaultNamespaces, settings.DefaultNamespace);
        }
    }

    if (o.AppendDelphiLibPath) searchDirs = AppendLibraryPath(searchDirs, o.Compiler);
    if (o.AppendDelphiBrowsingPath) searchDirs = AppendBrowsingPath(searchDirs, o.Compiler);

    g.SetSearchDirs(CanonicalizeSemicolonPaths(projectDir, UniqueSemicolonText(ExpandPathList(searchDirs))));
    g.SetExcludedFiles(UniqueSemicolonText(ExpandMacros(g.ExcludedFiles())));
    FGlobDefines = UniqueSemicolonText(FGlobDefines);
    FGlobUnitAliases = UniqueSemicolonText(FGlobUnitAliases);
    FNamespaces = UniqueSemicolonText(namespaces);
    FDefaultNamespaces = UniqueSemicolonText(defaultNamespaces);

    g.OldUnitAliases()->Clear();
    g.NewUnitAliases()->Clear();
    ParseAliasPairs(FGlobUnitAliases, *g.OldUnitAliases(), *g.NewUnitAliases());

    FillFolderList(FExcludedReportDirs, *g.ExcludedReportDirs(), projectDir);
    FillFolderList(o.ExcludedSearchDirs, *g.ExcludedSearchDirs(), projectDir);

    std::vector<std::string> switches;
    switches.reserve(static_cast<std::size_t>(FUsedSwitches->Count()));
    for (std::int32_t i = 0; i < FUsedSwitches->Count(); ++i)
        switches.push_back((*FUsedSwitches)[i]);
    FDirHandler = std::make_shared<TDirectiveHandler>(o.Compiler, FGlobDefines, std::move(switches),
                                                      o.IFExpressions, FDirectiveRecords);

    auto namespaceHandler = std::make_shared<TNamespaceHandler>();
    namespaceHandler->SetCurrentUnitScopeSearched(TargetPlatformOf(o.Compiler) == TTargetPlatform::tpNET);
    namespaceHandler->OptionsNamespaces() = NonEmptyEntries(FNamespaces);
    namespaceHandler->ProjectDefaultNamespaces() = NonEmptyEntries(FDefaultNamespaces);
    FNamespaceHandler = std::move(namespaceHandler);

    FStructures.Initialize();
    SetupKeywordsForCompiler(o.Compiler);
    SeamPrepareRunServices(*this);
}

} // namespace rux
