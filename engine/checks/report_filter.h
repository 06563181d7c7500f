// The report filter (unit PReportFilter): which elements the flow checks STWA4, WARN3, WARN4, WARN7 and
// WARN8 look at at all, before their predicates do any path work. Each of these checks has one constant
// set of conditions; an element must be of one of the set's kinds and meet all of its requirements.
#pragma once

#include <cstdint>

#include "foundation/report_kinds.h"

namespace rux {

class TAbsElement;
class TReportContext;

enum class TFilterCondition : std::uint8_t {
    // Kinds: at least one of those in the set accepts the element.
    fcVariables,
    fcConstants,
    fcClassFields,
    fcFieldInstances,
    // Requirements and exclusions: each of those in the set must hold.
    fcHasRefs,
    fcHasSubprogOwner,
    fcLocal,
    fcNoManagedUnlessResult,
    fcStaticArray,
    fcNoAbsolute,
    fcTopLevelFieldInstance,
    fcNoFormRef,
    fcNotManaged,
    fcNoCustomManagedRecord,
    fcNoObjectType,
    fcNotImplicitOnly,
    fcNotInParameter,
    fcNoLabelsInSubprog,
    // No anonymous method captures the variable: a captured one lives in the method's frame object,
    // which starts zeroed, so it is never read before it is set.
    fcNotCaptured,
};
inline constexpr int kTFilterConditionCount = 19;

// A set of filter conditions, bit n for condition n.
struct TElementReportFilter {
    std::uint32_t Bits = 0;
    constexpr bool Contains(TFilterCondition C) const { return (Bits >> static_cast<unsigned>(C)) & 1u; }
};

// The element passes the filter of the check (Report, Section): its declaration does not suppress the
// check, and it meets the check's set. A check without a set passes every element.
bool PassesReportFilter(const TReportContext& Context, const TAbsElement* E, TDgxReport Report,
                        std::int64_t Section);
bool FilterAccepts(const TAbsElement* E, TElementReportFilter Filter);

} // namespace rux
