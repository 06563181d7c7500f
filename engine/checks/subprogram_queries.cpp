/*
 * Answers questions about subprograms from the run's shared lists and from the references of a
 * function's result. The location and label lookups go to the frozen model index where there is
 * one and otherwise scan the lists. The nil question pairs each nil assignment to the result with
 * the assignments after it, and relies on the references standing in list order.
 */
#include "engine/checks/subprogram_queries.h"

#include "engine/model/analysis_globals.h"
#include "engine/model/elements/subprogram.h"
#include "engine/model/frozen_model_index.h"
#include "engine/model/services/run_queries.h"
#include "engine/model/structures/structure.h"
#include "engine/model/structures/structure_queries.h"

namespace rux {

const TAbsSubprog* SubprogramAtLoc(TLoc Loc) {
    if (Loc.IsUndefined()) return nullptr;
    const TExpandedLine line = Loc.GetLine();
    const std::span<const TSubprogramCodeRange> ranges = RunQueries().SubprogramsWithCode(Loc.GetModule());
    // The index may hold nothing for this module; the scan below then answers.
    if (const TFrozenModelIndex* frozen = FrozenModelIndex())
        if (const TSubprogramRangeIndex* index = frozen->RangesOf(Loc.GetModule(), ranges))
            return index->Find(ranges, line);
    for (const TSubprogramCodeRange& code : ranges) {
        if (code.Begins > line) break;
        if (code.Ends >= line) return code.Sub;
    }
    return nullptr;
}

bool SubprogramDeclaresLabel(const TAbsElement* Sub) {
    const TAnalysisGlobals* g = AnalysisGlobals();
    if (!Sub || !g || !g->AllIds().LabelsList) return false;
    if (const TFrozenModelIndex* frozen = FrozenModelIndex()) return frozen->DeclaresLabel(Sub);
    for (const TAbsElement* label : *g->AllIds().LabelsList)
        if (label && label->IsAbsBaseElementType() &&
            static_cast<const TAbsBaseElement*>(label)->SubProgOwner() == Sub)
            return true;
    return false;
}

namespace {

// The reference of the result at Test tests it for nil in the condition of an if statement that starts
// after NilSet and whose main block holds Set: "if Result = nil then Result := TX.Create" leaves no path
// on which the nil set before it survives.
bool SetWhereTestedForNil(const TCodeStructures& Structures, const TPascalVariable* Result,
                          const TRef& NilSet, const TRef& Test, const TRef& Set) {
    // Either form of nil test counts, but only inside an if condition.
    if (!Test.InIfCondition() || !(Test.IsCheckForNil(Result) || Test.IsParamToAssigned())) return false;
    TStructure* C = nullptr;
    if (!FindCondStructureAt(Structures, Test.Loc, C) || !C || !C->IsIfStructure()) return false;
    return !C->LocInStructure(NilSet.Loc) && C->LocInMainBlock(Set.Loc);
}

} // namespace

bool FunctionMayReturnNil(const TPascalFunction* Func, const TCodeStructures& Structures) {
    const TPascalVariable* result = Func ? Func->ResultVar() : nullptr;
    const TRefList* refs = result ? result->RefsOrNil() : nullptr;
    if (!refs) return false;
    const int n = refs->Count();
    for (int i = 0; i < n; ++i) {
        const TRef& nilSet = (*refs)[i];
        if (!nilSet.IsSetToNil()) continue;
        bool overwritten = false;
        for (int j = i + 1; j < n && !overwritten; ++j) {
            const TRef& later = (*refs)[j];
            // Another nil does not replace this one; it gets its own turn as nilSet.
            if (!later.IsSet() || later.IsSetToNil()) continue;
            overwritten = BothInOneConditional(Structures, nilSet.Loc, later.Loc);
            // Only a test between the two assignments counts. For nil set 0, test 1 and set 2, the
            // test is tried at i=0, j=2, k=1.
            for (int k = i + 1; k < j && !overwritten; ++k)
                overwritten = SetWhereTestedForNil(Structures, result, nilSet, (*refs)[k], later);
        }
        if (!overwritten) return true;
    }
    return false;
}

} // namespace rux
