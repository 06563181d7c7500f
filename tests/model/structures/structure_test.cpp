/*
 * Tests single structures and their blocks without a container: how they are numbered and nested,
 * how their bounds get set, and what they answer about locations, results and loops. The order of
 * calls follows a statement being read: construct it with its start and parent, set the main
 * block's start, create the else block, then set the stop. Each step can fill in or correct bounds
 * left by the one before, so most expected values depend on that order. Queries about variables
 * and loop conditions draw on references and expressions supplied by fakes.
 */
#include "engine/model/structures/structure.h"

#include <gtest/gtest.h>

#include "engine/model/structures/case_structure.h"
#include "tests/model/model_fakes.h"

namespace rux {

using test::FakeClass;
using test::FakeElement;
using test::FakeExpression;
using test::FakeModel;
using test::Refs;

namespace {
TLoc L(int line) {
    return BuildLoc(2, line);
}
} // namespace

// Blocks take their numbers from one running counter, and a structure has no number of its own but
// reports that of its main block. Constructing a structure therefore uses up block numbers too.
TEST(Structure, BlockNumbersGrowAndIdentifyStructures) {
    TBlock a;
    TBlock b;
    EXPECT_GT(a.ID(), 0u);
    EXPECT_EQ(b.ID(), a.ID() + 1);
    TIfStructure s(L(1), nullptr);
    EXPECT_EQ(s.ID(), s.MainBlock()->ID());
    EXPECT_GT(s.ID(), b.ID());
    EXPECT_TRUE(a.StartLoc().IsUndefined());
    EXPECT_TRUE(s.MainBlock()->StartLoc().IsUndefined());
}

TEST(Structure, NestingLevelsAndParentBlocks) {
    TIfStructure top(L(10), nullptr);
    EXPECT_EQ(top.Level(), 0);
    EXPECT_TRUE(top.IsTopStructure());
    EXPECT_EQ(top.ParentBlock(), nullptr);
    // A child's parent block is whichever block of the parent is current at construction: the main
    // block here, and the else block for the for loop created after CreateElseBlock. A child must
    // thus be constructed at the right moment.
    TWhileStructure inMain(L(11), &top);
    EXPECT_EQ(inMain.Level(), 1);
    EXPECT_EQ(inMain.ParentStructure(), &top);
    EXPECT_EQ(inMain.ParentBlock(), top.MainBlock());
    EXPECT_FALSE(inMain.IsTopStructure());
    top.CreateElseBlock(L(12), TTokenLineStatus::tsAlone);
    TForStructure inElse(L(13), &top);
    EXPECT_EQ(inElse.ParentBlock(), top.ElseBlock());
    // Both branches are siblings: the else block hangs under the same outer block as the main
    // block, not under the main block.
    EXPECT_EQ(top.ElseBlock()->ParentBlock(), top.MainBlock()->ParentBlock());
    EXPECT_TRUE(top.ElseBlock()->IsElse());
    EXPECT_EQ(inElse.MainBlock()->Structure(), &inElse);

    // Two children already name top as their parent, yet it has none itself: the constructor sets
    // only the upward link, and AddChildStructure adds the downward one.
    EXPECT_FALSE(top.HasChildren());
    top.MainBlock()->AddChildStructure(&inMain); // what the parser's structure stack does
    EXPECT_TRUE(top.HasChildren());
    EXPECT_FALSE(top.IsLeafStructure());
    EXPECT_TRUE(inMain.IsLeafStructure());
}

TEST(Structure, ExactClassTests) {
    TIfStructure ifS(L(1), nullptr);
    TForStructure forS(L(1), nullptr);
    TWhileStructure whileS(L(1), nullptr);
    TRepeatStructure repeatS(L(1), nullptr);
    TTryStructure tryS(L(1), nullptr);
    TCaseStructure caseS(L(1), nullptr);
    // TCaseLabel derives from TIfStructure, so a dynamic_cast would accept it as an if; the tests
    // below need the exact class.
    TCaseLabel* label = caseS.AddLabel(L(2));
    EXPECT_TRUE(ifS.IsIfStructure());
    EXPECT_FALSE(label->IsIfStructure()); // a descendant of TIfStructure
    EXPECT_TRUE(label->IsCaseLabel());
    EXPECT_TRUE(caseS.IsCaseStructure());
    EXPECT_TRUE(forS.IsForStructure());
    EXPECT_FALSE(forS.IsWhileStructure());
    EXPECT_TRUE(whileS.IsWhileStructure());
    EXPECT_TRUE(repeatS.IsRepeatStructure());
    EXPECT_FALSE(tryS.IsIfStructure());
    EXPECT_EQ(tryS.ClassName(), "TTryStructure");
    EXPECT_EQ(label->ClassName(), "TCaseLabel");
}

// Where the else keyword stands on its line decides where the then branch ends and the else branch
// starts.
TEST(Structure, CreateElseBlockTable) {
    // Lines are plain numbers here and become locations in module 2 inside the loop.
    struct Case {
        TTokenLineStatus status;
        int mainStart;
        int mainStopBefore; // -1: not yet set
        int elseLine;
        int wantMainStop;
        int wantElseStart; // -1: undefined
    };
    using enum TTokenLineStatus;
    const Case cases[] = {
        {tsAlone, 11, -1, 20, 19, 21}, {tsAlone, 21, -1, 20, 21, 21}, // raised to the main block's start
        {tsFirst, 11, -1, 20, 19, 20}, {tsLast, 11, -1, 20, 20, 21},  {tsMiddle, 11, -1, 20, 20, 20},
        {tsNone, 11, -1, 20, 11, -1}, // an end before the start is raised to it  {tsAlone, 11, 15, 20, 15,
                                      // 21}, // an end already set stays
    };
    for (const Case& c : cases) {
        TIfStructure s(L(10), nullptr);
        s.MainBlock()->SetStartLoc(L(c.mainStart));
        if (c.mainStopBefore >= 0) s.MainBlock()->SetStopLoc(L(c.mainStopBefore));
        s.CreateElseBlock(L(c.elseLine), c.status);
        // A scoped enum cannot be streamed directly, so its number is used to tell the rows apart
        // in messages.
        const auto tag = static_cast<int>(c.status);
        // ASSERT rather than EXPECT, because the checks below dereference the else block.
        ASSERT_TRUE(s.HasElseBlock()) << tag;
        if (c.wantMainStop < 0)
            EXPECT_TRUE(s.MainBlock()->StopLoc().IsUndefined()) << tag;
        else
            EXPECT_EQ(s.MainBlock()->StopLoc(), L(c.wantMainStop)) << tag;
        if (c.wantElseStart < 0)
            EXPECT_TRUE(s.ElseBlock()->StartLoc().IsUndefined()) << tag;
        else
            EXPECT_EQ(s.ElseBlock()->StartLoc(), L(c.wantElseStart)) << tag;
    }
}

TEST(Structure, SecondElseKeepsTheFirstBlock) {
    TIfStructure s(L(10), nullptr);
    s.MainBlock()->SetStartLoc(L(11));
    s.CreateElseBlock(L(12), TTokenLineStatus::tsAlone);
    TStrucBlock* first = s.ElseBlock();
    // This child is created between the two calls and keeps a pointer to the first else block, so
    // replacing that block on the second call would cut the child off from its parent.
    TIfStructure child(L(13), &s);
    s.CreateElseBlock(L(14), TTokenLineStatus::tsAlone);
    EXPECT_EQ(s.ElseBlock(), first);
    EXPECT_EQ(child.ParentBlock(), first);
}

TEST(Structure, ClosingBoundsTheBlocks) {
    TIfStructure s(L(10), nullptr);
    s.MainBlock()->SetStartLoc(L(11));
    s.CreateElseBlock(L(13), TTokenLineStatus::tsAlone);
    s.SetStopLoc(L(16));
    EXPECT_EQ(s.StopLoc(), L(16));
    EXPECT_EQ(s.MainBlock()->StopLoc(), L(12)); // already ended at the else
    EXPECT_EQ(s.ElseBlock()->StartLoc(), L(14));
    EXPECT_EQ(s.ElseBlock()->StopLoc(), L(16));

    TWhileStructure w(L(20), nullptr);
    w.SetStopLoc(L(22)); // main block without bounds: closed by the structure's end
    EXPECT_EQ(w.MainBlock()->StopLoc(), L(22));
    TIfStructure oneLine(L(30), nullptr);
    oneLine.MainBlock()->SetStartLoc(L(31));
    oneLine.SetStopLoc(L(30)); // ends before the recorded start: the start moves up
    EXPECT_EQ(oneLine.MainBlock()->StartLoc(), L(30));
}

TEST(Structure, BranchQueries) {
    TIfStructure s(L(10), nullptr);
    s.MainBlock()->SetStartLoc(L(11));
    s.CreateElseBlock(L(13), TTokenLineStatus::tsAlone);
    s.SetStopLoc(L(15));
    EXPECT_TRUE(s.LocInStructure(L(10)));
    EXPECT_TRUE(s.LocInStructure(L(15)));
    EXPECT_FALSE(s.LocInStructure(L(16)));
    EXPECT_TRUE(s.LocInMainBlock(L(12)));
    EXPECT_FALSE(s.LocInMainBlock(L(14)));
    // The first argument must lie in the main block and the second in the else block, so the
    // swapped call fails.
    EXPECT_TRUE(s.LocsInMainAndElse(L(11), L(15)));
    EXPECT_FALSE(s.LocsInMainAndElse(L(15), L(11)));
    EXPECT_TRUE(s.LocsInSameBlock(L(11), L(12)));
    EXPECT_TRUE(s.LocsInSameBlock(L(14), L(15)));
    EXPECT_FALSE(s.LocsInSameBlock(L(12), L(14)));
    // An if with an else takes one branch or the other whatever its condition gives, whereas a
    // loop body may be skipped.
    EXPECT_TRUE(s.CoversAllValues());
    EXPECT_EQ(s.CurrentBlock(), s.ElseBlock());

    TWhileStructure loop(L(20), nullptr);
    loop.MainBlock()->SetStartLoc(L(21));
    loop.MainBlock()->SetStopLoc(L(21));
    loop.SetStopLoc(L(23));
    EXPECT_TRUE(loop.LocInMainBlock(L(23))); // a loop's body reaches to its end
    EXPECT_FALSE(loop.CoversAllValues());
    EXPECT_FALSE(loop.LocsInMainAndElse(L(21), L(22)));
}

TEST(Structure, ResultModeTable) {
    using enum TResultMode;
    struct Case {
        bool withElse;
        TResultMode main, other, want;
    };
    // Without an else the main result stands alone and the other value is ignored. With an else
    // the result is rmSet only if both branches are rmSet; an unknown branch combined with a set
    // one gives rmNotSet, not rmUnknown.
    const Case cases[] = {
        {false, rmSet, rmUnknown, rmSet},  {false, rmUnknown, rmSet, rmUnknown}, {true, rmSet, rmSet, rmSet},
        {true, rmSet, rmNotSet, rmNotSet}, {true, rmUnknown, rmSet, rmNotSet},
    };
    for (const Case& c : cases) {
        TIfStructure s(L(1), nullptr);
        if (c.withElse) s.CreateElseBlock(L(2), TTokenLineStatus::tsMiddle);
        s.SetResultMain(c.main);
        s.SetResultElse(c.other);
        EXPECT_EQ(s.ResultMode(), c.want);
    }
}

TEST(Structure, TryParts) {
    TTryStructure t(L(30), nullptr);
    t.SetStopLoc(L(36));
    EXPECT_EQ(t.ExceptLine(), -1);
    // Without an except part the line is -1 but the module is still the try's, so this location
    // must not be mistaken for a real position.
    EXPECT_EQ(t.ExceptLoc().GetLine(), -1);
    EXPECT_EQ(t.ExceptLoc().GetModule(), 2);
    // Lines from just before the try to just after it are checked, because comparing with -1 alone
    // would put every line up to the stop in the except branch.
    for (int line = 29; line <= 37; ++line)
        EXPECT_FALSE(t.LocInExceptBranch(L(line))) << line;
    t.SetExceptLine(33);
    EXPECT_EQ(t.ExceptLoc(), L(33));
    EXPECT_FALSE(t.LocInExceptBranch(L(32)));
    EXPECT_TRUE(t.LocInExceptBranch(L(33)));
    EXPECT_TRUE(t.LocInExceptBranch(L(36)));
    EXPECT_FALSE(t.LocInFinallyBranch(L(34)));
    t.HandledExceptions().push_back("EConvertError");
    t.HandledExceptionsLoc().AddLocation(L(34));
    EXPECT_EQ(t.HandledExceptionsLoc().Count(), 1);
}

TEST(Structure, ObjSetInEveryBranch) {
    FakeModel model;
    FakeElement thenOnly{.Class = FakeClass::Variable, .Name = "A", .Refs = Refs("S@11")};
    FakeElement both{.Class = FakeClass::Variable, .Name = "B", .Refs = Refs("S@11 S@14")};
    TIfStructure s(L(10), nullptr);
    s.MainBlock()->SetStartLoc(L(11));
    // B is already set in the then branch, but without an else there is a path that skips it, so
    // the answer is false.
    EXPECT_FALSE(s.ObjSetInEveryBranch(both.Ptr())); // no else branch
    s.CreateElseBlock(L(13), TTokenLineStatus::tsAlone);
    s.SetStopLoc(L(15));
    EXPECT_FALSE(s.ObjSetInEveryBranch(thenOnly.Ptr()));
    EXPECT_TRUE(s.ObjSetInEveryBranch(both.Ptr()));
    TWhileStructure w(L(10), nullptr);
    w.SetStopLoc(L(15));
    // For a structure that is not an if, an assignment in the body is enough, even though a while
    // may run zero times.
    EXPECT_TRUE(w.ObjSetInEveryBranch(thenOnly.Ptr()));
}

TEST(Structure, ForLoopVariableQueries) {
    FakeModel model;
    FakeExpression evaluated{.HasResult = true};
    FakeElement i{
        .Class = FakeClass::Variable, .Name = "I", .Refs = Refs("ForInit1+S@10 ForInit2@10 R@12 R@20")};
    TForStructure f(L(10), nullptr);
    f.MainBlock()->SetStartLoc(L(11));
    f.SetStopLoc(L(13));
    EXPECT_EQ(f.LocForInit(), UndefinedLoc); // no loop variable
    EXPECT_FALSE(f.LoopVariableUsed());
    f.SetLoopVariable(i.Ptr());
    EXPECT_EQ(f.LocForInit(), L(10));
    EXPECT_TRUE(f.LoopVariableUsed());
    EXPECT_FALSE(f.LoopsAtLeastOnce());
    // This is a copy of the first reference, so giving it an expression leaves the list untouched
    // until SetLocation writes it back at position 0.
    TRef init = (*i.Refs)[0];
    init.SetExpression1(evaluated.Ptr());
    i.Refs->SetLocation(0, init);
    EXPECT_TRUE(f.LoopsAtLeastOnce());
}

TEST(Structure, WhileLoopsAtLeastOnce) {
    FakeModel model;
    FakeExpression alwaysTrue{.TrueBoolean = true};
    FakeExpression unknown{};
    TWhileStructure a(L(1), nullptr), b(L(5), nullptr), c(L(9), nullptr);
    // Expressions are looked up by the structure's address, so the loops must exist before the map
    // is filled and must not move afterwards.
    model.Expressions.ForStructure[&a] = &alwaysTrue;
    model.Expressions.ForStructure[&b] = &unknown;
    EXPECT_TRUE(a.LoopsAtLeastOnce());
    EXPECT_FALSE(b.LoopsAtLeastOnce());
    EXPECT_FALSE(c.LoopsAtLeastOnce()); // no expression kept
}

TEST(Structure, DebugText) {
    FakeModel model;
    TIfStructure outer(L(9), nullptr);
    TIfStructure s(L(10), &outer);
    s.MainBlock()->SetStartLoc(L(11));
    s.CreateElseBlock(L(12), TTokenLineStatus::tsAlone);
    s.SetStopLoc(L(13));
    s.SetResultMain(TResultMode::rmSet);
    std::vector<std::string> lines;
    // The second argument is the indentation in spaces; nested parts go two deeper. Lines are
    // shown one higher than stored, so the start at 10 prints as 11 and the else block's start at
    // 13 as 14.
    s.DebugDisplay(lines, 2);
    // The numbers depend on how many blocks were created earlier in the process, so the expected
    // text takes them from the objects instead of fixing them.
    const std::string id = std::to_string(s.ID());
    const std::vector<std::string> want = {
        "  TIfStructure @" + id + " M2.pas(11)",
        "  Level: 1",
        "  Start: M2.pas(11)",
        "  Stop: M2.pas(14)",
        "  MainBlock:",
        "    ID=" + id,
        "    Start: M2.pas(12)",
        "    Stop: M2.pas(12)",
        "    ParentBlock:",
        "      ID=" + std::to_string(outer.ID()),
        "  ResultMain=Set",
        "  ElseBlock:",
        "    ID=" + std::to_string(s.ElseBlock()->ID()),
        "    Start: M2.pas(14)",
        "    Stop: M2.pas(14)",
        "    ParentBlock:",
        "      ID=" + std::to_string(outer.ID()),
        "  CoversAllValues: 1",
    };
    EXPECT_EQ(lines, want);
}

} // namespace rux
