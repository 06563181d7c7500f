#include "engine/checks/list_of_ref_lists.h"

#include <gtest/gtest.h>

#include "foundation/exceptions.h"
#include "model/element_world.h"

namespace rux {

using test::L;
using enum TKindType;

namespace {

TRef Ref(TExpandedLine Line, TKindSet Kinds, std::uint16_t Index = 0, TAbsElement* Tag1 = nullptr) {
    TRef r;
    r.Loc = L(Line);
    r.Kind = Kinds;
    r.IndexInList = Index;
    r.Tag1 = Tag1;
    return r;
}

IRefList List(std::initializer_list<TRef> Refs) {
    IRefList l = TRefList::Create();
    for (const TRef& r : Refs)
        l->Add(r);
    return l;
}

std::vector<int> Indexes(const TRefList& L) {
    std::vector<int> out;
    for (const TRef& r : L)
        out.push_back(r.IndexInList);
    return out;
}

} // namespace

TEST(ListOfRefLists, EmptyContainer) {
    TListOfRefLists lists;
    EXPECT_TRUE(lists.IsReadFirst_All());
    EXPECT_FALSE(lists.IsRead_Any());
    EXPECT_FALSE(lists.IsReadFirst_Any());
    EXPECT_FALSE(lists.IsSet_Any());
    EXPECT_FALSE(lists.Exists(List({})));
    EXPECT_EQ(lists.MaxIndexInList(), 0);
    EXPECT_THROW(lists.Delete(0), EListError);
    EXPECT_THROW(lists.GetList(-1), EListError);
}

TEST(ListOfRefLists, QuestionsAcrossPaths) {
    TListOfRefLists lists;
    lists.Add(List({Ref(10, {kfRead, kfSet}, 3)})); // read and set at once counts as read first
    lists.Add(List({Ref(10, {kfSet}, 7), Ref(11, {kfRead})}));
    EXPECT_TRUE(lists.IsRead_Any());
    EXPECT_TRUE(lists.IsReadFirst_Any());
    EXPECT_FALSE(lists.IsReadFirst_All());
    EXPECT_TRUE(lists.IsSet_Any());
    EXPECT_EQ(lists.MaxIndexInList(), 7);
    EXPECT_TRUE(lists.Exists(List({Ref(10, {kfRead, kfSet}, 3)})));
    lists.SetList(0, nullptr);
    EXPECT_EQ(lists.Count(), 2);
    EXPECT_FALSE(lists.IsReadFirst_Any());
    lists.Delete(0);
    EXPECT_EQ(lists.Count(), 1);
}

TEST(ListOfRefLists, RemoveDuplicateListsKeepsTheEarliest) {
    TListOfRefLists lists;
    const IRefList a = List({Ref(10, {kfSet})});
    const IRefList b = List({Ref(10, {kfSet})});
    const IRefList other = List({Ref(11, {kfRead})});
    const IRefList c = List({Ref(10, {kfSet})});
    const IRefList exits = List({Ref(10, {kfSet})});
    exits->SetHasExit(true); // the same references, another ending: a list of its own
    for (const IRefList& l : {a, b, other, c, exits})
        lists.Add(l);
    lists.RemoveDuplicateLists();
    ASSERT_EQ(lists.Count(), 3);
    EXPECT_EQ(lists.GetList(0), a);
    EXPECT_EQ(lists.GetList(1), other);
    EXPECT_EQ(lists.GetList(2), exits);
}

TEST(ListOfRefLists, SynchIndexInListNumbersEqualReferencesAlike) {
    TListOfRefLists lists;
    lists.Add(List({Ref(10, {kfSet}, 4), Ref(12, {kfRead})}));
    lists.Add(List({Ref(10, {kfSet}), Ref(11, {kfRead}), Ref(12, {kfRead}, 9), Ref(12, {kfSet})}));
    lists.SynchIndexInList();
    // Numbered above the largest number in use (9); same line and kinds, same number.
    EXPECT_EQ(Indexes(*lists.GetList(0)), std::vector<int>({10, 11}));
    EXPECT_EQ(Indexes(*lists.GetList(1)), std::vector<int>({10, 12, 11, 13}));
}

TEST(ListOfRefLists, SynchListsSplicesCalledReferencesAtEveryPlaceholder) {
    test::ElementWorld W;
    auto* local = W.Declare<TPascalProcedure>("Local", 1);
    auto* other = W.Declare<TPascalProcedure>("Other", 2);
    TListOfRefLists lists;
    // The expansion of the call at line 20: two references of the called routine, moved to the call.
    lists.Add(List({Ref(20, {kfSet, kfCalledLocal}, 2, local), Ref(20, {kfRead, kfCalledLocal}, 3, local),
                    Ref(25, {kfRead}, 4)}));
    // A list still holding placeholders: two for that call, one for another routine at the same place.
    lists.Add(List({Ref(15, {kfSet}, 1), Ref(20, {kfRead, kfCallsLocal}, 0, local),
                    Ref(20, {kfRead, kfCallsLocal}, 0, other), Ref(20, {kfRead, kfCallsLocal}, 9, local),
                    Ref(30, {kfRead}, 5)}));
    lists.SynchLists(0, 1);
    const TRefList& merged = *lists.GetList(1);
    EXPECT_FALSE(merged.HasCallsLocal());
    EXPECT_EQ(Indexes(merged), std::vector<int>({1, 2, 2, 3, 3, 5}));
    for (int i = 1; i <= 4; ++i) {
        EXPECT_TRUE(merged[i].IsCalledLocal());
        EXPECT_EQ(merged[i].Tag1, local);
    }
    EXPECT_THROW(lists.SynchLists(0, 2), EListError);
}

} // namespace rux
