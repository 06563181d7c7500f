// Lookups over the run's identifier lists that are asked once per element by the checks and the usage
// queries of the model: the elements of a list with a name, the instances of a field, the variables
// and fields of a type, the form of a type. The fallback walks the lists; while the report passes run,
// the checks install indexes that answer the same in list order without a walk per element, so that a
// pass over all elements stays linear. Asked on the analysis thread only.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/model/services/service_slot.h"
#include "engine/model/source_location.h"

namespace rux {

class TAbsElement;
class TDfmObject;
class TIdList;
class TPascalType;

// Called for each element found, in list order; returning true stops the visit.
using TListVisitor = std::function<bool(TAbsElement*)>;

class TListLookups {
public:
    virtual ~TListLookups() = default;

    // The elements of List with the name key. True when the visitor stopped the visit.
    virtual bool VisitNamed(const TIdList& List, std::int32_t NameKey, const TListVisitor& Visit) const;
    // The base elements of List with the name key that lie in Module (ModuleIndex) and whose outermost
    // subprogram owner (GetTopSubProgOwner) is TopSubprog; nil for the elements without subprogram owner.
    virtual bool VisitNamedIn(const TIdList& List, std::int32_t NameKey, TModuleIndex Module,
                              const TAbsElement* TopSubprog, const TListVisitor& Visit) const;
    // The field instances of the list (FieldInstancesList) whose field (StrucField) is Field.
    virtual bool VisitInstancesOf(const TIdList& Instances, const TAbsElement* Field,
                                  const TListVisitor& Visit) const;
    // The base elements of the list whose declared type (PasType) is Type.
    virtual bool VisitOfType(const TIdList& List, const TAbsElement* Type, const TListVisitor& Visit) const;
    // The first form object of the list (DfmObjectsList) that is a form, lies in T's module and whose type
    // has T's name; nil when none.
    virtual const TDfmObject* FormOfType(const TIdList& DfmObjects, const TPascalType* T) const;
};

TServiceSlot<TListLookups>& ListLookupsSlot();
inline const TListLookups& ListLookups() {
    return ListLookupsSlot().Get();
}

} // namespace rux
