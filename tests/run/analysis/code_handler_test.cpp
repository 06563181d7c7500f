// The run's preparation: what BeforeWork makes of the parser options, the project and the IDE's
// installation, with and without one.
#include "engine/run/analysis/code_handler.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/checks/flow_analysis.h"
#include "engine/model/expressions/expr_manager.h"
#include "engine/model/services/keyword_queries.h"
#include "engine/model/services/run_queries.h"
#include "engine/parser/keywords.h"
#include "engine/run/analysis/parsed_lines.h"
#include "engine/run/project/namespace_handler.h"
#include "foundation/platform/temp_folder.h"
#include "foundation/semicolon_lists.h"
#include "run/run_fakes.h"

namespace rux {
namespace {

using testing::TScopedRegistry;
using testing::TTempFolder;

// It names a main source and no search path, so the folders expected by the tests that use it come
// from the options, the registry or the project's own folder.
constexpr std::string_view kDproj = "<Project>\n  <PropertyGroup>\n    <MainSource>Demo.dpr</MainSource>\n"
                                    "  </PropertyGroup>\n</Project>\n";

// Each test gets a temporary folder with a small project in it and freshly reset options. A test
// changes FOptions, the files or the registry first and calls Prepare last, because BeforeWork
// reads them there.
class CodeHandler : public ::testing::Test {
protected:
    // MainSourcePath is set after both calls that initialise the options, so neither of them can
    // overwrite it.
    void SetUp() override {
        FProject = FFolder.Write("Demo.dproj", kDproj);
        FFolder.Write("Demo.dpr", "program Demo;\nbegin\nend.\n");
        PrepareParserOptions(FOptions);
        ResetParserOptions(FOptions, true);
        FOptions.MainSourcePath = FProject;
    }

    // Returns a handler that is prepared but has parsed nothing; a test that needs results calls
    // Parse itself. The project is given twice, as ProjectPath and in FOptions.MainSourcePath, and
    // the tests keep the two equal.
    std::unique_ptr<TCodeHandler> Prepare(const std::string& ProjectPath) {
        auto handler = std::make_unique<TCodeHandler>(false, nullptr, nullptr, AddParsedLines, true);
        std::string configuration;
        // The marker has blanks around it on purpose: WithoutDelphiInstallation expects it back as
        // "DGXOFF".
        handler->BeforeWork(ProjectPath, configuration, FOptions, true, false, " DGXOFF ");
        return handler;
    }

    // Flattens a list for one comparison. A non-null object shows as the suffix "<+>", so the
    // entry "vendor" with an object reads "vendor<+>"; what the object is does not matter.
    static std::vector<std::string> Entries(const TStringList& List) {
        std::vector<std::string> entries;
        for (std::int32_t i = 0; i < List.Count(); ++i)
            entries.push_back(List[i] + (List.GetObject(i) ? "<+>" : ""));
        return entries;
    }

    TScopedRegistry FRegistry;
    TTempFolder FFolder;
    TParserOptions FOptions;
    std::string FProject;
};

TEST_F(CodeHandler, WithoutDelphiInstallation) {
    // Neither entry may survive: the first has no folder in front of its marker, the second only a
    // macro without a value.
    FOptions.ExcludedReportDirs = "<+>;$(BDS)<+>";
    // Of the four entries only the last is left: the first and third need BDS or BDSLIB, which
    // have no value here, and the second is empty. "lib" becomes a folder below the project's, and
    // the project's own folder comes first.
    FOptions.SearchDirs = "$(BDS)\\lib;;$(BDSLIB)/$(Platform)/release;lib";
    const auto handler = Prepare(FProject);
    const TAnalysisGlobals& g = handler->Globals();

    // The path comes from the project's MainSource element, resolved against the folder of the
    // project file.
    EXPECT_EQ(handler->MainPath(), FFolder.Str() + "/Demo.dpr");
    EXPECT_EQ(handler->IdeRootFolder(), "");
    EXPECT_EQ(handler->EnvVarsFromBat()->Count(), 0);
    // Entries whose macros have no value are dropped, not turned into folders at the file system's root.
    EXPECT_EQ(g.SearchDirs(), FFolder.Str() + ";" + FFolder.Str() + "/lib");
    EXPECT_EQ(Entries(*g.ExcludedReportDirs()), std::vector<std::string>{});
    EXPECT_EQ(g.ExcludedFiles(), "System.pas");
    EXPECT_EQ(g.SuppressedLineMarker(), "DGXOFF");
    EXPECT_EQ(g.Compiler(), TCompilerVersion::D12Win64);
    ASSERT_NE(handler->NamespaceHandler(), nullptr);
    EXPECT_FALSE(handler->NamespaceHandler()->CurrentUnitScopeSearched()); // a .NET rule
    EXPECT_EQ(handler->UsedSwitches()->Count(), 29);
    ASSERT_NE(handler->DirHandler(), nullptr);
    EXPECT_TRUE(handler->DirHandler()->IsSwitch("H+"));
    // The two alias lists are parallel, the entry at one index giving the old name and the new
    // one: index 0 maps wintypes to windows, index 4 dbierrs to bde. A change to one list has to
    // keep the other in step.
    EXPECT_EQ(Entries(*g.OldUnitAliases()),
              (std::vector<std::string>{"wintypes", "winprocs", "dbitypes", "dbiprocs", "dbierrs"}));
    EXPECT_EQ(Entries(*g.NewUnitAliases()),
              (std::vector<std::string>{"windows", "windows", "bde", "bde", "bde"}));
}

TEST_F(CodeHandler, WithDelphiInstallation) {
    const std::string root = FFolder.Str() + "/Studio";
    // The batch file supplies the values of BDS and BDSLIB that the macros in the paths below
    // need.
    FFolder.Write("Studio/bin/rsvars.bat", "@SET BDS=" + root + "\r\n@SET BDSLIB=" + root + "/lib\r\n");
    // RootDir ends in a backslash here, while IdeRootFolder is expected without one.
    FRegistry.Set("Software\\Embarcadero\\BDS\\23.0", "RootDir", root + "\\");
    // With BDSLIB as root/lib and the platform Win64, the first entry becomes
    // root/lib/Win64/release. BDSUSERDIR is not set by the batch file, so the test pins no result
    // for the second entry and asks only for a minimum number of folders.
    FRegistry.Set("Software\\Embarcadero\\BDS\\23.0\\Library\\Win64", "Search Path",
                  "$(BDSLIB)/$(Platform)/release;$(BDSUSERDIR)\\Imports");
    FRegistry.Set("Software\\Embarcadero\\BDS\\23.0\\Library\\Win64", "Browsing Path", "$(BDS)/source/rtl");
    FOptions.SearchDirs = "common;COMMON";
    FOptions.ExcludedSearchDirs = "$(BDS)/source;vendor<+>";
    const auto handler = Prepare(FProject);
    const TAnalysisGlobals& g = handler->Globals();

    EXPECT_EQ(handler->IdeRootFolder(), root);
    // The order is part of the contract: project folder, folders of the options, library search
    // path, and the browsing path at the end.
    const std::vector<std::string> dirs = SemicolonTextToVector(g.SearchDirs());
    ASSERT_GE(dirs.size(), 4u) << g.SearchDirs();
    EXPECT_EQ(dirs[0], FFolder.Str());
    EXPECT_EQ(dirs[1], FFolder.Str() + "/common"); // "COMMON" is the same entry
    EXPECT_EQ(dirs[2], root + "/lib/Win64/release");
    EXPECT_EQ(dirs.back(), root + "/source/rtl");
    // This test does not set ExcludedReportDirs itself; with an installation present the IDE's
    // root is in the list, its marker kept as the entry's object.
    EXPECT_EQ(Entries(*g.ExcludedReportDirs()), std::vector<std::string>{root + "<+>"});
    EXPECT_EQ(Entries(*g.ExcludedSearchDirs()),
              (std::vector<std::string>{root + "/source", FFolder.Str() + "/vendor<+>"}));
}

TEST_F(CodeHandler, ProjectFileNamesTheMainSource) {
    // Only ".dproj" in this spelling is a project file; any other name is the main source itself.
    const std::string capitals = FFolder.Write("Other.DPROJ", kDproj);
    FOptions.MainSourcePath = capitals;
    EXPECT_EQ(Prepare(capitals)->MainPath(), capitals);

    const std::string empty = FFolder.Write("Empty.dproj", "<Project/>\n");
    FOptions.MainSourcePath = empty;
    // A try block instead of EXPECT_THROW, because the message is compared too and must name the
    // project file.
    try {
        Prepare(empty);
        FAIL() << "a project without a main source was accepted";
    } catch (const EOwnHandledError& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot find the main source of " + empty);
    }
}

// The project file named by the caller gives the settings, also when its main source has another name
// (one source with a project file per IDE version), and its relative folders count from its own folder.
TEST_F(CodeHandler, TheNamedProjectFileGivesTheSettings) {
    // The search path is in a group that depends on Base, and Base is set by the group before it,
    // so the order of the groups matters.
    const auto project = [](const std::string& Main, const std::string& Search) {
        return "<Project>\n<PropertyGroup>\n<MainSource>" + Main +
               "</MainSource>\n<Config Condition=\"'$(Config)'==''\">Debug</Config>\n</PropertyGroup>\n"
               "<PropertyGroup Condition=\"'$(Config)'=='Base' or '$(Base)'!=''\">\n<Base>true</Base>\n"
               "</PropertyGroup>\n<PropertyGroup Condition=\"'$(Base)'!=''\">\n<DCC_UnitSearchPath>" +
               Search + "</DCC_UnitSearchPath>\n</PropertyGroup>\n</Project>\n";
    };
    // Expected is appended to the temporary folder's path. In the second case "..\common;units"
    // counts from ide, which gives common beside that folder and units inside it.
    const struct {
        std::string ProjectFile, Main, Search, Expected;
    } cases[] = {
        {"Demo_D12.dproj", "Demo.dpr", "lib", "/lib"},
        {"ide/Demo_D11.dproj", "..\\Demo.dpr", "..\\common;units", "/common;" + FFolder.Str() + "/ide/units"},
        {"Demo.dproj", "Demo.dpr", "lib", "/lib"},
    };
    // The cases share one folder. During the first two, the Demo.dproj of SetUp lies beside
    // Demo.dpr without a search path, so settings taken from the project named like the main
    // source would lack the expected folders.
    for (const auto& c : cases) {
        const std::string path = FFolder.Write(c.ProjectFile, project(c.Main, c.Search));
        FOptions.MainSourcePath = path;
        const auto handler = Prepare(path);
        EXPECT_EQ(handler->MainPath(), FFolder.Str() + "/Demo.dpr") << c.ProjectFile;
        const std::string dirs = handler->Globals().SearchDirs();
        // A substring is looked for because the list also holds folders that the project file did
        // not name.
        EXPECT_NE(dirs.find(FFolder.Str() + c.Expected), std::string::npos) << c.ProjectFile << ": " << dirs;
    }
}

TEST_F(CodeHandler, ParseOfAMissingMainSource) {
    FOptions.MainSourcePath = FFolder.Str() + "/Gone.pas";
    // Preparation succeeds without the file; its absence is reported by Parse, and the message
    // stays readable in LastError after the exception.
    const auto handler = Prepare(FOptions.MainSourcePath);
    EXPECT_THROW(handler->Parse(), EOwnHandledError);
    EXPECT_EQ(handler->LastError(), "Cannot find " + FFolder.Str() + "/Gone.pas");
    EXPECT_FALSE(handler->ExpressionThreadRunning());
}

TEST_F(CodeHandler, ParseWritesTheStatistics) {
    // The total is kept outside the handler, so lines counted by an earlier test would otherwise
    // add to the 4 expected below.
    ResetParsedLinesTotal();
    const auto handler = Prepare(FProject);
    handler->Parse();
    // Only the start is compared, since the time that follows differs from run to run. Demo.dpr
    // has three line ends and the count is one more.
    EXPECT_TRUE(handler->SpeedInfo().starts_with("Parsed 4 lines in ")) << handler->SpeedInfo();
    EXPECT_TRUE(handler->Globals().AfterParsing());
    EXPECT_FALSE(handler->ExpressionThreadRunning());
    handler->AfterReports();
}

// For its whole life the handler answers the code model's questions with the run's services: the flow
// analysis, the lexer's reserved words of the target, and the run's location queries with each module's
// subprograms with code.
TEST_F(CodeHandler, TheRunAnswersTheCodeModel) {
    FFolder.Write("Demo.dpr", "program Demo;\nprocedure P;\nbegin\n  P;\nend;\nbegin\n  P;\nend.\n");
    // The target must be chosen before Prepare, which sets up the reserved words for it.
    FOptions.Compiler = TCompilerVersion::BP7;
    EXPECT_TRUE(KeywordQueries().IsReservedWord("class")); // the fallback's common words
    {
        const auto handler = Prepare(FProject);
        // Addresses are compared, so it must be the very same object and not merely one that
        // answers alike.
        EXPECT_EQ(&FlowQueriesSlot().Get(), &FlowAnalysis());
        EXPECT_FALSE(KeywordQueries().IsReservedWord("class")); // not reserved before Delphi 1
        EXPECT_TRUE(KeywordQueries().IsReservedWord("Object"));
        handler->Parse();
        EXPECT_EQ(RunQueries().CodeStructures(), &handler->Structures());
        const TModuleIndex demo = handler->SourceModules()->Modules().IndexOf("Demo");
        ASSERT_GE(demo, 0);
        const auto code = RunQueries().SubprogramsWithCode(demo);
        ASSERT_FALSE(code.empty());
        EXPECT_EQ(code.front().Begins, 2); // P's begin, the third expanded line
        // Lines count from 0: program is 0, the procedure heading 1, begin 2, the call 3 and
        // "end;" 4.
        EXPECT_EQ(code.front().Ends, 4);
        ASSERT_NE(code.front().Sub, nullptr);
        EXPECT_TRUE(RunQueries().SubprogramsWithCode(kNoModule).empty());
        EXPECT_EQ(handler->Globals().ExprManager()->Count(), 0); // no check asked for expressions
        // An index past the last module gives an empty list, as kNoModule does above.
        EXPECT_TRUE(RunQueries().SubprogramsWithCode(demo + 100).empty());
        handler->AfterReports();
    }
    // The handler was destroyed at the end of the block, and with it the run's flow analysis left
    // the slot.
    EXPECT_NE(&FlowQueriesSlot().Get(), &FlowAnalysis());
    // The run for BP7 changed the reserved words for the whole process; they are set again so that
    // later tests do not meet that older set.
    SetupKeywordsForCompiler(TCompilerVersion::D12Win64);
}

// With a check that needs expressions selected, the parser records them into the run's expression
// manager; the expressions live until the reports are done.
TEST_F(CodeHandler, TheParserRecordsExpressionsForTheSelectedChecks) {
    FFolder.Write("Demo.dpr", "program Demo;\nvar I, J: Integer;\nbegin\n  I := 1;\n  J := I + 2;\n"
                              "  if I = J then\n    I := J;\n  while I < J do\n    I := I + 1;\nend.\n");
    const auto handler = Prepare(FProject);
    TExprSelectedReports selected;
    selected.Include(TExprReport::rsOPTI8);
    // The selection has to be in place before Parse, as expressions are recorded during parsing
    // and not afterwards.
    handler->SetExprSelectedReports(selected);
    handler->Parse();
    const IExprManager manager = handler->Globals().ExprManager();
    ASSERT_NE(manager, nullptr);
    // The source has four assignments and two conditions; the bound of 5 leaves room for one of
    // them.
    EXPECT_GE(manager->Count(), 5) << "assignments and conditions";
    std::vector<TExprType> types;
    for (std::int32_t i = 0; i < manager->Count(); ++i)
        types.push_back(manager->RawExpression(i)->Typ());
    EXPECT_NE(std::find(types.begin(), types.end(), TExprType::exIfCondition), types.end());
    EXPECT_NE(std::find(types.begin(), types.end(), TExprType::exWhileCondition), types.end());
    handler->AfterReports();
}

} // namespace
} // namespace rux
