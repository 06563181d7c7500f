#include "engine/checks/same_conditions.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>

#include "engine/checks/element_refs.h"
#include "engine/model/elements/subprogram.h"
#include "engine/model/elements/variables.h"
#include "engine/model/expressions/expression.h"
#include "engine/model/services/expression_facts.h"
#include "engine/model/structures/structure.h"

namespace rux {

namespace {

using ET = TExprToken;

// One position of a condition as it is compared: the token, and the element or the text it stands for.
struct TItem {
    ET Token;
    const TAbsElement* Obj;
    std::int32_t Key;
};

// A local variable or a value or const parameter of Sub: storage of the routine's own, which only the
// routine's code changes.
bool IsOwnOperand(const TAbsElement* Obj, const TAbsSubprog* Sub) {
    if (!Obj || SubProgOwnerOf(Obj) != Sub || Obj->IsAbsolute()) return false;
    if (Obj->IsExactlyVariable()) return Obj->IsLocal();
    return Obj->IsExactlyParameter() && !static_cast<const TPascalParameter*>(Obj)->AnyVarOrOut();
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
           t == ET::etConstFloat || t == ET::etConstString || t == ET::etNil;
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

// The items of the condition, or false when it does not qualify; Operands gets its operands.
bool ConditionItems(const TExpression& E, const TAbsSubprog* Sub, std::vector<TItem>& Items,
                    std::vector<const TAbsElement*>& Operands) {
    const TExprTokenView tokens = E.RawTokens();
    const TObjectView objects = E.RawObjects();
    const TStringKeyView keys = E.RawStringsKey();
    if (tokens.size() != objects.size() || tokens.size() != keys.size()) return false;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const ET t = tokens[i];
        const TAbsElement* obj = objects[i];
        if (t == ET::etNone) continue;
        if (IsOperatorToken(t) || IsHandledFuncToken(t)) {
            // An intrinsic function needs its argument list next to it.
            if (IsHandledFuncToken(t) && (i + 1 >= tokens.size() || !IsOpen(tokens[i + 1]))) return false;
            Items.push_back({t, nullptr, 0});
        } else if (IsLiteralToken(t)) {
            Items.push_back({t, nullptr, keys[i]});
        } else if (t == ET::etVar || t == ET::etSymbol || t == ET::etConstSymbol) {
            if (!obj) return false;
            // A typed constant may be writable: its sets are looked at as a variable's.
            if (!obj->IsEnumConst() && !obj->IsExactlyConstant() && !IsOwnOperand(obj, Sub)) return false;
            if (!obj->IsEnumConst() && std::find(Operands.begin(), Operands.end(), obj) == Operands.end())
                Operands.push_back(obj);
            Items.push_back({ET::etVar, obj, 0});
        } else {
            return false;
        }
    }
    return !Items.empty();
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
        else if (IsLiteralToken(I.Token))
            append(I.Key);
    }
    return key;
}

// The reference may give the operand another value, or use it where the paths do not show.
bool MayChange(const TRef& R) {
    using enum TKindType;
    return R.Kind.ContainsAny({kfSet, kfAssignTarget, kfVarParam, kfOutParam, kfAfterAt, kfUnkParam,
                               kfAsmCode, kfInAnonymousCode, kfForInit1});
}

struct TClassMembers {
    std::vector<std::size_t> Indexes;
    std::vector<const TAbsElement*> Operands;
    TLoc First; // where the first test starts
    TLoc Last;  // where the last test starts
};

bool InLoopBody(const TLoopStructure* Loop, TLoc Loc) {
    return LocBetween(Loc, Loop->StartLoc(), Loop->StopLoc());
}

// Nothing changes the class's operands between its tests (see the header).
bool OperandsKept(const TClassMembers& M, const TAbsSubprog* Sub,
                  std::span<const TCondStructure* const> Structures,
                  std::span<const TLoopStructure* const> Loops) {
    const TLoc begins = Sub->CodeBeginsLoc();
    const TLoc ends = Sub->CodeEndsLoc();
    // A loop that holds some of the tests but not all.
    const auto splitsTests = [&](const TLoopStructure* Loop) {
        std::size_t inside = 0;
        for (const std::size_t i : M.Indexes)
            if (InLoopBody(Loop, Structures[i]->StartLoc())) ++inside;
        return inside > 0 && inside < M.Indexes.size();
    };
    for (const TAbsElement* O : M.Operands) {
        const TRefList* refs = RefsOf(O);
        if (!refs) continue;
        for (const TRef& r : *refs) {
            if (!MayChange(r)) continue;
            if (!LocBetween(r.Loc, begins, ends)) return false;
            if (LocBetween(r.Loc, M.First, M.Last)) return false;
            for (const TLoopStructure* Loop : Loops)
                if (InLoopBody(Loop, r.Loc) && splitsTests(Loop)) return false;
        }
    }
    return true;
}

} // namespace

std::vector<TSameCondition> SameConditions(const TAbsSubprog* Sub,
                                           std::span<const TCondStructure* const> Structures,
                                           std::span<const TLoopStructure* const> Loops,
                                           std::int32_t& Classes) {
    Classes = 0;
    std::vector<TSameCondition> result;
    if (!Sub || Sub->CodeBeginsLoc().IsUndefined()) return result;
    const TExpressionFacts& exprs = ExpressionFacts();
    std::unordered_map<std::string, TClassMembers> byKey;
    std::vector<std::pair<const std::string*, bool>> keyOf(Structures.size(), {nullptr, false});
    std::vector<TItem> items;
    std::vector<const TAbsElement*> operands;
    bool shared = false;
    for (std::size_t i = 0; i < Structures.size(); ++i) {
        const TCondStructure* S = Structures[i];
        if (!S || !S->IsIfStructure() || S->StartLoc().IsUndefined()) continue;
        const TBaseExpression* condition = exprs.ExpressionForStructure(S);
        // The first expression of a structure is its condition only where it was recorded as one.
        if (!IsTreeExpression(condition) || condition->Typ() != TExprType::exIfCondition) continue;
        items.clear();
        operands.clear();
        if (!ConditionItems(static_cast<const TExpression&>(*condition), Sub, items, operands)) continue;
        bool negated = false;
        Normalise(items, negated);
        auto [at, made] = byKey.try_emplace(KeyOf(items));
        TClassMembers& m = at->second;
        if (made) {
            m.Operands = operands;
            m.First = condition->Loc();
            m.Last = S->StartLoc();
        } else {
            shared = true;
            if (condition->Loc() < m.First) m.First = condition->Loc();
            if (m.Last < S->StartLoc()) m.Last = S->StartLoc();
        }
        m.Indexes.push_back(i);
        keyOf[i] = {&at->first, negated};
    }
    if (!shared) return result;
    result.assign(Structures.size(), TSameCondition{});
    std::unordered_map<const std::string*, std::int32_t> numbers;
    for (std::size_t i = 0; i < Structures.size(); ++i) {
        if (!keyOf[i].first) continue;
        const TClassMembers& m = byKey.at(*keyOf[i].first);
        if (m.Indexes.size() < 2) continue;
        auto [at, made] = numbers.try_emplace(keyOf[i].first, -1);
        if (made && OperandsKept(m, Sub, Structures, Loops)) at->second = Classes++;
        if (at->second >= 0) result[i] = {at->second, keyOf[i].second};
    }
    if (Classes == 0) result.clear();
    return result;
}

} // namespace rux
