// The expression manager's threads: the expression thread while the parser records and changes
// elements, and the parallel pass, whose remarks must not depend on the number of workers.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/model/expressions/expr_thread.h"
#include "foundation/exceptions.h"
#include "tests/support/expr_world.h"

namespace rux::test {

using PKT = TPascalKindOfType;
using KT = TKindType;

TEST(ExprManagerThreaded, TheThreadRunsWhileTheParserRecordsAndChangesElements) {
    ExprWorld w;
    IExprManager m = TExprManager::Create();
    auto* f = w.Declare<TPascalProcedure>("f", 1);
    auto* v = w.Declare<TPascalVariable>("v", 1, TElementFlags::efLocal_Scope);
    v->SetPasTypeKind(PKT::ktInt32);
    TExprThread thread(m);
    constexpr int kConstants = 400;
    std::vector<TPascalConstant*> constants;
    std::vector<TBaseExpression*> values;
    for (int i = 0; i < kConstants; ++i) {
        // const C<i> = C<i-1> + 1, then a call f(v, i, v + i): the parser binds, records references and
        // grows element lists while the thread works through what was recorded before.
        auto* c = w.Declare<TPascalConstant>("C" + std::to_string(i), i + 1);
        std::map<std::string, TAbsElement*> binds{{"v", v}};
        std::string text = "1";
        if (i > 0) {
            text = "C" + std::to_string(i - 1) + " + 1";
            binds[text.substr(0, text.find(' '))] = constants.back();
        }
        TBaseExpression* e = w.Record(*m, text, TExprType::exConstDeclaration, L(i + 1), binds);
        c->Expressions().push_back(e);
        constants.push_back(c);
        values.push_back(e);
        TRef r;
        r.Loc = L(i + 1);
        r.Kind = TKindSet({KT::kfRead});
        v->Refs().Add(r);
        w.Record(*m, "v", TExprType::exParam, L(i + 1), binds, 0, f);
        w.Record(*m, std::to_string(i), TExprType::exParam, L(i + 1), binds, 1, f);
        w.Record(*m, "v + " + std::to_string(i), TExprType::exParam, L(i + 1), binds, 2, f);
    }
    thread.SetAllAdded();
    thread.WaitFor();
    for (int i = 0; i < kConstants; ++i) {
        ASSERT_TRUE(values[i]->IsFinished()) << i;
        EXPECT_EQ(ValueString(*values[i]), "Int64:" + std::to_string(i + 1)) << i;
    }
    for (std::int32_t p = 0; p < m->Count(); ++p) {
        const TBaseExpression* e = m->RawExpression(p);
        if (e->Typ() == TExprType::exParam) {
            EXPECT_EQ(e->HighestParam(), e->ParamIndex() == 2) << p;
        }
    }
}

TEST(ExprManagerThreaded, EndingTheThreadWithoutAllAddedDoesNotHang) {
    ExprWorld w;
    IExprManager m = TExprManager::Create();
    {
        TExprThread thread(m);
        w.Record(*m, "1 + 1", TExprType::exConstDeclaration, L(1));
        thread.Terminate();
    }
    {
        TExprThread idle(m); // destroyed while waiting for work
    }
    EXPECT_EQ(m->Count(), 1);
}

namespace {

// One analysis' worth of expressions over several units: each unit declares a procedure with a
// default parameter in its interface (a value that needs folding) and a body whose expressions give
// every kind of remark, calling the procedures of the other units.
struct Program {
    ExprWorld W;
    IExprManager M = TExprManager::Create();
    std::vector<std::unique_ptr<TBaseExpression>> Owned;
    std::atomic<int> InsideSink{0};
    std::atomic<bool> Overlapped{false};
    std::atomic<int> Captions{0};

    static constexpr int kUnits = 12;

    Program() {
        M->SetProgressSink([this](std::string_view) {
            if (InsideSink.fetch_add(1) != 0) Overlapped = true;
            std::this_thread::yield();
            InsideSink.fetch_sub(1);
            ++Captions;
        });
        TExprSelectedReports all;
        all.Bits = (1u << kTExprReportCount) - 1;
        M->SetSelectedReports(all);
        std::vector<TPascalProcedure*> procs;
        for (int u = 0; u < kUnits; ++u) {
            const TModuleIndex module = 2 + u;
            W.XRun.ImplementationLines[module] = 100;
            auto* proc = W.Declare<TPascalProcedure>("P" + std::to_string(u), 10,
                                                     TElementFlags::efInterfaced_Scope, module);
            auto* p1 = W.Declare<TPascalParameter>("A", 10, TElementFlags::efLocal_Scope, module);
            auto* p2 = W.Declare<TPascalParameter>("B", 10, TElementFlags::efLocal_Scope, module);
            p2->SetIsDefaultParam(true);
            p1->SetSubProgOwner(proc);
            p2->SetSubProgOwner(proc);
            proc->AddParam(p1);
            proc->AddParam(p2);
            // procedure P<u>(A: Integer; B: Integer = (1 + u) * 2);
            const std::string def = "( 1 + " + std::to_string(u) + " ) * 2";
            p2->Expressions().push_back(W.Record(*M, def, TExprType::exDefaultParam, BuildLoc(module, 10)));
            procs.push_back(proc);
        }
        for (int u = 0; u < kUnits; ++u) {
            const TModuleIndex module = 2 + u;
            auto* body = W.Declare<TPascalProcedure>("Body" + std::to_string(u), 110,
                                                     TElementFlags::efModuleGlobal_Scope, module);
            W.XFlow.Subs.push_back({BuildLoc(module, 110), BuildLoc(module, 199), body});
            std::map<std::string, TAbsElement*> binds;
            for (const char* name : {"a", "b", "c"}) {
                auto* var = W.Declare<TPascalVariable>(name, 111, TElementFlags::efLocal_Scope, module);
                var->SetPasTypeKind(PKT::ktInt32);
                binds[name] = var;
            }
            auto* x = W.Declare<TPascalVariable>("x", 111, TElementFlags::efLocal_Scope, module);
            x->SetPasTypeKind(PKT::ktFloat);
            binds["x"] = x;
            int line = 120;
            const auto at = [&](int l) { return BuildLoc(module, l); };
            W.Record(*M, "( a + b )", TExprType::exAssignment, at(line++), binds);
            W.Record(*M, "a + b * c", TExprType::exAssignment, at(line++), binds);
            W.Record(*M, "x = 1.5", TExprType::exIfCondition, at(line++), binds);
            W.Record(*M, "1 < 2", TExprType::exIfCondition, at(line++), binds);
            W.Record(*M, "a + b", TExprType::exAssignment, at(line++), binds);
            W.Record(*M, "a + b", TExprType::exAssignment, at(line++), binds);
            // P<k>(1, (1 + k) * 2) for the procedures of the other units; the last argument equals the
            // default only once the other unit's default is folded.
            for (int k = 0; k < kUnits; ++k) {
                TPascalProcedure* callee = procs[static_cast<std::size_t>((u + k) % kUnits)];
                const int calleeUnit = (u + k) % kUnits;
                W.Record(*M, "1", TExprType::exParam, at(line), binds, 0, callee);
                W.Record(*M, std::to_string((1 + calleeUnit) * 2 + (k % 3 == 0 ? 1 : 0)), TExprType::exParam,
                         at(line), binds, 1, callee);
                ++line;
            }
            for (int k = 0; k < 20; ++k)
                W.Record(*M, "c * ( a + " + std::to_string(k) + " )", TExprType::exAssignment, at(line++),
                         binds);
        }
        TExprThread thread(M);
        thread.SetAllAdded();
        thread.WaitFor();
    }

    // Every remark of every list, in the order the bag holds after the pass.
    std::vector<std::string> Remarks() const {
        std::vector<std::string> out;
        for (int t = 1; t < kTExprCommentTypeCount; ++t) {
            M->CommentsBag().GetList(static_cast<TExprCommentType>(t))->ForEach([&](const TExprComment& c) {
                out.push_back(std::to_string(t) + "|" + std::to_string(c.Loc.GetModule()) + ":" +
                              std::to_string(c.Loc.GetLine()) + "|" + c.Msg + "|" + c.Msg2);
            });
        }
        return out;
    }
};

} // namespace

TEST(ExprManagerThreaded, OneTwoAndEightWorkersGiveIdenticalRemarks) {
    std::vector<std::string> reference;
    for (const int workers : {1, 2, 8, 8, 2}) {
        Program p;
        p.M->ProcessAll(workers);
        EXPECT_FALSE(p.Overlapped) << workers << " workers: captions overlapped";
        EXPECT_GT(p.Captions.load(), 0);
        const std::vector<std::string> remarks = p.Remarks();
        // Every kind filed something: parentheses, mixed operators, float comparison, constant condition,
        // default arguments (across units), common subexpressions.
        std::set<std::string> kinds;
        for (const std::string& r : remarks)
            kinds.insert(r.substr(0, r.find('|')));
        EXPECT_EQ(kinds.size(), 6u) << workers;
        if (reference.empty())
            reference = remarks;
        else
            EXPECT_EQ(remarks, reference) << workers << " workers";
        // Ranges are disjoint and cover every expression of a module.
        std::vector<int> seen(static_cast<std::size_t>(p.M->Count()), 0);
        for (const auto& range : p.M->ModuleRanges())
            for (std::int32_t pos : range)
                ++seen[static_cast<std::size_t>(pos)];
        EXPECT_TRUE(std::all_of(seen.begin(), seen.end(), [](int n) { return n == 1; }));
    }
    // Per unit: k = 0, 3, 6, 9 pass a value that differs from the default; the other eight match it.
    const auto redu21 = std::count_if(reference.begin(), reference.end(),
                                      [](const std::string& r) { return r.rfind("6|", 0) == 0; });
    EXPECT_EQ(redu21, 8 * Program::kUnits);
}

TEST(ExprManagerThreaded, CancellationReachesTheCallerFromAnyWorker) {
    Program p;
    std::atomic<int> calls{0};
    p.M->SetProgressSink([&calls](std::string_view) {
        if (++calls == 3) throw ECancelled();
    });
    EXPECT_THROW(p.M->ProcessAll(8), ECancelled);
}

} // namespace rux::test
