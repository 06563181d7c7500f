#include "engine/checks/usage_in_sub.h"

#include <functional>
#include <gtest/gtest.h>
#include <thread>

#include "engine/checks/buffer_arguments.h"
#include "engine/checks/flow_analysis.h"
#include "engine/model/expressions/value_expressions.h"
#include "tests/support/flow_world.h"

namespace rux {

using test::FlowWorld;
using test::L;
using enum TKindType;
using Lists = std::vector<std::string>;

namespace {

// One list per kept path: "<path ID>:" and its references, each as R (read) and/or S (set) with the
// line, "<n" for the line it really lies on, "*" for a reference from a called routine, "^" for a call
// placeholder; then " E", " H" or " R" for the way the path ends.
std::string Describe(const TRefList& L) {
    std::string s = std::to_string(L.GetID()) + ":";
    for (const TRef& r : L) {
        s += ' ';
        if (r.IsRead()) s += 'R';
        if (r.IsSet()) s += 'S';
        s += std::to_string(r.Loc.GetLine());
        if (r.OrgLoc.IsDefined()) s += "<" + std::to_string(r.OrgLoc.GetLine());
        if (r.IsCalledLocal()) s += '*';
        if (r.IsCallsLocal()) s += '^';
    }
    if (L.HasExit()) s += " E";
    if (L.HasHalt()) s += " H";
    if (L.HasRaise()) s += " R";
    return s;
}

struct TAnswer {
    bool Used;
    Lists Paths;
};

TAnswer Analyse(FlowWorld& W, const TAbsPascalVariable* Obj, const TAbsSubprog* Sub,
                bool IncludeEmpty = false) {
    W.Loaded();
    TCodePathsHandler handler(nullptr, &W.Structures);
    TUsageInSubAnalyzer analyzer(nullptr, handler);
    TListOfRefLists result;
    TAnswer a{analyzer.UsedInSub(result, Obj, Sub, IncludeEmpty), {}};
    for (const IRefList& l : result.Lists())
        a.Paths.push_back(l ? Describe(*l) : "nil");
    return a;
}

// A routine Name(Param) with a body from line Begins to Ends.
TPascalParameter* RoutineWithParam(FlowWorld& W, std::string_view Name, TExpandedLine Begins,
                                   TExpandedLine Ends, TAbsSubprog** Routine = nullptr) {
    TAbsSubprog* r = W.Sub(Name, Begins, Ends);
    auto* p = W.Declare<TPascalParameter>("A", Begins - 1, TElementFlags::efLocal_Scope);
    p->SetSubProgOwner(r);
    p->SetParamType(TElementFlags::efVar_Param);
    r->AddParam(p);
    if (Routine) *Routine = r;
    return p;
}

TRef& ArgRef(TAbsBaseElement* X, TExpandedLine Line, TKindSet Kinds, TPascalParameter* Param) {
    TRef& r = FlowWorld::AddRef(X, Line, Kinds);
    r.Tag3 = Param;
    return r;
}

struct TUsageCase {
    const char* Name;
    // Builds the subprogram P and the variable x (references, structures, routines).
    std::function<void(FlowWorld&, TAbsSubprog*&, TPascalVariable*&)> Build;
    bool IncludeEmpty;
    bool Used;
    Lists Expected;
};

} // namespace

TEST(UsageInSub, ReferencesPerPath) {
    const TUsageCase cases[] = {
        {"no reference: an empty list per path with the path's end, whatever IncludeEmpty says",
         [](FlowWorld& W, TAbsSubprog*& P, TPascalVariable*& x) {
             P = W.Sub("P", 10, 13);
             x = W.Local("x", P);
             W.If(11, 12, 12, 12);
             auto* exitProc = W.Make<TPascalProcedure>("Exit", BuildLoc(kPredefinedModule, 0),
                                                       TElementFlags::efSystem_Scope);
             W.XPools.Intrinsics[TIntrinsicRoutineRole::rrExit] = exitProc;
             FlowWorld::AddRef(exitProc, 12, {kfRead});
         },
         false,
         false,
         {"0: E", "0:"}},
        {"read before set on the path that skips the assignment",
         [](FlowWorld& W, TAbsSubprog*& P, TPascalVariable*& x) {
             P = W.Sub("P", 10, 15);
             x = W.Local("x", P);
             W.If(11, 12, 12, 12);
             FlowWorld::AddRef(x, 12, {kfSet});
             FlowWorld::AddRef(x, 14, {kfRead});
         },
         false,
         true,
         {"0: S12 R14", "1: R14"}},
        {"paths that differ only where the variable is not used are one",
         [](FlowWorld& W, TAbsSubprog*& P, TPascalVariable*& x) {
             P = W.Sub("P", 10, 15);
             x = W.Local("x", P);
             FlowWorld::AddRef(x, 11, {kfSet});
             W.If(12, 13, 13, 13);
             FlowWorld::AddRef(x, 14, {kfRead});
         },
         false,
         true,
         {"0: S11 R14"}},
        {"IncludeEmpty keeps the paths without a reference",
         [](FlowWorld& W, TAbsSubprog*& P, TPascalVariable*& x) {
             P = W.Sub("P", 10, 13);
             x = W.Local("x", P);
             W.If(11, 12, 12, 12);
             FlowWorld::AddRef(x, 12, {kfSet});
         },
         true,
         true,
         {"0: S12", "1:"}},
        {"references outside the body do not count",
         [](FlowWorld& W, TAbsSubprog*& P, TPascalVariable*& x) {
             P = W.Sub("P", 10, 13);
             x = W.Local("x", P);
             FlowWorld::AddRef(x, 9, {kfSet});
             FlowWorld::AddRef(x, 14, {kfRead});
         },
         false,
         false,
         {"0:"}},
        {"Inc(x): a read placed before the unchanged reference",
         [](FlowWorld& W, TAbsSubprog*& P, TPascalVariable*& x) {
             P = W.Sub("P", 10, 13);
             x = W.Local("x", P);
             TAbsSubprog* inc = nullptr;
             TPascalParameter* param = RoutineWithParam(W, "Inc", 1, 1, &inc);
             inc->SetCodeBeginsLoc(UndefinedLoc);
             IntrinsicRoutineVars[static_cast<std::size_t>(TIntrinsicRoutine::irInc)] = inc;
             ArgRef(x, 12, {kfVarParam, kfSet}, param);
         },
         false,
         true,
         {"0: R12^ S12"}},
        {"a var argument that the routine reads first and sets: read and set",
         [](FlowWorld& W, TAbsSubprog*& P, TPascalVariable*& x) {
             P = W.Sub("P", 10, 14);
             x = W.Local("x", P);
             TPascalParameter* a = RoutineWithParam(W, "Update", 30, 33);
             FlowWorld::AddRef(a, 31, {kfRead});
             FlowWorld::AddRef(a, 32, {kfSet});
             ArgRef(x, 12, {kfVarParam, kfSet}, a);
             // The same routine again: the same answer, not a plain set.
             ArgRef(x, 13, {kfVarParam, kfSet}, a);
         },
         false,
         true,
         {"0: R12^ S12 R13^ S13"}},
        {"a var argument that the routine only reads: a read",
         [](FlowWorld& W, TAbsSubprog*& P, TPascalVariable*& x) {
             P = W.Sub("P", 10, 13);
             x = W.Local("x", P);
             TPascalParameter* a = RoutineWithParam(W, "Show", 30, 32);
             FlowWorld::AddRef(a, 31, {kfRead});
             ArgRef(x, 12, {kfVarParam, kfSet}, a);
         },
         false,
         true,
         {"0: R12"}},
        {"a buffer argument of a Windows routine is set; another argument stays read",
         [](FlowWorld& W, TAbsSubprog*& P, TPascalVariable*& x) {
             W.Run2.Names[3] = "Winapi.Windows";
             InitBufferRoutineKeys();
             auto* get =
                 W.Declare<TPascalFunction>("GetWindowTextW", 5, TElementFlags::efInterfaced_Scope, 3);
             std::vector<TPascalParameter*> params;
             for (const char* name : {"hWnd", "lpString", "nMaxCount"}) {
                 auto* p = W.Declare<TPascalParameter>(name, 5, TElementFlags::efLocal_Scope, 3);
                 p->SetSubProgOwner(get);
                 get->AddParam(p);
                 params.push_back(p);
             }
             P = W.Sub("P", 10, 14);
             x = W.Local("x", P);
             ArgRef(x, 12, {kfValParam, kfRead}, params[1]);
             ArgRef(x, 13, {kfValParam, kfRead}, params[0]);
         },
         false,
         true,
         {"0: S12 R13"}},
        {"a nested routine that sets the variable, called twice",
         [](FlowWorld& W, TAbsSubprog*& P, TPascalVariable*& x) {
             TAbsSubprog* nested = W.Sub("Nested", 5, 7);
             P = W.Sub("P", 10, 14);
             nested->SetSubProgOwner(P);
             x = W.Local("x", P);
             FlowWorld::AddRef(x, 6, {kfSet});
             P->AddCall(nested);
             FlowWorld::AddRef(nested, 12, {kfRead});
             FlowWorld::AddRef(nested, 13, {kfRead});
         },
         false,
         true,
         {"0: S12<6* S13<6*"}},
        {"a condition known from the last assignment drops the branch that cannot run",
         [](FlowWorld& W, TAbsSubprog*& P, TPascalVariable*& x) {
             P = W.Sub("P", 10, 16);
             x = W.Local("x", P);
             W.If(12, 13, 13, 15, 14);
             FlowWorld::AddRef(x, 11, {kfSet})
                 .SetExpression1(
                     W.Keep(std::make_unique<TInt64Expression>(1, L(11), true, TExprType::exAssignment)));
             FlowWorld::AddRef(x, 12, {kfRead, kfInIfCondition})
                 .SetExpression1(W.Keep(W.Root("x = 1", TExprType::exIfCondition, {{"x", x}}, L(12))));
             FlowWorld::AddRef(x, 15, {kfRead});
         },
         false,
         true,
         {"0: S11 R12"}},
        {"a condition that does not follow keeps both branches",
         [](FlowWorld& W, TAbsSubprog*& P, TPascalVariable*& x) {
             P = W.Sub("P", 10, 16);
             x = W.Local("x", P);
             W.If(12, 13, 13, 15, 14);
             FlowWorld::AddRef(x, 11, {kfSet})
                 .SetExpression1(
                     W.Keep(std::make_unique<TInt64Expression>(2, L(11), true, TExprType::exAssignment)));
             FlowWorld::AddRef(x, 12, {kfRead, kfInIfCondition})
                 .SetExpression1(W.Keep(W.Root("x = 1", TExprType::exIfCondition, {{"x", x}}, L(12))));
             FlowWorld::AddRef(x, 15, {kfRead});
         },
         false,
         true,
         {"0: S11 R12", "1: S11 R12 R15"}},
    };
    for (const TUsageCase& c : cases) {
        FlowWorld W;
        TAbsSubprog* P = nullptr;
        TPascalVariable* x = nullptr;
        c.Build(W, P, x);
        const TAnswer a = Analyse(W, x, P, c.IncludeEmpty);
        EXPECT_EQ(a.Used, c.Used) << c.Name;
        EXPECT_EQ(a.Paths, c.Expected) << c.Name;
    }
}

TEST(UsageInSub, CaseCoveringEveryValueDropsThePathAroundIt) {
    for (const bool allValues : {true, false}) {
        FlowWorld W;
        TPascalType* e = W.Type("TColor", TPascalKindOfType::ktEnum);
        std::vector<TPascalConstant*> members;
        for (const char* name : {"Red", "Green", "Blue"}) {
            auto* m = W.Declare<TPascalConstant>(name, 1);
            m->SetIsEnumerated(true);
            m->SetEnumOrdinal(static_cast<std::uint32_t>(members.size()));
            m->SetOwner(e);
            members.push_back(m);
        }
        TAbsSubprog* P = W.Sub("P", 10, 16);
        TPascalVariable* x = W.Local("x", P);
        TCaseStructure* c = W.Case(11, {12, 13}, 14);
        c->CaseLabels()[0]->AddCaseList(members[0], nullptr);
        // Green .. Blue, or Green alone.
        c->CaseLabels()[1]->AddCaseList(members[1], allValues ? members[2] : nullptr);
        FlowWorld::AddRef(x, 12, {kfSet});
        FlowWorld::AddRef(x, 13, {kfSet});
        FlowWorld::AddRef(x, 15, {kfRead});
        const TAnswer a = Analyse(W, x, P);
        const Lists kept = {"0: S12 R15", "1: S13 R15"};
        const Lists all = {"0: S12 R15", "1: S13 R15", "2: R15"};
        EXPECT_EQ(a.Paths, allValues ? kept : all);
    }
}

TEST(UsageInSub, AnalysedPairsAndMissingBodies) {
    FlowWorld W;
    TAbsSubprog* P = W.Sub("P", 10, 12);
    TAbsSubprog* forward = W.Declare<TPascalProcedure>("Fwd", 20);
    TPascalVariable* x = W.Local("x", P);
    FlowWorld::AddRef(x, 11, {kfSet});
    W.Loaded();
    TCodePathsHandler handler(nullptr, &W.Structures);
    TUsageInSubAnalyzer analyzer(nullptr, handler);
    TListOfRefLists result;
    EXPECT_FALSE(analyzer.UsedInSub(result, x, forward, true));
    EXPECT_EQ(result.Count(), 0);
    EXPECT_TRUE(analyzer.UsedInSub(result, x, P, false));
    EXPECT_EQ(result.Count(), 1);
    EXPECT_FALSE(analyzer.UsedInSub(result, x, P, false)); // asked again: nothing more
    EXPECT_EQ(result.Count(), 1);
}

TEST(UsageInSub, RecursiveRoutinesEnd) {
    FlowWorld W;
    // Two siblings that call each other and both set x of their owner; the owner calls the first.
    TAbsSubprog* P = W.Sub("P", 20, 23);
    TAbsSubprog* a = W.Sub("A", 5, 8);
    TAbsSubprog* b = W.Sub("B", 12, 15);
    a->SetSubProgOwner(P);
    b->SetSubProgOwner(P);
    TPascalVariable* x = W.Local("x", P);
    FlowWorld::AddRef(x, 6, {kfSet});
    FlowWorld::AddRef(x, 13, {kfRead});
    a->AddCall(b);
    b->AddCall(a);
    P->AddCall(a);
    FlowWorld::AddRef(b, 7, {kfRead});
    FlowWorld::AddRef(a, 14, {kfRead});
    FlowWorld::AddRef(a, 21, {kfRead});
    const TAnswer answer = Analyse(W, x, P);
    EXPECT_TRUE(answer.Used);
    ASSERT_FALSE(answer.Paths.empty());
    EXPECT_EQ(answer.Paths[0].substr(0, 9), "0: S21<6*");
}

// The pairs an analyzer has visited are never forgotten, so a pair asked a second time inside one question
// would answer false: a nested routine reached first through another nested routine would then add
// nothing at its own call site, and what the checks see would depend on which call comes first. Each pair
// answers alike wherever it is asked, and a call that answers false (a routine already under analysis)
// leaves nothing behind for the calls after it.
TEST(UsageInSub, AnswersDoNotDependOnTheOrderOfCalls) {
    const auto build = [](FlowWorld& W, bool ThroughOtherFirst, TAbsSubprog*& P, TPascalVariable*& x) {
        TAbsSubprog* setter = W.Sub("SetX", 5, 7);
        TAbsSubprog* other = W.Sub("Other", 20, 23);
        P = W.Sub("P", 30, 34);
        setter->SetSubProgOwner(P);
        other->SetSubProgOwner(P);
        x = W.Local("x", P);
        FlowWorld::AddRef(x, 6, {kfSet});
        FlowWorld::AddRef(x, 22, {kfRead});
        // Other calls SetX, then reads x; P calls Other and SetX in the given order, then reads x.
        other->AddCall(setter);
        FlowWorld::AddRef(setter, 21, {kfRead});
        const TExpandedLine otherCall = ThroughOtherFirst ? 31 : 32;
        const TExpandedLine setterCall = ThroughOtherFirst ? 32 : 31;
        P->AddCall(ThroughOtherFirst ? other : setter);
        P->AddCall(ThroughOtherFirst ? setter : other);
        FlowWorld::AddRef(other, otherCall, {kfRead});
        FlowWorld::AddRef(setter, setterCall, {kfRead});
        FlowWorld::AddRef(x, 33, {kfRead});
    };
    for (const bool throughOtherFirst : {true, false}) {
        SCOPED_TRACE(throughOtherFirst ? "Other first" : "SetX first");
        FlowWorld W;
        TAbsSubprog* P = nullptr;
        TPascalVariable* x = nullptr;
        build(W, throughOtherFirst, P, x);
        const TAnswer a = Analyse(W, x, P);
        ASSERT_TRUE(a.Used);
        ASSERT_EQ(a.Paths.size(), 1u);
        // Both call sites contribute the set of SetX (through Other it lies at Other's call, line 21),
        // whichever of them the analysis meets first.
        EXPECT_EQ(a.Paths[0],
                  throughOtherFirst ? "0: S31<21* R31<22* S32<6* R33" : "0: S31<6* S32<21* R32<22* R33");
    }
    // Mutual recursion: the call that is cut answers false, and the lists after it hold only the
    // references of the routines that were analysed.
    FlowWorld W;
    TAbsSubprog* P = W.Sub("P", 30, 33);
    TAbsSubprog* a = W.Sub("A", 5, 8);
    TAbsSubprog* b = W.Sub("B", 12, 15);
    a->SetSubProgOwner(P);
    b->SetSubProgOwner(P);
    TPascalVariable* x = W.Local("x", P);
    FlowWorld::AddRef(x, 6, {kfSet});
    FlowWorld::AddRef(x, 13, {kfRead});
    a->AddCall(b);
    b->AddCall(a);
    P->AddCall(a);
    P->AddCall(b);
    FlowWorld::AddRef(b, 7, {kfRead});
    FlowWorld::AddRef(a, 14, {kfRead});
    FlowWorld::AddRef(a, 31, {kfRead});
    FlowWorld::AddRef(b, 32, {kfRead});
    const TAnswer answer = Analyse(W, x, P);
    EXPECT_TRUE(answer.Used);
    for (const std::string& path : answer.Paths) {
        EXPECT_EQ(path.find('^'), std::string::npos) << "a call placeholder was left in " << path;
        EXPECT_EQ(path.substr(0, 9), "0: S31<6*") << path;
    }
}

TEST(UsageInSub, FlowQueriesOfTheModel) {
    FlowWorld W;
    TAbsSubprog* P = W.Sub("P", 10, 15);
    TPascalVariable* x = W.Local("x", P);
    W.If(11, 12, 12, 12);
    FlowWorld::AddRef(x, 12, {kfSet});
    FlowWorld::AddRef(x, 14, {kfRead});
    W.WithCode(P);
    W.Loaded();
    const TFlowQueries& flow = FlowAnalysis();
    std::vector<IRefList> lists;
    EXPECT_TRUE(flow.UsedInSub(nullptr, x, P, false, lists));
    EXPECT_EQ(lists.size(), 2u);
    EXPECT_FALSE(flow.UsedInSub(nullptr, P, x, false, lists)); // not a variable in a subprogram
    const std::unique_ptr<TFlowPaths> paths = flow.NewFlowPaths();
    ASSERT_TRUE(paths);
    auto& handler = static_cast<TCodePathsHandler&>(*paths);
    EXPECT_EQ(handler.Process(P).size(), 2u);
    lists.clear();
    EXPECT_TRUE(flow.UsedInSub(paths.get(), x, P, false, lists)); // on the paths already built
    EXPECT_EQ(lists.size(), 2u);
    EXPECT_EQ(flow.SubprogramAtLoc(L(13)), P);
    EXPECT_EQ(flow.SubprogramAtLoc(L(16)), nullptr);
}

} // namespace rux

namespace rux {

TEST(UsageInSub, FieldUsedByAMethodCalledOnItsObject) {
    FlowWorld W;
    TPascalType* rec = W.Type("TPoint", TPascalKindOfType::ktRecord);
    auto* field = W.Declare<TPascalField>("X", 1);
    field->SetOwner(rec);
    TAbsSubprog* reset = W.Sub<TPascalStrucProcedure>("Reset", 30, 32);
    reset->SetOwner(rec);
    FlowWorld::AddRef(field, 31, {kfSet}); // inside Reset: X := 0
    TAbsSubprog* P = W.Sub("P", 10, 14);
    TAbsSubprog* other = W.Sub("Other", 40, 42);
    TAbsSubprog* third = W.Sub("Third", 50, 52);
    TPascalVariable* point = W.Local("Pt", P, TPascalKindOfType::ktRecord);
    point->SetPasType(rec);
    TPascalFieldInstance* x = field->CreateFieldInstance(point);
    ASSERT_NE(x, nullptr);
    FlowWorld::AddRef(x, 13, {kfRead}); // Writeln(Pt.X)
    // Pt.Reset in P, and in another routine.
    for (TExpandedLine line : {12, 41}) {
        TRef& call = FlowWorld::AddRef(point, line, {kfRead, kfAlsoMemberAccess});
        call.Tag2 = reset;
    }
    EXPECT_EQ(Analyse(W, x, P).Paths, Lists({"0: S12<31* R13"}));
    EXPECT_TRUE(Analyse(W, x, other).Used);
    // Calls in other routines do not make the field used in a routine without one.
    EXPECT_FALSE(Analyse(W, x, third).Used);
}

TEST(UsageInSubThreaded, WorkersWithHandlersOfTheirOwn) {
    FlowWorld W;
    std::vector<std::pair<TAbsSubprog*, TPascalVariable*>> questions;
    for (int s = 0; s < 8; ++s) {
        const TExpandedLine base = 100 * s + 10;
        TAbsSubprog* sub = W.Sub("P", base, base + 20);
        for (int i = 0; i < 4; ++i)
            W.If(base + 1 + 3 * i, base + 2 + 3 * i, base + 2 + 3 * i, base + 2 + 3 * i);
        W.Try(base + 14, base + 16, -1, base + 17);
        for (int v = 0; v < 3; ++v) {
            TPascalVariable* x = W.Local("x", sub);
            for (int line = base + 1 + v; line < base + 20; line += 3)
                FlowWorld::AddRef(x, line, line % 2 ? TKindSet{kfRead} : TKindSet{kfSet});
            questions.emplace_back(sub, x);
        }
    }
    W.Loaded();
    const auto answer = [&](TCodePathsHandler& handler) {
        std::vector<std::string> out;
        for (const auto& [sub, x] : questions) {
            TUsageInSubAnalyzer analyzer(nullptr, handler);
            TListOfRefLists lists;
            analyzer.UsedInSub(lists, x, sub, true);
            for (const IRefList& l : lists.Lists())
                out.push_back(Describe(*l));
            out.emplace_back("|");
        }
        return out;
    };
    TCodePathsHandler single(nullptr, &W.Structures);
    const std::vector<std::string> expected = answer(single);
    std::vector<std::vector<std::string>> got(4);
    {
        std::vector<std::jthread> workers;
        for (std::size_t t = 0; t < got.size(); ++t)
            workers.emplace_back([&, t] {
                TCodePathsHandler own(nullptr, &W.Structures);
                got[t] = answer(own);
            });
    }
    for (const auto& g : got)
        EXPECT_EQ(g, expected);
}

} // namespace rux
