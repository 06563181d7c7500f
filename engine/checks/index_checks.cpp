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

// The range lies within one of the pairs, or holds one of them.
bool AnyRangeOverlaps(std::int32_t First, std::int32_t Last, const TFirstLastArray& Pairs) {
    for (const TFirstLast& p : Pairs)
        if ((p.First <= First && Last <= p.Last) || (First <= p.First && p.Last <= Last)) return true;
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
        const TBaseExpression* child = tree.Children().front().get();
        if (!child) return;
        const std::int32_t first = child->GetTopParentIndex(child->FirstParentIndex());
        const std::int32_t last = child->GetTopParentIndex(child->LastParentIndex());
        if (AnyRangeOverlaps(first, last, FBrackets) && !HoldsBrackets(first, last)) Scan(child, D, Loc);
    }

private:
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
