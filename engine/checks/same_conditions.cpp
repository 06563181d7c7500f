#include "engine/checks/same_conditions.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>

#include "engine/checks/element_refs.h"
#include "engine/model/elements/subprogram.h"
#include "engine/model/elements/variables.h"
#include "engine/model/expressions/expr_manager.h"
#include "engine/model/expressions/expression.h"
#include "engine/model/services/expression_facts.h"
#include "engine/model/structures/code_structures.h"
#include "engine/model/structures/structure.h"

namespace rux {

namespace {

using ET = TExprToken;

// Tests of more conditions than this in one class are not related (each pair is compared).
constexpr std::size_t kMaxClassTests = 64;

// One position of a condition as it is compared: the token, and the element or the text it stands for.
struct TItem {
    ET Token;
    const TAbsElement* Obj;
    std::int32_t Key;
};

enum class TOperandKind : std::uint8_t {
    okNone,
    // Storage of the routine's own, which only the routine's code changes.
    okOwn,
    // Storage that a routine it calls may change too.
    okState,
};

const TPascalProperty* PropertyOf(const TAbsElement* Obj) {
    if (Obj->IsExactlyProperty()) return static_cast<const TPascalProperty*>(Obj);
    return static_cast<const TPascalPropertyInstance*>(Obj)->Prop();
}

bool AddressTaken(const TAbsElement* Obj) {
    return AnyRefOf(Obj, [](const TRef& r) { return r.IsAfterAt(); });
}

TOperandKind OperandKind(const TAbsElement* Obj, const TAbsSubprog* Sub) {
    if (Obj->IsAbsolute()) return TOperandKind::okNone;
    if (Obj->IsExactlyProperty() || Obj->IsExactlyPropertyInstance()) {
        // A property answers what its field holds, or what its getter computes from the object's state.
        const TPascalProperty* prop = PropertyOf(Obj);
        const TAbsBaseElement* reader = prop ? prop->ReadObj() : nullptr;
        if (!reader || !(reader->IsSubprog() || reader->IsExactlyField())) return TOperandKind::okNone;
        return TOperandKind::okState;
    }
    if (SubProgOwnerOf(Obj) == Sub) {
        if (Obj->IsExactlyVariable() && Obj->IsLocal()) return TOperandKind::okOwn;
        if (Obj->IsExactlyParameter() && !static_cast<const TPascalParameter*>(Obj)->AnyVarOrOut())
            return TOperandKind::okOwn;
    }
    if (!Obj->IsAnyVariableKind() || !Obj->IsAbsBaseElementType() || AddressTaken(Obj))
        return TOperandKind::okNone;
    return TOperandKind::okState;
}

bool IsOperatorToken(ET t) {
    switch (t) {
    case ET::etEqual:
    case ET::etNotEqual:
    case ET::etLess:
    case ET::etLessOrEqual:
    case ET::etGreater:
    case ET::etGreaterOrEqual:
    case ET::etNot:
    case ET::etAnd:
    case ET::etOr:
    case ET::etXor:
    case ET::etPlus:
    case ET::etMinus:
    case ET::etMultiply:
    case ET::etDiv:
    case ET::etIntegerDiv:
    case ET::etModulus:
    case ET::etLeftParen:
    case ET::etRightParen:
    case ET::etLeftSubParen:
    case ET::etRightSubParen:
        return true;
    default:
        return false;
    }
}

bool IsLiteralToken(ET t) {
    return t == ET::etConstBoolean || t == ET::etConstInteger || t == ET::etConstHexInteger ||
           t == ET::etConstFloat || t == ET::etConstString || t == ET::etNil || t == ET::etEmptySet;
}

// The tokens that stand for no element and call nothing: operators, literals, the punctuation of members,
// indexes and sets.
bool IsPlainToken(ET t) {
    switch (t) {
    case ET::etDot:
    case ET::etLeftBracket:
    case ET::etRightBracket:
    case ET::etComma:
    case ET::etIn:
    case ET::etIs:
    case ET::etShl:
    case ET::etShr:
    case ET::etKnownFuncLParen:
    case ET::etKnownFuncRParen:
        return true;
    default:
        return IsOperatorToken(t) || IsLiteralToken(t);
    }
}

bool IsOpen(ET t) {
    return t == ET::etLeftParen || t == ET::etLeftSubParen;
}

bool IsClose(ET t) {
    return t == ET::etRightParen || t == ET::etRightSubParen;
}

// The position of the parenthesis that closes the one at Open; -1 when the items do not close it.
std::ptrdiff_t ClosingOf(const std::vector<TItem>& Items, std::size_t Open) {
    int depth = 0;
    for (std::size_t i = Open; i < Items.size(); ++i) {
        if (IsOpen(Items[i].Token)) ++depth;
        if (IsClose(Items[i].Token) && --depth == 0) return static_cast<std::ptrdiff_t>(i);
    }
    return -1;
}

// The items from From to the end are one operand: a name, a group in parentheses, or a call of an
// intrinsic function.
bool SinglePrimaryFrom(const std::vector<TItem>& Items, std::size_t From) {
    const std::size_t n = Items.size();
    if (From >= n) return false;
    const ET first = Items[From].Token;
    if (From + 1 == n) return !IsOperatorToken(first);
    const auto last = static_cast<std::ptrdiff_t>(n - 1);
    if (IsOpen(first)) return ClosingOf(Items, From) == last;
    return IsHandledFuncToken(first) && IsOpen(Items[From + 1].Token) && ClosingOf(Items, From + 1) == last;
}

// The condition as it is compared.
struct TCondition {
    std::vector<TItem> Items;
    std::vector<const TAbsElement*> Operands;
    bool ReachableByCalls = false;
};

void AddOperand(TCondition& C, const TAbsElement* Obj) {
    if (std::find(C.Operands.begin(), C.Operands.end(), Obj) == C.Operands.end()) C.Operands.push_back(Obj);
}

// The items of the condition, or false when it does not qualify.
bool ConditionItems(const TExpression& E, const TAbsSubprog* Sub, TCondition& C) {
    const TExprTokenView tokens = E.RawTokens();
    const TObjectView objects = E.RawObjects();
    const TStringKeyView keys = E.RawStringsKey();
    if (tokens.size() != objects.size() || tokens.size() != keys.size()) return false;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const ET t = tokens[i];
        const TAbsElement* obj = objects[i];
        if (t == ET::etNone) continue;
        if (t == ET::etCaret || t == ET::etSubCall || t == ET::etAddressOf) return false;
        if (IsHandledFuncToken(t)) {
            // An intrinsic function needs its argument list next to it.
            if (i + 1 >= tokens.size() || !IsOpen(tokens[i + 1])) return false;
            C.Items.push_back({t, nullptr, 0});
        } else if (!obj) {
            // A name the analysis could not resolve may be anything, a call among them.
            if (!IsPlainToken(t)) return false;
            C.Items.push_back({t, nullptr, IsLiteralToken(t) ? keys[i] : 0});
        } else if (obj->IsSubprog()) {
            return false;
        } else if (obj->IsEnumConst() || obj->IsExactlyType()) {
            C.Items.push_back({ET::etVar, obj, 0});
        } else if (obj->IsExactlyConstant()) {
            // A typed constant may be writable: its sets are looked at as a variable's.
            AddOperand(C, obj);
            C.Items.push_back({ET::etVar, obj, 0});
        } else {
            const TOperandKind kind = OperandKind(obj, Sub);
            if (kind == TOperandKind::okNone) return false;
            AddOperand(C, obj);
            if (kind == TOperandKind::okState) {
                C.ReachableByCalls = true;
                // A set of the member through another object, or of the property's field, changes what
                // this one reads.
                if (obj->IsExactlyFieldInstance()) {
                    if (const TPascalField* field =
                            static_cast<const TPascalFieldInstance*>(obj)->StrucField())
                        AddOperand(C, field);
                } else if (obj->IsExactlyProperty() || obj->IsExactlyPropertyInstance()) {
                    const TPascalProperty* prop = PropertyOf(obj);
                    AddOperand(C, prop);
                    if (prop->ReadObj()->IsExactlyField()) AddOperand(C, prop->ReadObj());
                }
            }
            C.Items.push_back({ET::etVar, obj, 0});
        }
    }
    return !C.Items.empty();
}

// Rewrites the items into the form that tests written differently for the same question share.
void Normalise(std::vector<TItem>& Items, bool& Negated) {
    for (;;) {
        while (Items.size() >= 2 && Items.front().Token == ET::etLeftParen &&
               ClosingOf(Items, 0) == static_cast<std::ptrdiff_t>(Items.size() - 1)) {
            Items.pop_back();
            Items.erase(Items.begin());
        }
        if (Items.size() >= 2 && Items.front().Token == ET::etNot && SinglePrimaryFrom(Items, 1)) {
            Negated = !Negated;
            Items.erase(Items.begin());
            continue;
        }
        break;
    }
    // X <> nil, nil <> X and Assigned(X) ask one question; X = nil and nil = X its negation.
    const auto isName = [](const TItem& I) { return I.Token == ET::etVar; };
    if (Items.size() == 3 && (Items[1].Token == ET::etEqual || Items[1].Token == ET::etNotEqual)) {
        const bool nilRight = isName(Items[0]) && Items[2].Token == ET::etNil;
        const bool nilLeft = Items[0].Token == ET::etNil && isName(Items[2]);
        if (nilRight || nilLeft) {
            if (Items[1].Token == ET::etEqual) Negated = !Negated;
            const TItem name = nilRight ? Items[0] : Items[2];
            Items = {{ET::et_Assigned, nullptr, 0}, name};
        }
    } else if (Items.size() == 4 && Items[0].Token == ET::et_Assigned && IsOpen(Items[1].Token) &&
               isName(Items[2]) && IsClose(Items[3].Token)) {
        Items = {Items[0], Items[2]};
    }
}

std::string KeyOf(const std::vector<TItem>& Items) {
    std::string key;
    key.reserve(Items.size() * (1 + sizeof(std::uintptr_t)));
    const auto append = [&key](auto Value) {
        char bytes[sizeof(Value)];
        std::memcpy(bytes, &Value, sizeof(Value));
        key.append(bytes, sizeof(bytes));
    };
    for (const TItem& I : Items) {
        key.push_back(static_cast<char>(I.Token));
        if (I.Obj)
            append(reinterpret_cast<std::uintptr_t>(I.Obj));
        else
            append(I.Key);
    }
    return key;
}

bool InLoopBody(const TLoopStructure* Loop, TLoc Loc) {
    return LocBetween(Loc, Loop->StartLoc(), Loop->StopLoc());
}

struct TClassMembers {
    TConditionClass Class;
    TLoc First; // where the first test starts
    TLoc Last;  // where the last test starts
};

// Nothing changes the class's operands anywhere between its tests: the enumeration may follow it.
bool OperandsKept(const TClassMembers& M, const TAbsSubprog* Sub,
                  std::span<const TCondStructure* const> Structures,
                  std::span<const TLoopStructure* const> Loops, const TCodeStructures& Record) {
    const TLoc begins = Sub->CodeBeginsLoc();
    const TLoc ends = Sub->CodeEndsLoc();
    // A loop that holds some of the tests but not all.
    const auto splitsTests = [&](const TLoopStructure* Loop) {
        std::size_t inside = 0;
        for (const std::size_t i : M.Class.Tests)
            if (InLoopBody(Loop, Structures[i]->StartLoc())) ++inside;
        return inside > 0 && inside < M.Class.Tests.size();
    };
    const auto mayChangeAt = [&](TLoc Loc) {
        return std::any_of(Loops.begin(), Loops.end(), [&](const TLoopStructure* Loop) {
            return InLoopBody(Loop, Loc) && splitsTests(Loop);
        });
    };
    for (const TAbsElement* O : M.Class.Operands) {
        const TRefList* refs = RefsOf(O);
        if (!refs) continue;
        const bool own = !M.Class.ReachableByCalls || OperandKind(O, Sub) == TOperandKind::okOwn;
        for (const TRef& r : *refs) {
            if (!MayChangeOperand(r)) continue;
            // Another routine's set of a field reaches this one only through a call.
            if (!LocBetween(r.Loc, begins, ends)) {
                if (own) return false;
                continue;
            }
            if (LocBetween(r.Loc, M.First, M.Last) || mayChangeAt(r.Loc)) return false;
        }
    }
    if (!M.Class.ReachableByCalls) return true;
    // A call on the line of a test may run before the test reads the operands, or after the first does.
    const std::vector<TLoc>& calls = Record.CallLines;
    for (auto it =
             std::lower_bound(calls.begin(), calls.end(), BuildLoc(begins.GetModule(), begins.GetLine()));
         it != calls.end() && it->GetModule() == begins.GetModule() && !(ends < *it); ++it) {
        if (M.First.GetLine() <= it->GetLine() && it->GetLine() <= M.Last.GetLine()) return false;
        if (mayChangeAt(*it)) return false;
    }
    return true;
}

// A with statement opens an object in Sub's body.
bool HasWithStatement(const TAbsSubprog* Sub, const TCodeStructures& Record) {
    const TLoc begins = Sub->CodeBeginsLoc();
    const TLoc ends = Sub->CodeEndsLoc();
    return std::any_of(Record.WithStatements.begin(), Record.WithStatements.end(),
                       [&](TLoc L) { return LocBetween(L, begins, ends); });
}

} // namespace

const TExpression* ConditionOf(const TCondStructure* S, const TIfConditions* Conditions) {
    const TBaseExpression* condition = ExpressionFacts().ExpressionForStructure(S);
    // The first expression of a structure is its condition only where it was recorded as one.
    if (IsTreeExpression(condition) && condition->Typ() == TExprType::exIfCondition)
        return static_cast<const TExpression*>(condition);
    return Conditions ? Conditions->At(BuildLoc(S->Module(), S->StartLoc().GetLine())) : nullptr;
}

bool LineIn(TExpandedLine Line, TLoc Start, TLoc Stop) {
    return Start.IsDefined() && Stop.IsDefined() && Start.GetLine() <= Line && Line <= Stop.GetLine();
}

bool MayChangeOperand(const TRef& R) {
    using enum TKindType;
    return R.Kind.ContainsAny({kfSet, kfAssignTarget, kfVarParam, kfOutParam, kfAfterAt, kfUnkParam,
                               kfAsmCode, kfInAnonymousCode, kfForInit1}) ||
           R.InAssignLeftSide() || R.IsMemberWritten();
}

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

TSameConditions SameConditions(const TAbsSubprog* Sub, std::span<const TCondStructure* const> Structures,
                               std::span<const TLoopStructure* const> Loops, const TCodeStructures& Record,
                               const TIfConditions* Conditions) {
    TSameConditions result;
    if (!Sub || Sub->CodeBeginsLoc().IsUndefined()) return result;
    std::unordered_map<std::string, TClassMembers> byKey;
    std::vector<const std::string*> keyOf(Structures.size(), nullptr);
    std::vector<bool> negatedAt(Structures.size(), false);
    TCondition cond;
    bool shared = false;
    int withStatement = -1; // not looked at yet
    for (std::size_t i = 0; i < Structures.size(); ++i) {
        const TCondStructure* S = Structures[i];
        if (!S || !S->IsIfStructure() || S->StartLoc().IsUndefined()) continue;
        const TExpression* condition = ConditionOf(S, Conditions);
        if (!condition) continue;
        cond.Items.clear();
        cond.Operands.clear();
        cond.ReachableByCalls = false;
        if (!ConditionItems(*condition, Sub, cond)) continue;
        if (cond.ReachableByCalls) {
            if (withStatement < 0) withStatement = HasWithStatement(Sub, Record) ? 1 : 0;
            if (withStatement == 1) continue;
        }
        bool negated = false;
        Normalise(cond.Items, negated);
        auto [at, made] = byKey.try_emplace(KeyOf(cond.Items));
        TClassMembers& m = at->second;
        if (made) {
            m.Class.Operands = cond.Operands;
            m.Class.ReachableByCalls = cond.ReachableByCalls;
            m.First = condition->Loc();
            m.Last = S->StartLoc();
        } else {
            shared = true;
            if (condition->Loc() < m.First) m.First = condition->Loc();
            if (m.Last < S->StartLoc()) m.Last = S->StartLoc();
        }
        m.Class.Tests.push_back(i);
        m.Class.Negated.push_back(negated);
        keyOf[i] = &at->first;
        negatedAt[i] = negated;
    }
    if (!shared) return result;
    std::unordered_map<const std::string*, std::int32_t> numbers;
    for (std::size_t i = 0; i < Structures.size(); ++i) {
        if (!keyOf[i]) continue;
        const TClassMembers& m = byKey.at(*keyOf[i]);
        if (m.Class.Tests.size() < 2) continue;
        auto [at, made] = numbers.try_emplace(keyOf[i], -1);
        if (made) {
            if (m.Class.Tests.size() <= kMaxClassTests) result.All.push_back(m.Class);
            if (OperandsKept(m, Sub, Structures, Loops, Record)) at->second = result.Classes++;
        }
        if (at->second < 0) continue;
        if (result.PerStructure.empty()) result.PerStructure.assign(Structures.size(), TSameCondition{});
        result.PerStructure[i] = {at->second, negatedAt[i]};
    }
    return result;
}

namespace {

struct TTest {
    TExpandedLine Line = -1;
    TExpandedLine MainLine = -1;
};

// 1: the path takes the test's main block, 0: it does not, -1: it does not reach the test (or its line
// does not tell).
int Outcome(const TCodePath& P, const TAbsSubprog* Sub, const TTest& Test) {
    return P.BranchTaken(Sub, Test.Line, Test.MainLine);
}

// Something at Line may run on P after the first test was evaluated: on the first test's own line only
// what its main block holds, when the path takes it.
bool RunsAfterFirst(const TCodePath& P, const TAbsSubprog* Sub, const TTest& First, TExpandedLine Line) {
    const TLineStatus status = P.StatusAtLine(Sub, Line);
    if (Line != First.Line) return TCodePath::Runs(status);
    return First.MainLine == First.Line && status == TLineStatus::vsValid;
}

// On P, nothing between the tests may change the class's operands: no reference that may set one, and
// no call where a routine can reach them.
bool UnchangedBetween(const TCodePath& P, const TAbsSubprog* Sub, const TConditionClass& C,
                      const TTest& First, const TTest& Second, const TCodeStructures& Record) {
    const TModuleIndex module = Sub->CodeBeginsLoc().GetModule();
    for (const TAbsElement* O : C.Operands) {
        const TRefList* refs = RefsOf(O);
        if (!refs) continue;
        for (const TRef& r : *refs) {
            if (r.Loc.IsUndefined() || r.Loc.GetModule() != module || !MayChangeOperand(r)) continue;
            const TExpandedLine line = r.Loc.GetLine();
            if (line < First.Line || line > Second.Line) continue;
            if (RunsAfterFirst(P, Sub, First, line)) return false;
        }
    }
    if (!C.ReachableByCalls) return true;
    const std::vector<TLoc>& calls = Record.CallLines;
    for (auto it = std::lower_bound(calls.begin(), calls.end(), BuildLoc(module, First.Line));
         it != calls.end() && it->GetModule() == module && it->GetLine() <= Second.Line; ++it)
        if (RunsAfterFirst(P, Sub, First, it->GetLine())) return false;
    return true;
}

// The two tests run in the same run of the same loops, and no exception can pass from one try block
// that holds one of them to the other: a path that takes one of their branches then takes the other
// with the same value.
bool SameRun(const TTest& A, const TTest& B, std::span<const TLoopStructure* const> Loops,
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

struct TPair {
    const TConditionClass* Class;
    TTest First, Second;
    // The second test asks the same as the first (not its negation).
    bool Same;
};

std::vector<TPair> PairsOf(std::span<const TCondStructure* const> Structures, const TSameConditions& Same,
                           std::span<const TLoopStructure* const> Loops,
                           const std::vector<TTryStructure*>& Trys) {
    std::vector<TPair> pairs;
    for (const TConditionClass& C : Same.All) {
        std::vector<TTest> tests;
        for (const std::size_t i : C.Tests) {
            const TCondStructure* S = Structures[i];
            if (S->MainBlock()->StartLoc().IsUndefined()) {
                tests.push_back({});
                continue;
            }
            tests.push_back({S->StartLoc().GetLine(), S->MainBlock()->StartLoc().GetLine()});
        }
        for (std::size_t a = 0; a < tests.size(); ++a)
            for (std::size_t b = a + 1; b < tests.size(); ++b) {
                const TTest& A = tests[a];
                const TTest& B = tests[b];
                if (A.Line < 0 || B.Line <= A.Line || !SameRun(A, B, Loops, Trys)) continue;
                pairs.push_back({&C, A, B, C.Negated[a] == C.Negated[b]});
            }
    }
    return pairs;
}

} // namespace

bool DropPathsOfContradictingTests(TCodePathList& Paths, const TAbsSubprog* Sub,
                                   std::span<const TCondStructure* const> Structures,
                                   const TSameConditions& Same, std::span<const TLoopStructure* const> Loops,
                                   const std::vector<TTryStructure*>& Trys, const TCodeStructures& Record) {
    if (Paths.size() < 2 || Same.All.empty() || !Sub || Sub->CodeBeginsLoc().IsUndefined()) return false;
    const std::vector<TPair> pairs = PairsOf(Structures, Same, Loops, Trys);
    if (pairs.empty()) return false;
    std::vector<bool> drop(Paths.size(), false);
    std::size_t dropped = 0;
    for (std::size_t i = 0; i < Paths.size(); ++i) {
        const TCodePath& P = *Paths[i];
        // A path that the enumeration left unfinished takes the tests it did not reach in both branches.
        if (P.Cut) continue;
        for (const TPair& pair : pairs) {
            const int first = Outcome(P, Sub, pair.First);
            const int second = first < 0 ? -1 : Outcome(P, Sub, pair.Second);
            if (second < 0 || pair.Same == (first == second)) continue;
            if (!UnchangedBetween(P, Sub, *pair.Class, pair.First, pair.Second, Record)) continue;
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
