#include "engine/checks/contradicting_tests.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/model/elements/abs_element.h"
#include "engine/model/elements/subprogram.h"
#include "engine/model/elements/variables.h"
#include "engine/model/expressions/expr_manager.h"
#include "engine/model/expressions/expression.h"
#include "engine/model/references/ref_list.h"
#include "engine/model/structures/code_structures.h"
#include "engine/model/structures/structure.h"
#include "foundation/ascii_case.h"

namespace rux {

namespace {

using T = TExprToken;

const TPascalProperty* PropertyOf(const TAbsElement* Obj) {
    if (Obj->IsExactlyProperty()) return static_cast<const TPascalProperty*>(Obj);
    return static_cast<const TPascalPropertyInstance*>(Obj)->Prop();
}

// Tests of more conditions than this in one body are not related (each pair is compared).
constexpr std::size_t kMaxTests = 64;

struct TTest {
    const TCondStructure* S = nullptr;
    std::string Text;
    // The variables the condition names, in order.
    std::vector<const TAbsBaseElement*> Names;
    // The condition is one designator (Flag, Self.Done): "not" before it negates it whole.
    bool Operand = false;
    TExpandedLine Line = -1;
    TExpandedLine MainLine = -1;
};

// Assigned, given to a routine that may set it, its address taken, or written in part.
bool MayChange(const TRef& R) {
    return R.IsSet() || R.IsVarParam() || R.IsOutParam() || R.IsUnkParam() || R.IsAfterAt() ||
           R.InAssignLeftSide() || R.IsMemberWritten();
}

// A condition of variables, properties and constants only, every name known: no routine that could
// answer differently the second time, no dereference, no variable whose address is taken somewhere.
bool TestableCondition(const TExpression& E, TTest& Test) {
    const TExprTokenView tokens = E.RawTokens();
    const TObjectView objects = E.RawObjects();
    if (tokens.empty() || tokens.size() != objects.size()) return false;
    Test.Operand = true;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const T token = tokens[i];
        if (token == T::etCaret) return false;
        if (token != T::etVar && token != T::etSymbol && token != T::etDot) Test.Operand = false;
        const TAbsElement* obj = objects[i];
        if (!obj) {
            if (token == T::etSymbol || token == T::etVar) return false;
            continue;
        }
        if (obj->IsSubprog()) return false;
        if (obj->IsExactlyConstant() || obj->IsExactlyType()) continue;
        if (obj->IsExactlyProperty() || obj->IsExactlyPropertyInstance()) {
            // A property read answers what its field holds, or what its getter computes from the
            // object's state; either changes only with that state: a set of the property or of its
            // field, or a call.
            const TPascalProperty* prop = PropertyOf(obj);
            const TAbsBaseElement* reader = prop ? prop->ReadObj() : nullptr;
            if (!reader || !(reader->IsSubprog() || reader->IsExactlyField())) return false;
            Test.Names.push_back(static_cast<const TAbsBaseElement*>(obj));
            if (reader->IsExactlyField()) Test.Names.push_back(reader);
            continue;
        }
        if (!obj->IsAnyVariableKind() || !obj->IsAbsBaseElementType()) return false;
        const auto* name = static_cast<const TAbsBaseElement*>(obj);
        if (const TRefList* refs = name->RefsOrNil();
            refs && std::any_of(refs->begin(), refs->end(), [](const TRef& r) { return r.IsAfterAt(); }))
            return false;
        Test.Names.push_back(name);
    }
    if (Test.Names.empty()) return false;
    Test.Text = E.RawStringsToString();
    return !Test.Text.empty();
}

std::string_view Trimmed(std::string_view S) {
    while (!S.empty() && S.front() == ' ')
        S.remove_prefix(1);
    while (!S.empty() && S.back() == ' ')
        S.remove_suffix(1);
    return S;
}

// Neg reads "not Plain" (Plain one operand) or "not (Plain)".
bool NegationOf(std::string_view Neg, const TTest& Plain) {
    if (!StartsWithTextAscii(Neg, "not") || Neg.size() < 4) return false;
    const std::string_view rest = Neg.substr(3);
    if (rest.front() != ' ' && rest.front() != '(') return false;
    const std::string_view inner = Trimmed(rest);
    if (Plain.Operand && SameTextAscii(inner, Plain.Text)) return true;
    return inner.size() > 2 && inner.front() == '(' && inner.back() == ')' &&
           SameTextAscii(Trimmed(inner.substr(1, inner.size() - 2)), Plain.Text);
}

// 1: the same condition, -1: one negates the other, 0: not related.
int Relation(const TTest& A, const TTest& B) {
    if (A.Names != B.Names) return 0;
    if (SameTextAscii(A.Text, B.Text)) return 1;
    return NegationOf(A.Text, B) || NegationOf(B.Text, A) ? -1 : 0;
}

bool Runs(TLineStatus Status) {
    return Status != TLineStatus::vsInvalid && Status != TLineStatus::vsUnknown;
}

// 1: the path takes the test's main block, 0: it does not, -1: it does not reach the test (or its line
// does not tell).
int Outcome(const TCodePath& P, const TAbsSubprog* Sub, const TTest& Test) {
    const TLineStatus at = P.StatusAtLine(Sub, Test.Line);
    if (!Runs(at)) return -1;
    const TLineStatus main = Test.MainLine == Test.Line ? at : P.StatusAtLine(Sub, Test.MainLine);
    switch (main) {
    case TLineStatus::vsValid:
    case TLineStatus::vsValidInFinally:
    case TLineStatus::vsValidIfMain:
        return 1;
    case TLineStatus::vsInvalid:
    case TLineStatus::vsValidCondition:
    case TLineStatus::vsValidIfElse:
        return 0;
    default:
        return -1;
    }
}

// Something at Line may run on P after the first test was evaluated: on the first test's own line only
// what its main block holds, when the path takes it.
bool RunsAfterFirst(const TCodePath& P, const TAbsSubprog* Sub, const TTest& First, TExpandedLine Line) {
    const TLineStatus status = P.StatusAtLine(Sub, Line);
    if (Line != First.Line) return Runs(status);
    return First.MainLine == First.Line && status == TLineStatus::vsValid;
}

// On P, nothing between the tests may change what they name: no reference that may set a name, no
// call (a routine may set a field, or a variable it reaches).
bool UnchangedBetween(const TCodePath& P, const TAbsSubprog* Sub, const TTest& First, const TTest& Second,
                      const TCodeStructures& Record) {
    const TModuleIndex module = Sub->CodeBeginsLoc().GetModule();
    for (const TAbsBaseElement* name : First.Names) {
        const TRefList* refs = name->RefsOrNil();
        if (!refs) continue;
        for (const TRef& r : *refs) {
            if (r.Loc.IsUndefined() || r.Loc.GetModule() != module || !MayChange(r)) continue;
            const TExpandedLine line = r.Loc.GetLine();
            if (line < First.Line || line > Second.Line) continue;
            if (RunsAfterFirst(P, Sub, First, line)) return false;
        }
    }
    const std::vector<TLoc>& calls = Record.CallLines;
    for (auto it = std::lower_bound(calls.begin(), calls.end(), BuildLoc(module, First.Line));
         it != calls.end() && it->GetModule() == module && it->GetLine() <= Second.Line; ++it)
        if (RunsAfterFirst(P, Sub, First, it->GetLine())) return false;
    return true;
}

bool LineIn(TExpandedLine Line, TLoc Start, TLoc Stop) {
    return Start.IsDefined() && Stop.IsDefined() && Start.GetLine() <= Line && Line <= Stop.GetLine();
}

// The two tests run in the same run of the same loops, and no exception can pass from one try block
// that holds one of them to the other: a path that takes one of their branches then takes the other
// with the same value.
bool SameRun(const TTest& A, const TTest& B, const std::vector<const TLoopStructure*>& Loops,
             const std::vector<TTryStructure*>& Trys) {
    for (const TLoopStructure* L : Loops) {
        const TStrucBlock* body = L->MainBlock();
        if (LineIn(A.Line, body->StartLoc(), body->StopLoc()) !=
            LineIn(B.Line, body->StartLoc(), body->StopLoc()))
            return false;
    }
    return std::none_of(Trys.begin(), Trys.end(), [&](const TTryStructure* Try) {
        return LineIn(A.Line, Try->StartLoc(), Try->StopLoc()) !=
               LineIn(B.Line, Try->StartLoc(), Try->StopLoc());
    });
}

} // namespace

TIfConditions::TIfConditions(const TExprManager& Manager) : FManager(&Manager), FCount(Manager.Count()) {
    for (std::int32_t i = 0; i < FCount; ++i) {
        const TBaseExpression* e = Manager.RawExpression(i);
        if (!e || !e->IsTree() || e->Typ() != TExprType::exIfCondition || e->Loc().IsUndefined()) continue;
        const auto [at, added] = FByLine.try_emplace(e->Loc().ModuleLine, static_cast<const TExpression*>(e));
        if (!added) at->second = nullptr;
    }
}

const TExpression* TIfConditions::At(TLoc Loc) const {
    const auto at = FByLine.find(Loc.ModuleLine);
    return at == FByLine.end() ? nullptr : at->second;
}

bool DropPathsOfContradictingTests(TCodePathList& Paths, const TAbsSubprog* Sub,
                                   const std::vector<const TCondStructure*>& Branching,
                                   const std::vector<const TLoopStructure*>& Loops,
                                   const std::vector<TTryStructure*>& Trys, const TCodeStructures& Record,
                                   const TIfConditions& Conditions) {
    if (Paths.size() < 2 || !Sub || Sub->CodeBeginsLoc().IsUndefined()) return false;
    std::vector<TTest> tests;
    for (const TCondStructure* S : Branching) {
        if (!S->IsIfStructure() || S->StartLoc().IsUndefined() || S->MainBlock()->StartLoc().IsUndefined())
            continue;
        const TExpression* condition = Conditions.At(BuildLoc(S->Module(), S->StartLoc().GetLine()));
        if (!condition) continue;
        TTest test;
        test.S = S;
        test.Line = S->StartLoc().GetLine();
        test.MainLine = S->MainBlock()->StartLoc().GetLine();
        if (!TestableCondition(*condition, test)) continue;
        tests.push_back(std::move(test));
        if (tests.size() > kMaxTests) return false;
    }
    if (tests.size() < 2) return false;

    struct TPair {
        std::size_t First, Second;
        int Relation;
    };
    std::vector<TPair> pairs;
    for (std::size_t a = 0; a < tests.size(); ++a)
        for (std::size_t b = a + 1; b < tests.size(); ++b) {
            const TTest& A = tests[a];
            const TTest& B = tests[b];
            if (B.Line <= A.Line) continue;
            if (const int relation = Relation(A, B); relation != 0 && SameRun(A, B, Loops, Trys))
                pairs.push_back({a, b, relation});
        }
    if (pairs.empty()) return false;

    std::vector<bool> drop(Paths.size(), false);
    std::size_t dropped = 0;
    for (std::size_t i = 0; i < Paths.size(); ++i) {
        const TCodePath& P = *Paths[i];
        // A path that the enumeration left unfinished takes the tests it did not reach in both branches.
        if (P.Cut) continue;
        for (const TPair& pair : pairs) {
            const TTest& A = tests[pair.First];
            const TTest& B = tests[pair.Second];
            const int first = Outcome(P, Sub, A);
            const int second = first < 0 ? -1 : Outcome(P, Sub, B);
            if (second < 0 || (pair.Relation == 1) == (first == second)) continue;
            if (!UnchangedBetween(P, Sub, A, B, Record)) continue;
            drop[i] = true;
            ++dropped;
            break;
        }
    }
    if (dropped == 0 || dropped == Paths.size()) return false;
    std::size_t i = 0;
    std::erase_if(Paths, [&](const std::unique_ptr<TCodePath>&) { return drop[i++]; });
    return true;
}

} // namespace rux
