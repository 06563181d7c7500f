// Building the tree of a recorded expression: argument lists, else groups, else the comparison become
// child expressions, each a copy of its stretch of the parent's arrays, so that children fold first
// and hand their values up into the parent's processed arrays.
#include "engine/model/expressions/expression.h"

#include "engine/model/expressions/value_expressions.h"
#include "foundation/exceptions.h"

namespace rux {

namespace {

using ET = TExprToken;

// Nesting beyond this builds no further children: hostile input must not exhaust the stack.
constexpr int kMaxChildDepth = 256;

int Depth(const TExpression* node) {
    int depth = 0;
    for (const TBaseExpression* p = node->Parent(); p != nullptr && depth <= kMaxChildDepth; p = p->Parent())
        ++depth;
    return depth;
}

} // namespace

std::unique_ptr<TBaseExpression> TExpression::MakeChild(TAbsElement* ChildObjBefore, TExprType ChildTyp,
                                                        std::int32_t ChildParamIndex, std::int32_t First,
                                                        std::int32_t Last, bool Highest) {
    std::unique_ptr<TBaseExpression> child;
    if (First == Last) {
        child = TryCreateSimpleExpression(JoinRawTexts(*this, First, Last), {}, Loc(), IsReported(),
                                          TExprType::exNone);
        if (child) child->SetParent(this);
    }
    if (!child) {
        auto tree = std::make_unique<TExpression>(this, IsElement(), IsParam(), Loc(), IsReported(),
                                                  TExprType::exNone, First, Last);
        tree->FArrays.AssignSlice(FArrays, static_cast<std::size_t>(First),
                                  static_cast<std::size_t>(Last) + 1);
        tree->SetFlags();
        child = std::move(tree);
    }
    child->SetTyp(ChildTyp);
    if (ChildTyp == TExprType::exParam) {
        child->SetParamIndex(ChildParamIndex);
        child->SetHighestParam(Highest);
        child->SetObjBefore(ChildObjBefore);
    }
    return child;
}

bool TExpression::MakeAndAddChild(TAbsElement* ChildObjBefore, TExprType ChildTyp,
                                  std::int32_t ChildParamIndex, std::int32_t First, std::int32_t Last,
                                  bool Highest) {
    if (Last < First) return true;
    if (First < 0 || Last >= Count()) return false;
    std::unique_ptr<TBaseExpression> child =
        MakeChild(ChildObjBefore, ChildTyp, ChildParamIndex, First, Last, Highest);
    auto* tree = child->IsTree() ? static_cast<TExpression*>(child.get()) : nullptr;
    if (tree && tree->Count() == Count()) return false;
    // Most nodes have a few children: room for them at once, not in three steps.
    if (FChildren.empty()) FChildren.reserve(4);
    FChildren.push_back(std::move(child));
    if (tree && tree->Count() > 2) return tree->BuildChildren();
    return true;
}

bool TExpression::BuildChildrenBySubParens() {
    std::int32_t from = 0;
    while (true) {
        const std::int32_t open = FindLeftSubParenFrom(RawTokens(), from);
        if (open < 0) return true;
        TAbsElement* called = open > 0 ? RawObjects()[static_cast<std::size_t>(open - 1)] : nullptr;
        if (called == nullptr) throw ERuxError("FALSE SUB");
        const std::int32_t close = FindClosingSubParen(RawTokens(), open + 1);
        if (close < 0) return true;
        // One argument per stretch between the parentheses and the top-level commas; the last is the
        // highest.
        std::int32_t before = open;
        for (std::int32_t i = 0;; ++i) {
            const std::int32_t comma = NextTopLevelComma(RawTokens(), before + 1, close - 1);
            const std::int32_t after = comma < 0 ? close : comma;
            if (!MakeAndAddChild(called, TExprType::exParam, i, before + 1, after - 1, comma < 0))
                return false;
            if (comma < 0) break;
            before = comma;
        }
        from = close + 1;
    }
}

bool TExpression::BuildChildrenByGroups() {
    std::int32_t from = 0;
    while (true) {
        const std::int32_t open = FindGroupOpenFrom(RawTokens(), from);
        if (open < 0) return true;
        const bool bracket = RawTokens()[static_cast<std::size_t>(open)] == ET::etLeftBracket;
        const std::int32_t close =
            bracket ? FindClosingBracket(RawTokens(), open + 1) : FindClosingParen(RawTokens(), open + 1);
        if (close < 0) return true;
        if (!MakeAndAddChild(nullptr, bracket ? TExprType::exIndex : Typ(), -1, open + 1, close - 1, false))
            return false;
        from = close + 1;
    }
}

bool TExpression::BuildChildrenByComparison() {
    std::int32_t from = 0;
    while (true) {
        const std::int32_t at = FindComparisonFrom(RawTokens(), from);
        if (at < 0) return true;
        if (!MakeAndAddChild(nullptr, Typ(), -1, from, at - 1, false)) return false;
        if (!MakeAndAddChild(nullptr, Typ(), -1, at + 1, Count() - 1, false)) return false;
        from = at + 1;
    }
}

bool TExpression::BuildChildren() {
    // A second build (after processing was cut short by an exception) starts from no children.
    FChildren.clear();
    if (Depth(this) >= kMaxChildDepth) return true;
    if (HasRawSubParens()) return BuildChildrenBySubParens();
    if (HasRawParens() || HasRawBrackets()) return BuildChildrenByGroups();
    if (HasRawComparison()) return BuildChildrenByComparison();
    return true;
}

} // namespace rux
