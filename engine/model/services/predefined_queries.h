// What the element classes need of the predefined identifiers and the element pools, asked through one
// seam: the predefined layer installs its answers for a run, tests install fakes. The fallback knows
// no predefined type and has no pools, so creating an instance element without them is an error.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/model/elements/element_flags.h"
#include "engine/model/references/reference_kind.h"
#include "engine/model/services/element_facts.h"
#include "engine/model/services/service_slot.h"
#include "engine/model/source_location.h"
#include "foundation/parser_vocabulary.h"

namespace rux {

class TPascalFieldInstance;
class TPascalParameter;
class TPascalPropertyInstance;
class TPascalType;

class TPredefinedQueries {
public:
    virtual ~TPredefinedQueries() = default;

    // The run's predefined type element of a kind (Boolean, Integer, Pointer ...), or nil.
    virtual TPascalType* PredefinedTypeOfKind(TPascalKindOfType) const { return nullptr; }
    // The size in bytes of a type on the run's target, 0 when not known.
    virtual int32_t PredefinedTypeSize(const TPascalType*) const { return 0; }
    // The alignment of a type in an unpacked record on the run's target, 0 when not known. By default a
    // record aligns as its largest field, any other type as its size (up to 8).
    virtual int32_t PredefinedTypeAlign(const TPascalType* Type) const;
    // The current target's intrinsic routine of a role, nil when the target has none.
    virtual const TAbsElement* IntrinsicRoutine(TIntrinsicRoutineRole) const { return nullptr; }
    // The element is one of the run's predefined floating-point types (Single, Double, Extended ...).
    virtual bool IsPredefinedFloatType(const TAbsElement*) const { return false; }
    // A call of the routine reads its argument safely (Assigned, SizeOf, High, SysUtils.Supports ...).
    virtual bool CountsAsSafeReference(const TAbsElement* /*Routine*/) const { return false; }
    // Adds kfCreated or kfFreed to the kinds of a variable passed as argument to Param when Param
    // belongs to an intrinsic routine that creates or frees its argument.
    virtual void MarkCreatedOrFreedArgument(const TPascalParameter* /*Param*/, TKindSet& /*Kinds*/) const {}
    // A field or property instance taken from its pool, named, located and scoped.
    virtual TPascalFieldInstance* TakePooledFieldInstance(std::string_view Name, TLoc Loc,
                                                          TElementFlags Scope) const;
    virtual TPascalPropertyInstance* TakePooledPropertyInstance(std::string_view Name, TLoc Loc,
                                                                TElementFlags Scope) const;
};

TServiceSlot<TPredefinedQueries>& PredefinedQueriesSlot();
inline const TPredefinedQueries& PredefinedQueries() {
    return PredefinedQueriesSlot().Get();
}

} // namespace rux
