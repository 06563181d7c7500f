#include "engine/checks/code_paths_handler.h"

#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <set>

#include "tests/support/flow_world.h"

namespace rux {

using test::FlowWorld;
using test::L;
using Masks = std::vector<std::string>;

namespace {

// A body shape: builds structures and references in the world and returns the subprogram.
struct TShape {
    const char* Name;
    std::function<TAbsSubprog*(FlowWorld&)> Build;
    Masks Expected;
};

// The intrinsic Exit with its references, indexed per module as the run does.
TAbsSubprog* ExitWithCallsAt(FlowWorld& W, std::initializer_list<TExpandedLine> Lines) {
    auto* exitProc =
        W.Make<TPascalProcedure>("Exit", BuildLoc(kPredefinedModule, 0), TElementFlags::efSystem_Scope);
    W.XPools.Intrinsics[TIntrinsicRoutineRole::rrExit] = exitProc;
    for (TExpandedLine line : Lines)
        FlowWorld::AddRef(exitProc, line, {TKindType::kfRead});
    return exitProc;
}

} // namespace

TEST(CodePaths, BodyShapes) {
    const TShape shapes[] = {
        {"straight code", [](FlowWorld& W) { return W.Sub("P", 10, 13); }, {"...."}},
        {"if without else",
         [](FlowWorld& W) {
             W.If(11, 12, 12, 12);
             return W.Sub("P", 10, 13);
         },
         {"....", "..x."}},
        {"if with else",
         [](FlowWorld& W) {
             W.If(11, 12, 12, 14, 14);
             return W.Sub("P", 10, 15);
         },
         {"....x.", "..x..."}},
        {"if with else on one line",
         [](FlowWorld& W) {
             W.If(11, 11, 11, 11, 11);
             return W.Sub("P", 10, 12);
         },
         {".m.", ".e."}},
        {"one-line if with else nested in another if",
         [](FlowWorld& W) {
             TIfStructure* outer = W.If(11, 12, 14, 14);
             W.If(13, 13, 13, 13, 13, outer);
             return W.Sub("P", 10, 15);
         },
         // The path that skips the main block takes the else part of the shared line, as on the top
         // level.
         {"...m..", "..xxx.", "...e.."}},
        // The path that skips a block beginning on the condition's line still evaluates the condition.
        {"if without else on one line",
         [](FlowWorld& W) {
             W.If(11, 11, 11, 11);
             return W.Sub("P", 10, 12);
         },
         {"...", ".c."}},
        {"if with else on the next line",
         [](FlowWorld& W) {
             W.If(11, 11, 11, 12, 12);
             return W.Sub("P", 10, 13);
         },
         {"..x.", ".c.."}},
        {"nested ifs",
         [](FlowWorld& W) {
             TIfStructure* outer = W.If(11, 12, 14, 14);
             W.If(12, 13, 13, 13, -1, outer);
             return W.Sub("P", 10, 15);
         },
         {"......", "..xxx.", "...x.."}},
        {"two ifs in a row",
         [](FlowWorld& W) {
             W.If(11, 12, 12, 12);
             W.If(13, 14, 14, 14);
             return W.Sub("P", 10, 15);
         },
         {"......", "..x...", "..x.x.", "....x."}},
        {"case with two labels",
         [](FlowWorld& W) {
             W.Case(11, {12, 13}, 14);
             return W.Sub("P", 10, 15);
         },
         {"...x..", "..x...", "..xx.."}},
        {"repeat, for and while",
         [](FlowWorld& W) {
             W.Loop<TRepeatStructure>(11, 12);
             W.Loop<TForStructure>(13, 14);
             W.Loop<TWhileStructure>(15, 16);
             return W.Sub("P", 10, 17);
         },
         {"........", "....x...", "....x.x.", "......x."}},
        {"try/except",
         [](FlowWorld& W) {
             W.Try(11, 13, -1, 14);
             return W.Sub("P", 10, 15);
         },
         {"......", "...xx."}},
        {"Exit inside try/finally, a later try/finally not reached",
         [](FlowWorld& W) {
             W.Try(11, -1, 13, 15);
             W.Try(16, -1, 18, 20);
             ExitWithCallsAt(W, {12});
             return W.Sub("P", 10, 21);
         },
         {"...fffxxxxxx E"}},
        {"Exit at the end of an if's main block",
         [](FlowWorld& W) {
             W.If(11, 12, 13, 13);
             ExitWithCallsAt(W, {13});
             return W.Sub("P", 10, 15);
         },
         {"....xx E", "..xx.."}},
        {"paths made equal by an Exit are one",
         [](FlowWorld& W) {
             W.If(12, 13, 13, 13);
             ExitWithCallsAt(W, {11});
             return W.Sub("P", 10, 14);
         },
         {"..xxx E"}},
    };
    for (const TShape& shape : shapes) {
        FlowWorld W;
        TAbsSubprog* sub = shape.Build(W);
        W.Loaded();
        TCodePathsHandler handler(nullptr, &W.Structures);
        EXPECT_EQ(FlowWorld::Masks(handler.Process(sub)), shape.Expected) << shape.Name;
    }
}

// The structures of a body are those that start in it, however the module's structures were recorded:
// in the order of their starts or not, around the body, and asked for body after body by one handler.
TEST(CodePaths, EachBodyHasItsOwnStructuresInAnyRecordedOrder) {
    for (const bool reversed : {false, true}) {
        FlowWorld W;
        const TExpandedLine starts[] = {11, 21, 31};
        for (int k = 0; k < 3; ++k) {
            const TExpandedLine at = starts[reversed ? 2 - k : k];
            W.If(at, at + 1, at + 1, at + 1);
            W.Loop<TWhileStructure>(at + 2, at + 3);
        }
        TAbsSubprog* before = W.Sub("Before", 1, 4);
        TAbsSubprog* middle = W.Sub("Middle", 20, 25);
        TAbsSubprog* first = W.Sub("First", 10, 15);
        TAbsSubprog* last = W.Sub("Last", 30, 35);
        TAbsSubprog* after = W.Sub("After", 40, 42);
        W.Loaded();
        TCodePathsHandler handler(nullptr, &W.Structures);
        const Masks body = {"......", "..x...", "..x.x.", "....x."};
        for (TAbsSubprog* sub : {middle, first, last})
            EXPECT_EQ(FlowWorld::Masks(handler.Process(sub)), body)
                << sub->Name() << " reversed " << reversed;
        EXPECT_EQ(FlowWorld::Masks(handler.Process(before)), Masks({"...."})) << reversed;
        EXPECT_EQ(FlowWorld::Masks(handler.Process(after)), Masks({"..."})) << reversed;
    }
}

TEST(CodePaths, IdsFollowTheEnumerationAndSurviveDuplicateRemoval) {
    FlowWorld W;
    W.If(12, 13, 13, 13);
    ExitWithCallsAt(W, {11});
    TAbsSubprog* sub = W.Sub("P", 10, 14);
    W.Loaded();
    TCodePathsHandler handler(nullptr, &W.Structures);
    const TCodePathList& paths = handler.Process(sub);
    ASSERT_EQ(paths.size(), 1u);
    EXPECT_EQ(paths[0]->ID(), 1); // the later of two equal paths stays
    EXPECT_EQ(FindCodePathByID(paths, 1), paths[0].get());
    EXPECT_EQ(FindCodePathByID(paths, 0), nullptr);
}

TEST(CodePaths, HaltRaiseAndRoutinesThatOnlyRaise) {
    FlowWorld W;
    // Halt at 11 in P; raise at 21 in Q; R's body (30..32) only raises, and Q... calls R at 23.
    auto* halt =
        W.Make<TPascalProcedure>("Halt", BuildLoc(kPredefinedModule, 0), TElementFlags::efSystem_Scope);
    IntrinsicRoutineVars[static_cast<std::size_t>(TIntrinsicRoutine::irHalt)] = halt;
    FlowWorld::AddRef(halt, 11, {TKindType::kfRead});
    TAbsSubprog* P = W.Sub("P", 10, 13);
    TAbsSubprog* Q = W.Sub("Q", 20, 22);
    W.Structures.Raises.AddLocation("EAbort", L(21));
    TAbsSubprog* R = W.Sub("R", 30, 32);
    W.Structures.Raises.AddLocation("EError", L(31));
    TAbsSubprog* S = W.Sub("S", 40, 43);
    S->AddCall(R);
    FlowWorld::AddRef(R, 41, {TKindType::kfRead});
    W.Loaded();
    TCodePathsHandler handler(nullptr, &W.Structures);
    EXPECT_EQ(FlowWorld::Masks(handler.Process(P)), Masks({"..xx H"}));
    EXPECT_EQ(FlowWorld::Masks(handler.Process(Q)), Masks({"..x R"}));
    EXPECT_EQ(FlowWorld::Masks(handler.Process(S)), Masks({"..xx R"}));
}

TEST(CodePaths, SevenIfsInARowStopAtTheLimit) {
    FlowWorld W;
    for (int i = 0; i < 7; ++i)
        W.If(11 + 2 * i, 12 + 2 * i, 12 + 2 * i, 12 + 2 * i);
    TAbsSubprog* sub = W.Sub("P", 10, 25);
    W.If(31, 32, 32, 32);
    TAbsSubprog* small = W.Sub("Q", 30, 33);
    W.Loaded();
    TCodePathsHandler handler(nullptr, &W.Structures);
    EXPECT_FALSE(handler.PathsCut(sub)) << "not built yet";
    const TCodePathList& paths = handler.Process(sub);
    EXPECT_EQ(paths.size(), TCodePathsHandler::kMaxEnumeratedPaths + 1);
    // The handler tells that paths were left out, so that no check concludes what holds on every path.
    EXPECT_TRUE(handler.PathsCut(sub));
    EXPECT_EQ(handler.Process(small).size(), 2u);
    EXPECT_FALSE(handler.PathsCut(small));
    std::set<std::string> distinct;
    for (const std::string& m : FlowWorld::Masks(paths))
        distinct.insert(m);
    EXPECT_EQ(distinct.size(), paths.size());
}

TEST(CodePaths, TryTwinsAndLongBodiesAreBounded) {
    FlowWorld W;
    // Seven ifs give 101 paths; every one of them reaches each of twenty try/except blocks.
    for (int i = 0; i < 7; ++i)
        W.If(11 + 2 * i, 12 + 2 * i, 12 + 2 * i, 12 + 2 * i);
    for (int i = 0; i < 20; ++i)
        W.Try(30 + 4 * i, 32 + 4 * i, -1, 33 + 4 * i);
    TAbsSubprog* sub = W.Sub("P", 10, 120);
    // A body of ten million lines: each mask is cut, and only a few paths fit the memory budget.
    W.If(1001, 1002, 1002, 1002);
    W.If(1003, 1004, 1004, 1004);
    TAbsSubprog* huge = W.Sub("Huge", 1000, 10'001'000);
    W.Loaded();
    TCodePathsHandler handler(nullptr, &W.Structures);
    EXPECT_EQ(handler.Process(sub).size(), TCodePathsHandler::kMaxPaths);
    EXPECT_TRUE(handler.PathsCut(sub));
    const TCodePathList& hugePaths = handler.Process(huge);
    ASSERT_FALSE(hugePaths.empty());
    EXPECT_EQ(hugePaths[0]->ValidLines.size(), TCodePathsHandler::kMaxLines);
    EXPECT_LE(hugePaths.size() * TCodePathsHandler::kMaxLines, TCodePathsHandler::kMaxMaskBytes);
}

TEST(CodePaths, BuiltOnceAndCached) {
    FlowWorld W;
    W.If(11, 12, 12, 12);
    TAbsSubprog* sub = W.Sub("P", 10, 13);
    TAbsSubprog* other = W.Sub("Q", 20, 21);
    TAbsSubprog* noBody = W.Declare<TPascalProcedure>("Fwd", 30);
    W.Loaded();
    TCodePathsHandler handler(nullptr, &W.Structures);
    EXPECT_EQ(handler.CachedPathsOf(sub), nullptr);
    const TCodePathList& first = handler.Process(sub);
    EXPECT_EQ(handler.CachedPathsOf(sub), &first);
    handler.Process(other);
    EXPECT_EQ(&handler.Process(sub), &first);
    EXPECT_EQ(first.size(), 2u);
    EXPECT_TRUE(handler.Process(noBody).empty());
    EXPECT_TRUE(handler.Process(nullptr).empty());
}

TEST(CodePaths, StructuresComeFromTheRunWithoutARecordOfTheirOwn) {
    FlowWorld W;
    W.If(11, 12, 12, 12);
    TAbsSubprog* sub = W.Sub("P", 10, 13);
    W.Loaded();
    TCodePathsHandler handler(nullptr);
    EXPECT_EQ(handler.Structures(), &W.Structures);
    EXPECT_EQ(handler.Process(sub).size(), 2u);
}

TEST(CodePaths, BrokenBodiesAndBlocksStayInBounds) {
    FlowWorld W;
    // An if whose blocks never closed, and one that starts before the body.
    TIfStructure* open = W.Structures.New<TIfStructure>(L(11), nullptr);
    open->MainBlock()->SetStartLoc(L(12));
    W.If(5, 6, 12, 12);
    TAbsSubprog* sub = W.Sub("P", 10, 13);
    // A body whose end lies before its begin keeps its first line.
    TAbsSubprog* backwards = W.Sub("B", 20, 15);
    W.Loaded();
    TCodePathsHandler handler(nullptr, &W.Structures);
    EXPECT_EQ(FlowWorld::Masks(handler.Process(sub)), Masks({"....", "...."}));
    EXPECT_EQ(FlowWorld::Masks(handler.Process(backwards)), Masks({"."}));
}

TEST(CodePaths, ReferencesOnAPath) {
    FlowWorld W;
    W.If(11, 11, 11, 11, 11); // a one-line if with else: the line holds both branches
    TAbsSubprog* sub = W.Sub("P", 10, 12);
    W.Loaded();
    TCodePathsHandler handler(nullptr, &W.Structures);
    const TCodePathList& paths = handler.Process(sub);
    ASSERT_EQ(paths.size(), 2u);
    TRefList src;
    auto add = [&](TExpandedLine line, TKindSet kinds, std::uint16_t index) {
        TRef r;
        r.Loc = L(line);
        r.Kind = kinds;
        r.IndexInList = index;
        src.Add(r);
    };
    add(9, {TKindType::kfRead}, 1); // before the body
    add(10, {TKindType::kfSet}, 2);
    add(11, {TKindType::kfSet, TKindType::kfInIfMain}, 3);
    add(11, {TKindType::kfRead, TKindType::kfInIfElse}, 4);
    add(12, {TKindType::kfRead}, 5);
    for (std::size_t p = 0; p < 2; ++p) {
        TRefList target;
        TRefListBitmap bitmap(8);
        EXPECT_TRUE(paths[p]->RefsUsed(src, target, sub, bitmap));
        std::vector<int> got;
        for (const TRef& r : target)
            got.push_back(r.IndexInList);
        EXPECT_EQ(got, p == 0 ? std::vector<int>({2, 3, 5}) : std::vector<int>({2, 4, 5}));
        EXPECT_EQ(bitmap.AsWord(0), p == 0 ? 0b101100 : 0b110100);
    }
}

// The classes of paths by the statuses of chosen lines are those of the status texts: equal texts share
// a number, and the numbers count up in the order of their first path. Lines outside a mask read
// vsUnknown, repeated lines and no lines at all are allowed.
TEST(CodePaths, PathClassesAreThoseOfTheStatusTexts) {
    TCodePathList paths;
    std::uint32_t seed = 12345;
    const auto random = [&](std::uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    for (std::uint16_t id = 0; id < 60; ++id) {
        // Mostly two statuses, so that many paths agree; one mask is shorter than the others.
        TValidLinesArray mask(id == 7 ? 3 : 12);
        for (TLineStatus& s : mask)
            s = static_cast<TLineStatus>(random(5) == 0 ? random(7) : 1 + random(2));
        paths.push_back(std::make_unique<TCodePath>(id, std::move(mask)));
    }
    const std::vector<std::vector<std::int64_t>> cases = {
        {},
        {0},
        {5},
        {2, 5, 9},
        {-1, 4, 20},
        {1, 1, 3},
        {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11},
        {4, 2},
        // More lines than one step of the numbering takes.
        {11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0, -3, 12, 40, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 6, 6},
        {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 5,
         1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 9}};
    // One object answers every case in turn, as the usage analysis asks it: nothing of a case may stay
    // in the storage kept for the next one.
    TPathClasses classes;
    for (const std::vector<std::int64_t>& lines : cases) {
        std::map<std::string, std::uint32_t> numbers;
        std::vector<std::uint32_t> expected;
        for (const auto& P : paths) {
            std::string text;
            for (const std::int64_t at : lines)
                text += static_cast<char>(at >= 0 && at < static_cast<std::int64_t>(P->ValidLines.size())
                                              ? P->ValidLines[static_cast<std::size_t>(at)]
                                              : TLineStatus::vsUnknown);
            expected.push_back(
                numbers.try_emplace(text, static_cast<std::uint32_t>(numbers.size())).first->second);
        }
        EXPECT_EQ(classes.AtLines(paths, lines), expected) << lines.size() << " lines";
        // A subset of the paths after all of them, and one path alone.
        TCodePathList few;
        for (std::size_t p = 0; p < paths.size(); p += 7)
            few.push_back(std::make_unique<TCodePath>(paths[p]->ID(), paths[p]->ValidLines));
        std::vector<std::uint32_t> fewExpected;
        std::map<std::uint32_t, std::uint32_t> renumbered;
        for (std::size_t p = 0; p < paths.size(); p += 7)
            fewExpected.push_back(
                renumbered.try_emplace(expected[p], static_cast<std::uint32_t>(renumbered.size()))
                    .first->second);
        EXPECT_EQ(classes.AtLines(few, lines), fewExpected) << lines.size() << " lines, every 7th path";
        few.resize(1);
        EXPECT_EQ(classes.AtLines(few, lines), std::vector<std::uint32_t>{0});
    }
    EXPECT_TRUE(classes.AtLines(TCodePathList(), std::vector<std::int64_t>{1}).empty());
}

} // namespace rux
