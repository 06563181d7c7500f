// The select-check dialog (a folder list with check marks), the edit-string dialog and the wait cursor,
// driven through a scripted front.
#include "plugin/select_check_dialog.h"

#include <gtest/gtest.h>

#include "plugin/edit_string_dialog.h"
#include "plugin/hour_glass_cursor.h"
#include "scripted_dialog_host.h"

namespace rux {
namespace {

using testing::ClickItem;
using testing::Control;
using testing::Press;
using testing::TScriptedDialogHost;
using testing::Type;

struct TButtons {
    bool Add, Delete, Up, Down, Replace;
    friend bool operator==(const TButtons&, const TButtons&) = default;
};

TButtons Buttons(const TSelectCheckDialog& D) {
    return {D.CmdAdd.Enabled, D.CmdDelete.Enabled, D.CmdUp.Enabled, D.CmdDown.Enabled, D.CmdReplace.Enabled};
}

// Runs the dialog on Text with Step as the user's part; the result and the text afterwards.
std::pair<bool, std::string> RunDialog(std::string Text, std::function<void(TSelectCheckDialog&)> Step,
                                       TScriptedDialogHost* Host = nullptr) {
    TScriptedDialogHost own;
    TScriptedDialogHost& host = Host != nullptr ? *Host : own;
    host.Steps.push_back([&](TForm& F) { Step(dynamic_cast<TSelectCheckDialog&>(F)); });
    const bool ok =
        ExecuteSelectCheckDialog(host, Text, "Ordered list of exclude folders", " Select exclude folders",
                                 "Mark checkbox to include subfolders", 0, true);
    return {ok, Text};
}

TEST(SelectCheckDialog, OpensOnTheListTextAndGivesItBack) {
    TScriptedDialogHost host;
    const auto [ok, text] = RunDialog(
        "C:\\Lib<+>;D:\\Src",
        [](TSelectCheckDialog& d) {
            EXPECT_EQ(d.Caption, " Select exclude folders");
            EXPECT_EQ(d.LblHeader.Caption, "Ordered list of exclude folders");
            EXPECT_EQ(d.LblHint.Caption, "Mark checkbox to include subfolders");
            EXPECT_TRUE(d.CmdBrowse.Visible);
            ASSERT_EQ(d.LbCheckItems.Count(), 2);
            EXPECT_TRUE(d.LbCheckItems.Checked(0));
            EXPECT_FALSE(d.LbCheckItems.Checked(1));
            EXPECT_EQ(d.LbCheckItems.ItemIndex, 0); // the first entry is selected
            EXPECT_EQ(d.FLastSelectedFolder, "C:\\Lib");
            EXPECT_EQ(d.txtElement.Text(), ""); // the edit field stays empty
            EXPECT_EQ(Buttons(d), (TButtons{false, true, false, true, false}));
            Press(d, "CmdOK");
        },
        &host);
    EXPECT_TRUE(ok);
    EXPECT_EQ(text, "C:\\Lib<+>;D:\\Src");
    EXPECT_EQ(host.CursorsWhileShown.at(0), TCursor::crDefault);
    EXPECT_EQ(ScreenCursor(), TCursor::crDefault);

    // Two equal checked entries come back as one; two equal unchecked ones stay two.
    auto same = [](TSelectCheckDialog& d) { Press(d, "CmdOK"); };
    EXPECT_EQ(RunDialog("C:\\A<+>;c:\\a<+>;D:\\B;D:\\B", same).second, "C:\\A<+>;D:\\B;D:\\B");
    // An empty text: an empty list, nothing to delete, move or replace; OK gives an empty text.
    EXPECT_EQ(RunDialog("",
                        [](TSelectCheckDialog& d) {
                            EXPECT_EQ(d.LbCheckItems.Count(), 0);
                            EXPECT_EQ(Buttons(d), (TButtons{false, false, false, false, false}));
                            Press(d, "CmdOK");
                        })
                  .second,
              "");
    // Cancel, and closing the window, leave the caller's text as it was.
    EXPECT_EQ(RunDialog("C:\\Lib<+>",
                        [](TSelectCheckDialog& d) {
                            d.LbCheckItems.Clear();
                            Press(d, "CmdCancel");
                        }),
              std::make_pair(false, std::string("C:\\Lib<+>")));
    EXPECT_EQ(RunDialog("C:\\Lib", [](TSelectCheckDialog& d) { d.LbCheckItems.Clear(); }),
              std::make_pair(false, std::string("C:\\Lib")));
}

TEST(SelectCheckDialog, EditingTheList) {
    const auto [ok, text] = RunDialog("C:\\Lib<+>;D:\\Src", [](TSelectCheckDialog& d) {
        // Adding a folder that is there with other letters' case adds nothing; the text is trimmed.
        Type(d, "txtElement", "  d:\\SRC ");
        EXPECT_TRUE(d.CmdAdd.Enabled);
        Press(d, "CmdAdd");
        EXPECT_EQ(d.LbCheckItems.Count(), 2);
        // Blanks alone add no empty folder.
        Type(d, "txtElement", "   ");
        Press(d, "CmdAdd");
        EXPECT_EQ(d.LbCheckItems.Count(), 2);
        Type(d, "txtElement", " E:\\New ");
        Press(d, "CmdAdd");
        ASSERT_EQ(d.LbCheckItems.Count(), 3);
        EXPECT_EQ(d.LbCheckItems.ItemText(2), "E:\\New");
        EXPECT_FALSE(d.LbCheckItems.Checked(2));
        EXPECT_EQ(d.LbCheckItems.ItemIndex, 2); // the new entry is selected
        EXPECT_EQ(Buttons(d), (TButtons{true, true, true, false, true}));

        // A click copies the entry into the field; Replace waits for a change other than case.
        ClickItem(d, "LbCheckItems", 1);
        EXPECT_EQ(d.txtElement.Text(), "D:\\Src");
        EXPECT_EQ(d.FLastSelectedFolder, "D:\\Src");
        EXPECT_FALSE(d.CmdReplace.Enabled);
        Type(d, "txtElement", "d:\\src");
        EXPECT_FALSE(d.CmdReplace.Enabled);
        Type(d, "txtElement", " D:\\Source");
        EXPECT_TRUE(d.CmdReplace.Enabled);
        Press(d, "CmdReplace"); // untrimmed, in the same place
        EXPECT_EQ(d.LbCheckItems.ItemText(1), " D:\\Source");

        // Up and down move the entry with its mark and keep it selected.
        ClickItem(d, "LbCheckItems", 0);
        Press(d, "CmdDown");
        EXPECT_EQ(d.LbCheckItems.ItemIndex, 1);
        EXPECT_TRUE(d.LbCheckItems.Checked(1));
        EXPECT_TRUE(d.CmdUp.Enabled);
        d.LbCheckItems.ClickCheck(2);
        Press(d, "CmdDelete"); // C:\Lib goes; the entry now at its place is selected
        EXPECT_EQ(d.LbCheckItems.ItemIndex, 1);
        EXPECT_EQ(d.LbCheckItems.ItemText(1), "E:\\New");
        Press(d, "CmdDelete"); // the last one: the new last is selected
        EXPECT_EQ(d.LbCheckItems.ItemIndex, 0);
        Press(d, "CmdOK");
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(text, " D:\\Source");
}

TEST(SelectCheckDialog, BrowseAndHelp) {
    TScriptedDialogHost host;
    host.FolderAnswer = "/srv/lib";
    const auto [ok, text] = RunDialog(
        "/opt/a<+>",
        [](TSelectCheckDialog& d) {
            Press(d, "CmdBrowse"); // the picked folder is added
            Press(d, "CmdHelp");
            d.LbCheckItems.Items[0].State = TCheckBoxState::cbGrayed; // grayed is no mark
            Press(d, "CmdOK");
        },
        &host);
    EXPECT_EQ(host.FolderStart, "/opt/a");
    EXPECT_EQ(host.FolderCaption, "");
    EXPECT_EQ(text, "/opt/a;/srv/lib");
    EXPECT_EQ(host.ApplicationHelpContexts, std::vector<std::int32_t>{0});
    EXPECT_TRUE(host.HelpContexts.empty()); // the host application's help, not the product's

    // The older builds open the shell's dialog with its caption; a cancelled picker adds nothing.
    TScriptedDialogHost older;
    std::string list = "/opt/a";
    older.Steps.push_back([](TForm& F) {
        Press(F, "CmdBrowse");
        Press(F, "CmdOK");
    });
    EXPECT_TRUE(ExecuteSelectCheckDialog(older, list, "h", "c", "i", 7, true, true));
    EXPECT_EQ(older.FolderCaption, "Select a folder");
    EXPECT_EQ(list, "/opt/a");
}

TEST(EditStringDialog, ReturnsTheTextAsTyped) {
    TScriptedDialogHost host;
    std::string prefix = "a";
    host.Steps.push_back([](TForm& F) {
        auto& d = dynamic_cast<TEditStringDialog&>(F);
        EXPECT_EQ(d.Caption, "Enter a prefix");
        EXPECT_EQ(d.lblHeader.Caption, "Prefix:");
        EXPECT_EQ(d.txtString.Text(), "a");
        Type(d, "txtString", "  p_ ");
        Press(d, "CmdOK");
    });
    EXPECT_TRUE(ExecuteEditStringDialog(host, prefix, "Prefix:", "Enter a prefix"));
    EXPECT_EQ(prefix, "  p_ "); // with its blanks
    host.Steps.push_back([](TForm& F) {
        Type(F, "txtString", "x");
        Press(F, "CmdCancel");
    });
    EXPECT_FALSE(ExecuteEditStringDialog(host, prefix, "Prefix:", "Enter a prefix"));
    EXPECT_EQ(prefix, "  p_ ");
    // An exception from the front passes out; the cursor is the default one again.
    host.Steps.push_back([](TForm&) { throw std::runtime_error("front failed"); });
    EXPECT_THROW(ExecuteEditStringDialog(host, prefix, "Prefix:", "Enter a prefix"), std::runtime_error);
    EXPECT_EQ(ScreenCursor(), TCursor::crDefault);
}

TEST(HourGlassCursor, ShowsTheWaitCursorWhileHeld) {
    SetScreenCursor(TCursor::crDefault);
    {
        const IHourGlassCursor outer = THourGlassCursor::ShowCursor();
        EXPECT_EQ(ScreenCursor(), TCursor::crHourGlass);
        // NOLINTNEXTLINE(performance-unnecessary-copy-initialization): a second holder of the cursor
        IHourGlassCursor copy = outer;
        { const IHourGlassCursor inner = THourGlassCursor::ShowCursor(); }
        EXPECT_EQ(ScreenCursor(), TCursor::crHourGlass);
    }
    EXPECT_EQ(ScreenCursor(), TCursor::crDefault);
}

} // namespace
} // namespace rux
