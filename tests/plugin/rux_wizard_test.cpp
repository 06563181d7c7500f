// The wizard: what it gives the IDE when it is created (actions, submenu, toolbar, images), the enabled
// states and captions of its commands in every state, the refusals of an analysis start in their order,
// the busy state through a run and a stop, the issue count it hands to the next run, the options
// command's shortcuts, help and about.
#include "plugin/rux_wizard.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <utility>

#include "plugin/engine_library.h"
#include "plugin/help_utils.h"
#include "plugin/options_file.h"
#include "plugin/short_cut.h"
#include "plugin/wizard_dialogs.h"
#include "tests/plugin/fake_ide.h"
#include "tests/plugin/plugin_folder.h"
#include "tests/plugin/scripted_dialog_host.h"

namespace rux {
namespace {

using ::testing::ElementsAre;
using testing::TFakeIde;
using testing::TPluginFolder;
using testing::TScopedUserFolders;

// A wizard of a fake IDE whose options file lies in a folder of the test's own.
class WizardTest : public ::testing::Test {
protected:
    WizardTest() { Ide.OptionsFile = Folder.Str() + "Rux12.ini"; }
    ~WizardTest() override { CloseEngineLibrary(); }

    TRuxWizard& Make(const TIdeBuild& Build = DefaultIdeBuild(), TWizardDialogs Dialogs = {}) {
        TAnalyzerSettings settings;
        settings.PluginFolder = Folder.Str();
        settings.StopBound = std::chrono::milliseconds(400);
        Wizard = std::make_unique<TRuxWizard>(Ide, Build, std::move(Dialogs), settings);
        return *Wizard;
    }
    void WriteOptions(const std::string& General) {
        std::ofstream(Ide.OptionsFile) << "[General]\r\nRUXVersion=9.12.10\r\n" << General;
    }
    // The enabled state and caption of every command after the IDE's idle update.
    std::vector<std::string> States() {
        TRuxWizard& w = *Wizard;
        std::vector<std::string> states;
        for (TAction* action :
             {&w.RootAction(), &w.AnalyzeProjectAction(), &w.AnalyzeModuleAction(), &w.QuickAnalysisAction(),
              &w.StopAction(), &w.OptionsAction(), &w.HelpAction(), &w.AboutAction()}) {
            action->Update();
            states.push_back((action->Enabled ? "+ " : "- ") + action->Caption);
        }
        return states;
    }

    TScopedUserFolders Folders;
    TPluginFolder Folder;
    TFakeIde Ide;
    std::unique_ptr<TRuxWizard> Wizard;
};

std::vector<std::string> ItemNames(const TMenuItem& Menu) {
    std::vector<std::string> names;
    for (const auto& item : Menu.Items)
        names.push_back(item->Name + (item->Action ? " " + item->Action->Name : std::string()) +
                        (item->Caption == "-" ? " -" : ""));
    return names;
}

TEST_F(WizardTest, CreationGivesTheIdeTheCommandsSubmenuAndToolbar) {
    TRuxWizard& w = Make();
    EXPECT_EQ(w.GetIDString(), "Torvane.Ruleguard");
    EXPECT_EQ(w.GetName(), "Ruleguard");
    EXPECT_EQ(w.GetState(), 1);
    w.Execute(); // nothing

    EXPECT_EQ(Ide.ImageCalls,
              (std::vector<std::vector<std::string>>{{"<none>"},
                                                     {"RUX16", "RUXANALYZE", "RUXANALYZE2", "RUXANALYZE3",
                                                      "RUXSTOP", "RUXOPTIONS", "RUXABOUT", "RUXHELP"}}));
    const struct {
        TAction& Action;
        std::string Name, Caption, Category, Hint;
        int Image;
    } actions[] = {
        {w.RootAction(), "RuleguardAction", "Ruleguard", "", "", 0},
        {w.AnalyzeProjectAction(), "RuleguardRunAction", "Analyze project", "Ruleguard",
         "Analyze project with Ruleguard", 1},
        {w.AnalyzeModuleAction(), "RuleguardRunModuleAction", "Analyze module", "Ruleguard",
         "Analyze current module with Ruleguard", 2},
        {w.QuickAnalysisAction(), "RuleguardRunModuleQuickAction", "Quick analysis of module", "Ruleguard",
         "Quick analysis of current module with Ruleguard", 3},
        {w.StopAction(), "RuleguardStopAction", "Stop analysis", "Ruleguard", "Stop analysis", 4},
        {w.OptionsAction(), "RuleguardOptionsAction", "Options", "Ruleguard", "Options for Ruleguard", 5},
        {w.HelpAction(), "RuleguardHelpAction", "Ruleguard Help", "Ruleguard", "Help for Ruleguard", 7},
        {w.AboutAction(), "RuleguardAboutAction", "About Ruleguard", "Ruleguard", "About Ruleguard", 6},
    };
    for (const auto& a : actions) {
        EXPECT_EQ(a.Action.Name, a.Name);
        EXPECT_EQ(a.Action.Caption, a.Caption) << a.Name;
        EXPECT_EQ(a.Action.Category, a.Category) << a.Name;
        EXPECT_EQ(a.Action.Hint, a.Hint) << a.Name;
        EXPECT_EQ(a.Action.ImageIndex, a.Image) << a.Name;
        EXPECT_EQ(a.Action.ShortCut, 0) << a.Name; // the options' shortcuts are empty by default
    }
    EXPECT_FALSE(w.RootAction().OnExecute);
    EXPECT_FALSE(w.HelpAction().OnUpdate);

    const TMenuItem* tools = FindMenuItemBelow(Ide.Menu, "ToolsMenu");
    EXPECT_EQ(ItemNames(*tools), (std::vector<std::string>{"RuleguardMenu RuleguardAction",
                                                           "ToolsOptionsItem", " -", "ToolsToolsItem"}));
    EXPECT_EQ(ItemNames(*tools->Item(0)),
              (std::vector<std::string>{
                  "RuleguardRunMenu RuleguardRunAction", "RuleguardRunModuleMenu RuleguardRunModuleAction",
                  "RuleguardRunModuleQuickMenu RuleguardRunModuleQuickAction",
                  "RuleguardStopMenu RuleguardStopAction", "RuleguardLine1Menu -",
                  "RuleguardOptionsMenu RuleguardOptionsAction", "RuleguardLine2Menu -",
                  "RuleguardHelpMenu RuleguardHelpAction", "RuleguardAboutMenu RuleguardAboutAction"}));

    ASSERT_EQ(Ide.ToolBars.size(), 2u);
    const TToolBar& toolbar = *Ide.ToolBars[1];
    EXPECT_EQ(toolbar.Name, "Ruleguard");
    EXPECT_EQ(toolbar.Caption, "Ruleguard");
    EXPECT_TRUE(toolbar.Visible);
    std::vector<std::string> buttons;
    for (const auto& b : toolbar.Buttons) {
        buttons.push_back(b->Name + " " + b->Action->Name);
        EXPECT_FALSE(b->Divider);
    }
    EXPECT_THAT(
        buttons,
        ElementsAre("BtnRuleguardRun RuleguardRunAction", "BtnRuleguardRunModule RuleguardRunModuleAction",
                    "BtnRuleguardRunModuleQuick RuleguardRunModuleQuickAction",
                    "BtnRuleguardStop RuleguardStopAction", "BtnRuleguardOptions RuleguardOptionsAction",
                    "BtnRuleguardHelp RuleguardHelpAction", "BtnRuleguardAbout RuleguardAboutAction"));
    EXPECT_EQ(HelpFilePath(), Folder.Str() + "RuxHelp/");
}

TEST_F(WizardTest, OptionsDecideToolbarAndShortcutsAndMenuFailuresAreDropped) {
    WriteOptions("ShowToolbar=0\r\nShortCutAnalyzeProject=Ctrl+F9\r\nShortCutStop=Shift+Ctrl+F2\r\n"
                 "ShortCutQuickAnalysis=nonsense\r\n");
    Ide.OfferMenu = false;
    TRuxWizard& w = Make();
    EXPECT_EQ(Ide.ToolBars.size(), 1u); // only the IDE's own
    EXPECT_EQ(FindMenuItemBelow(Ide.Menu, "RuleguardMenu"), nullptr);
    EXPECT_EQ(w.AnalyzeProjectAction().ShortCut, scCtrl | 0x78);
    EXPECT_EQ(w.StopAction().ShortCut, scShift | scCtrl | 0x71);
    EXPECT_EQ(w.QuickAnalysisAction().ShortCut, 0);
    EXPECT_EQ(w.AnalyzeModuleAction().ShortCut, 0);

    // The IDE refuses the place of a child: the children after it are left out, the wizard stands.
    TFakeIde refusing;
    refusing.OptionsFile = Ide.OptionsFile;
    refusing.RefusedReferences = {"RuleguardMenu"};
    TAnalyzerSettings settings;
    settings.PluginFolder = Folder.Str();
    const TRuxWizard partial(refusing, DefaultIdeBuild(), {}, settings);
    const TMenuItem* root = FindMenuItemBelow(refusing.Menu, "RuleguardMenu");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->Count(), 0u);
}

TEST_F(WizardTest, EnabledStatesAndCaptions) {
    Make();
    EXPECT_THAT(States(), ElementsAre("+ Ruleguard", "- Analyze project", "- Analyze module",
                                      "- Quick analysis of module", "- Stop analysis", "+ Options",
                                      "+ Ruleguard Help", "+ About Ruleguard"));
    Ide.OpenProject("C:\\Work\\Demo.dproj", "Win64", "Debug");
    EXPECT_THAT(States(), ElementsAre("+ Ruleguard", "+ Analyze project Demo.dproj (Win64, Debug)",
                                      "- Analyze module", "- Quick analysis of module", "- Stop analysis",
                                      "+ Options", "+ Ruleguard Help", "+ About Ruleguard"));
    const struct {
        std::string Module;
        bool Analyzable;
        std::string Name;
    } modules[] = {{"/w/Unit1.pas", true, "Unit1.pas"},
                   {"/w/P.DPR", true, "P.DPR"},
                   {"/w/Pkg.dpk", true, "Pkg.dpk"},
                   {"/w/U.inc", false, ""},
                   {"/w/F.dfm", false, ""},
                   {"/w/Unit1", false, ""},
                   {"/w/src.pas/Unit1", false, ""}};
    for (const auto& m : modules) {
        Ide.Module = m.Module;
        const std::vector<std::string> states = States();
        EXPECT_EQ(states[2], m.Analyzable ? "+ Analyze " + m.Name : "- Analyze module") << m.Module;
        EXPECT_EQ(states[3], m.Analyzable ? "+ Quick analysis of " + m.Name : "- Quick analysis of module")
            << m.Module;
    }
    Ide.Project->Personality = "CBuilder.Personality";
    EXPECT_THAT(States(), ElementsAre("+ Ruleguard", "- Analyze project", "- Analyze module",
                                      "- Quick analysis of module", "- Stop analysis", "+ Options",
                                      "+ Ruleguard Help", "+ About Ruleguard"));
}

TEST_F(WizardTest, ABuildWithoutPlatformsNamesTheProjectAlone) {
    Make(*IdeBuildByName("XE"));
    Ide.OpenProject("C:\\Work\\Demo.dproj", "Win64", "Debug");
    EXPECT_EQ(States()[1], "+ Analyze project Demo.dproj");
}

// While a run is open only stop, help and about are enabled, and the project is not asked about; the
// end of the run (or the stop command) makes the wizard idle again.
TEST_F(WizardTest, BusyFromTheStartUntilTheEndOfARun) {
    OpenEngineLibraryAt(RUX_SCRIPT_ENGINE);
    WriteOptions("RunningMode=0\r\nRemoveParserMessages=0\r\n");
    TRuxWizard& w = Make();
    Ide.OpenProject("sample");
    std::vector<std::string> during;
    int queries = -1;
    Ide.OnProcessMessages = [&] {
        if (!during.empty()) return;
        queries = Ide.ProjectQueries;
        during = States();
        queries = Ide.ProjectQueries - queries;
    };
    ASSERT_TRUE(w.AnalyzeProjectAction().Execute());
    EXPECT_THAT(during, ElementsAre("+ Ruleguard", "- Analyze project", "- Analyze module",
                                    "- Quick analysis of module", "+ Stop analysis", "- Options",
                                    "+ Ruleguard Help", "+ About Ruleguard"));
    EXPECT_EQ(queries, 0);
    EXPECT_FALSE(w.Busy());
    EXPECT_FALSE(w.StopAction().Enabled);
    EXPECT_EQ(States()[1], "+ Analyze project sample (Win64, Debug)");
    EXPECT_EQ(w.LastNumIssues(), 4);
    EXPECT_EQ(w.LastPath(), "sample");
}

// The stop command makes the wizard idle at once, whatever the runner still does.
TEST_F(WizardTest, StopMakesTheWizardIdleAtOnce) {
    WriteOptions(testing::kThisBits == 64 ? "RunningMode=4\r\n" : "RunningMode=3\r\n"); // this build's runner
    TRuxWizard& w = Make();
    Ide.OpenProject("hang");
    ASSERT_TRUE(w.AnalyzeProjectAction().Execute());
    EXPECT_TRUE(w.Busy());
    EXPECT_TRUE(w.StopAction().Enabled);
    ASSERT_TRUE(w.StopAction().Execute());
    EXPECT_FALSE(w.Busy());
    EXPECT_FALSE(w.StopAction().Enabled);
    EXPECT_EQ(States()[1], "+ Analyze project hang (Win64, Debug)");
    ASSERT_TRUE(Ide.PollWhileTimerEnabled());
    EXPECT_FALSE(w.Runner().RunnerRunOpen());
}

// The refusals, each with its box and no change of state; a pending version notice comes first.
TEST_F(WizardTest, TheRefusalsOfAStartInTheirOrder) {
    TRuxWizard& w = Make();
    w.NewVersionFound("9.13.0");
    EXPECT_EQ(w.NewVersion(), "9.13.0");
    Ide.Session = [](TRuxOptions& Options) {
        Options.AlertsEnabled = Options.ConventionsEnabled = Options.OptimizationsEnabled =
            Options.ReductionsEnabled = false;
    };
    const std::vector<std::string> before = States();
    w.StartAnalysis(false, false);
    EXPECT_THAT(
        Ide.BoxTexts(),
        ElementsAre("Information: There is a newer version 9.13.0 available at our web site.\r\nYour current "
                    "version is 9.12.10.0",
                    "Message: There are no active report items. Please check your options."));
    EXPECT_EQ(w.NewVersion(), "");
    EXPECT_EQ(States(), before);
    EXPECT_FALSE(w.Busy());

    Ide.Session = nullptr;
    w.StartAnalysis(false, false); // no project: not a Delphi project
    Ide.OpenProject("/w/P.cbproj");
    Ide.Project->Personality = "CBuilder.Personality";
    w.StartAnalysis(true, false);
    const std::vector<std::string> boxes = Ide.BoxTexts();
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_EQ(boxes[2], "Message: This is not a Delphi project!");
    EXPECT_EQ(boxes[3], "Message: This is not a Delphi project!");
    EXPECT_FALSE(w.Busy());
    EXPECT_TRUE(Ide.Entries().empty());
    EXPECT_EQ(w.LastPath(), "");
}

// The same path again compares with the last count; another path, or a module between, starts anew.
TEST_F(WizardTest, TheIssueCountGoesToTheNextRunOfTheSamePath) {
    OpenEngineLibraryAt(RUX_SCRIPT_ENGINE);
    WriteOptions("RunningMode=0\r\n");
    TRuxWizard& w = Make();
    Ide.OpenProject("sample");
    Ide.Module = "/w/Unit1.pas";
    w.StartAnalysis(false, false);
    EXPECT_EQ(w.Runner().LastNumIssues, -1);
    w.StartAnalysis(false, false);
    EXPECT_EQ(w.Runner().LastNumIssues, 4);
    EXPECT_EQ(Ide.EntryTexts().back(), "Found 4 issues, last run found 4 issues");
    w.StartAnalysis(true, false); // the module: another path
    EXPECT_EQ(w.Runner().LastNumIssues, -1);
    EXPECT_EQ(w.LastPath(), "/w/Unit1.pas");
    w.StartAnalysis(false, false);
    EXPECT_EQ(w.Runner().LastNumIssues, -1);
    Ide.Project->FileName = "SAMPLE"; // the same path in other letter case
    w.StartAnalysis(false, false);
    EXPECT_EQ(w.Runner().LastNumIssues, 4);
}

TEST_F(WizardTest, TheOptionsCommandAppliesChangedShortcutsOnly) {
    WriteOptions("ShortCutAnalyzeProject=Ctrl+F9\r\n");
    bool ok = true;
    TWizardDialogs dialogs;
    dialogs.EditOptions = [&ok](TIdeServices&, TRuxOptionsHandler& Handler) {
        if (!ok) return false;
        TRuxOptions options = Handler.GetOptions();
        options.ShortCutStop = "Ctrl+F2";
        Handler.SetOptions(options);
        Handler.SaveOptions();
        return true;
    };
    TRuxWizard& w = Make(DefaultIdeBuild(), dialogs);
    w.AnalyzeProjectAction().ShortCut = 1; // not touched when its text does not change
    ok = false;
    w.OptionsAction().Execute();
    EXPECT_EQ(w.StopAction().ShortCut, 0);
    ok = true;
    w.OptionsAction().Execute();
    EXPECT_EQ(w.StopAction().ShortCut, scCtrl | 0x71);
    EXPECT_EQ(w.AnalyzeProjectAction().ShortCut, 1);
    Make(DefaultIdeBuild()); // the stored options are the next wizard's
    EXPECT_EQ(Wizard->StopAction().ShortCut, scCtrl | 0x71);
}

TEST_F(WizardTest, HelpAndAbout) {
    TRuxWizard& w = Make();
    w.HelpAction().Execute();
    std::filesystem::create_directories(Folder.Path() / "RuxHelp");
    std::ofstream(Folder.Path() / "RuxHelp/index.html") << "help";
    w.HelpAction().Execute();
    w.AboutAction().Execute();
    EXPECT_THAT(Ide.BoxTexts(), ElementsAre("Message: Cannot open help file RUX.CHM",
                                            "Information: Ruleguard\r\nVersion 9.12.10"));
    EXPECT_THAT(Ide.Log, ::testing::Contains("help " + Folder.Str() + "RuxHelp/ -1"));
}

TEST_F(WizardTest, ANewVersionIsToldOnce) {
    TRuxWizard& w = Make();
    w.NewVersionFound("");
    EXPECT_EQ(w.NewVersion(), "");
    // A version found is recorded as told only when the notice shows it: a session that ends before its
    // next analysis tells it in a later one.
    w.NewVersionFound("9.13.0");
    EXPECT_EQ(w.NewVersion(), "9.13.0");
    EXPECT_EQ(w.OptionsHandler().GetOptions().LastInformedVersion, "");
    EXPECT_FALSE(w.OptionsHandler().IsDirty());
    Make();
    Wizard->NewVersionFound("9.13.0");
    TRuxWizard& w2 = *Wizard;
    Ide.OpenProject("x");
    Ide.Session = [](TRuxOptions& Options) {
        Options.AlertsEnabled = Options.ConventionsEnabled = Options.OptimizationsEnabled =
            Options.ReductionsEnabled = false;
    };
    w2.StartAnalysis(false, false); // the notice is shown, and the start refused
    EXPECT_EQ(Ide.Boxes.size(), 2u);
    EXPECT_EQ(w2.OptionsHandler().GetOptions().LastInformedVersion, "9.13.0");
    EXPECT_TRUE(w2.OptionsHandler().IsDirty());
    w2.NewVersionFound("9.13.0"); // told already
    EXPECT_EQ(w2.NewVersion(), "");
    Wizard.reset(); // the handler stores what changed
    TRuxOptions stored;
    ReadOptions(Ide.OptionsFile, stored, TRuxOptions{});
    EXPECT_EQ(stored.LastInformedVersion, "9.13.0");
}

// A host that ends after its one analysis tells a version found during the run when the run has ended,
// and one found after its end at once; an IDE that goes on keeps both for its next analysis start.
TEST_F(WizardTest, AHostOfOneAnalysisTellsANewVersionWhenTheRunEnds) {
    OpenEngineLibraryAt(RUX_SCRIPT_ENGINE);
    WriteOptions("RunningMode=0\r\n");
    const auto notice = [](const std::string& Version) {
        return "Information: There is a newer version " + Version +
               " available at our web site.\r\nYour current version is 9.12.10.0";
    };
    for (const bool once : {true, false}) {
        Ide.EndsAfterOne = once;
        Ide.Boxes.clear();
        TRuxWizard& w = Make();
        Ide.OpenProject("sample");
        // The check's answer reaches the main thread while the run in process goes on.
        bool handed = false;
        Ide.OnProcessMessages = [&] {
            if (!std::exchange(handed, true)) w.NewVersionFound("9.13.0");
        };
        w.StartAnalysis(false, false);
        Ide.OnProcessMessages = nullptr;
        EXPECT_TRUE(handed);
        EXPECT_FALSE(w.Busy());
        EXPECT_EQ(Ide.BoxTexts(),
                  once ? std::vector<std::string>{notice("9.13.0")} : std::vector<std::string>{})
            << once;
        EXPECT_EQ(w.NewVersion(), once ? "" : "9.13.0");
        w.NewVersionFound("9.14.0");
        EXPECT_EQ(Ide.Boxes.size(), once ? 2u : 0u);
        EXPECT_EQ(w.OptionsHandler().GetOptions().LastInformedVersion, once ? "9.14.0" : "");
        if (once) {
            EXPECT_EQ(Ide.BoxTexts().back(), notice("9.14.0"));
        }
        w.NewVersionFound("9.14.0"); // told already
        EXPECT_EQ(Ide.Boxes.size(), once ? 2u : 0u);
        Wizard.reset();
        std::filesystem::remove(Ide.OptionsFile);
        WriteOptions("RunningMode=0\r\n");
    }
}

// The plug-in's own dialogs: the options dialog and the about box on the IDE's front; without a front
// the options count as cancelled and the about box is an information box.
TEST_F(WizardTest, ThePlugInsDialogsOnTheIdesFront) {
    testing::TScriptedDialogHost front;
    TRuxWizard& w = Make(DefaultIdeBuild(), PluginDialogs(DefaultIdeBuild()));
    w.OptionsAction().Execute();
    w.AboutAction().Execute();
    EXPECT_THAT(Ide.BoxTexts(), ElementsAre("Information: Ruleguard\r\nVersion 9.12.10"));
    Ide.Dialogs = &front;
    front.Steps.push_back([](TForm& F) {
        testing::Control<TComboBox>(F, "CbShortCutStop").ItemIndex = 1;
        testing::Press(F, "CmdOK");
    });
    w.OptionsAction().Execute();
    w.AboutAction().Execute();
    EXPECT_THAT(front.Shown, ElementsAre("RuxOptionsDialog: Ruleguard Options (Rux12.ini)",
                                         "AppAboutBox: About Ruleguard"));
    EXPECT_EQ(w.StopAction().ShortCut, TextToShortCut("Alt+A"));
    TRuxOptions stored;
    ReadOptions(Ide.OptionsFile, stored, TRuxOptions{});
    EXPECT_EQ(stored.ShortCutStop, "Alt+A");
}

// The version check starts only when the options ask for it, and lives as long as the wizard.
TEST_F(WizardTest, TheVersionCheckStartsWhenAskedFor) {
    int started = 0;
    std::weak_ptr<void> check;
    TWizardDialogs dialogs;
    dialogs.StartVersionCheck = [&started, &check](TRuxWizard&) {
        ++started;
        auto made = std::make_shared<int>(0);
        check = made;
        return std::shared_ptr<void>(made);
    };
    Make(DefaultIdeBuild(), dialogs);
    EXPECT_EQ(started, 1);
    EXPECT_FALSE(check.expired());
    Wizard.reset();
    EXPECT_TRUE(check.expired());
    WriteOptions("InformNewVersions=0\r\n");
    Make(DefaultIdeBuild(), dialogs);
    EXPECT_EQ(started, 1);
}

} // namespace
} // namespace rux
