// The expression manager: recording, folding constant declarations while parsing goes on, the
// expression thread's marks, module ranges, structure lookup, progress captions, clearing and the
// handling of failures in the parallel pass.
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>

#include "engine/model/elements/element_debug_text.h"
#include "engine/model/expressions/expr_thread.h"
#include "engine/model/services/run_queries.h"
#include "foundation/crash_context.h"
#include "foundation/exceptions.h"
#include "tests/support/expr_world.h"

namespace rux::test {

using PKT = TPascalKindOfType;

namespace {

struct Manager : ::testing::Test {
    ExprWorld W;
    IExprManager M = TExprManager::Create();
    std::vector<std::string> Captions;

    Manager() {
        M->SetProgressSink([this](std::string_view c) { Captions.emplace_back(c); });
    }
    void EndRecording() {
        TExprThread thread(M);
        thread.SetAllAdded();
        thread.WaitFor();
    }
};

} // namespace

TEST_F(Manager, MakeExpressionMakesValueNodesTreesOrNothing) {
    EXPECT_EQ(M->MakeExpression(L(1), TExprType::exAssignment, -1, nullptr, true), nullptr);
    EXPECT_EQ(M->Count(), 0);

    M->AddString("-");
    M->AddString("5");
    TBaseExpression* minus5 = M->MakeExpression(L(1), TExprType::exAssignment, -1, nullptr, true);
    ASSERT_NE(minus5, nullptr);
    EXPECT_FALSE(minus5->IsTree());
    EXPECT_EQ(minus5->ValueAsInt64(), -5);
    EXPECT_TRUE(M->AddedStrings().empty());

    M->AddString("a");
    M->AddString("");
    M->AddOneCharStrings("<=");
    M->AddString("b");
    M->AddString(";");
    M->DeleteLastAdded();
    ASSERT_EQ(M->AddedStrings().size(), 4u);
    TBaseExpression* tree = M->MakeExpression(L(2), TExprType::exIfCondition, -1, nullptr, false);
    ASSERT_TRUE(IsTreeExpression(tree));
    EXPECT_EQ(static_cast<TExpression*>(tree)->RawTokensToString(), "etSymbol etLessOrEqual etSymbol");
    EXPECT_FALSE(tree->IsReported());
    EXPECT_EQ(M->Count(), 2);
    EXPECT_EQ(M->RawExpression(1), tree);
    EXPECT_EQ(M->RawExpression(2), nullptr);
    EXPECT_EQ(M->RawExpression(-1), nullptr);

    // Two texts that are no literal make a tree too.
    M->AddString("a");
    M->AddString("^");
    EXPECT_TRUE(M->MakeExpression(L(3), TExprType::exAssignment, -1, nullptr, true)->IsTree());
}

TEST_F(Manager, SetObjectBindsTheLastEntryOfTheName) {
    auto* a = W.Declare<TPascalVariable>("a", 1);
    for (const char* t : {"a", "+", "A"})
        M->AddString(t);
    M->SetObject(a);
    EXPECT_EQ(M->AddedStrings()[0].Obj, nullptr);
    EXPECT_EQ(M->AddedStrings()[2].Obj, a);
    M->SetObject(W.Declare<TPascalVariable>("zz", 1)); // no entry of that name
    // An entry added as naming no element is passed over, whatever its text.
    M->AddNamelessString("a");
    M->SetObject(a);
    EXPECT_EQ(M->AddedStrings()[3].Obj, nullptr);
    M->DeleteLastAdded();
    auto* e = static_cast<TExpression*>(M->MakeExpression(L(1), TExprType::exAssignment, -1, nullptr, true));
    EXPECT_EQ(e->RawObjectsToString(), "[nil,nil,a]");
}

TEST_F(Manager, ArgumentsInheritTheCalleeAndTheThreadMarksTheLastArgument) {
    auto* f = W.Declare<TPascalProcedure>("f", 1);
    auto* g = W.Declare<TPascalProcedure>("g", 1);
    W.Record(*M, "1", TExprType::exParam, L(1), {}, 0, f);
    W.Record(*M, "2", TExprType::exParam, L(1), {}, 1, nullptr);
    W.Record(*M, "3", TExprType::exParam, L(1), {}, 2, nullptr);
    W.Record(*M, "x", TExprType::exParam, L(2), {}, 0, g);
    W.Record(*M, "4", TExprType::exParam, L(3), {}, 0, f);
    EndRecording();
    EXPECT_EQ(M->RawExpression(2)->ObjBefore(), f);
    const bool expected[] = {false, false, true, true, true};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(M->RawExpression(i)->HighestParam(), expected[i]) << i;
}

TEST_F(Manager, ConstantDeclarationsFoldOneRecordBehindAndTheRestAtTheEnd) {
    auto* a = W.Declare<TPascalConstant>("A", 1);
    auto* b = W.Declare<TPascalConstant>("B", 2);
    TBaseExpression* ea = W.Record(*M, "2 + 3", TExprType::exConstDeclaration, L(1));
    a->Expressions().push_back(ea);
    EXPECT_FALSE(ea->IsFinished()); // the parser may still bind into it
    TBaseExpression* eb = W.Record(*M, "A * 2", TExprType::exConstDeclaration, L(2), {{"A", a}});
    b->Expressions().push_back(eb);
    EXPECT_TRUE(ea->IsFinished());
    EXPECT_EQ(ValueString(*ea), "Int64:5");
    EXPECT_FALSE(eb->IsFinished());
    TBaseExpression* ec = W.Record(*M, "B + A", TExprType::exConstDeclaration, L(3), {{"A", a}, {"B", b}});
    EXPECT_EQ(ValueString(*eb), "Int64:10");
    EndRecording();
    EXPECT_TRUE(ec->IsFinished());
    EXPECT_EQ(ValueString(*ec), "Int64:15");
}

TEST_F(Manager, LateBindingReachesTheNewestExpressionBeforeItIsFolded) {
    auto* a = W.Declare<TPascalConstant>("A", 1);
    a->Expressions().push_back(W.Record(*M, "7", TExprType::exConstDeclaration, L(1)));
    auto* e = static_cast<TExpression*>(W.Record(*M, "A + 1", TExprType::exConstDeclaration, L(2)));
    e->LateSetObject(a);
    EndRecording();
    EXPECT_EQ(ValueString(*e), "Int64:8");
}

TEST_F(Manager, LateBindingThroughTheManagerSeesNamesDeclaredMeanwhile) {
    auto* e = static_cast<TExpression*>(W.Record(*M, "Later + Sooner", TExprType::exAssignment, L(2)));
    auto* sooner = W.Declare<TPascalVariable>("sooner", 1);
    // "Later" is no name yet: the manager remembers that only until the name table grows.
    e->LateSetObject(sooner, M.get());
    EXPECT_EQ(e->RawObjectsToString(), "[nil,nil,sooner]");
    auto* later = W.Declare<TPascalVariable>("LATER", 1);
    e->LateSetObject(later, M.get());
    EXPECT_EQ(e->RawObjectsToString(), "[LATER,nil,sooner]");
    // A name once found is found again, also for another expression.
    auto* f = static_cast<TExpression*>(W.Record(*M, "later * 2", TExprType::exAssignment, L(3)));
    f->LateSetObject(later, M.get());
    EXPECT_EQ(f->RawObjectsToString(), "[LATER,nil,nil]");
    EndRecording();
}

TEST_F(Manager, ModuleRangesAndStructureLookup) {
    W.XRun.ImplementationLines = {{2, 50}, {3, 50}, {5, 50}};
    TCodeStructures structures;
    auto* s2 = structures.New<TIfStructure>(L(60, 2), nullptr);
    auto* s4 = structures.New<TIfStructure>(L(60, 4), nullptr);
    auto* s9 = structures.New<TIfStructure>(L(60, 9), nullptr);
    W.Record(*M, "a + 1", TExprType::exAssignment, L(10, 2));
    W.Record(*M, "a + 2", TExprType::exAssignment, L(10, 3));
    W.Record(*M, "a > 3", TExprType::exIfCondition, L(60, 2))->SetStructure(s2);
    W.Record(*M, "a + 4", TExprType::exAssignment, L(11, 2));
    W.Record(*M, "a + 5", TExprType::exAssignment, L(20, 5));
    W.Record(*M, "a + 6", TExprType::exAssignment, UndefinedLoc);
    EXPECT_EQ(M->GetExpressionForStructure(s2), nullptr); // before the ranges
    M->ProcessAll(2);
    // Interface parts first (modules 2, 3, 5), then the other parts (module 2): each position once.
    const std::vector<std::vector<std::int32_t>> expected{{0, 3}, {1}, {4}, {2}};
    EXPECT_EQ(M->ModuleRanges(), expected);
    EXPECT_EQ(M->NumInterfaceRanges(), 3);
    EXPECT_EQ(M->GetExpressionForStructure(s2), M->RawExpression(2));
    EXPECT_EQ(M->GetExpressionForStructure(s4), nullptr);
    EXPECT_EQ(M->GetExpressionForStructure(s9), nullptr);
    EXPECT_EQ(M->GetExpressionForStructure(nullptr), nullptr);
    std::vector<TBaseExpression*> between;
    M->GetRawExpressionsByLoc(L(10, 2), L(60, 2), between);
    EXPECT_EQ(between,
              (std::vector<TBaseExpression*>{M->RawExpression(0), M->RawExpression(2), M->RawExpression(3)}));
}

// The lookup answers what a walk over the implementation positions of the structure's module meets
// first: not an earlier expression of the interface part, but one of another module recorded in between.
TEST_F(Manager, StructureLookupWalksTheImplementationPositionsOfItsModule) {
    W.XRun.ImplementationLines = {{2, 50}, {3, 50}};
    TCodeStructures structures;
    auto* s2 = structures.New<TIfStructure>(L(60, 2), nullptr);
    auto* s3 = structures.New<TIfStructure>(L(70, 3), nullptr);
    W.Record(*M, "a > 0", TExprType::exIfCondition, L(10, 2))->SetStructure(s2);
    W.Record(*M, "a > 1", TExprType::exIfCondition, L(60, 2));
    W.Record(*M, "a > 2", TExprType::exIfCondition, L(60, 3))->SetStructure(s2);
    W.Record(*M, "a > 3", TExprType::exIfCondition, L(61, 2))->SetStructure(s2);
    W.Record(*M, "a > 4", TExprType::exIfCondition, L(70, 3))->SetStructure(s3);
    W.Record(*M, "a > 5", TExprType::exIfCondition, L(71, 3))->SetStructure(s3);
    M->ProcessAll(1);
    EXPECT_EQ(M->GetExpressionForStructure(s2), M->RawExpression(2));
    EXPECT_EQ(M->GetExpressionForStructure(s3), M->RawExpression(4));
}

TEST_F(Manager, NoExpressionsNoRanges) {
    M->ProcessAll(4);
    EXPECT_TRUE(M->ModuleRanges().empty());
    EXPECT_TRUE(Captions.empty());
}

TEST_F(Manager, ProgressCaptionsEveryHundredthPart) {
    for (int i = 0; i < 250; ++i)
        W.Record(*M, "a + 1", TExprType::exAssignment, L(i));
    M->ProcessAll(3);
    ASSERT_EQ(Captions.size(), 125u);
    EXPECT_EQ(Captions.front(), "Processing expression 2/250");
    EXPECT_EQ(Captions.back(), "Processing expression 250/250");

    IExprManager few = TExprManager::Create();
    std::vector<std::string> none;
    few->SetProgressSink([&none](std::string_view c) { none.emplace_back(c); });
    for (int i = 0; i < 99; ++i)
        W.Record(*few, "a + 1", TExprType::exAssignment, L(i));
    few->ProcessAll(1);
    EXPECT_TRUE(none.empty());

    TExprSelectedReports redu20;
    redu20.Include(TExprReport::rsREDU20);
    few->SetSelectedReports(redu20);
    few->ProcessAll(1);
    EXPECT_EQ(none, (std::vector<std::string>{"Analyzing expressions"}));
}

TEST_F(Manager, ClearKeepsRemovedExpressionsAliveForTheirHolders) {
    TBaseExpression* e = W.Record(*M, "a + 1", TExprType::exAssignment, L(4));
    M->CommentsBag().AddTheComment(
        std::make_unique<TExprComment>(TExprComment{L(4), "x", "", TExprCommentType::ctConstant}));
    M->Clear();
    EXPECT_EQ(M->Count(), 0);
    EXPECT_EQ(M->NumCommentsByType(TExprCommentType::ctConstant), 0);
    EXPECT_EQ(e->Loc(), L(4)); // still a valid object
    TBaseExpression* again = W.Record(*M, "b + 2", TExprType::exAssignment, L(5));
    EXPECT_EQ(M->RawExpression(0), again);
}

namespace {

// Flow answers that call OnAsked when asked about the watched element (to fail, as a broken model might,
// or to note what the pass has made of its state).
struct WatchingFlow : ExprFlow {
    const TAbsElement* Watched = nullptr;
    std::function<void()> OnAsked;
    bool UsedInSub(TFlowPaths* paths, const TAbsElement* obj, const TAbsElement* sub, bool includeEmpty,
                   std::vector<IRefList>& lists) const override {
        if (obj == Watched) OnAsked();
        return ExprFlow::UsedInSub(paths, obj, sub, includeEmpty, lists);
    }
};

// A local integer variable of a procedure over lines 1 to 99, watched by Flow, with WARN60 and Reports
// selected, so that the pass asks the flow about it.
TPascalVariable* WatchedLocal(ExprWorld& W, TExprManager& M, WatchingFlow& Flow, const char* Name,
                              std::initializer_list<TExprReport> Reports) {
    auto* sub = W.Declare<TPascalProcedure>("P", 1);
    Flow.Subs.push_back({L(1), L(99), sub});
    auto* v = W.Declare<TPascalVariable>(Name, 1, TElementFlags::efLocal_Scope);
    v->SetPasTypeKind(PKT::ktInt32);
    Flow.Watched = v;
    TExprSelectedReports reports;
    reports.Include(TExprReport::rsWARN60);
    for (const TExprReport r : Reports)
        reports.Include(r);
    M.SetSelectedReports(reports);
    return v;
}

} // namespace

TEST_F(Manager, AFailingExpressionIsDroppedAndThePassGoesOn) {
    WatchingFlow flow;
    flow.OnAsked = [] { throw std::runtime_error("broken flow"); };
    TScopedService<TFlowQueries> scoped(FlowQueriesSlot(), flow);
    TPascalVariable* broken = WatchedLocal(W, *M, flow, "broken", {TExprReport::rsREDU19});
    TBaseExpression* failing =
        W.Record(*M, "( broken > 0 )", TExprType::exIfCondition, L(10), {{"broken", broken}});
    W.Record(*M, "( 1 > 0 )", TExprType::exIfCondition, L(11));
    M->ProcessAll(1);
    EXPECT_EQ(M->NumCommentsByType(TExprCommentType::ctRedundantParens), 2); // filed before the failure stays
    EXPECT_EQ(M->NumCommentsByTypeAndLoc(TExprCommentType::ctConstant, L(11), L(11)), 1);
    EXPECT_EQ(M->NumCommentsByTypeAndLoc(TExprCommentType::ctConstant, L(10), L(10)), 0);
    EXPECT_TRUE(failing->HasResult());
}

// The crash context names the expression under analysis: its code at once, its tokens and location when a
// failure needs them, and the last expression of a range in full once the range is done.
TEST_F(Manager, TheCrashContextNamesTheExpressionUnderAnalysis) {
    WatchingFlow flow;
    std::vector<std::string> pending, described;
    flow.OnAsked = [&] {
        pending.emplace_back(ThreadErrorContext());
        MaterializeElementCrashContext();
        described.emplace_back(ThreadErrorContext());
    };
    TScopedService<TFlowQueries> scoped(FlowQueriesSlot(), flow);
    TPascalVariable* watched = WatchedLocal(W, *M, flow, "watched", {});
    W.Record(*M, "watched > 0", TExprType::exIfCondition, L(10), {{"watched", watched}});
    W.Record(*M, "1 + 2 > 0", TExprType::exIfCondition, L(11));
    SetThreadErrorContext("before");
    M->ProcessAll(1);
    // The context is that of the last node analysed: a parent's checks run after its children's.
    ASSERT_FALSE(pending.empty());
    EXPECT_EQ(pending.front(), "Expr:");
    EXPECT_EQ(described.front(), "Expr: etVar " + RunQueries().LocToText(L(10)));
    EXPECT_EQ(ThreadErrorContext(),
              "Expr: etConstInteger etPlus etConstInteger " + RunQueries().LocToText(L(11)));

    // A range without an expression to analyse leaves a subject stored before it (which may be gone by
    // then) as it is: it is not described.
    IExprManager values = TExprManager::Create();
    W.Record(*values, "7", TExprType::exAssignment, L(12));
    static int describedKept = 0;
    int subject = 0;
    SetThreadErrorSubject("Kept", &subject, [](const void*, std::string&) { ++describedKept; });
    values->ProcessAll(1);
    EXPECT_EQ(describedKept, 0);
    EXPECT_EQ(ThreadErrorContext(), "Kept");
    EXPECT_EQ(TakeThreadErrorSubject().Subject, &subject);
    SetThreadErrorContext("");
}

TEST_F(Manager, CancellationFromAProgressCaptionEndsThePass) {
    for (int i = 0; i < 300; ++i)
        W.Record(*M, "a + 1", TExprType::exAssignment, L(i % 40, 2 + i % 7));
    M->SetProgressSink([](std::string_view) { throw ECancelled(); });
    EXPECT_THROW(M->ProcessAll(1), ECancelled);
}

} // namespace rux::test

namespace rux::test {

TEST(ExprThreadForRun, UsesTheManagerOfTheAnalysisGlobals) {
    {
        ExprWorld w;
        const IExprManager& m = AnalysisGlobals()->ExprManager();
        ASSERT_NE(m, nullptr);
        TExprThread thread;
        w.Record(*m, "1 + 2", TExprType::exConstDeclaration, L(1));
        thread.SetAllAdded();
        thread.WaitFor();
        EXPECT_EQ(ValueString(*m->RawExpression(0)), "Int64:3");
    }
    EXPECT_THROW(TExprThread(), EInternalError);
}

} // namespace rux::test
