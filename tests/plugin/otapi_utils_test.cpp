// The plug-in's routines over the IDE: the active project and module, finding and placing menu items,
// the toolbar, the image list and the boxes.
#include "plugin/otapi_utils.h"

#include <gtest/gtest.h>

#include "tests/plugin/fake_ide.h"

namespace rux {
namespace {

using testing::TFakeIde;

// The names of a menu's items, in order.
std::vector<std::string> Names(const TMenuItem& Menu) {
    std::vector<std::string> names;
    for (const auto& item : Menu.Items)
        names.push_back(item->Name);
    return names;
}

TEST(OtapiUtils, ProjectAndModule) {
    TFakeIde ide;
    ide.Module = "/src/Unit1.pas";
    EXPECT_FALSE(HasActiveProject(ide));
    EXPECT_FALSE(IsDelphiProject(ide));
    EXPECT_EQ(CurrentModuleFileName(ide), ""); // no project, no module
    ide.OpenProject("/src/P.dproj");
    EXPECT_TRUE(HasActiveProject(ide));
    EXPECT_TRUE(IsDelphiProject(ide));
    EXPECT_EQ(CurrentModuleFileName(ide), "/src/Unit1.pas");
    ide.Project->Personality = "DELPHI.personality";
    EXPECT_TRUE(IsDelphiProject(ide));
    ide.Project->Personality = "CBuilder.Personality";
    EXPECT_FALSE(IsDelphiProject(ide));
    EXPECT_TRUE(HasActiveProject(ide));
    ide.Module.reset(); // no module in front, or one without an editor
    EXPECT_EQ(CurrentModuleFileName(ide), "");
}

TEST(OtapiUtils, FindMenuItemDepthFirstIgnoringCase) {
    TFakeIde ide;
    EXPECT_EQ(FindMenuItem(ide, "toolstoolsitem")->Caption, "&Configure Tools...");
    // Two items of one name: the one met first depth first, though deeper.
    TMenuItem* file = ide.Menu.Insert(0, NewMenuItem("FileMenu"));
    TMenuItem* deep = file->Add(NewMenuItem("Twin", "deep"));
    ide.Menu.Add(NewMenuItem("Twin", "shallow"));
    EXPECT_EQ(FindMenuItem(ide, "TWIN"), deep);
    EXPECT_EQ(FindMenuItem(ide, "MainMenu"), nullptr); // the root is not compared
    EXPECT_EQ(FindMenuItem(ide, ""), nullptr);         // nameless items never match
    ide.OfferMenu = false;
    EXPECT_EQ(FindMenuItem(ide, "ToolsToolsItem"), nullptr);
}

TEST(OtapiUtils, PreviousMenuItemSkipsNamelessItemsAndStopsAtTheTop) {
    TFakeIde ide;
    TMenuItem* tools = FindMenuItem(ide, "ToolsMenu");
    TMenuItem* base = FindMenuItem(ide, "ToolsToolsItem");
    EXPECT_EQ(PreviousMenuItem(*base)->Name, "ToolsOptionsItem"); // over the nameless separator
    EXPECT_EQ(PreviousMenuItem(*tools->Item(0)), nullptr);        // the first item has none above
    tools->Item(0)->Name.clear();
    EXPECT_EQ(PreviousMenuItem(*base), nullptr); // only nameless items above
    EXPECT_EQ(PreviousMenuItem(ide.Menu), nullptr);
}

TEST(OtapiUtils, RootMenuBeforeTheNearestNamedItemAndFurtherUpWhenRefused) {
    TAction action;
    {
        TFakeIde ide;
        TMenuItem* root = CreateRootMenu(ide, action, "Ruleguard");
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->Name, "RuleguardMenu");
        EXPECT_EQ(root->Action, &action);
        EXPECT_EQ(Names(*FindMenuItem(ide, "ToolsMenu")),
                  (std::vector<std::string>{"RuleguardMenu", "ToolsOptionsItem", "", "ToolsToolsItem"}));
    }
    {
        // The IDE refuses the first place: the next named item further up is tried with a new item.
        TFakeIde ide;
        TMenuItem* tools = FindMenuItem(ide, "ToolsMenu");
        tools->Insert(0, NewMenuItem("ToolsGalleryItem"));
        ide.RefusedReferences = {"ToolsOptionsItem"};
        ASSERT_NE(CreateRootMenu(ide, action, "Ruleguard"), nullptr);
        EXPECT_EQ(Names(*tools), (std::vector<std::string>{"RuleguardMenu", "ToolsGalleryItem",
                                                           "ToolsOptionsItem", "", "ToolsToolsItem"}));
        // Every place refused: no item.
        ide.RefusedReferences = {"ToolsOptionsItem", "ToolsGalleryItem", "RuleguardMenu"};
        EXPECT_EQ(CreateRootMenu(ide, action, "Other"), nullptr);
    }
    {
        TFakeIde ide;
        FindMenuItem(ide, "ToolsToolsItem")->Name = "Renamed";
        EXPECT_EQ(CreateRootMenu(ide, action, "Ruleguard"), nullptr);
    }
}

TEST(OtapiUtils, ItemsAndSeparatorsGoBehindTheParentsItems) {
    TFakeIde ide;
    TAction run;
    TAction stop;
    ASSERT_NE(CreateRootMenu(ide, run, "Ruleguard"), nullptr);
    CreateMenuItem(ide, run, "RuleguardRun", "RuleguardMenu");
    CreateSeparator(ide, "RuleguardLine1", "RuleguardMenu");
    CreateMenuItem(ide, stop, "RuleguardStop", "ruleguardmenu");
    CreateMenuItem(ide, stop, "Lost", "NoSuchMenu"); // no parent: nothing, and nothing raised
    const TMenuItem* root = FindMenuItem(ide, "RuleguardMenu");
    EXPECT_EQ(Names(*root),
              (std::vector<std::string>{"RuleguardRunMenu", "RuleguardLine1Menu", "RuleguardStopMenu"}));
    EXPECT_EQ(root->Item(0)->Action, &run);
    EXPECT_EQ(root->Item(1)->Caption, "-");
    EXPECT_EQ(root->Item(1)->Action, nullptr);
    EXPECT_EQ(FindMenuItem(ide, "LostMenu"), nullptr);
}

TEST(OtapiUtils, ToolbarImagesAndBoxes) {
    TFakeIde ide;
    TAction action;
    TToolBar* toolbar = CreateIdeToolbar(ide, "Ruleguard", "Ruleguard", "DebugToolBar");
    ASSERT_NE(toolbar, nullptr);
    EXPECT_EQ(ide.Log.back(), "toolbar Ruleguard by DebugToolBar after");
    TToolButton* button = AddToolbarButton(ide, "Ruleguard", "BtnRuleguardRun", action, false);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->Action, &action);
    EXPECT_EQ(AddToolbarButton(ide, "NoSuchBar", "Btn", action, false), nullptr);

    TImageList images;
    images.Bitmaps = {"RUX16", "RUXSTOP"};
    RegisterImageList(ide, images);
    EXPECT_EQ(ide.ImageCalls, (std::vector<std::vector<std::string>>{{"<none>"}, {"RUX16", "RUXSTOP"}}));

    ShowInfoBox(ide, "Notice");
    ShowWarningBox(ide, "Refused");
    ASSERT_EQ(ide.Boxes.size(), 2u);
    EXPECT_EQ(ide.Boxes[0].Caption, "Information");
    EXPECT_EQ(ide.Boxes[0].Icon, TBoxIcon::biInformation);
    EXPECT_EQ(ide.Boxes[1].Caption, "Message");
    EXPECT_EQ(ide.Boxes[1].Icon, TBoxIcon::biWarning);
    EXPECT_TRUE(ide.Boxes[0].OwnedByIde && ide.Boxes[1].OwnedByIde);
}

} // namespace
} // namespace rux
