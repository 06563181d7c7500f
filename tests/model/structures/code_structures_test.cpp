/*
 * Tests a container of code structures and source locations, together with the free functions that
 * ask where a location lies among them. Structures enter through New and plain locations through
 * AddLocation; LoadStructIndexa then works out, per module, the first and last list position, and
 * the queries go through those ranges. Whatever is added after a load stays invisible to the range
 * queries until the next load. The sorted raises and loop jumps follow another path: they are
 * built when asked for and shared until a source list grows or Initialize starts a new run.
 * Several query tests share the Layout fixture, whose line numbers their expected values depend
 * on.
 */
#include "engine/model/structures/code_structures.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "engine/model/structures/structure_queries.h"
#include "tests/model/model_fakes.h"

namespace rux {

using test::FakeClass;
using test::FakeElement;
using test::FakeModel;
using test::Refs;

namespace {
// The line comes first and the module second, the reverse of BuildLoc, so that most tests can
// leave the module at 2.
TLoc L(int line, TModuleIndex module = 2) {
    return BuildLoc(module, line);
}
} // namespace

// The sorted raise statements leave out those of anonymous methods and keep the long ones with their
// last lines; every thread that asks gets the one shared copy until a list grows, and a new run never
// sees the copy of the run before, even with as many raise statements.
TEST(CodeStructures, SortedRaisesAreSharedUntilTheListsChange) {
    TCodeStructures S;
    S.Raises.AddLocation("E3", L(30));
    S.Raises.AddLocation("E1", L(10));
    S.Raises.AddLocation("E2", L(20));
    S.AnonymousRaises.AddLocation(L(20));
    // Starts and ends are parallel lists: the end at position i belongs to the start at position
    // i. Here that gives 30 to 32 and 10 to 11, and the pairs must survive being sorted by start.
    S.LongRaiseStarts.AddLocation(L(30));
    S.LongRaiseEnds.AddLocation(L(32));
    S.LongRaiseStarts.AddLocation(L(10));
    S.LongRaiseEnds.AddLocation(L(11));
    // Holding this pointer to the end of the test keeps the first copy alive, so a later copy
    // cannot reuse its address and the pointer comparisons below mean something.
    const std::shared_ptr<const TSortedRaises> first = S.SortedRaises();
    EXPECT_EQ(first->Locations, (std::vector<TLoc>{L(10), L(30)}));
    EXPECT_EQ(first->Long, (std::vector<std::pair<TLoc, TLoc>>{{L(10), L(11)}, {L(30), L(32)}}));

    // The slots exist before the threads start, and each thread writes only its own element, so
    // the vector needs no lock.
    std::vector<std::shared_ptr<const TSortedRaises>> seen(8);
    {
        // A jthread joins in its destructor, so leaving this inner scope guarantees that every
        // slot is written before the loop below reads it.
        std::vector<std::jthread> workers;
        for (auto& slot : seen)
            workers.emplace_back([&S, &slot] { slot = S.SortedRaises(); });
    }
    // Comparing shared pointers compares addresses: equal contents in separate copies would fail
    // here.
    for (const auto& p : seen)
        EXPECT_EQ(p, first);

    // Each list that grows makes a new copy.
    S.Raises.AddLocation("E4", L(5));
    const std::shared_ptr<const TSortedRaises> grown = S.SortedRaises();
    EXPECT_EQ(grown->Locations, (std::vector<TLoc>{L(5), L(10), L(30)}));
    S.AnonymousRaises.AddLocation(L(5));
    EXPECT_EQ(S.SortedRaises()->Locations, (std::vector<TLoc>{L(10), L(30)}));
    S.LongRaiseStarts.AddLocation(L(5));
    S.LongRaiseEnds.AddLocation(L(7));
    EXPECT_EQ(S.SortedRaises()->Long.front(), (std::pair<TLoc, TLoc>{L(5), L(7)}));
    EXPECT_EQ(first->Locations, (std::vector<TLoc>{L(10), L(30)})); // a holder's copy stays as it was

    // A new run with as many raise statements as before.
    S.Initialize();
    // The refill reaches the counts of the earlier run exactly: four raises, two anonymous ones
    // and three long ranges. A cache that compared counts alone would hand out the old copy, so
    // Initialize has to drop it. Nothing asks for the sorted raises in between, as that would
    // rebuild the copy and hide the problem.
    for (int line : {41, 42, 43, 44})
        S.Raises.AddLocation("E", L(line));
    S.AnonymousRaises.AddLocation(L(41));
    S.AnonymousRaises.AddLocation(L(42));
    // Starts are added in falling order, 44, 43, 42, to be sorted again. The range 42 to 42 covers
    // a statement whose start and end share a line.
    for (const auto& [start, end] : {std::pair{44, 46}, std::pair{43, 44}, std::pair{42, 42}}) {
        S.LongRaiseStarts.AddLocation(L(start));
        S.LongRaiseEnds.AddLocation(L(end));
    }
    const std::shared_ptr<const TSortedRaises> next = S.SortedRaises();
    EXPECT_EQ(next->Locations, (std::vector<TLoc>{L(43), L(44)}));
    EXPECT_EQ(next->Long,
              (std::vector<std::pair<TLoc, TLoc>>{{L(42), L(42)}, {L(43), L(44)}, {L(44), L(46)}}));
}

// The sorted loop jumps hold each Break (true) and Continue (false) in location order, shared until
// either list grows, and a new run with as many jumps never sees the copy of the run before.
TEST(CodeStructures, SortedLoopJumpsAreSharedUntilTheListsChange) {
    TCodeStructures S;
    S.LoopBreaks.AddLocation(L(30));
    S.LoopContinues.AddLocation(L(20));
    S.LoopBreaks.AddLocation(L(10));
    const std::shared_ptr<const TSortedLoopJumps> first = S.SortedLoopJumps();
    EXPECT_EQ(first->Jumps,
              (std::vector<std::pair<TLoc, bool>>{{L(10), true}, {L(20), false}, {L(30), true}}));
    // No list changed between the two calls, so this must be the same object and not an equal one.
    EXPECT_EQ(S.SortedLoopJumps(), first);
    // Growth of the Continue list alone must also renew the copy; the new entry was added last but
    // sorts to the front.
    S.LoopContinues.AddLocation(L(5));
    EXPECT_EQ(S.SortedLoopJumps()->Jumps.front(), (std::pair<TLoc, bool>{L(5), false}));
    // Before this call there are two breaks and two continues, and the four lines below restore
    // those counts, so only the reset itself can tell the runs apart.
    S.Initialize();
    S.LoopBreaks.AddLocation(L(41));
    S.LoopBreaks.AddLocation(L(43));
    S.LoopContinues.AddLocation(L(42));
    S.LoopContinues.AddLocation(L(40));
    EXPECT_EQ(S.SortedLoopJumps()->Jumps, (std::vector<std::pair<TLoc, bool>>{
                                              {L(40), false}, {L(41), true}, {L(42), false}, {L(43), true}}));
}

// BuildStructIndexa gets the module of each list position and returns, indexed by module, the
// first and last position holding it, or -1 for a module without entries. For {2, 2, 5} module 2
// gets 0 to 1, module 5 gets 2 to 2, and the arrays have six elements because the highest module
// is 5. For {3, 4, 3} module 3 gets 0 to 2, which takes in position 1 of module 4, so whoever
// walks a range must still check each entry's module.
TEST(CodeStructures, IndexRangesTable) {
    struct Case {
        std::vector<TModuleIndex> modules;
        std::vector<std::int32_t> start, stop;
    };
    const Case cases[] = {
        {{2, 2, 5}, {-1, -1, 0, -1, -1, 2}, {-1, -1, 1, -1, -1, 2}},
        {{0}, {0}, {0}},
        {{}, {}, {}},
        {{3, 4, 3}, {-1, -1, -1, 0, 1}, {-1, -1, -1, 2, 1}},
        {{-1, 1, -1, 1}, {-1, 1}, {-1, 3}}, // entries of no module take no part
        {{-1, -1}, {}, {}},
    };
    for (const Case& c : cases) {
        const TStructIndexa indexa = BuildStructIndexa(c.modules);
        EXPECT_EQ(indexa.Start, c.start) << c.modules.size();
        EXPECT_EQ(indexa.Stop, c.stop) << c.modules.size();
    }
}

TEST(CodeStructures, GetStartStopIndexaBounds) {
    TCodeStructures s;
    // Starting from 7, a value no call is expected to return, shows below that a failed lookup
    // overwrites start with -1.
    std::int32_t start = 7, stop = 7;
    EXPECT_FALSE(s.GetStartStopIndexa(2, TStructureType::stIf, start, stop)); // before LoadStructIndexa
    for (TModuleIndex m : {2, 2, 5})
        s.New<TIfStructure>(L(1, m), nullptr);
    s.LoadStructIndexa();
    EXPECT_TRUE(s.GetStartStopIndexa(2, TStructureType::stIf, start, stop));
    EXPECT_EQ(start, 0);
    EXPECT_EQ(stop, 1);
    // Module 3 lies inside the table, whose highest module is 5, but has no entry. The calls after
    // it go past the end with 6 and 7, and below zero with -1.
    EXPECT_FALSE(s.GetStartStopIndexa(3, TStructureType::stIf, start, stop));
    EXPECT_EQ(start, -1);
    EXPECT_FALSE(s.GetStartStopIndexa(6, TStructureType::stIf, start, stop));
    EXPECT_FALSE(s.GetStartStopIndexa(7, TStructureType::stIf, start, stop));
    EXPECT_FALSE(s.GetStartStopIndexa(-1, TStructureType::stIf, start, stop));
    EXPECT_FALSE(s.GetStartStopIndexa(2, TStructureType::stNone, start, stop));
    EXPECT_FALSE(s.GetStartStopIndexa(2, TStructureType::stCase, start, stop)); // empty list
}

TEST(CodeStructures, ExitReferencesAreIndexedByModule) {
    FakeModel model;
    // Each reference reads as module:line, so positions 0 and 1 belong to module 3 and position 2
    // to module 4. The ranges for st_g_Exit are positions in this reference list, not in a list
    // that the container fills itself.
    FakeElement exitProc{.Class = FakeClass::Subprog, .Name = "Exit", .Refs = Refs("R@3:1 R@3:9 R@4:2")};
    model.Elements.Intrinsics[TIntrinsicRoutineRole::rrExit] = &exitProc;
    TCodeStructures s;
    s.LoadStructIndexa();
    std::int32_t start = 0, stop = 0;
    ASSERT_TRUE(s.GetStartStopIndexa(3, TStructureType::st_g_Exit, start, stop));
    EXPECT_EQ(start, 0);
    EXPECT_EQ(stop, 1);
    ASSERT_TRUE(s.GetStartStopIndexa(4, TStructureType::st_g_Exit, start, stop));
    EXPECT_EQ(start, 2);
    model.Elements.Intrinsics.clear(); // a target without Exit, or Exit never referenced
    // Loading again must replace the earlier Exit ranges; the lookup for module 3 succeeded a
    // moment ago and has to fail now.
    s.LoadStructIndexa();
    EXPECT_FALSE(s.GetStartStopIndexa(3, TStructureType::st_g_Exit, start, stop));
}

TEST(CodeStructures, FinalizeFreesEverything) {
    TCodeStructures s;
    TCaseStructure* c = s.New<TCaseStructure>(L(1), nullptr);
    c->AddLabel(L(2));
    // Parent and child sit in different lists here, a while inside a case, so clearing has to cope
    // with structures that point across lists.
    s.New<TWhileStructure>(L(3), c);
    s.EmptyBlocks.AddLocation(L(4));
    s.CodeLitStrings.AddLocation("'x'", L(5));
    s.BadCaseElements.AddLocation("X", L(6), nullptr);
    s.LoadStructIndexa();
    // The pointers returned by New are neither deleted by the test nor used after this call.
    s.Finalize();
    EXPECT_TRUE(s.CaseStructures.empty());
    EXPECT_TRUE(s.WhileStructures.empty());
    EXPECT_EQ(s.EmptyBlocks.Count(), 0);
    EXPECT_EQ(s.CodeLitStrings.Count(), 0);
    EXPECT_EQ(s.BadCaseElements.Count(), 0);
    // The ranges must go along with the lists: a leftover range for module 2 would point at
    // positions that no longer exist.
    std::int32_t start = 0, stop = 0;
    EXPECT_FALSE(s.GetStartStopIndexa(2, TStructureType::stCase, start, stop));
}

namespace {

// Module 2 as the parser would build it:
//  10 if A then begin          if1, level 0
//  12   if B then X;           if2 inside if1's then branch
//  13 end
//  14 else
//  15   Y;
//  20 case C of                the case; labels at 21 and 22
//  22   2: if D then W;        if3 inside the second label
//  23 end;
//  30 try                      except at 32, end at 34
//  40 for I := 1 to 3 do R;    body at 41
// plus an if in module 3 at the same lines.
struct Layout {
    // The pointers below refer to structures created through S, so they are usable only while this
    // member lives and has not been finalized.
    TCodeStructures S;
    TIfStructure *If1, *If2, *If3, *Other;
    TCaseStructure* Case;
    TTryStructure* Try;
    TForStructure* For;

    Layout() {
        If1 = S.New<TIfStructure>(L(10), nullptr);
        If1->MainBlock()->SetStartLoc(L(11));
        If2 = S.New<TIfStructure>(L(12), If1);
        If2->MainBlock()->SetStartLoc(L(12));
        If2->SetStopLoc(L(12));
        If1->CreateElseBlock(L(14), TTokenLineStatus::tsAlone);
        If1->SetStopLoc(L(15));
        Case = S.New<TCaseStructure>(L(20), nullptr);
        Case->AddLabel(L(21));
        TCaseLabel* second = Case->AddLabel(L(22));
        If3 = S.New<TIfStructure>(L(22), second);
        If3->SetStopLoc(L(22));
        Case->SetStopLoc(L(23));
        Try = S.New<TTryStructure>(L(30), nullptr);
        Try->MainBlock()->SetStartLoc(L(31));
        // Only a line number is passed, since the module is taken from the try itself.
        Try->SetExceptLine(32);
        Try->SetStopLoc(L(34));
        For = S.New<TForStructure>(L(40), nullptr);
        For->MainBlock()->SetStartLoc(L(41));
        For->SetStopLoc(L(41));
        Other = S.New<TIfStructure>(L(10, 3), nullptr);
        Other->SetStopLoc(L(50, 3));
        // This has to come last, because the ranges cover just what the lists hold at this moment.
        S.LoadStructIndexa();
    }
};

} // namespace

TEST(StructureQueries, WhereALocationLies) {
    Layout x;
    struct Case {
        const char* query;
        // The queries share one signature, which lets a single table drive them all; the text
        // beside each pointer serves only the failure message.
        bool (*fn)(TLoc, const TCodeStructures&);
        int line;
        bool want;
    };
    const Case cases[] = {
        {"WithinIfStatement", WithinIfStatement, 15, true},
        {"WithinIfStatement", WithinIfStatement, 16, false},
        {"WithinIfStatement", WithinIfStatement, 22, true},
        {"WithinCaseStatement", WithinCaseStatement, 23, true},
        {"WithinCaseStatement", WithinCaseStatement, 24, false},
        {"WithinLoopBody", WithinLoopBody, 41, true},
        {"WithinLoopBody", WithinLoopBody, 42, false},
        {"LocInTopLevelIfMain", LocInTopLevelIfMain, 12, true},
        {"LocInTopLevelIfMain", LocInTopLevelIfMain, 15, false},
        {"LocInTopLevelIfMain", LocInTopLevelIfMain, 22, false}, // if3 is nested
        {"LocInTopLevelIfElse", LocInTopLevelIfElse, 15, true},
        {"LocInTopLevelIfElse", LocInTopLevelIfElse, 12, false},
        {"LocInTryBody", LocInTryBody, 31, true},
        {"LocInTryBody", LocInTryBody, 33, false},
        {"WithinExceptPart", WithinExceptPart, 33, true},
        {"WithinExceptPart", WithinExceptPart, 31, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.fn(L(c.line), x.S), c.want) << c.query << " at " << c.line;
    // Only the location's own module is looked at.
    EXPECT_FALSE(WithinIfStatement(L(60, 3), x.S));
    EXPECT_TRUE(WithinIfStatement(L(40, 3), x.S));
    EXPECT_FALSE(WithinLoopBody(L(41, 3), x.S));
    EXPECT_FALSE(WithinIfStatement(UndefinedLoc, x.S));
}

TEST(StructureQueries, EnclosingConditionals) {
    Layout x;
    TStructure* found = nullptr;
    ASSERT_TRUE(FindCondStructureAt(x.S, L(12), found));
    EXPECT_EQ(found, x.If2); // the inner if
    ASSERT_TRUE(FindCondStructureAt(x.S, L(15), found));
    EXPECT_EQ(found, x.If1);
    ASSERT_TRUE(FindCondStructureAt(x.S, L(22), found));
    EXPECT_EQ(found, x.If3); // an if inside a case wins
    ASSERT_TRUE(FindCondStructureAt(x.S, L(21), found));
    EXPECT_EQ(found, x.Case);
    EXPECT_FALSE(FindCondStructureAt(x.S, L(35), found));
    EXPECT_EQ(found, nullptr);

    EXPECT_TRUE(BothInOneConditional(x.S, L(12), L(12)));
    EXPECT_FALSE(BothInOneConditional(x.S, L(12), L(14)));
    EXPECT_TRUE(BothInOneConditional(x.S, L(35), L(36)));
    EXPECT_FALSE(BothInOneConditional(x.S, L(35), L(12)));

    TCondStructure* cond = nullptr;
    // The order of the arguments matters: the first location must be in the then branch and the
    // second in the else branch. Swapping them fails and resets cond to null.
    EXPECT_TRUE(FindIfWithLocsInMainAndElse(L(12), L(15), x.S, cond));
    EXPECT_EQ(cond, x.If1);
    EXPECT_FALSE(FindIfWithLocsInMainAndElse(L(15), L(12), x.S, cond));
    EXPECT_EQ(cond, nullptr);
    EXPECT_FALSE(FindIfWithLocsInMainAndElse(L(12), L(15, 3), x.S, cond));

    EXPECT_TRUE(LocsInOppositeCaseBranches(L(21), L(22), x.S));
    EXPECT_FALSE(LocsInOppositeCaseBranches(L(22), L(22), x.S));
    EXPECT_FALSE(LocsInOppositeCaseBranches(L(21), L(22, 3), x.S));
}

TEST(StructureQueries, NothingBeforeTheIndexIsBuilt) {
    TCodeStructures s;
    TIfStructure* i = s.New<TIfStructure>(L(10), nullptr);
    i->SetStopLoc(L(12));
    EXPECT_FALSE(WithinIfStatement(L(11), s));
    s.LoadStructIndexa();
    EXPECT_TRUE(WithinIfStatement(L(11), s));
}

TEST(StructureQueries, TrysOfASubprogramAndStructureOrder) {
    FakeModel model;
    Layout x;
    TTryStructure* second = x.S.New<TTryStructure>(L(45), nullptr);
    second->SetStopLoc(L(47));
    // The Layout constructor has already loaded the ranges, so the try added since then needs
    // another load to be found.
    x.S.LoadStructIndexa();
    // The code ends at 46 while the second try runs from 45 to 47. It is still collected, so a try
    // need not end within the subprogram.
    FakeElement sub{.Class = FakeClass::Subprog, .Name = "Sub", .CodeBegins = L(29), .CodeEnds = L(46)};
    FakeElement early{.Class = FakeClass::Subprog, .Name = "Early", .CodeBegins = L(1), .CodeEnds = L(9)};
    std::vector<TTryStructure*> trys;
    EXPECT_TRUE(CollectTrysInSubprog(sub.Ptr(), x.S, trys));
    EXPECT_EQ(trys, (std::vector<TTryStructure*>{x.Try, second}));
    // A call that finds nothing returns false and leaves the two earlier results in the vector, so
    // a caller reusing a vector must clear it.
    EXPECT_FALSE(CollectTrysInSubprog(early.Ptr(), x.S, trys));
    EXPECT_EQ(trys.size(), 2u);

    EXPECT_TRUE(StructureEncloses(x.If1, x.If2));
    EXPECT_FALSE(StructureEncloses(x.If2, x.If1));
    // Although 10 to 11 fits within If1's 10 to 15, an equal start does not count as enclosed.
    TIfStructure sameStart(L(10), nullptr);
    sameStart.SetStopLoc(L(11));
    EXPECT_FALSE(StructureEncloses(x.If1, &sameStart));
    EXPECT_FALSE(StructureEncloses(nullptr, x.If1));
    // The upper bound is included: If2 starts exactly at 12.
    EXPECT_TRUE(StructureStartsBetween(L(10), L(12), x.If2));
    EXPECT_FALSE(StructureStartsBetween(L(13), L(20), x.If2));
}

TEST(StringLocArray, OrderAndLookup) {
    // The flag turns on ordering by caption without regard to case; the default array further down
    // keeps the order of insertion.
    TStringLocArray sorted(true);
    sorted.AddLocation("beta", L(3));
    sorted.AddLocation("Alpha", L(1));
    sorted.AddLocation("alpha", L(2));
    ASSERT_EQ(sorted.Count(), 3);
    EXPECT_EQ(sorted.GetCaption(0), "Alpha");
    EXPECT_EQ(sorted.GetCaption(1), "alpha"); // duplicates kept, after their equals
    EXPECT_EQ(sorted.GetLocation(2), L(3));
    EXPECT_EQ(sorted.IndexOf("ALPHA", L(2)), 1);
    EXPECT_EQ(sorted.IndexOf("alpha", L(9)), -1);
    EXPECT_EQ(sorted.GetCaptionByLine(3), "beta");
    EXPECT_EQ(TStringLocArray().GetCaptionByLine(3), "");
    TStringLocArray plain;
    plain.AddLocation("z", L(1));
    // No module is given here, so the stored location gets module 0.
    plain.AddLocationByLine("a", 4);
    EXPECT_EQ(plain.GetCaption(1), "a");
    EXPECT_EQ(plain.GetLocation(1), BuildLoc(0, 4));
    plain.Delete(0);
    // One entry is left by now, so index 5 is out of range and the call must change nothing.
    plain.Delete(5);
    EXPECT_EQ(plain.Count(), 1);
    plain.Clear();
    EXPECT_EQ(plain.Count(), 0);
}

} // namespace rux
