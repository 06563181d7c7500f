#include "engine/checks/list_of_ref_lists.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "foundation/exceptions.h"
#include "tests/support/element_world.h"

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

// SynchLists made the plain way: one splice after the other, each byte-identical called reference once;
// the placeholders of calls that L1 has not answered yet stay.
void SynchByInsertion(const TRefList& L1, TRefList& L2) {
    std::vector<TRef> pending;
    for (const TRef& r : L1.Items())
        if (r.IsCallsLocal() && !r.IsCalledLocal()) pending.push_back(r);
    // A placeholder of a call that L1 still holds as a placeholder itself is not answered by L1: it
    // stays as it is, and nothing is spliced at it.
    const auto unanswered = [&](const TRef& p) {
        return !p.IsCalledLocal() && std::any_of(pending.begin(), pending.end(), [&](const TRef& q) {
            return q.Loc == p.Loc && q.Tag1 == p.Tag1;
        });
    };
    std::vector<TRef> source;
    for (auto r = L1.Items().rbegin(); r != L1.Items().rend(); ++r)
        if (r->IsCalledLocal() && std::find(source.begin(), source.end(), *r) == source.end())
            source.push_back(*r);
    for (const TRef& r1 : source)
        for (int j = L2.Count() - 1; j >= 0; --j)
            if (L2[j].IsCallsLocal() && L2[j].Loc == r1.Loc && L2[j].Tag1 == r1.Tag1 && !unanswered(L2[j]))
                L2.Insert(r1, j);
    for (int j = L2.Count() - 1; j >= 0; --j)
        if (L2[j].IsCallsLocal() && !unanswered(L2[j])) L2.Delete(j);
    L2.SortByLocIndex();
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
    EXPECT_TRUE(lists.SynchIndexInList());
    // Numbered above the largest number in use (9); same line and kinds, same number.
    EXPECT_EQ(Indexes(*lists.GetList(0)), std::vector<int>({10, 11}));
    EXPECT_EQ(Indexes(*lists.GetList(1)), std::vector<int>({10, 12, 11, 13}));

    // Past 65,535 the numbers wrap, and one number may then stand for two kinds of reference.
    TListOfRefLists high;
    high.Add(List({Ref(10, {kfSet}, 65533), Ref(11, {kfRead})}));
    EXPECT_TRUE(high.SynchIndexInList());
    EXPECT_EQ(Indexes(*high.GetList(0)), std::vector<int>({65534, 65535}));
    EXPECT_FALSE(high.SynchIndexInList());
    EXPECT_EQ(Indexes(*high.GetList(0)), std::vector<int>({0, 1}));

    // Short and long questions alike: the numbers follow the first reference of each line and kinds.
    for (const int size : {10, 48, 49, 120}) {
        TListOfRefLists many;
        std::vector<int> expected;
        std::vector<std::pair<int, bool>> keys;
        const IRefList refs = TRefList::Create();
        for (int i = 0; i < size; ++i) {
            const int line = 10 + (i * 7) % 31;
            const bool set = i % 3 == 0;
            refs->Add(Ref(line, set ? TKindSet{kfSet} : TKindSet{kfRead}));
            const auto key = std::pair(line, set);
            const auto at = std::find(keys.begin(), keys.end(), key);
            expected.push_back(1 + static_cast<int>(at - keys.begin()));
            if (at == keys.end()) keys.push_back(key);
        }
        many.Add(refs);
        EXPECT_TRUE(many.SynchIndexInList());
        EXPECT_EQ(Indexes(*many.GetList(0)), expected) << size;
    }
}

TEST(ListOfRefLists, SynchIndexInListKeepsEachListsOrderAtOneLocation) {
    // What a local routine's call brings in stands at the call: the lists of the routine's two branches
    // share the read after them, which the first list numbers before the second list's own references.
    const TKindSet called{kfCalledLocal};
    const auto at = [&](TKindSet Kinds) { return Ref(20, Kinds | called); };
    struct TCase {
        const char* Name;
        std::vector<std::vector<TRef>> Lists;
        std::vector<std::vector<int>> Expected;
    };
    const std::vector<TCase> cases = {
        {"branches sharing the read after them",
         {{at({kfSet, kfInIfMain}), at({kfRead, kfInIfMain}), at({kfRead, kfInIfCondition})},
          {at({kfSet, kfInIfElse}), at({kfRead, kfInIfElse}), at({kfRead, kfInIfCondition})}},
         {{1, 2, 5}, {3, 4, 5}}},
        {"a reference of an earlier line keeps its number",
         {{Ref(10, {kfSet}), at({kfRead, kfInIfCondition})},
          {at({kfSet, kfInIfElse}), at({kfRead, kfInIfCondition})}},
         {{1, 3}, {2, 3}}},
        // Two lists that order two references both ways: the order of first appearance stays.
        {"orders that contradict each other",
         {{at({kfSet}), at({kfRead})}, {at({kfRead}), at({kfSet})}},
         {{1, 2}, {2, 1}}},
    };
    for (const TCase& c : cases) {
        TListOfRefLists lists;
        for (const auto& refs : c.Lists) {
            const IRefList l = TRefList::Create();
            for (const TRef& r : refs)
                l->Add(r);
            lists.Add(l);
        }
        EXPECT_TRUE(lists.SynchIndexInList()) << c.Name;
        for (int i = 0; i < lists.Count(); ++i) {
            EXPECT_EQ(Indexes(*lists.GetList(i)), c.Expected[static_cast<std::size_t>(i)])
                << c.Name << " " << i;
            // Sorting by location and number, as the splicing of an outer routine does, keeps an order that
            // the numbers follow.
            const std::vector<int>& expected = c.Expected[static_cast<std::size_t>(i)];
            if (!std::is_sorted(expected.begin(), expected.end())) continue;
            lists.GetList(i)->SortByLocIndex();
            EXPECT_EQ(Indexes(*lists.GetList(i)), expected) << c.Name << " " << i;
        }
    }
}

TEST(ListOfRefLists, SynchListsPutsAListWithoutPlaceholdersInOrder) {
    test::ElementWorld W;
    auto* local = W.Declare<TPascalProcedure>("Local", 1);
    TListOfRefLists lists;
    lists.Add(List({Ref(20, {kfSet, kfCalledLocal}, 2, local)}));
    lists.Add(List({Ref(30, {kfRead}, 5), Ref(15, {kfSet}, 1)}));
    lists.SynchLists(0, 1);
    // Nothing is spliced into a list without placeholders; it is only sorted.
    EXPECT_EQ(Indexes(*lists.GetList(1)), std::vector<int>({1, 5}));
    EXPECT_EQ(lists.GetList(1)->Count(), 2);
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

// Random lists over a few lines, two called routines and all four combinations of the call flags (a
// spliced reference that is a placeholder as well included), duplicates frequent.
TEST(ListOfRefLists, SynchListsAgreesWithSplicingOneByOne) {
    test::ElementWorld W;
    TAbsElement* routines[] = {nullptr, W.Declare<TPascalProcedure>("A", 1),
                               W.Declare<TPascalProcedure>("B", 2)};
    std::mt19937 random(7);
    const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    const auto randomList = [&](int placeholderOdds, int bothOdds) {
        IRefList l = TRefList::Create();
        const int n = pick(12);
        for (int i = 0; i < n; ++i) {
            TKindSet kinds{pick(2) ? kfRead : kfSet};
            if (pick(3) == 0) kinds.Include(kfCalledLocal);
            if (pick(placeholderOdds) == 0 && (!kinds.Contains(kfCalledLocal) || pick(bothOdds) == 0))
                kinds.Include(kfCallsLocal);
            l->Add(Ref(10 + pick(4), kinds, static_cast<std::uint16_t>(pick(3)), routines[pick(3)]));
        }
        l->SortByLocIndex();
        return l;
    };
    for (int round = 0; round < 2000; ++round) {
        const int bothOdds = round % 2 == 0 ? 1000000 : 3;
        TListOfRefLists lists;
        lists.Add(randomList(3, bothOdds));
        lists.Add(randomList(2, bothOdds));
        const int from = pick(2), to = round % 5 == 0 ? from : 1 - from;
        const IRefList expected = TRefList::Create();
        expected->Clone(lists.GetList(to));
        SynchByInsertion(*lists.GetList(from), *expected);
        lists.SynchLists(from, to);
        ASSERT_TRUE(lists.GetList(to)->SameList(expected)) << "round " << round;
    }
}

// Two placeholders of one call in every list of a chain, each list synched from the one before: each
// list receives the called references once per placeholder, not once per copy the list before holds.
TEST(ListOfRefLists, SynchListsAlongAChainDoesNotCompound) {
    test::ElementWorld W;
    auto* local = W.Declare<TPascalProcedure>("Local", 1);
    TListOfRefLists lists;
    lists.Add(List({Ref(20, {kfSet, kfCalledLocal}, 2, local), Ref(20, {kfRead, kfCalledLocal}, 3, local)}));
    for (int k = 1; k <= 40; ++k) {
        lists.Add(List({Ref(15, {kfSet}, 1), Ref(20, {kfRead, kfCallsLocal}, 0, local),
                        Ref(20, {kfRead, kfCallsLocal}, 0, local), Ref(30, {kfRead}, 5)}));
        lists.SynchLists(k - 1, k);
        ASSERT_EQ(Indexes(*lists.GetList(k)), std::vector<int>({1, 2, 2, 3, 3, 5})) << "list " << k;
    }
}

} // namespace rux
