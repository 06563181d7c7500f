/*
 * Decides whether a flow check spends any work on an element. PassesReportFilter asks the report
 * context about suppression first, then picks a constant condition set by report and section and
 * hands it to FilterAccepts. There the element must match one kind named in the set and afterwards
 * meet the set's remaining conditions, each judged by Accepts. Nothing is cached or changed, so
 * the answer depends on the element's current reference list and on the context.
 */
#include "engine/checks/report_filter.h"

#include <initializer_list>

#include "engine/checks/report_context.h"
#include "engine/checks/subprogram_queries.h"
#include "engine/model/elements/abs_element.h"
#include "engine/model/elements/subprogram.h"
#include "engine/model/elements/variables.h"

namespace rux {

namespace {

using enum TFilterCondition;
using PKT = TPascalKindOfType;

// Condition n becomes bit n, so listing a condition twice changes nothing and order is irrelevant.
// With fcHasRefs as the fifth enumerator (value 4), a set of fcVariables and fcHasRefs has Bits =
// 1 + 16 = 17.
constexpr TElementReportFilter FilterOf(std::initializer_list<TFilterCondition> Conditions) {
    TElementReportFilter f;
    for (const TFilterCondition c : Conditions)
        f.Bits |= 1u << static_cast<unsigned>(c);
    return f;
}

// The requirements bind all four kinds here, so a constant or class field also has to be a static
// array with references.
constexpr TElementReportFilter kIndexFilter =
    FilterOf({fcConstants, fcVariables, fcClassFields, fcFieldInstances, fcHasRefs, fcStaticArray,
              fcTopLevelFieldInstance});
// A managed variable is let through here if it is the result variable; the set below has no such
// exception.
constexpr TElementReportFilter kNeverSetFilter =
    FilterOf({fcVariables, fcFieldInstances, fcHasRefs, fcHasSubprogOwner, fcLocal, fcNoManagedUnlessResult,
              fcNoAbsolute, fcTopLevelFieldInstance, fcNoFormRef, fcNoObjectType, fcNotImplicitOnly,
              fcNotInParameter, fcNoLabelsInSubprog});
constexpr TElementReportFilter kReadBeforeSetFilter = FilterOf(
    {fcVariables, fcFieldInstances, fcHasRefs, fcHasSubprogOwner, fcLocal, fcNoAbsolute, fcNotManaged,
     fcTopLevelFieldInstance, fcNoCustomManagedRecord, fcNotImplicitOnly, fcNotInParameter, fcNotCaptured});

// Nil for elements that are not base elements. The cases below differ on it: fcHasRefs and
// fcHasSubprogOwner then reject, while fcNoFormRef, fcNotImplicitOnly, fcNoLabelsInSubprog and
// fcNotCaptured accept.
const TAbsBaseElement* AsBase(const TAbsElement* E) {
    return E->IsAbsBaseElementType() ? static_cast<const TAbsBaseElement*>(E) : nullptr;
}

bool Accepts(const TAbsElement* E, TFilterCondition C) {
    const TAbsBaseElement* base = AsBase(E);
    switch (C) {
    case fcVariables:
        return E->IsExactlyVariable();
    case fcConstants:
        return E->IsExactlyConstant();
    case fcClassFields:
        return E->IsExactlyField() && base->Owner() && base->Owner()->TypeKind() == PKT::ktClass;
    case fcFieldInstances:
        return E->IsExactlyFieldInstance();
    case fcHasRefs: {
        const TRefList* refs = base ? base->RefsOrNil() : nullptr;
        return refs && refs->AnyItems();
    }
    case fcHasSubprogOwner:
        return base && base->SubProgOwner();
    case fcLocal:
        return E->IsLocal();
    case fcNoManagedUnlessResult:
        return !E->IsManaged() || E->IsResultVar();
    case fcStaticArray:
        return E->TypeKind() == PKT::ktArrayStat;
    case fcNoAbsolute:
        return !E->IsAbsoluteSource() && !E->IsAbsoluteTarget();
    // Other kinds pass untouched. For field instances, A.B passes because its owner A has no
    // owner, while A.B.C fails because its owner A.B is itself owned; an instance without an owner
    // fails too.
    case fcTopLevelFieldInstance:
        return !E->IsExactlyFieldInstance() || (base->Owner() && !base->Owner()->Owner());
    case fcNoFormRef:
        return !base || !E->FormRef();
    case fcNotManaged:
        return !E->IsManaged();
    case fcNoCustomManagedRecord:
        return !E->IsInitCustomManagedRecord();
    case fcNoObjectType:
        return E->TypeKind() != PKT::ktObject;
    // A missing reference list passes here, since rejecting unreferenced elements is the job of
    // fcHasRefs, which both sets using this condition also contain.
    case fcNotImplicitOnly: {
        const TRefList* refs = base ? base->RefsOrNil() : nullptr;
        return !refs || !refs->IsOnlyRefImplicitly();
    }
    case fcNotInParameter:
        return !E->IsAnyVariableKind() || !static_cast<const TAbsPascalVariable*>(E)->HasParameterOwner();
    case fcNoLabelsInSubprog:
        return !base || !base->SubProgOwner() || !SubprogramDeclaresLabel(base->SubProgOwner());
    case fcNotCaptured: {
        // A variable of the routine that an anonymous method names, and the routine names too: the
        // method captures it. (One that only anonymous code names may be the method's own local.)
        const TRefList* refs = base ? base->RefsOrNil() : nullptr;
        if (!refs) return true;
        bool inside = false, outside = false;
        // One reference inside anonymous code and one outside are enough to reject; references on
        // one side alone leave the other flag false and the element passes.
        for (const TRef& r : *refs)
            (r.Has(TKindType::kfInAnonymousCode) ? inside : outside) = true;
        return !(inside && outside);
    }
    }
    return false;
}

} // namespace

bool FilterAccepts(const TAbsElement* E, TElementReportFilter Filter) {
    if (!E) return false;
    // A set that names no kind accepts nothing, because kind then stays false.
    bool kind = false;
    for (const TFilterCondition c : {fcClassFields, fcConstants, fcFieldInstances, fcVariables})
        if (Filter.Contains(c) && Accepts(E, c)) {
            kind = true;
            break;
        }
    if (!kind) return false;
    // Relies on the enum order: the kinds come before fcHasRefs and the requirements run from
    // there to the count. A kind added after fcHasRefs would be tested as a requirement, and a
    // condition beyond kTFilterConditionCount would be ignored.
    for (int c = static_cast<int>(fcHasRefs); c < kTFilterConditionCount; ++c) {
        const auto condition = static_cast<TFilterCondition>(c);
        if (Filter.Contains(condition) && !Accepts(E, condition)) return false;
    }
    return true;
}

bool PassesReportFilter(const TReportContext& Context, const TAbsElement* E, TDgxReport Report,
                        std::int64_t Section) {
    if (Context.IsDeclSuppressedForSection(E, Report, Section)) return false;
    if (Report == TDgxReport::prStrongWarnings && Section == 4) return FilterAccepts(E, kIndexFilter);
    if (Report == TDgxReport::prWarnings && (Section == 3 || Section == 4))
        return FilterAccepts(E, kNeverSetFilter);
    if (Report == TDgxReport::prWarnings && (Section == 7 || Section == 8))
        return FilterAccepts(E, kReadBeforeSetFilter);
    return true;
}

} // namespace rux
