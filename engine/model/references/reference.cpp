/*
 * Answers the questions about a reference that its kind bits alone cannot settle, and a few about
 * locations in code. The TRef methods combine their own kinds and links with answers from the
 * service seams for elements, expressions, flow and the run. Those seams are asked anew on each
 * call, so the results depend on what is installed in them at that moment. A missing link,
 * subprogram or intrinsic routine gives false.
 */
#include "engine/model/references/reference.h"

#include "engine/model/frozen_model_index.h"
#include "engine/model/references/ref_list.h"
#include "engine/model/services/element_facts.h"
#include "engine/model/services/expression_facts.h"
#include "engine/model/services/flow_queries.h"
#include "engine/model/services/run_queries.h"

namespace rux {

namespace {

// Compares the routine that owns the parameter with the target's intrinsic routine by address, so
// a user routine that merely has the same name does not match.
bool IsParamTo(const TAbsElement* tag3, TIntrinsicRoutineRole role) {
    const TElementFacts& facts = ElementFacts();
    if (!tag3 || !facts.IsParameter(tag3)) return false;
    const TAbsElement* routine = facts.IntrinsicRoutine(role);
    return routine && facts.SubProgOwner(tag3) == routine;
}

} // namespace

bool TRef::IsSetToNil() const {
    // The expression link is tested first because a set need not have a recorded expression.
    return IsSet() && Expression1() && ExpressionFacts().IsNilValue(Expression1());
}

bool TRef::IsCheckForNil(const TAbsElement* obj) const {
    return Expression1() && ExpressionFacts().ChecksObjectForNil(Expression1(), obj);
}

bool TRef::IsCheckForNotNil(const TAbsElement* obj) const {
    return Expression1() && ExpressionFacts().ChecksObjectForNotNil(Expression1(), obj);
}

bool TRef::IsParamToAssigned() const {
    return IsParamTo(Tag3, TIntrinsicRoutineRole::rrAssigned);
}
bool TRef::IsParamToDec() const {
    return IsParamTo(Tag3, TIntrinsicRoutineRole::rrDec);
}
bool TRef::IsParamToInc() const {
    return IsParamTo(Tag3, TIntrinsicRoutineRole::rrInc);
}

bool TRef::IsDefined() const {
    return !(*this == EmptyRef);
}

void TRef::InitializeRef() {
    *this = EmptyRef;
}

void TRef::ChangeReadToSet() {
    Kind.Exclude(TKindType::kfRead);
    // The assignment side goes together with the read; kfAssignTarget is not added here, so a
    // caller that needs it must include it.
    Kind.Exclude(TKindType::kfAssignSource);
    Kind.Include(TKindType::kfSet);
}

void TRef::ChangeSetToRead() {
    Kind.Exclude(TKindType::kfSet);
    Kind.Exclude(TKindType::kfAssignTarget);
    Kind.Include(TKindType::kfRead);
}

bool TRef::Compatible(const TRef& r) const {
    // An empty reference has no kinds, so it conflicts with nothing.
    if (r == EmptyRef) return true;
    return !((IsForInit1() && r.IsForInit2()) || (IsForInit2() && r.IsForInit1()));
}

std::string TRef::DebugDisplayAsString() const {
    const TRunQueries& run = RunQueries();
    std::string s = "{";
    s += std::to_string(IndexInList);
    s += "} ";
    s += run.LocToText(Loc);
    s += ' ';
    // The bracketed location appears just for a reference whose Loc was moved.
    if (OrgLoc.IsDefined()) {
        s += " [";
        s += run.LocToText(OrgLoc);
        s += "] ";
    }
    std::string labels;
    for (TKindType k : KindLabelOrder()) {
        if (!Kind.Contains(k)) continue;
        if (!labels.empty()) labels += '+';
        labels += KindLabel(k);
    }
    s += labels.empty() ? "<empty>" : labels;
    const TElementFacts& facts = ElementFacts();
    const TAbsElement* tags[] = {Tag1, Tag2, Tag3, Tag4};
    for (int i = 0; i < 4; ++i)
        if (tags[i]) {
            s += " Tag";
            // Index 0 prints as Tag1 and index 3 as Tag4; null tags are left out but the others
            // keep their numbers.
            s += static_cast<char>('1' + i);
            s += '=';
            s += facts.DebugName(tags[i]);
            s += ' ';
        }
    return s;
}

bool LocInSubprogCode(TLoc loc, const TAbsElement* subprog) {
    if (!subprog) return false;
    const TElementFacts& facts = ElementFacts();
    return LocBetween(loc, facts.CodeBeginsLoc(subprog), facts.CodeEndsLoc(subprog));
}

bool InSameSubprogram(TLoc a, TLoc b) {
    const TFlowQueries& flow = FlowQueries();
    const TAbsElement* sub = flow.SubprogramAtLoc(a);
    // Without the null test, two locations outside any subprogram would compare equal and count as
    // sharing one.
    return sub && sub == flow.SubprogramAtLoc(b);
}

bool FindExitCallBetween(TLoc lo, TLoc hi, TLoc& loc) {
    const TElementFacts& facts = ElementFacts();
    const TAbsElement* exitProc = facts.IntrinsicRoutine(TIntrinsicRoutineRole::rrExit);
    const TRefList* refs = exitProc ? facts.Refs(exitProc) : nullptr;
    if (!refs) return false;
    // A frozen model may hold an index for this list, whose answer is then final; otherwise the
    // list is scanned from the start.
    if (const TFrozenModelIndex* frozen = FrozenModelIndex())
        if (const TRefLocationIndex* index = frozen->ExitCalls(refs)) return index->Find(lo, hi, loc);
    // The scan stops at the first match in list order, which need not be the lowest location.
    // Without a match loc keeps the caller's value.
    for (const TRef& r : *refs) {
        if (LocBetween(r.Loc, lo, hi)) {
            loc = r.Loc;
            return true;
        }
    }
    return false;
}

} // namespace rux
