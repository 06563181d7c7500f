/*
 * Judges a property by the elements its read and write specifiers name, ReadObj and WriteObj,
 * either of which may be nil. The naming and visibility checks look at these elements or at the
 * property's own name, while STWA1 and OPTI4 walk the property's references and ask which
 * subprogram encloses each one. The predicates keep no state between calls; CONV6 and CONV14 also
 * hand back the elements to report.
 */
#include "engine/checks/property_checks.h"

#include "engine/checks/element_texts.h"
#include "engine/checks/method_queries.h"
#include "engine/checks/subprogram_queries.h"
#include "engine/model/elements/pascal_type.h"
#include "engine/model/elements/subprogram.h"
#include "engine/model/elements/variables.h"
#include "foundation/ascii_case.h"

namespace rux {

namespace {

bool OwnerIsClass(const TAbsBaseElement* E) {
    return E && E->Owner() && E->Owner()->IsClass();
}

// A field of a class whose name does not start with F.
bool IsClassFieldWithoutF(const TAbsBaseElement* E) {
    if (!E || !E->IsExactlyField() || !OwnerIsClass(E)) return false;
    const std::string name = ElementTextName(E);
    // Both cases of the letter pass: FCount and fCount are accepted, Count is not. An empty name
    // counts as lacking the prefix, and testing it first keeps name[0] from being read.
    return name.empty() || (name[0] != 'F' && name[0] != 'f');
}

bool IsEventHandlerProcedure(const TAbsBaseElement* E) {
    return E && E->IsExactlyStrucProcedure() &&
           IsFormOrControlEventHandler(static_cast<const TAbsSubprog*>(E));
}

bool IsHiddenVisibility(TElementFlags Scope) {
    return Scope == TElementFlags::efPrivate_Member || Scope == TElementFlags::efStrictPrivate_Member ||
           Scope == TElementFlags::efProtected_Member || Scope == TElementFlags::efStrictProtected_Member;
}

const TAbsBaseElement* VisibleAccessMethod(const TAbsBaseElement* E) {
    if (!E || !(E->IsExactlyStrucProcedure() || E->IsExactlyStrucFunction())) return nullptr;
    // A field named directly by a specifier has already given nil above, so just methods outside
    // the four hidden scopes come back.
    return IsHiddenVisibility(E->GetTheClassScope()) ? nullptr : E;
}

// The member classes that OPTI4 relates through their owners.
bool IsMemberClass(const TAbsElement* E) {
    switch (E->ElementClass()) {
    case TElementClass::ecPascalField:
    case TElementClass::ecPascalFieldInstance:
    case TElementClass::ecPascalStrucProcedure:
    case TElementClass::ecPascalStrucFunction:
    case TElementClass::ecPascalConstructor:
    case TElementClass::ecPascalDestructor:
    case TElementClass::ecPascalOperator:
    case TElementClass::ecPascalProperty:
        return true;
    default:
        return false;
    }
}

// A lies on the chain of Owner links that starts at From (From included).
bool OnOwnerChain(const TAbsElement* A, const TAbsTypedElement* From) {
    // The step limit ends the walk even if the Owner links form a cycle. A nil From gives false.
    int steps = 0;
    for (const TAbsTypedElement* t = From; t && steps < kMaxLinkChain; t = t->Owner(), ++steps)
        if (t == A) return true;
    return false;
}

} // namespace

bool STWA1_PropertyInOwnAccessor(const TPascalProperty* E) {
    StoreCrashContext("STWA1", E);
    const TRefList* refs = E->RefsOrNil();
    if (!refs || !refs->AnyItems()) return false;
    const TModuleIndex module = E->DeclarationBeginsLoc().GetModule();
    const TAbsBaseElement* reader = E->ReadObj();
    const TAbsBaseElement* writer = E->WriteObj();
    // A getter is tested for reads and a setter for sets, so a setter that merely reads the
    // property is not reported. Methods are implemented in the unit that declares their class, so
    // references from other modules are passed over before the enclosing subprogram is looked up.
    if (reader && reader->IsExactlyStrucFunction())
        for (const TRef& r : *refs)
            if (r.IsRead() && !r.IsSafeRead() && r.Loc.GetModule() == module &&
                !r.Has(TKindType::kfNotSelf) && SubprogramAtLoc(r.Loc) == reader)
                return true;
    if (writer && writer->IsExactlyStrucProcedure())
        for (const TRef& r : *refs)
            if (r.Loc.GetModule() == module && r.IsSet() && !r.Has(TKindType::kfNotSelf) &&
                SubprogramAtLoc(r.Loc) == writer)
                return true;
    return false;
}

bool WARN45_MismatchedFields(const TPascalProperty* E) {
    StoreCrashContext("WARN45", E);
    const TAbsBaseElement* reader = E->ReadObj();
    const TAbsBaseElement* writer = E->WriteObj();
    // The elements are compared by identity: read FA write FA passes, read FA write FB is
    // reported. A property with one specifier, or with a method as either accessor, is never
    // reported.
    return reader && writer && reader->IsAnyVariableKind() && writer->IsAnyVariableKind() && reader != writer;
}

bool OPTI4_ArrayPropertyInMethod(const TPascalProperty* E) {
    StoreCrashContext("OPTI4", E);
    const TPascalKindOfType kind = E->PasTypeKind();
    if (kind != TPascalKindOfType::ktArrayStat && kind != TPascalKindOfType::ktArrayDyn) return false;
    if (!E->ReadObj() && !E->WriteObj()) return false;
    const TRefList* refs = E->RefsOrNil();
    if (!refs || !refs->AnyItems()) return false;
    const TAbsTypedElement* owner = E->Owner();
    if (!owner || !owner->IsExactlyType()) return false;
    for (const TRef& r : *refs) {
        if (r.Has(TKindType::kfNotSelf)) continue;
        const TAbsSubprog* s = SubprogramAtLoc(r.Loc);
        // References outside a subprogram and those in standalone routines do not count.
        if (!s || !IsMemberClass(s)) continue;
        const TAbsTypedElement* subOwner = s->Owner();
        if (!subOwner || !subOwner->IsExactlyType()) continue;
        // The first test matches when the method's owner is the property's owner or lies further
        // up its Owner chain. The second covers the opposite direction and starts one link higher,
        // since equal owners have already matched.
        if (OnOwnerChain(subOwner, owner) || OnOwnerChain(owner, subOwner->Owner())) return true;
    }
    return false;
}

bool CONV6_FieldWithoutPrefixF(const TPascalProperty* E, const TAbsElement*& Field) {
    // The read specifier wins: when both fields lack the prefix, the one it names is reported
    // alone. Field keeps the caller's value when the result is false.
    if (IsClassFieldWithoutF(E->ReadObj())) {
        Field = E->ReadObj();
        return true;
    }
    if (IsClassFieldWithoutF(E->WriteObj())) {
        Field = E->WriteObj();
        return true;
    }
    return false;
}

bool CONV7_EventPropertyPrefix(const TPascalProperty* E) {
    StoreCrashContext("CONV7", E);
    // One accessor that is an event-handler procedure is enough; a getter function never
    // qualifies.
    if (!IsEventHandlerProcedure(E->ReadObj()) && !IsEventHandlerProcedure(E->WriteObj())) return false;
    const std::string name = ElementTextName(E);
    // Just the leading letters are compared, so a name like OnlyOnce passes too.
    return !StartsWithTextAscii(name, "On") && !StartsWithTextAscii(name, "Before") &&
           !StartsWithTextAscii(name, "After");
}

bool CONV8_GetterPrefix(const TPascalProperty* E) {
    const TAbsBaseElement* reader = E->ReadObj();
    // A property that reads a field directly, or has no read specifier, is not reported.
    return reader && reader->IsExactlyStrucFunction() && !StartsWithTextAscii(ElementTextName(reader), "get");
}

bool CONV9_SetterPrefix(const TPascalProperty* E) {
    const TAbsBaseElement* writer = E->WriteObj();
    return writer && writer->IsExactlyStrucProcedure() &&
           !StartsWithTextAscii(ElementTextName(writer), "set");
}

bool CONV14_VisibleAccessMethod(const TPascalProperty* E, const TAbsElement*& ReadMethod,
                                const TAbsElement*& WriteMethod) {
    StoreCrashContext("CONV14", E);
    // Cleared before the owner test, so both outputs are nil whenever the result is false.
    ReadMethod = nullptr;
    WriteMethod = nullptr;
    if (!OwnerIsClass(E)) return false;
    ReadMethod = VisibleAccessMethod(E->ReadObj());
    WriteMethod = VisibleAccessMethod(E->WriteObj());
    // Both methods can be set at once, so on true the caller has to test each for nil.
    return ReadMethod || WriteMethod;
}

} // namespace rux
