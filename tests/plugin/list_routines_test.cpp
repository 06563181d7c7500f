// The list-box routines of the dialogs, on plain lists, lists with several selected items and check
// lists.
#include "plugin/list_routines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rux {
namespace {

void Fill(TListBox& List, std::vector<std::string> Texts) {
    List.Clear();
    std::intptr_t object = 10;
    for (std::string& t : Texts)
        List.Items.push_back({std::move(t), TCheckBoxState::cbUnchecked, object++});
}

std::string Texts(const TListBox& List) {
    std::string texts;
    for (const TListItem& item : List.Items)
        texts += item.Text + (item.State == TCheckBoxState::cbChecked ? "+" : "") + " ";
    return texts;
}

TEST(ListRoutines, CurrentItemAndSelection) {
    TListBox plain("Lb", {});
    Fill(plain, {"a", "b", "c"});
    EXPECT_FALSE(ListHasSelection(plain));
    ListSelectIndex(plain, 3); // not an item: nothing
    EXPECT_EQ(plain.ItemIndex, -1);
    ListSelectLastItem(plain);
    EXPECT_EQ(plain.ItemIndex, 2);
    EXPECT_TRUE(ListHasSelection(plain));
    EXPECT_EQ(ListCurrentText(plain), "c");
    ListSelectIndex(plain, -1);
    EXPECT_FALSE(ListHasSelection(plain));
    ListSelectFirstItem(plain);
    EXPECT_EQ(ListCurrentText(plain), "a");

    TListBox multi("Lb", {});
    multi.MultiSelect = true;
    Fill(multi, {"a", "b"});
    multi.ItemIndex = 0; // a current item alone is no selection here
    EXPECT_FALSE(ListHasSelection(multi));
    ListSelectIndex(multi, 1);
    ListSelectIndex(multi, -1);
    EXPECT_TRUE(ListHasSelection(multi));
    EXPECT_FALSE(multi.Items[0].Selected);
    EXPECT_TRUE(multi.Items[1].Selected);

    // A check list answers through its current item even with MultiSelect.
    TCheckListBox checks("Lb", {});
    checks.MultiSelect = true;
    Fill(checks, {"a"});
    EXPECT_FALSE(ListHasSelection(checks));
    ListSelectFirstItem(checks);
    EXPECT_TRUE(ListHasSelection(checks));

    TListBox empty("Lb", {});
    ListSelectFirstItem(empty);
    ListSelectLastItem(empty);
    EXPECT_EQ(empty.ItemIndex, -1);
    EXPECT_FALSE(ListHasSelection(empty));
}

TEST(ListRoutines, DeleteAndMoveTheCurrentItem) {
    TCheckListBox list("Lb", {});
    Fill(list, {"a", "b", "c"});
    list.SetChecked(2, true);
    list.ItemIndex = 2;
    ListDeleteCurrent(list); // the last of three: the new last one becomes current
    EXPECT_EQ(Texts(list), "a b ");
    EXPECT_EQ(list.ItemIndex, 1);
    list.ItemIndex = 0;
    ListDeleteCurrent(list); // the item now at the same index
    EXPECT_EQ(Texts(list), "b ");
    EXPECT_EQ(list.ItemIndex, 0);
    ListDeleteCurrent(list); // the only item: empty, nothing current
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.ItemIndex, -1);
    ListDeleteCurrent(list);
    EXPECT_EQ(list.Count(), 0);

    Fill(list, {"a", "b", "c"});
    list.SetChecked(0, true);
    EXPECT_FALSE(CanMoveCurrentUp(list)); // nothing current
    EXPECT_FALSE(CanMoveCurrentDown(list));
    ListMoveCurrentDown(list);
    EXPECT_EQ(Texts(list), "a+ b c ");
    list.ItemIndex = 0;
    EXPECT_FALSE(CanMoveCurrentUp(list)); // the first
    EXPECT_TRUE(CanMoveCurrentDown(list));
    ListMoveCurrentDown(list); // text, mark and object move together; the item stays current
    EXPECT_EQ(Texts(list), "b a+ c ");
    EXPECT_EQ(list.ItemIndex, 1);
    EXPECT_EQ(list.Items[1].Object, 10);
    ListMoveCurrentDown(list);
    EXPECT_EQ(list.ItemIndex, 2);
    EXPECT_FALSE(CanMoveCurrentDown(list)); // the last
    ListMoveCurrentDown(list);
    EXPECT_EQ(Texts(list), "b c a+ ");
    ListMoveCurrentUp(list);
    EXPECT_EQ(Texts(list), "b a+ c ");
    EXPECT_EQ(list.ItemIndex, 1);
}

TEST(ListRoutines, CheckMarks) {
    TCheckListBox list("Lb", {});
    Fill(list, {"a", "b", "c"});
    list.Items[1].State = TCheckBoxState::cbGrayed; // a grayed item does not count as checked
    EXPECT_EQ(CountCheckedItems(list), 0);
    CheckAllItems(list);
    EXPECT_EQ(CountCheckedItems(list), 3);
    UncheckAllItems(list);
    EXPECT_EQ(CountCheckedItems(list), 0);
    int clicks = 0;
    list.OnClickCheck = [&] { ++clicks; };
    list.ClickCheck(2);
    EXPECT_TRUE(list.Checked(2));
    EXPECT_EQ(clicks, 1);
}

} // namespace
} // namespace rux
