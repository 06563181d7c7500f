/*
 * Answers the model's list questions by walking the list from front to back, past null entries,
 * and handing each match to the visitor until it returns true. The walks keep no state, so each
 * question costs time in proportion to the list. The form search returns its match directly
 * instead of calling a visitor.
 */
#include "engine/model/services/list_lookups.h"

#include "engine/model/elements/dfm_object.h"
#include "engine/model/elements/id_list.h"
#include "engine/model/elements/pascal_type.h"
#include "engine/model/elements/subprogram.h"
#include "engine/model/elements/variables.h"

namespace rux {

bool TListLookups::VisitNamed(const TIdList& List, std::int32_t NameKey, const TListVisitor& Visit) const {
    for (TAbsElement* e : List)
        if (e && e->NameKey() == NameKey && Visit(e)) return true;
    return false;
}

bool TListLookups::VisitNamedIn(const TIdList& List, std::int32_t NameKey, TModuleIndex Module,
                                const TAbsElement* TopSubprog, const TListVisitor& Visit) const {
    // Goes through the virtual VisitNamed, so an override that indexes names serves this question
    // too. A false from the lambda skips the element and the visit goes on.
    return VisitNamed(List, NameKey, [&](TAbsElement* e) {
        if (!e->IsAbsBaseElementType() || e->ModuleIndex() != Module) return false;
        const auto* b = static_cast<const TAbsBaseElement*>(e);
        // A local of a nested routine compares by its outermost routine, not by the nested one.
        const TAbsElement* top = b->SubProgOwner() ? b->GetTopSubProgOwner() : nullptr;
        return top == TopSubprog && Visit(e);
    });
}

bool TListLookups::VisitInstancesOf(const TIdList& Instances, const TAbsElement* Field,
                                    const TListVisitor& Visit) const {
    // The exact-class test must precede the static_cast, which checks nothing at run time.
    for (TAbsElement* e : Instances)
        if (e && e->IsExactlyFieldInstance() &&
            static_cast<const TPascalFieldInstance*>(e)->StrucField() == Field && Visit(e))
            return true;
    return false;
}

bool TListLookups::VisitOfType(const TIdList& List, const TAbsElement* Type,
                               const TListVisitor& Visit) const {
    for (TAbsElement* e : List)
        if (e && e->IsAbsBaseElementType() && static_cast<const TAbsBaseElement*>(e)->PasType() == Type &&
            Visit(e))
            return true;
    return false;
}

const TDfmObject* TListLookups::FormOfType(const TIdList& DfmObjects, const TPascalType* T) const {
    if (!T) return nullptr;
    const TModuleIndex module = T->DeclarationBeginsLoc().GetModule();
    for (const TAbsElement* e : DfmObjects) {
        if (!e || !e->IsExactlyDfmObject()) continue;
        const auto* obj = static_cast<const TDfmObject*>(e);
        // Types compare by name key, not by pointer, so a different type element of the same name
        // still matches.
        if (obj->IsForm() && obj->DeclarationBeginsLoc().GetModule() == module && obj->DfmType() &&
            obj->DfmType()->NameKey() == T->NameKey())
            return obj;
    }
    return nullptr;
}

} // namespace rux
