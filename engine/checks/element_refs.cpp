/*
 * Classifies one reference to a variable by how it may change that variable other than by a plain
 * whole assignment: through a method or property setter, through a part, or through its address.
 * The answers combine the flags on the reference with the type kind of the element, so the element
 * must not be nil. The functions are independent of each other and keep no state.
 */
#include "engine/checks/element_refs.h"

#include "engine/model/elements/pascal_type.h"
#include "engine/model/elements/variables.h"

namespace rux {

namespace {

// Member belongs to a helper of E's type (record helper for an enumeration, a number, a string).
bool IsHelperMemberOf(const TAbsElement* Member, const TAbsElement* E) {
    const TAbsTypedElement* owner = AsBaseElement(Member) ? AsBaseElement(Member)->Owner() : nullptr;
    const TAbsBaseElement* base = AsBaseElement(E);
    return owner && owner->IsExactlyType() && base && base->PasType() &&
           static_cast<const TPascalType*>(owner)->Helps() == base->PasType();
}

} // namespace

bool RecordMethodCalled(const TRef& R, const TAbsElement* E) {
    const TAbsElement* member = R.Tag2;
    if (!member || R.IsCreated()) return false;
    // A record or object needs a member access on the variable itself; any other type qualifies
    // only through a helper. For an Integer variable N, N.ToString counts when a helper of N's
    // type declares ToString.
    if (IsValueStructure(E) ? !R.IsAlsoMemberAccess() : !IsHelperMemberOf(member, E)) return false;
    if (member->IsSubprog()) return true;
    if (!R.InAssignLeftSide()) return false;
    const TPascalProperty* property =
        member->IsExactlyPropertyInstance() ? static_cast<const TPascalPropertyInstance*>(member)->Prop()
        : member->IsExactlyProperty()       ? static_cast<const TPascalProperty*>(member)
                                            : nullptr;
    // A property that writes straight to a field has a setter object that is no subprogram, so
    // assigning to it does not count as a call.
    const TAbsBaseElement* setter = property ? property->WriteObj() : nullptr;
    return setter && setter->IsSubprog();
}

bool SetsPart(const TRef& R, const TAbsElement* E) {
    return R.InAssignLeftSide() && (R.IsAlsoMemberAccess() || R.IsElementFollows() || R.IsMemberWritten() ||
                                    E->TypeKind() == TPascalKindOfType::ktUnknown);
}

bool AddressGivenAway(const TRef& R, const TAbsElement* E) {
    if (!R.IsAfterAt()) return false;
    const TPascalKindOfType kind = E->TypeKind();
    // For these kinds the variable holds a reference, so a member, element or dereference after it
    // lies outside the variable. With a pointer P, @P gives its address away and @P^ does not;
    // with a record R, @R.Field still does.
    const bool leadsOn = kind == TPascalKindOfType::ktPointer || kind == TPascalKindOfType::ktPAnsiChar ||
                         kind == TPascalKindOfType::ktPWideChar || kind == TPascalKindOfType::ktClass ||
                         kind == TPascalKindOfType::ktInterface;
    return !leadsOn || !(R.IsAlsoMemberAccess() || R.Has(TKindType::kfDereferenced) || R.IsElementFollows());
}

} // namespace rux
