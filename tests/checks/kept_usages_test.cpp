#include "engine/checks/kept_usages.h"

#include <gtest/gtest.h>

#include "engine/checks/code_paths_handler.h"
#include "engine/checks/flow_analysis.h"
#include "engine/model/expressions/expression.h"
#include "engine/model/expressions/value_expressions.h"
#include "tests/support/flow_world.h"

namespace rux {

using test::FlowWorld;
using test::L;
using enum TKindType;

namespace {

// The lines of each list's references, one text per list.
std::vector<std::string> LinesOf(const std::vector<IRefList>& Lists) {
    std::vector<std::string> out;
    for (const IRefList& l : Lists) {
        std::string s;
        for (const TRef& r : *l)
            s += std::to_string(r.Loc.GetLine()) + ' ';
        out.push_back(s);
    }
    return out;
}

} // namespace

// x := 1 + 0 at line 11, "if x = 1" at line 12 with a main branch at 13 and an else branch at 15, x read
// at 15. Before the assignment is evaluated the condition cannot be folded (two paths); once the pass has
// evaluated it, the else branch cannot run. A kept answer must follow, and must otherwise be handed out
// again with the flags it was made with.
TEST(KeptUsages, AKeptAnswerFollowsTheValuesThePassSets) {
    FlowWorld W;
    TAbsSubprog* P = W.Sub("P", 10, 16);
    TPascalVariable* x = W.Local("x", P);
    W.If(12, 13, 13, 15, 14);
    auto* assigned = static_cast<TExpression*>(W.Keep(W.Root("1 + 0", TExprType::exAssignment, {}, L(11))));
    FlowWorld::AddRef(x, 11, {kfSet}).SetExpression1(assigned);
    FlowWorld::AddRef(x, 12, {kfRead, kfInIfCondition})
        .SetExpression1(W.Keep(W.Root("x = 1", TExprType::exIfCondition, {{"x", x}}, L(12))));
    FlowWorld::AddRef(x, 15, {kfRead});
    W.WithCode(P);
    W.Loaded();
    const TFlowQueries& flow = FlowAnalysis();
    const std::unique_ptr<TFlowPaths> paths = flow.NewFlowPaths();

    ASSERT_EQ(assigned->ValueType(), TExprValueType::vtUnknown);
    std::vector<IRefList> first;
    flow.KeptUsedInSub(paths.get(), x, P, first);
    ASSERT_EQ(LinesOf(first), (std::vector<std::string>{"11 12 ", "11 12 15 "}));

    // Asked again with nothing changed: the kept lists, their flags as made.
    for (const IRefList& l : first)
        l->SetHandled(true);
    std::vector<IRefList> again;
    flow.KeptUsedInSub(paths.get(), x, P, again);
    ASSERT_EQ(again.size(), first.size());
    for (std::size_t i = 0; i < again.size(); ++i) {
        EXPECT_EQ(again[i], first[i]);
        EXPECT_FALSE(again[i]->GetHandled());
    }

    // The pass evaluates the assignment: the answer is the one a new analysis gives.
    assigned->ProcessConst(0, TCommentsBag());
    ASSERT_EQ(assigned->ValueType(), TExprValueType::vtInt64);
    std::vector<IRefList> fresh;
    flow.UsedInSub(paths.get(), x, P, false, fresh);
    ASSERT_EQ(LinesOf(fresh), (std::vector<std::string>{"11 12 "}));
    std::vector<IRefList> kept;
    flow.KeptUsedInSub(paths.get(), x, P, kept);
    EXPECT_EQ(LinesOf(kept), LinesOf(fresh));

    // Without handler the question is answered anew.
    std::vector<IRefList> own;
    flow.KeptUsedInSub(nullptr, x, P, own);
    EXPECT_EQ(LinesOf(own), LinesOf(fresh));
}

} // namespace rux
