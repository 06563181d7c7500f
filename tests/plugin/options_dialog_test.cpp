// The options dialog and its category pages, driven through a scripted front against a handler of an
// options file in a temporary folder.
#include "plugin/options_dialog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "foundation/extended_ini_file.h"
#include "foundation/platform/temp_folder.h"
#include "plugin/list_routines.h"
#include "plugin/options_file.h"
#include "scripted_dialog_host.h"

namespace rux {
namespace {

using testing::ClickItem;
using testing::Control;
using testing::Press;
using testing::TScriptedDialogHost;
using testing::TTempFolder;
using testing::Type;

std::string ReadAll(const std::string& Path) {
    std::ifstream in(Path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class OptionsDialog : public ::testing::Test {
protected:
    void SetUp() override { SetLastOptionsPage(0); }
    void TearDown() override { SetLastOptionsPage(0); }

    // Runs EditOptions once with Step as the user's part.
    bool Edit(std::function<void(TRuxOptionsDialog&)> Step) {
        Host.Steps.push_back(
            [Step = std::move(Step)](TForm& F) { Step(dynamic_cast<TRuxOptionsDialog&>(F)); });
        return EditOptions(Host, *Handler, DefaultIdeBuild());
    }
    TRuxOptions Stored() const {
        TRuxOptions o = Handler->Defaults();
        ReadOptions(Path, o, Handler->Defaults());
        return o;
    }

    TTempFolder Folder;
    std::string Path = (Folder.Path() / "Rux12.ini").string();
    std::unique_ptr<TRuxOptionsHandler> Handler =
        std::make_unique<TRuxOptionsHandler>(DefaultIdeBuild(), Path);
    TScriptedDialogHost Host;
};

TEST_F(OptionsDialog, ShowsTheHandlersOptions) {
    const bool ok = Edit([](TRuxOptionsDialog& d) {
        EXPECT_EQ(d.Caption, "Ruleguard Options (Rux12.ini)");
        EXPECT_FALSE(d.FLoading);
        EXPECT_EQ(d.PageControl.ActivePageIndex, 0);
        EXPECT_EQ(d.TreeView.Selected(), 0);
        ASSERT_EQ(d.TreeView.Nodes.size(), 6u);
        EXPECT_EQ(d.TreeView.Nodes[1].Text, "Reports");
        EXPECT_EQ(d.TreeView.Nodes[5].Text, "Conventions");
        EXPECT_EQ(d.TreeView.Nodes[5].Level, 1);
        for (int page = 0; page < kOptionsPageCount; ++page)
            EXPECT_EQ(d.PageControl.Pages[page].HelpContext, 2540 + 10 * page);
        EXPECT_EQ(d.CmdSetDefaults.Hint, "Revert all options to the default factory settings");
        EXPECT_EQ(d.Sections.Page(kSectionCategoryOptimizations).CmdSelDefaults.Hint,
                  "Select default reported Optimizations");
        EXPECT_EQ(d.OpenDialog.Filter, "Ruleguard Options (*.ini)|*.ini");
        EXPECT_EQ(d.SaveDialog.DefaultExt, "ini");
        EXPECT_TRUE(d.SaveDialog.OverwritePrompt);
        EXPECT_TRUE(d.chkInformNewVersions.Checked());
        EXPECT_EQ(d.RgRunningMode.ItemIndex, static_cast<int>(d.FOptions.RunningMode));
        EXPECT_EQ(d.cboThreadPriority.Text(), "Lowest");
        EXPECT_EQ(d.CbShortCutStop.Text(), "(none)");
        EXPECT_EQ(d.txtSuppressedLineMarker.Text(), "DGXOFF");
        EXPECT_EQ(d.txtSubprogramDisplay.Text(), "subprogram");
        EXPECT_EQ(d.Sections.Page(kSectionCategoryAlerts).LblCount.Caption,
                  "Reported Alerts (79 of 88 selected)");
        EXPECT_EQ(d.Sections.List(kSectionCategoryOptimizations).ItemText(6),
                  "OPTI7: Subprograms with local subprograms");
        EXPECT_EQ(d.Sections.List(kSectionCategoryAlerts).Font.Color, 0xFF); // alerts in red
        EXPECT_FALSE(d.Sections.CmdPrefix.Enabled);
        EXPECT_EQ(d.LblShortCutQuickAnalysis.Caption, "Shortcut for \"Quick analysis\"");
        Press(d, "CmdCancel");
    });
    EXPECT_FALSE(ok);
    EXPECT_FALSE(Handler->IsDirty());
    EXPECT_FALSE(std::filesystem::exists(Path));
    EXPECT_EQ(ScreenCursor(), TCursor::crDefault);
    EXPECT_EQ(Host.CursorsWhileShown.at(0), TCursor::crDefault);
}

TEST_F(OptionsDialog, ShortCutLists) {
    const std::vector<std::string>& entries = ShortCutEntries();
    ASSERT_EQ(entries.size(), 203u);
    EXPECT_EQ(entries[0], "(none)");
    EXPECT_EQ(entries[1], "Alt+A");
    EXPECT_EQ(entries[27], "Alt+F1");
    EXPECT_EQ(entries[38], "Alt+F12");
    EXPECT_EQ(entries[39], "Ctrl+A");
    EXPECT_EQ(entries[190], "Shift+Ctrl+F12");
    EXPECT_EQ(entries[191], "F1");
    EXPECT_EQ(entries[202], "F12");

    TRuxOptions o = Handler->GetOptions();
    o.ShortCutAnalyzeProject = "ctrl+alt+f9"; // found ignoring case
    o.ShortCutAnalyzeModule = "Alt+Ctrl+F9";  // the same keys in another order: no entry
    o.ShortCutQuickAnalysis = "Ctrl+F13";
    o.ShortCutStop = "F2";
    Handler->SetOptions(o);
    EXPECT_TRUE(Edit([](TRuxOptionsDialog& d) {
        EXPECT_EQ(d.CbShortCutAnalyzeProject.Text(), "Ctrl+Alt+F9");
        EXPECT_EQ(d.CbShortCutAnalyzeModule.Text(), "(none)");
        EXPECT_EQ(d.CbShortCutQuickAnalysis.Text(), "(none)");
        d.CbShortCutStop.ItemIndex = 0; // the user picks "(none)"
        Press(d, "CmdOK");
    }));
    const TRuxOptions s = Stored();
    EXPECT_EQ(s.ShortCutAnalyzeProject, "Ctrl+Alt+F9");
    EXPECT_EQ(s.ShortCutAnalyzeModule, "");
    EXPECT_EQ(s.ShortCutQuickAnalysis, "");
    EXPECT_EQ(s.ShortCutStop, "");
}

TEST_F(OptionsDialog, OkStoresTheControlsAndRemembersThePage) {
    EXPECT_TRUE(Edit([](TRuxOptionsDialog& d) {
        d.chkShowToolbar.Click();
        d.RgRunningMode.ItemIndex = 0;
        d.cboThreadPriority.ItemIndex = 4;
        Type(d, "txtIFExpressions", " Defined(X) "); // stored as typed
        Type(d, "txtSuppressedLineMarker", "");
        d.TreeView.Select(5);
        EXPECT_EQ(d.PageControl.ActivePageIndex, 5);
        Press(d, "CmdOK");
    }));
    EXPECT_FALSE(Handler->IsDirty()); // written at once
    TRuxOptions s = Stored();
    EXPECT_FALSE(s.ShowToolbar);
    EXPECT_EQ(s.RunningMode, TRuxRunningMode::rmDLL);
    EXPECT_EQ(s.ThreadPriority, TRuxThreadPriority::tHighest);
    EXPECT_EQ(s.IFExpressions, " Defined(X) ");
    EXPECT_EQ(s.SuppressedLineMarker, "");
    EXPECT_EQ(Handler->GetOptions(), s);
    EXPECT_EQ(LastOptionsPage(), 5);

    // The next opening shows the Conventions page; Cancel on another page keeps it for the next time.
    Edit([](TRuxOptionsDialog& d) {
        EXPECT_EQ(d.PageControl.ActivePageIndex, 5);
        EXPECT_EQ(d.TreeView.Selected(), 5);
        d.TreeView.Select(1);
        d.TreeView.Select(0);
        EXPECT_EQ(d.PageControl.ActivePageIndex, 0);
        Press(d, "CmdCancel");
    });
    EXPECT_EQ(LastOptionsPage(), 5);

    // An error of the write after OK passes out; the handler keeps the new options, marked changed.
    Handler =
        std::make_unique<TRuxOptionsHandler>(DefaultIdeBuild(), (Folder.Path() / "no/Rux12.ini").string());
    EXPECT_THROW(Edit([](TRuxOptionsDialog& d) {
                     d.chkShowToolbar.Click();
                     Press(d, "CmdOK");
                 }),
                 std::exception);
    EXPECT_TRUE(Handler->IsDirty());
    EXPECT_FALSE(Handler->GetOptions().ShowToolbar);
    EXPECT_EQ(ScreenCursor(), TCursor::crDefault);
    Handler->SetIsDirty(false);
}

TEST_F(OptionsDialog, SetDefaultsLoadAndStore) {
    TRuxOptions o = Handler->GetOptions();
    o.LastInformedVersion = "9.13";
    o.Conv.FontName = "Courier";
    o.ShowToolbar = false;
    Handler->SetOptions(o);
    Handler->SaveOptions();
    const std::string before = ReadAll(Path);

    // Set Defaults and Cancel change nothing.
    Edit([](TRuxOptionsDialog& d) {
        Press(d, "CmdSetDefaults");
        EXPECT_TRUE(d.chkShowToolbar.Checked());
        Press(d, "CmdCancel");
    });
    EXPECT_EQ(ReadAll(Path), before);
    EXPECT_EQ(Handler->GetOptions(), o);
    // Set Defaults and OK write every factory setting, the last-told version and fonts included.
    Edit([](TRuxOptionsDialog& d) {
        Press(d, "CmdSetDefaults");
        Press(d, "CmdOK");
    });
    EXPECT_EQ(Stored(), Handler->Defaults());
    EXPECT_EQ(Stored().LastInformedVersion, "");

    // Load Options: the keys the file lacks take their defaults; the caption keeps the handler's file.
    const std::string partial = Folder.Write("set/partial.ini", "[General]\nShowToolbar=0\n[Reports]\n"
                                                                "SubprogramDisplay=routine\n");
    Host.OpenAnswer = partial;
    Edit([](TRuxOptionsDialog& d) {
        d.chkInformNewVersions.Click();
        Press(d, "CmdLoadOptions");
        EXPECT_FALSE(d.chkShowToolbar.Checked());
        EXPECT_TRUE(d.chkInformNewVersions.Checked());
        EXPECT_EQ(d.Sections.List(kSectionCategoryOptimizations).ItemText(6),
                  "OPTI7: Routines with local routines");
        EXPECT_EQ(d.Caption, "Ruleguard Options (Rux12.ini)");
        Press(d, "CmdCancel");
    });
    EXPECT_EQ(Host.OpenPreset.FileName, "");
    EXPECT_EQ(Handler->GetOptions(), Handler->Defaults());

    // A file that cannot be read at all raises; the controls keep their values.
    Host.OpenAnswer =
        Folder.Write("set/broken.ini", "\xEF\xBB\xBF[General]\nShowToolbar=\xFF\n"); // bad UTF-8
    Edit([](TRuxOptionsDialog& d) {
        d.chkShowToolbar.Click();
        EXPECT_THROW(Press(d, "CmdLoadOptions"), std::exception);
        EXPECT_FALSE(d.chkShowToolbar.Checked());
        EXPECT_TRUE(d.FOptions.ShowToolbar); // not stored into the copy before OK
        Press(d, "CmdCancel");
    });

    // Store Options writes the controls at that moment and leaves the handler's file alone.
    const std::string set = (Folder.Path() / "set/stored.ini").string();
    Host.SaveAnswer = set;
    const std::string handlerFile = ReadAll(Path);
    Edit([](TRuxOptionsDialog& d) {
        d.chkRemoveParserMessages.Click();
        Press(d, "CmdStoreOptions");
        Press(d, "CmdCancel");
    });
    EXPECT_EQ(ReadAll(Path), handlerFile);
    TRuxOptions fromSet = Handler->Defaults();
    ReadOptions(set, fromSet, Handler->Defaults());
    EXPECT_FALSE(fromSet.RemoveParserMessages);
    EXPECT_TRUE(Handler->GetOptions().RemoveParserMessages);
}

TEST_F(OptionsDialog, PrefixesWordingAndHelp) {
    EXPECT_TRUE(Edit([this](TRuxOptionsDialog& d) {
        // Show plugin prefix leaves the captions; the report prefix adds or removes the codes everywhere.
        d.chkShowRuxPrefix.Click();
        EXPECT_EQ(d.Sections.List(kSectionCategoryReductions).ItemText(0), "REDU1: Identifiers never used");
        d.chkShowDgxReportPrefix.Click();
        for (std::uint8_t c : kCategoriesInPageOrder)
            EXPECT_EQ(d.Sections.List(c).ItemText(0).find(':'), std::string::npos)
                << d.Sections.List(c).ItemText(0);
        EXPECT_EQ(d.Sections.Page(kSectionCategoryAlerts).LblCount.Caption,
                  "Reported Alerts (79 of 88 selected)");
        // The wording of "subprogram" takes effect when the field is left.
        Type(d, "txtSubprogramDisplay", "method");
        EXPECT_EQ(d.Sections.List(kSectionCategoryOptimizations).ItemText(6), "Methods with local methods");
        Type(d, "txtSubprogramDisplay", "");
        EXPECT_EQ(d.Sections.List(kSectionCategoryOptimizations).ItemText(6),
                  "Subprograms with local subprograms");

        // F1 and the Help button show the active page's help; a failing help gives one warning.
        d.TreeView.Select(2);
        ASSERT_TRUE(d.OnKeyDown);
        d.OnKeyDown(kVkF1);
        Press(d, "CmdHelp");
        Host.HelpFails = true;
        d.OnKeyDown(kVkF1);
        EXPECT_EQ(Host.Boxes, std::vector<std::string>{"Message: Cannot open help file RUX.CHM"});
        d.OnKeyDown('A');
        Press(d, "CmdOK");
    }));
    EXPECT_EQ(Host.HelpContexts, (std::vector<std::int32_t>{2560, 2560}));
    const TRuxOptions s = Stored();
    EXPECT_FALSE(s.ShowRuxPrefix);
    EXPECT_FALSE(s.ShowDgxReportPrefix);
    EXPECT_EQ(s.SubprogramDisplay, "");
}

// F1 on the current check of a section list opens that check's page; without a current item, on
// REDU23 (which has none) and with the focus elsewhere, the page's.
TEST_F(OptionsDialog, F1OnACheckOpensItsPage) {
    EXPECT_TRUE(Edit([](TRuxOptionsDialog& d) {
        TSectionList& alerts = d.Sections.List(kSectionCategoryAlerts);
        TSectionList& reductions = d.Sections.List(kSectionCategoryReductions);
        d.TreeView.Select(2);
        d.SetFocus(&alerts);
        d.OnKeyDown(kVkF1);
        alerts.ItemIndex = 16; // WARN7
        d.OnKeyDown(kVkF1);
        Press(d, "CmdHelp");
        d.TreeView.Select(3);
        d.SetFocus(&reductions);
        reductions.ItemIndex = 22; // REDU23
        d.OnKeyDown(kVkF1);
        reductions.ItemIndex = 0; // REDU1
        d.OnKeyDown(kVkF1);
        d.SetFocus(&d.CmdOK);
        d.OnKeyDown(kVkF1);
        Press(d, "CmdOK");
    }));
    EXPECT_EQ(Host.HelpContexts, (std::vector<std::int32_t>{2560, 1570, 2560, 2570, 2040, 2570}));
}

TEST_F(OptionsDialog, CategoryPages) {
    TRuxOptions o = Handler->GetOptions();
    // Bits above the catalogue's items, as a hand-edited file may hold them.
    o.WarnReportSections |= std::numeric_limits<std::int64_t>::min();
    o.ConvReportSections |= std::int64_t{1} << 31;
    Handler->SetOptions(o);
    Host.FontAnswer = TFontDialog{"Courier", 14, 0x123456, FlagsToFontStyle(true, false, false, true)};
    Host.ColorAnswer = 0x00FF00;
    EXPECT_TRUE(Edit([this](TRuxOptionsDialog& d) {
        TCategoryPage& alerts = d.Sections.Page(kSectionCategoryAlerts);
        // With the factory settings Select Defaults changes no mark.
        for (std::uint8_t c : kCategoriesInPageOrder) {
            const std::string label = d.Sections.Page(c).LblCount.Caption;
            d.Sections.Page(c).CmdSelDefaults.OnClick();
            EXPECT_EQ(d.Sections.Page(c).LblCount.Caption, label);
        }
        Press(d, "CmdClearAllAlerts");
        EXPECT_EQ(alerts.LblCount.Caption, "Reported Alerts (0 of 88 selected)");
        d.Sections.List(kSectionCategoryOptimizations).ClickCheck(0);
        EXPECT_EQ(d.Sections.Page(kSectionCategoryOptimizations).LblCount.Caption,
                  "Reported Optimizations (10 of 11 selected)");
        Press(d, "CmdSelectAllConventions");
        EXPECT_EQ(d.Sections.Page(kSectionCategoryConventions).LblCount.Caption,
                  "Reported Conventions (31 of 31 selected)");

        // Switching a category off labels its tree node at once; its marks stay.
        Control<TCheckBox>(d, "chkReductionsEnabled").Click();
        EXPECT_EQ(d.TreeView.Nodes[3].Text, "Reductions (disabled)");

        // Prefix: enabled for CONV24 to CONV27 only; a double click elsewhere does nothing.
        ClickItem(d, "LbConventions", 22);
        EXPECT_FALSE(d.Sections.CmdPrefix.Enabled);
        Control<TListBox>(d, "LbConventions").OnDblClick();
        EXPECT_EQ(Host.Shown.size(), 1u);
        ClickItem(d, "LbConventions", 24);
        EXPECT_TRUE(d.Sections.CmdPrefix.Enabled);
        Host.Steps.push_back([](TForm& F) {
            EXPECT_EQ(Control<TEdit>(F, "txtString").Text(), "");
            Type(F, "txtString", " c_");
            Press(F, "CmdOK");
        });
        Control<TListBox>(d, "LbConventions").OnDblClick();
        EXPECT_EQ(d.FOptions.PrefixCONV25, " c_");

        // Fonts and colours change the working copy at once and show on the list, which keeps its size.
        Press(d, "CmdFontAlerts");
        EXPECT_EQ(Host.FontPreset.Color, 0xFF);
        EXPECT_EQ(alerts.List.Font.Name, "Courier");
        EXPECT_EQ(alerts.List.Font.Size, 8);
        EXPECT_TRUE(alerts.List.Font.Style.Contains(TFontStyle::fsUnderline));
        Press(d, "CmdBgColorReductions");
        EXPECT_EQ(Host.ColorPreset.Color, 0xFFFFFF);
        EXPECT_TRUE(Host.ColorPreset.FullOpen);
        EXPECT_EQ(d.Sections.List(kSectionCategoryReductions).Color, 0x00FF00);
        Press(d, "CmdNormalFont");
        Press(d, "CmdBgColorNormal");
        Press(d, "CmdOK");
    }));
    const TRuxOptions s = Stored();
    EXPECT_EQ(s.SWarnReportSections | s.WarnReportSections | s.MemReportSections | s.CWarnReportSections, 0);
    EXPECT_EQ(s.ConvReportSections, (std::int64_t{1} << 31) - 1); // bit 31 is gone
    EXPECT_EQ(s.OptiReportSections, 0x7FE);
    EXPECT_FALSE(s.ReductionsEnabled);
    EXPECT_EQ(s.ReduReportSections, Handler->Defaults().ReduReportSections);
    EXPECT_EQ(s.PrefixCONV25, " c_");
    EXPECT_EQ(s.Alert.FontName, "Courier");
    EXPECT_EQ(s.Alert.Size, 14);
    EXPECT_TRUE(s.Alert.Bold && s.Alert.Underline && !s.Alert.Italic);
    EXPECT_EQ(s.Redu.BackColor, 0x00FF00);
    EXPECT_EQ(s.Normal.FontName, "Courier");
    EXPECT_EQ(s.Normal.BackColor, 0x00FF00);

    // Bit 63 of the warnings goes too once the dialog stores its lists.
    o = Handler->GetOptions();
    o.WarnReportSections |= std::numeric_limits<std::int64_t>::min();
    Handler->SetOptions(o);
    Host.FontAnswer.reset();
    Edit([](TRuxOptionsDialog& d) {
        Press(d, "CmdFontConventions"); // a cancelled font dialog changes nothing
        Press(d, "CmdOK");
    });
    EXPECT_FALSE(InSet64(64, Stored().WarnReportSections));
    EXPECT_EQ(Stored().Conv, Handler->Defaults().Conv);
}

TEST_F(OptionsDialog, ExcludedFolders) {
    Host.FolderAnswer = "/srv/src";
    EXPECT_TRUE(Edit([this](TRuxOptionsDialog& d) {
        Type(d, "txtExcludedDirs", "/opt/lib<+>");
        Host.Steps.push_back([](TForm& F) {
            EXPECT_EQ(F.Caption, " Select exclude folders");
            Press(F, "CmdBrowse");
            Press(F, "CmdOK");
        });
        Press(d, "CmdSelExcludeDirs");
        EXPECT_EQ(d.txtExcludedDirs.Text(), "/opt/lib<+>;/srv/src");
        EXPECT_EQ(d.FOptions.ExcludedDirs, "<+>"); // taken at OK
        Press(d, "CmdOK");
    }));
    EXPECT_EQ(Host.FolderCaption, ""); // Delphi 12 opens the system's folder picker
    EXPECT_EQ(Stored().ExcludedDirs, "/opt/lib<+>;/srv/src");
}

} // namespace
} // namespace rux
