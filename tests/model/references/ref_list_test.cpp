/*
 * Checks a reference list's questions, searches and edits, mostly on lists written in the compact
 * notation that Refs parses. Many tests are tables holding a list and the expected answer or
 * index, run by one loop that names the failing case. What the notation cannot express, such as
 * tags, expressions and original locations, is added by copying an entry, changing the copy and
 * storing it with SetLocation. Tests that ask about elements, expressions or code ranges first
 * create a FakeModel, because the list gets those answers from installed services.
 */
#include "engine/model/references/ref_list.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/model/well_known_names.h"
#include "tests/model/model_fakes.h"

namespace rux {

using enum TKindType;
using test::FakeClass;
using test::FakeElement;
using test::FakeExpression;
using test::FakeModel;
using test::Lines;
using test::ParseRef;
using test::Refs;

// Whole-list predicates over lists written in the reference notation.
TEST(RefList, PredicateTable) {
    using Pred = std::function<bool(const TRefList&)>;
    struct Case {
        const char* name;
        Pred pred;
        const char* list;
        bool want;
    };
    auto idx = [](bool (TRefList::*f)(int&) const) {
        return [f](const TRefList& l) {
            int i = 99;
            return (l.*f)(i);
        };
    };
    // An entry can carry several kinds: S+R@1 counts as read first and also as set before read.
    // VarP@1 is neither read nor set, so IsReadFirst passes over it. The empty list differs by
    // question: IsOnlySafeRead says yes, while IsOnlySet, IsOnlyRefImplicitly and
    // IsOnlyOutOrVarParam want at least one entry. IsReadWithSafeReadBeforeWritten needs safe
    // reads alone up to a write, which may sit in the same entry.
    const Case cases[] = {
        {"IsRead", &TRefList::IsRead, "S@1 R@2", true},
        {"IsRead", &TRefList::IsRead, "S@1", false},
        {"IsSet", &TRefList::IsSet, "R@1", false},
        {"IsFreed", &TRefList::IsFreed, "R+Freed@1", true},
        {"IsReadFirst", &TRefList::IsReadFirst, "", false},
        {"IsReadFirst", &TRefList::IsReadFirst, "S+R@1", true},
        {"IsReadFirst", &TRefList::IsReadFirst, "S@1 R@2", false},
        {"IsReadFirst", &TRefList::IsReadFirst, "VarP@1 R@2", true},
        {"IsSetBeforeRead", idx(&TRefList::IsSetBeforeRead), "S+R@1", true},
        {"IsSetBeforeRead", idx(&TRefList::IsSetBeforeRead), "R@1 S@2", false},
        {"IsSetBeforeRead", idx(&TRefList::IsSetBeforeRead), "", false},
        {"IsSetBeforeUnsafeRead", idx(&TRefList::IsSetBeforeUnsafeRead), "R+SafeRead@1 S@2", true},
        {"IsSetBeforeUnsafeRead", idx(&TRefList::IsSetBeforeUnsafeRead), "R+InAssignLeftSide@1 S@2", true},
        {"IsSetBeforeUnsafeRead", idx(&TRefList::IsSetBeforeUnsafeRead), "R@1 S@2", false},
        {"IsReadNotWritten", &TRefList::IsReadNotWritten, "R@1 R@2", true},
        {"IsReadNotWritten", &TRefList::IsReadNotWritten, "R@1 S@2", false},
        {"IsOnlySafeRead", &TRefList::IsOnlySafeRead, "", true},
        {"IsOnlySafeRead", &TRefList::IsOnlySafeRead, "R+SafeRead@1 S@2", true},
        {"IsOnlySafeRead", &TRefList::IsOnlySafeRead, "R+SafeRead@1 R@2", false},
        {"IsOnlySet", &TRefList::IsOnlySet, "", false},
        {"IsOnlySet", &TRefList::IsOnlySet, "S@1 S+R@2", true},
        {"IsOnlyRefImplicitly", &TRefList::IsOnlyRefImplicitly, "", false},
        {"IsOnlyRefImplicitly", &TRefList::IsOnlyRefImplicitly, "Implicit+R@1 Implicit@2", true},
        {"IsOnlyRefImplicitly", &TRefList::IsOnlyRefImplicitly, "Implicit+R@1 R@2", false},
        {"IsOnlyOutOrVarParam", &TRefList::IsOnlyOutOrVarParam, "", false},
        {"IsOnlyOutOrVarParam", &TRefList::IsOnlyOutOrVarParam, "OutP@1 VarP+S@2", true},
        {"IsOnlyOutOrVarParam", &TRefList::IsOnlyOutOrVarParam, "OutP@1 ValP@2", false},
        {"IsOnlyReadInLoops", &TRefList::IsOnlyReadInLoops, "S@1 R+InLoop@2", true},
        {"IsOnlyReadInLoops", &TRefList::IsOnlyReadInLoops, "S+InLoop@1", false},
        {"IsOnlyReadInLoops", &TRefList::IsOnlyReadInLoops, "R+InLoop@1 R@2", false},
        {"IsReadWithSafeRead", &TRefList::IsReadWithSafeReadBeforeWritten, "R+SafeRead@1 R+SafeRead@2",
         false},
        {"IsReadWithSafeRead", &TRefList::IsReadWithSafeReadBeforeWritten, "R+SafeRead@1 S@2", true},
        {"IsReadWithSafeRead", &TRefList::IsReadWithSafeReadBeforeWritten, "R+SafeRead+S@1", true},
        {"IsReadWithSafeRead", &TRefList::IsReadWithSafeReadBeforeWritten, "S@1 R+SafeRead@2", false},
        {"IsReadWithSafeRead", &TRefList::IsReadWithSafeReadBeforeWritten, "R+SafeRead@1 R@2 S@3", false},
        {"IsUnsafeRead", &TRefList::IsUnsafeRead, "R+SafeRead@1 R+InAssignLeftSide@2", false},
        {"IsUnsafeRead", &TRefList::IsUnsafeRead, "S@1 R@2", true},
        {"HasVarParam", &TRefList::HasVarParam, "VarP@1", true},
        {"HasCallsLocal", &TRefList::HasCallsLocal, "CalledLocal@1", false},
        {"HasCalledLocal", &TRefList::HasCalledLocal, "CalledLocal@1", true},
        {"HasCallsOrCalledLocal", &TRefList::HasCallsOrCalledLocal, "CallsLocal@1", true},
        {"HasCallsOrCalledLocal", &TRefList::HasCallsOrCalledLocal, "R@1", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.pred(*Refs(c.list)), c.want) << c.name << " of \"" << c.list << '"';
}

// The index is an output on failure too: a no gives -1. A yes can also come with -1, as
// IsSetBeforeRead shows for S@1, where there is no read to point at.
TEST(RefList, DecisionsWithIndexes) {
    struct Case {
        const char* name;
        bool (TRefList::*pred)(int&) const;
        const char* list;
        bool want;
        int wantIndex;
    };
    // For IsSetAndPassedOut a plain set has to come before the out parameter: S+OutP@1 alone is
    // not enough, nor are two OutP+S entries. An entry with ElementFollows or AlsoMemberAccess
    // does not count as passing the object out, but the search goes on, so S@1
    // OutP+AlsoMemberAccess@2 OutP@3 ends at index 2.
    const Case cases[] = {
        {"IsSetAndPassedOut", &TRefList::IsSetAndPassedOut, "S@1 R@2 OutP+S@3", true, 2},
        {"IsSetAndPassedOut", &TRefList::IsSetAndPassedOut, "OutP+S@1 OutP+S@2", false, -1},
        {"IsSetAndPassedOut", &TRefList::IsSetAndPassedOut, "S@1 OutP+S+ElementFollows@2", false, -1},
        {"IsSetAndPassedOut", &TRefList::IsSetAndPassedOut, "S@1 OutP+AlsoMemberAccess@2 OutP@3", true, 2},
        {"IsSetAndPassedOut", &TRefList::IsSetAndPassedOut, "S+OutP@1", false, -1},
        {"IsUnkParamBeforeWritten", &TRefList::IsUnkParamBeforeWritten, "R@1 UnkP@2 S@3", true, 1},
        {"IsUnkParamBeforeWritten", &TRefList::IsUnkParamBeforeWritten, "UnkP+S@1", true, 0},
        {"IsUnkParamBeforeWritten", &TRefList::IsUnkParamBeforeWritten, "S@1 UnkP@2", false, -1},
        {"IsSetBeforeRead", &TRefList::IsSetBeforeRead, "S@1", true, -1},
    };
    for (const Case& c : cases) {
        int index = 99;
        EXPECT_EQ((Refs(c.list).get()->*c.pred)(index), c.want) << c.name << " of \"" << c.list << '"';
        EXPECT_EQ(index, c.wantIndex) << c.name << " of \"" << c.list << '"';
    }
}

TEST(RefList, FirstLastNextPrev) {
    const auto l = Refs("R@1 S@2 R+InExcept@3 S+InExcept+Created@4 R+Freed@5 InIfCond@6");
    int i = 99;
    struct Case {
        const char* name;
        std::function<TRef(int&)> search;
        int want;
    };
    // A start outside the list is allowed: NextFreed from -3 searches from the beginning and
    // PrevSet from 100 from the end, while NextSet from 6 and PrevSet from -1 find nothing. The
    // NotExcept variants pass over InExcept entries, so LastSet_NotExcept goes back from 3 to 1.
    const Case cases[] = {
        {"FirstRead", [&](int& x) { return l->FirstRead(x); }, 0},
        {"FirstSet", [&](int& x) { return l->FirstSet(x); }, 1},
        {"FirstCreated", [&](int& x) { return l->FirstCreated(x); }, 3},
        {"FirstFreed", [&](int& x) { return l->FirstFreed(x); }, 4},
        {"FirstInIfCondition", [&](int& x) { return l->FirstInIfCondition(x); }, 5},
        {"FirstUnsafeRead", [&](int& x) { return l->FirstUnsafeRead(x); }, 0},
        {"LastRead", [&](int& x) { return l->LastRead(x); }, 4},
        {"LastRead_Except", [&](int& x) { return l->LastRead_Except(x); }, 2},
        {"LastRead_NotExcept", [&](int& x) { return l->LastRead_NotExcept(x); }, 4},
        {"LastSet", [&](int& x) { return l->LastSet(x); }, 3},
        {"LastSet_Except", [&](int& x) { return l->LastSet_Except(x); }, 3},
        {"LastSet_NotExcept", [&](int& x) { return l->LastSet_NotExcept(x); }, 1},
        {"NextRead from 1", [&](int& x) { return l->NextRead(1, x); }, 2},
        {"NextRead_NotExcept from 1", [&](int& x) { return l->NextRead_NotExcept(1, x); }, 4},
        {"NextSet from 2", [&](int& x) { return l->NextSet(2, x); }, 3},
        {"NextSet beyond", [&](int& x) { return l->NextSet(6, x); }, -1},
        {"NextCreated from 4", [&](int& x) { return l->NextCreated(4, x); }, -1},
        {"NextFreed from -3", [&](int& x) { return l->NextFreed(-3, x); }, 4},
        {"NextInIfCondition from 0", [&](int& x) { return l->NextInIfCondition(0, x); }, 5},
        {"PrevRead from 3", [&](int& x) { return l->PrevRead(3, x); }, 2},
        {"PrevSet from 0", [&](int& x) { return l->PrevSet(0, x); }, -1},
        {"PrevSet negative", [&](int& x) { return l->PrevSet(-1, x); }, -1},
        {"PrevSet beyond the end", [&](int& x) { return l->PrevSet(100, x); }, 3},
    };
    for (const Case& c : cases) {
        i = 99;
        const TRef r = c.search(i);
        EXPECT_EQ(i, c.want) << c.name;
        // A search without a hit returns EmptyRef together with -1, which must not be used as an
        // index into the list.
        if (c.want < 0)
            EXPECT_EQ(r, EmptyRef) << c.name;
        else
            EXPECT_EQ(r, (*l)[c.want]) << c.name;
    }
    EXPECT_EQ(l->GetIndexPrevSet(2, nullptr), 1);
}

TEST(RefList, CountsAndBetween) {
    const auto l = Refs("S+Created@1 S@2 R@3 OutP+S@4 R+Freed@5 R+SafeRead@6 S@7");
    EXPECT_EQ(l->GetNumCreated(), 1);
    EXPECT_EQ(l->GetNumFreed(), 1);
    EXPECT_EQ(l->GetNumOutParam(), 1);
    EXPECT_EQ(l->GetNumReads(), 3);
    EXPECT_EQ(l->GetNumSet(), 4);
    EXPECT_EQ(l->GetNumSetPure(), 3);

    EXPECT_TRUE(l->IsReadBetween(1, 3));
    EXPECT_FALSE(l->IsReadBetween(1, 2)); // strictly between: nothing
    EXPECT_FALSE(l->IsReadBetween(2, 2));
    EXPECT_TRUE(l->SetBetween(2, 4));
    EXPECT_FALSE(l->SetBetween(4, 6));
    EXPECT_TRUE(l->IsFreedBetween(0, 6));
    EXPECT_FALSE(l->IsFreedBetween(4, 100)); // clipped to the list
    TRef read;
    EXPECT_FALSE(l->IsReadUnsafeBetween(4, 6, read));
    EXPECT_EQ(read, EmptyRef); // untouched
    // Bounds beyond both ends are clipped, and the first unsafe read is reported: index 2, not the
    // later one at index 4.
    EXPECT_TRUE(l->IsReadUnsafeBetween(-5, 100, read));
    EXPECT_EQ(read, (*l)[2]);
}

TEST(RefList, LocationSearches) {
    const auto l = Refs("R@10 S@12 R@12 R@15");
    EXPECT_EQ(l->FindRefIndexAfterLoc(BuildLoc(2, 10)), -1); // every entry at or after
    EXPECT_EQ(l->FindRefIndexAfterLoc(BuildLoc(2, 11)), 1);
    EXPECT_EQ(l->FindRefIndexAfterLoc(BuildLoc(2, 13)), 3);
    EXPECT_EQ(l->FindRefIndexAfterLoc(BuildLoc(2, 16)), -1); // the last lies before
    EXPECT_EQ(l->FirstReadAfterLoc(BuildLoc(2, 12)), (*l)[3]);
    EXPECT_EQ(l->FirstReadAfterLoc(BuildLoc(2, 10)), (*l)[2]); // not the read at StartLoc itself
    EXPECT_EQ(l->FirstReadAfterLoc(BuildLoc(2, 15)), EmptyRef);
    EXPECT_TRUE(l->HasRefAtLoc(BuildLoc(2, 12)));
    EXPECT_FALSE(l->HasRefAtLoc(BuildLoc(2, 13)));

    auto c = Refs("R@10 CalledLocal@20 R@30");
    c->SetLocation(1, [&] {
        TRef r = (*c)[1];
        r.OrgLoc = BuildLoc(2, 5);
        return r;
    }());
    EXPECT_EQ(c->FindRefIndexAtLoc(BuildLoc(2, 5)), 1);
    EXPECT_EQ(c->FindRefIndexAtLoc(BuildLoc(2, 30)), 2);
    EXPECT_EQ(c->FindRefIndexAtLoc(BuildLoc(2, 31)), -1);
    EXPECT_TRUE(c->HasRefAtOrgLoc(BuildLoc(2, 5)));
}

TEST(RefList, GrowthKeepsSmallListsSmall) {
    // The 8 is the initial size, but room is taken in smaller steps: 2 for the first entry, 4 once
    // there are three, 8 for eight and 16 for the ninth.
    TRefList l(8, 0);
    EXPECT_EQ(l.Capacity(), 0); // nothing allocated until the first entry
    l.Add(ParseRef("R@1"));
    EXPECT_EQ(l.Capacity(), 2);
    for (int i = 0; i < 2; ++i)
        l.Add(ParseRef("R@1"));
    EXPECT_EQ(l.Capacity(), 4);
    for (int i = 0; i < 5; ++i)
        l.Add(ParseRef("R@1"));
    EXPECT_EQ(l.Capacity(), 8);
    l.Add(ParseRef("R@2"));
    EXPECT_EQ(l.Capacity(), 16);
    for (int i = 0; i < 1000; ++i)
        l.Add(ParseRef("R@3"));
    EXPECT_EQ(l.Count(), 1009);
    EXPECT_LT(l.Capacity(), 2 * l.Count()); // grows by half, never doubles
    // Sorting trims the storage to the count, so the very next Add has to grow again.
    l.SortByLocIndex();
    EXPECT_EQ(l.Capacity(), l.Count());
    l.Add(ParseRef("R@4"));
    EXPECT_GT(l.Capacity(), l.Count());
    l.Clear();
    EXPECT_EQ(l.Count(), 0);
}

TEST(RefList, AddingAnEntryOfTheListItself) {
    TRefList l(1, 0);
    l.Add(ParseRef("R@1"));
    l.Add(l[0]); // grows while R refers into the storage
    // Inserting at 0 moves the entries up while the argument still refers to one of them, so its
    // value has to be saved before the move.
    l.Insert(l[1], 0);
    EXPECT_EQ(Lines(l), (std::vector<int>{1, 1, 1}));
}

TEST(RefList, EditingOperations) {
    auto l = Refs("R@10 S@20");
    TRef r = ParseRef("R@5");
    r.Tag4 = reinterpret_cast<TAbsElement*>(&r);
    l->AddIfNew(ParseRef("R@10"));
    EXPECT_EQ(l->Count(), 2);
    l->AddIfNew(r); // differs from no entry
    l->AddIfNew(r);
    EXPECT_EQ(l->Count(), 3);
    TRef r2 = ParseRef("R@10");
    r2.Tag4 = reinterpret_cast<TAbsElement*>(&r2); // differs only in Tag4
    l->AddIfNew(r2);
    EXPECT_EQ(l->Count(), 4);

    auto m = Refs("R@10 S@20 R@20 R@30");
    EXPECT_EQ(m->InsertByLine(ParseRef("Freed@20")), 3);
    EXPECT_EQ(m->InsertByLine(ParseRef("Freed@1")), 0);
    EXPECT_EQ(m->InsertByLine(ParseRef("Freed@99")), 6);
    EXPECT_EQ(Lines(*m), (std::vector<int>{1, 10, 20, 20, 20, 30, 99}));
    EXPECT_TRUE((*m)[4].IsFreed()); // after both entries at line 20

    auto merged = Refs("R@10 R@30");
    merged->MergeList(Refs("S@20 S@30 S@5"));
    EXPECT_EQ(Lines(*merged), (std::vector<int>{5, 10, 20, 30, 30}));
    // Merging a list into itself changes the list being read, so the merge has to stop at the
    // entries it had at the start: 5 become 10.
    merged->MergeList(merged);
    EXPECT_EQ(merged->Count(), 10);

    auto d = Refs("R@1 S@2 R@3 S@4");
    d->DeleteLastRead();
    EXPECT_EQ(Lines(*d), (std::vector<int>{1, 2, 4}));
    d->Delete(0);
    d->DeleteLast();
    EXPECT_EQ(Lines(*d), (std::vector<int>{2}));
    d->DeleteLast();
    d->DeleteLast(); // empty: nothing
    d->DeleteLastRead();
    EXPECT_EQ(d->Count(), 0);

    auto f = Refs("R+InLoop@1 R@2");
    // The last entry's kinds are replaced, not extended: kfRead is gone.
    f->ForceLastSet();
    EXPECT_EQ((*f)[1].Kind, TKindSet{kfSet});
    f->ForceLoc(BuildLoc(3, 3));
    f->ForceTag1(reinterpret_cast<TAbsElement*>(f.get()));
    for (const TRef& x : *f) {
        EXPECT_EQ(x.Loc, BuildLoc(3, 3));
        EXPECT_EQ(x.Tag1, reinterpret_cast<TAbsElement*>(f.get()));
    }
    auto u = Refs("R@1 R@2 R@3");
    // One undefined half is enough: entry 0 loses its module, entry 2 its line, and the middle one
    // stays.
    u->SetModule(0, -1);
    u->SetLine(2, -1);
    u->RemoveUndefined();
    EXPECT_EQ(Lines(*u), (std::vector<int>{2}));
}

TEST(RefList, CloneAndSameList) {
    auto src = Refs("R@1 S@2");
    src->SetID(7);
    src->SetHasExit(true);
    // The initial size belongs to the target: after the clone it is still 4, while entries, ID and
    // flags come from the source.
    TRefList dst(4, 0);
    dst.Clone(src);
    EXPECT_EQ(dst.GetID(), 7);
    EXPECT_TRUE(dst.HasExit());
    EXPECT_EQ(dst.InitialSize(), 4);
    EXPECT_TRUE(dst.SameList(src));
    // A null source leaves the target as it was.
    dst.Clone(IRefList());
    EXPECT_EQ(dst.Count(), 2);
    dst.SetHasRaise(true);
    EXPECT_FALSE(dst.SameList(src)); // flags differ
    dst.SetHasRaise(false);
    dst.SetID(1);
    EXPECT_TRUE(dst.SameList(src)); // the ID plays no part
    dst.SetKind(1, TKindSet{kfRead});
    EXPECT_FALSE(dst.SameList(src));
    dst.SetHandled(true);
    EXPECT_TRUE(dst.GetHandled());
    dst.SetHasHalt(true);
    // 0x0B has three bits set, for exit, halt and handled; raise was set and cleared above and
    // must leave no bit.
    EXPECT_EQ(dst.GetFlags().Bits, 0x0B); // exit, halt, handled
    EXPECT_TRUE(dst.HasHalt());
}

TEST(RefList, NumberingAndSortedSearches) {
    auto m = Refs("R@1#3 R@2#65535 R@3#7 R@4#65535");
    m->ReplaceMagic();
    std::vector<int> numbers;
    for (const TRef& r : *m)
        numbers.push_back(r.IndexInList);
    EXPECT_EQ(numbers, (std::vector<int>{3, 8, 7, 9}));
    // With no real number to continue from, numbering starts at 1.
    auto none = Refs("R@1#65535");
    none->ReplaceMagic();
    EXPECT_EQ((*none)[0].IndexInList, 1);

    auto s = Refs("R@30#1 R@10#2 S@20#9 R@10#1 R@20#3");
    s->SortByLocIndex();
    EXPECT_EQ(Lines(*s), (std::vector<int>{10, 10, 20, 20, 30}));
    // Finds an entry by location and number, not by kind: the stored entry is a set, the probe a
    // read. The match itself is at index 3, but the answer is the first index on that line.
    EXPECT_EQ(s->FirstIndexOfByLoc(ParseRef("R@20#9")), 2); // first of the run at line 20
    EXPECT_EQ(s->FirstIndexOfByLoc(ParseRef("R@20#3")), 2);
    EXPECT_EQ(s->FirstIndexOfByLoc(ParseRef("R@20#4")), -1);
    EXPECT_EQ(TRefList().FirstIndexOfByLoc(ParseRef("R@20")), -1);
    // Recorded references all carry number 0: on one line they keep their order (X := X + 1 reads X
    // before it sets it), however many entries the sort moves around them.
    std::string many;
    for (int i = 0; i < 40; ++i)
        many += "R@" + std::to_string(40 - i) + " S@" + std::to_string(40 - i) + " ";
    auto sameLine = Refs(many + "R@5 S@5 S@5 R@5");
    sameLine->SortByLocIndex();
    std::string order;
    for (const TRef& r : *sameLine)
        if (r.Loc.GetLine() == 5) order += r.IsRead() ? 'R' : 'S';
    EXPECT_EQ(order, "RSRSSR");

    // Here the list is ordered by IndexInList. Number 2 occurs twice, so the entries within that
    // run have to be compared: S@3#2 is index 2, R@2#2 is index 1, and R@9#2 equals neither.
    auto byIndex = Refs("R@1#1 R@2#2 S@3#2 R@4#5");
    EXPECT_EQ(byIndex->IndexOfByIndex(ParseRef("S@3#2")), 2);
    EXPECT_EQ(byIndex->IndexOfByIndex(ParseRef("R@2#2")), 1);
    EXPECT_EQ(byIndex->IndexOfByIndex(ParseRef("R@9#2")), -1);
    EXPECT_EQ(byIndex->IndexOfByIndex(ParseRef("R@1#3")), -1);
}

TEST(RefList, CallSites) {
    FakeElement a, b;
    auto l = Refs("CallsLocal@1 CallsLocal@2 CallsLocal@3");
    for (int i : {0, 2}) {
        TRef r = (*l)[i];
        r.Tag1 = a.Ptr();
        l->SetLocation(i, r);
    }
    TRef call;
    EXPECT_EQ(l->GetIndexNextCallSite(1, a.Ptr(), call), 2);
    EXPECT_EQ(call, (*l)[2]);
    // A start behind the last entry finds nothing, and the reference from the earlier call is
    // overwritten with EmptyRef.
    EXPECT_EQ(l->GetIndexNextCallSite(3, a.Ptr(), call), -1);
    EXPECT_EQ(call, EmptyRef);
    EXPECT_EQ(l->LastIndexCallSite(a.Ptr(), call), 2);
    EXPECT_EQ(l->LastIndexCallSite(b.Ptr(), call), -1);
}

// Predicates that ask the element and expression facts.
TEST(RefList, ElementQuestions) {
    FakeModel model;
    FakeElement func{.Class = FakeClass::Function, .Name = "F"};
    FakeElement proc{.Class = FakeClass::Subprog, .Name = "P"};
    FakeElement field{.Class = FakeClass::Variable, .Name = "Fld"};

    TRefList l;
    // A function is marked as called for its result when it is referenced inside a condition; a
    // plain read does not mark it, and a procedure is not marked even in a condition.
    l.FinalAddReference(func.Ptr(), BuildLoc(2, 1), {kfRead}, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_FALSE(func.CalledAsFunc);
    l.FinalAddReference(func.Ptr(), BuildLoc(2, 2), {kfRead, kfInWhileCondition}, nullptr, nullptr, nullptr,
                        nullptr, nullptr);
    EXPECT_TRUE(func.CalledAsFunc);
    l.FinalAddReference(proc.Ptr(), BuildLoc(2, 3), {kfInIfCondition}, nullptr, nullptr, nullptr, nullptr,
                        nullptr);
    EXPECT_FALSE(proc.CalledAsFunc);
    EXPECT_EQ(l[1].IndexInList, 0);
    EXPECT_TRUE(l[1].OrgLoc.IsUndefined());

    // The member access and the subprogram in Tag2 have to meet in one entry. First they are in
    // different entries, then the accessed member is a variable; only a function in Tag2 of the
    // AlsoMemberAccess entry counts.
    auto m = Refs("AlsoMemberAccess@1 R@2");
    TRef r = (*m)[1];
    r.Tag2 = proc.Ptr();
    m->SetLocation(1, r); // a subprogram, but no member access
    EXPECT_FALSE(m->AnyMethodCalled());
    r = (*m)[0];
    r.Tag2 = field.Ptr();
    m->SetLocation(0, r);
    EXPECT_FALSE(m->AnyMethodCalled());
    r.Tag2 = func.Ptr();
    m->SetLocation(0, r);
    EXPECT_TRUE(m->AnyMethodCalled());
}

TEST(RefList, IsConsideredSetAndUnsafeReadBeforeWritten) {
    FakeModel model;
    FakeElement rec{.Class = FakeClass::Variable, .Name = "Rec", .Record = true};
    FakeElement allSet{
        .Class = FakeClass::Variable, .Name = "Rec2", .Record = true, .AllFieldsSetAnswer = true};
    FakeElement plain{.Class = FakeClass::Variable, .Name = "V"};
    FakeElement ctor{.Class = FakeClass::Constructor, .Name = "Create"};

    struct Case {
        const char* ref;
        const FakeElement* obj;
        bool tag2Ctor;
        bool want;
    };
    // A set counts by itself, and so does AfterAt together with ValP. AlsoMemberAccess opens two
    // more ways: the object is a record with all fields set and the entry has VarP or
    // InAssignLeftSide, or Tag2 is a constructor. Without AlsoMemberAccess the constructor does
    // not help, as the last case shows.
    const Case cases[] = {
        {"S@1", &plain, false, true},
        {"AfterAt+ValP@1", &plain, false, true},
        {"AfterAt@1", &plain, false, false},
        {"R+AlsoMemberAccess+VarP@1", &plain, false, false}, // not a record
        {"R+AlsoMemberAccess+VarP@1", &rec, false, false},   // fields not all set
        {"R+AlsoMemberAccess+VarP@1", &allSet, false, true},
        {"R+AlsoMemberAccess+InAssignLeftSide@1", &allSet, false, true},
        {"R+AlsoMemberAccess@1", &allSet, false, false},
        {"R+AlsoMemberAccess@1", &rec, true, true},
        {"R@1", &rec, true, false},
    };
    for (const Case& c : cases) {
        TRefList l;
        TRef r = ParseRef(c.ref);
        if (c.tag2Ctor) r.Tag2 = ctor.Ptr();
        l.Add(r);
        EXPECT_EQ(l.IsConsideredSet(0, c.obj->Ptr()), c.want) << c.ref << " on " << c.obj->Name;
    }

    int index = 99;
    EXPECT_TRUE(Refs("R+SafeRead@1 R@2 S@3")->IsUnsafeReadBeforeWritten(plain.Ptr(), index));
    EXPECT_EQ(index, 1);
    // AfterAt with ValP counts as a set, so the read behind it no longer comes before the first
    // write.
    EXPECT_FALSE(Refs("AfterAt+ValP@1 R@2")->IsUnsafeReadBeforeWritten(plain.Ptr(), index));
    EXPECT_EQ(index, -1);
    // A read with UnkP is not taken as unsafe, and the set at index 1 covers the read behind it.
    // Without that set, the next check finds the plain read.
    EXPECT_FALSE(Refs("R+UnkP@1 S@2 R@3")->IsUnsafeReadBeforeWritten(plain.Ptr(), index));
    EXPECT_TRUE(Refs("R+UnkP@1 R@3")->IsUnsafeReadBeforeWritten(plain.Ptr(), index));
    EXPECT_EQ(index, 1);
}

TEST(RefList, NilChecksBetween) {
    FakeModel model;
    FakeElement obj{.Class = FakeClass::Variable, .Name = "Obj"};
    FakeElement assigned{.Class = FakeClass::Function, .Name = "Assigned"};
    FakeElement param{.Class = FakeClass::Parameter, .Name = "P", .SubProgOwner = &assigned};
    // Registers the element that stands for Assigned. A reference passed to it is recognized
    // through the parameter in Tag3, whose SubProgOwner is this element.
    model.Elements.Intrinsics[TIntrinsicRoutineRole::rrAssigned] = &assigned;
    FakeExpression isNil{.ChecksNil = &obj};
    FakeExpression notNil{.ChecksNotNil = &obj};

    auto l = Refs("S@1 R@2 R@3 R@4 R@5");
    auto attach = [&](int i, FakeExpression* e, const FakeElement* tag3) {
        TRef r = (*l)[i];
        r.SetExpression1(e ? e->Ptr() : nullptr);
        r.Tag3 = tag3 ? const_cast<FakeElement*>(tag3)->Ptr() : nullptr;
        l->SetLocation(i, r);
    };
    attach(1, &isNil, nullptr);
    attach(3, &notNil, nullptr);
    // Bounds are exclusive indexes: 0 and 2 leave entry 1 with the nil check, while 1 and 3 leave
    // entry 2, which has no check yet.
    EXPECT_TRUE(l->IsCheckForNilBetween(0, 2, obj.Ptr()));
    EXPECT_FALSE(l->IsCheckForNilBetween(1, 3, obj.Ptr()));
    EXPECT_FALSE(l->IsCheckForNilBetween(0, 2, assigned.Ptr()));
    EXPECT_TRUE(l->IsCheckForNotNilBetween(2, 4, obj.Ptr()));
    // Entry 1 does check obj, but for nil; the two questions do not answer for each other.
    EXPECT_FALSE(l->IsCheckForNotNilBetween(0, 3, obj.Ptr()));
    attach(2, nullptr, &param); // passed to Assigned: counts for both
    EXPECT_TRUE(l->IsCheckForNilBetween(1, 3, obj.Ptr()));
    EXPECT_TRUE(l->IsCheckForNotNilBetween(1, 3, obj.Ptr()));
}

TEST(RefList, CreatedFreedInEvents) {
    FakeModel model;
    // Makes a key from a name's length and first letter: AfterConstruction and BeforeDestruction
    // both have 17 letters, so they get 1765 and 1766 (A is 65, B is 66). This has to run before
    // the elements below ask WellKnownNameKey for their keys.
    InternWellKnownNames(
        [](std::string_view word) { return static_cast<std::int32_t>(word.size() * 100 + word[0]); });
    FakeElement after{.Class = FakeClass::Subprog,
                      .Name = "AfterConstruction",
                      .NameKey = WellKnownNameKey(TWellKnownName::wnAfterConstruction),
                      .CodeBegins = BuildLoc(2, 10),
                      .CodeEnds = BuildLoc(2, 19)};
    FakeElement before{.Class = FakeClass::Subprog,
                       .Name = "BeforeDestruction",
                       .NameKey = WellKnownNameKey(TWellKnownName::wnBeforeDestruction),
                       .CodeBegins = BuildLoc(2, 20),
                       .CodeEnds = BuildLoc(2, 29)};
    FakeElement other{.Class = FakeClass::Subprog,
                      .Name = "Other",
                      .NameKey = 1,
                      .CodeBegins = BuildLoc(2, 30),
                      .CodeEnds = BuildLoc(2, 39)};
    model.Flow.Subprogs = {&after, &before, &other};
    struct Case {
        const char* list;
        bool want;
    };
    // The order of the two entries does not matter. The creation has to lie in AfterConstruction
    // and carry the set kind, the freeing has to lie in BeforeDestruction and carry the read kind;
    // the failing cases each lack one of these.
    const Case cases[] = {
        {"S+Created@12 R+Freed@22", true},
        {"R+Freed@22 S+Created@12", true},
        {"S+Created@12 R+Freed@32", false},
        {"S+Created@32 R+Freed@22", false},
        {"Created@12 R+Freed@22", false},
        {"S+Created@12 Freed@22", false},
        {"S+Created@12", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Refs(c.list)->CreatedFreedInEvents(), c.want) << c.list;
}

TEST(RefList, CreatedWithOwner) {
    FakeModel model;
    InternWellKnownNames(
        [](std::string_view word) { return static_cast<std::int32_t>(word.size() * 100 + word[0]); });
    FakeElement component{.Class = FakeClass::Type,
                          .Name = "TComponent",
                          .NameKey = WellKnownNameKey(TWellKnownName::wnTComponent)};
    FakeElement otherType{.Class = FakeClass::Type, .Name = "TObject", .NameKey = 5};
    FakeElement owner{.Class = FakeClass::Parameter, .Name = "AnOwner", .PasType = &component};
    // Has the owner's type but not its name, while wrongType below is of another type; a
    // constructor with just these two has no owner parameter.
    FakeElement notOwner{.Class = FakeClass::Parameter, .Name = "AParent", .PasType = &component};
    FakeElement wrongType{.Class = FakeClass::Parameter, .Name = "Owner", .PasType = &otherType};
    FakeElement ctorOwner{.Class = FakeClass::Constructor, .Name = "Create", .Params = {&notOwner, &owner}};
    FakeElement ctorNone{
        .Class = FakeClass::Constructor, .Name = "Create", .Params = {&notOwner, &wrongType}};
    FakeElement ctorBroken{.Class = FakeClass::Constructor, .Name = "Create", .ParamsThrow = true};
    FakeExpression withOwner{.FirstChildNotNil = true};
    FakeExpression nilOwner{};

    // Builds a list from notation, constructor and expression; either pointer may be null and is
    // then stored as null.
    auto make = [](std::initializer_list<std::tuple<const char*, FakeElement*, FakeExpression*>> entries) {
        auto l = TRefList::Create();
        for (auto [text, ctor, expr] : entries) {
            TRef r = ParseRef(text);
            r.Tag2 = ctor ? ctor->Ptr() : nullptr;
            r.SetExpression1(expr ? expr->Ptr() : nullptr);
            l->Add(r);
        }
        return l;
    };
    // A yes needs a setting creation, a constructor with an owner parameter and an expression
    // whose first child is not nil. Each no below breaks one of these.
    EXPECT_TRUE(make({{"S+Created@1", &ctorOwner, &withOwner}})->CreatedWithOwner());
    EXPECT_FALSE(make({{"S+Created@1", &ctorOwner, &nilOwner}})->CreatedWithOwner());
    EXPECT_FALSE(make({{"S+Created@1", &ctorOwner, nullptr}})->CreatedWithOwner());
    EXPECT_FALSE(make({{"Created@1", &ctorOwner, &withOwner}})->CreatedWithOwner());
    EXPECT_FALSE(make({{"S+Created@1", &ctorNone, &withOwner}})->CreatedWithOwner());
    EXPECT_FALSE(make({{"S+Created@1", &owner, &withOwner}})->CreatedWithOwner()); // Tag2 no constructor
    // A failure while one constructor is examined moves on to the next creation.
    EXPECT_TRUE(make({{"S+Created@1", &ctorBroken, &withOwner}, {"S+Created@2", &ctorOwner, &withOwner}})
                    ->CreatedWithOwner());
}

} // namespace rux
