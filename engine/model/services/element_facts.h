// What the reference lists, references and code structures need to know about elements, asked through
// one seam: the element classes answer (they live above these value types), tests answer with fakes.
// The fallback knows no element and answers every question as for an unknown element.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/model/model_forward.h"
#include "engine/model/services/service_slot.h"
#include "engine/model/source_location.h"

namespace rux {

// The intrinsic routines of the current target that references, structures and expressions look for.
enum class TIntrinsicRoutineRole : std::uint8_t {
    rrAssigned,
    rrDec,
    rrExit,
    rrInc,
    // The functions that constant folding evaluates.
    rrHigh,
    rrLength,
    rrLow,
    rrOrd,
    rrSizeOf,
};

class TElementFacts {
public:
    virtual ~TElementFacts() = default;

    // Class tests; each accepts the class and its descendants. nil answers false.
    virtual bool IsSubprog(const TAbsElement*) const { return false; }     // TAbsSubprog
    virtual bool IsFunction(const TAbsElement*) const { return false; }    // TPascalFunction
    virtual bool IsConstructor(const TAbsElement*) const { return false; } // TPascalConstructor
    virtual bool IsVariable(const TAbsElement*) const { return false; }    // TAbsPascalVariable
    virtual bool IsParameter(const TAbsElement*) const { return false; }   // TPascalParameter
    virtual bool IsConstant(const TAbsElement*) const { return false; }    // TPascalConstant
    virtual bool IsType(const TAbsElement*) const { return false; }        // TPascalType

    // Element predicates of the element base classes.
    virtual bool IsRecord(const TAbsElement*) const { return false; }
    virtual bool IsEnumType(const TAbsElement*) const { return false; }
    virtual bool IsLocal(const TAbsElement*) const { return false; }
    virtual bool IsAbsolute(const TAbsElement*) const { return false; }
    // Some kfSet reference of the element lies in Lo .. Hi (both ends included).
    virtual bool IsSetBetween(const TAbsElement*, TLoc /*Lo*/, TLoc /*Hi*/) const { return false; }
    // Every field of a record variable is set by EndLoc as far as Refs shows.
    virtual bool AllFieldsSet(const TAbsElement* /*Var*/, const TRefList& /*Refs*/, TLoc /*EndLoc*/) const {
        return false;
    }

    // Links and attributes.
    virtual const TAbsElement* Owner(const TAbsElement*) const { return nullptr; }
    virtual const TAbsElement* SubProgOwner(const TAbsElement*) const { return nullptr; }
    virtual const TAbsElement* PasType(const TAbsElement*) const { return nullptr; }
    virtual std::int32_t NameKey(const TAbsElement*) const { return 0; }
    virtual std::string Name(const TAbsElement*) const { return {}; }
    // The element's debug name as element debug texts show it.
    virtual std::string DebugName(const TAbsElement*) const { return {}; }
    // The element's reference list when it has one; never creates it, so that worker threads may ask.
    virtual const TRefList* Refs(const TAbsElement*) const { return nullptr; }
    // The parameters of a subprogram in declaration order.
    virtual std::vector<const TAbsElement*> Params(const TAbsElement* /*Sub*/) const { return {}; }
    // The code range of a subprogram.
    virtual TLoc CodeBeginsLoc(const TAbsElement*) const { return UndefinedLoc; }
    virtual TLoc CodeEndsLoc(const TAbsElement*) const { return UndefinedLoc; }
    // The members of an enumeration type (its constants); false when it has no member list.
    virtual bool EnumMembers(const TAbsElement* /*Type*/,
                             std::vector<const TAbsElement*>& /*Members*/) const {
        return false;
    }
    // The position of an enumeration value in its type.
    virtual std::uint16_t EnumOrdinal(const TAbsElement*) const { return 0; }
    // The current target's intrinsic routine of a role, nil when the target has none.
    virtual const TAbsElement* IntrinsicRoutine(TIntrinsicRoutineRole) const { return nullptr; }

    // The one change a reference list makes to an element: a function called in a condition.
    virtual void SetCalledAsFunc(TAbsElement*) const {}
};

TServiceSlot<TElementFacts>& ElementFactsSlot();
inline const TElementFacts& ElementFacts() {
    return ElementFactsSlot().Get();
}

} // namespace rux
