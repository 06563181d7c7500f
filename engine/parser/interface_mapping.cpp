// Which member of an implemented interface a method or property of a class stands for.
#include "engine/parser/interface_mapping.h"

#include <vector>

#include "engine/model/elements/id_list.h"
#include "engine/model/elements/pascal_type.h"
#include "engine/model/elements/subprogram.h"
#include "engine/model/elements/variables.h"
#include "engine/parser/parser_host_services.h"

namespace rux {

namespace {

// The elements of List with the name key, in list order: through the run's index when it keeps one.
template <class F> TAbsElement* FirstWithKey(const TIdList& List, int32_t NameKey, F&& Fits) {
    // Both branches return the same element, because the index hands back the namesakes in list
    // order. Fits runs on non-null elements whose key already matched, so it needs to test
    // neither.
    if (TIdListIndexes* indexes = ParserHostServices().ListIndexes()) {
        std::vector<TAbsElement*> found;
        indexes->Of(List).AllWithKey(List, NameKey, found);
        for (TAbsElement* e : found)
            if (e && Fits(e)) return e;
        return nullptr;
    }
    for (TAbsElement* e : List)
        if (e && e->NameKey() == NameKey && Fits(e)) return e;
    return nullptr;
}

} // namespace

TAbsSubprog* ResolveInterfaceMethodMapping(const TAbsSubprog* Method, const TPascalType* ClassType,
                                           const TIdList& FuncList, const TIdList& ProcList) {
    if (!Method || !ClassType) return nullptr;
    const TIdList* list = nullptr;
    if (Method->IsExactlyStrucFunction())
        list = &FuncList;
    else if (Method->IsExactlyStrucProcedure())
        list = &ProcList;
    else
        return nullptr;
    // The interfaces form the outer loop, so a match in an earlier interface wins even when a
    // later interface's match stands earlier in the list.
    for (const TPascalType* intf : ClassType->Interfaces()) {
        if (!intf) continue;
        TAbsElement* found = FirstWithKey(*list, Method->NameKey(), [&](TAbsElement* e) {
            // The list holds plain TAbsElement pointers, so the kind must be tested before the
            // static_cast.
            if (!e->IsSubprog()) return false;
            auto* p = static_cast<TAbsSubprog*>(e);
            // Comparing the owner first spares the signature comparison for namesakes of other
            // types. IsEqual then picks among the overloads that this interface declares.
            return p->Owner() == intf && Method->IsEqual(p, ClassType);
        });
        if (found) return static_cast<TAbsSubprog*>(found);
    }
    return nullptr;
}

TPascalProperty* ResolveInterfacePropertyMapping(const TPascalProperty* Prop, const TPascalType* ClassType,
                                                 const TIdList& PropList) {
    if (!Prop || !ClassType) return nullptr;
    for (const TPascalType* intf : ClassType->Interfaces()) {
        if (!intf) continue;
        // A property is matched by name key and owner alone; unlike for methods, no signature is
        // compared.
        TAbsElement* found = FirstWithKey(PropList, Prop->NameKey(), [&](TAbsElement* e) {
            return e->IsExactlyProperty() && static_cast<TPascalProperty*>(e)->Owner() == intf;
        });
        if (found) return static_cast<TPascalProperty*>(found);
    }
    return nullptr;
}

} // namespace rux
