#include "engine/checks/index_checks.h"

#include <algorithm>
#include <string>

#include "engine/checks/code_paths_handler.h"
#include "engine/checks/element_refs.h"
#include "engine/checks/element_texts.h"
#include "engine/checks/report_filter.h"
#include "engine/model/elements/pascal_type.h"
#include "engine/model/elements/typed_element.h"
#include "engine/model/expressions/expression.h"
#include "engine/model/expressions/value_expressions.h"

namespace rux {

namespace {

// The range holds one of the pairs (an access of the array with its brackets), or is the index between
// them. A range inside an index is only a part of it: (I + 3) in (I + 3) and 15 takes values that the
// whole index never does.
bool HoldsOrIsIndex(TExprTokenView Tokens, std::int32_t First, std::int32_t Last,
                    const TFirstLastArray& Pairs) {
    for (const TFirstLast& p : Pairs)
        if ((First <= p.First && p.Last <= Last) || StretchIsInsideOf(Tokens, First, Last, p)) return true;
    return false;
}

// One STWA4 question: the element, the bounds of its dimensions and the brackets of the expression
// under evaluation.
class TIndexScan {
public:
    TIndexScan(TCheckCall& Call, const TAbsTypedElement* E) : FCall(Call), FE(E) {
        // The bounds are the element's own, else those of its array type.
        const TAbsTypedElement* declared = E;
        if (E->LowArray().empty() && E->PasType()) declared = E->PasType();
        FLow = &declared->LowArray();
        FHigh = &declared->HighArray();
    }

    // Dimension D has bounds of known integer values: no index of another dimension is out of range.
    bool HasBounds(std::size_t D) const {
        if (D >= FLow->size() || D >= FHigh->size()) return false;
        const TBaseExpression* low = (*FLow)[D];
        const TBaseExpression* high = (*FHigh)[D];
        return low && high && low->ValueType() == TExprValueType::vtInt64 &&
               high->ValueType() == TExprValueType::vtInt64;
    }

    void Scan(const TBaseExpression* X, std::size_t D, TLoc Loc) {
        if (!X || !HasBounds(D)) return;
        if (!X->IsTree()) {
            if (X->ValueType() == TExprValueType::vtInt64) OutOfRange(D, X->ValueAsInt64(), Loc);
            return;
        }
        const auto& tree = static_cast<const TExpression&>(*X);
        if (!tree.Parent()) CollectIndexBrackets(tree);
        bool any = false;
        for (const TExprValue& v : tree.GetPossibleResults(&FCall.CodePaths(), FBrackets))
            if (v.VType == TExprValueType::vtInt64) any = OutOfRange(D, v.VInt64, Loc) || any;
        if (any || tree.Children().size() != 1) return;
        // The index itself is judged: its parts are not.
        if (IsIndex(tree)) return;
        const TBaseExpression* child = tree.Children().front().get();
        if (!child) return;
        const std::int32_t first = child->GetTopParentIndex(child->FirstParentIndex());
        const std::int32_t last = child->GetTopParentIndex(child->LastParentIndex());
        if (HoldsOrIsIndex(FTokens, first, last, FBrackets) && !HoldsBrackets(first, last))
            Scan(child, D, Loc);
    }

private:
    bool IsIndex(const TExpression& Node) const {
        const std::int32_t first = Node.Parent() ? Node.GetTopParentIndex(Node.FirstParentIndex()) : 0;
        const std::int32_t last =
            Node.Parent() ? Node.GetTopParentIndex(Node.LastParentIndex()) : Node.Count() - 1;
        return std::any_of(FBrackets.begin(), FBrackets.end(),
                           [&](const TFirstLast& p) { return StretchIsInsideOf(FTokens, first, last, p); });
    }

    // The tokens First .. Last hold an index of their own (A[B[2]]): what the brackets hold is the index
    // of another array, and the value of B[2] is not known.
    bool HoldsBrackets(std::int32_t First, std::int32_t Last) const {
        const auto n = static_cast<std::int32_t>(FTokens.size());
        for (std::int32_t i = std::max(First, 0); i <= Last && i < n; ++i)
            if (FTokens[static_cast<std::size_t>(i)] == TExprToken::etLeftBracket) return true;
        return false;
    }

    // The brackets after each occurrence of the element in the expression.
    void CollectIndexBrackets(const TExpression& X) {
        FBrackets.clear();
        const TExprTokenView tokens = X.RawTokens();
        FTokens = tokens;
        const TObjectView objects = X.RawObjects();
        for (std::size_t i = 0; i < objects.size() && i < tokens.size(); ++i) {
            if (objects[i] != FE) continue;
            const int open = FindLeftBracketFrom(tokens, static_cast<int>(i));
            if (open < 0) continue;
            const int close = FindClosingBracket(tokens, open + 1);
            if (close >= 0) FBrackets.push_back({open, close});
        }
        // Without the element, the expression is the index (a reference's own index expression): it is
        // all that lies between ends just outside it.
        if (FBrackets.empty()) FBrackets.push_back({-1, X.Count()});
    }

    // The value lies outside the bounds of dimension D: one finding with the value in its text.
    bool OutOfRange(std::size_t D, std::int64_t V, TLoc Loc) {
        if (!HasBounds(D)) return false;
        if ((*FLow)[D]->ValueAsInt64() <= V && V <= (*FHigh)[D]->ValueAsInt64()) return false;
        FCall.Locs.AddLocation(Loc);
        FCall.Entries.push_back({"When evaluated for: " + std::to_string(V), FE});
        return true;
    }

    TCheckCall& FCall;
    const TAbsTypedElement* FE;
    const TExpressionList* FLow;
    const TExpressionList* FHigh;
    TFirstLastArray FBrackets;
    TExprTokenView FTokens;
};

} // namespace

bool STWA4_IndexOutOfRange(TCheckCall& Call) {
    const TAbsElement* E = Call.E;
    StoreCrashContext("STWA4", E);
    if (!PassesReportFilter(Call.Context, E, TDgxReport::prStrongWarnings, 4)) return false;
    TIndexScan scan(Call, static_cast<const TAbsTypedElement*>(E));
    if (!scan.HasBounds(0)) return false;
    for (const TRef& R : *RefsOf(E)) {
        if (!R.IsElementFollows() || !R.Expression1()) continue;
        scan.Scan(R.Expression1(), 0, R.Loc);
        if (R.Expression2()) {
            scan.Scan(R.Expression2(), 1, R.Loc);
            if (R.Expression3()) scan.Scan(R.Expression3(), 2, R.Loc);
        }
    }
    return Call.Locs.AnyItems();
}

} // namespace rux
