/*
 * Decides four element checks from what the model recorded about a declaration: its flags, its
 * owner and its references. Each predicate first narrows the element with AsBase, so nil and
 * elements of other kinds answer false, and tests flags before it walks owners or references. No
 * state is kept between calls, and true means a finding, which the caller has to report.
 */
#include "engine/checks/element_pass_checks.h"

#include "engine/checks/element_texts.h"
#include "engine/model/elements/pascal_type.h"
#include "engine/model/elements/subprogram.h"
#include "engine/model/elements/variables.h"
#include "engine/model/services/run_queries.h"
#include "engine/model/well_known_names.h"
#include "foundation/string_utils.h"

namespace rux {

namespace {

const TAbsBaseElement* AsBase(const TAbsElement* E) {
    return E && E->IsAbsBaseElementType() ? static_cast<const TAbsBaseElement*>(E) : nullptr;
}

} // namespace

bool WARN2_PublicNotUsedOutside(const TAbsElement* Element) {
    const TAbsBaseElement* E = AsBase(Element);
    // An unused member fails here too: the finding is about members that are used, but only inside
    // their own unit.
    if (!E || !E->IsPublicOrPublishedMember() || !E->Used() || !E->IsInterfaced() || E->UsedOutsideUnit() ||
        E->FormRef())
        return false;
    // Possibly used from anywhere (through RTTI or a class reference): not known to stay in the unit.
    if (E->PossiblyUsed()) return false;
    // A property is decided by its own record of outside uses alone; the owner and virtual tests
    // below do not apply to it.
    if (E->IsExactlyProperty()) return !static_cast<const TPascalProperty*>(E)->UsedFromOtherUnit();
    const TAbsTypedElement* owner = E->Owner();
    // A virtual or overriding method can be reached by a call through another class's declaration,
    // so its own references do not settle where it is used.
    return owner && owner->IsClassOrObject() && !E->IsExactlyConstructor() && !E->IsExactlyDestructor() &&
           !E->IsVirtual() && !E->IsOverriding();
}

bool WARN55_RedeclaresAncestorMember(const TAbsElement* Element) {
    const TAbsBaseElement* E = AsBase(Element);
    if (!E || !E->IsMember()) return false;
    const TAbsTypedElement* c = E->Owner();
    if (!c || E->IsOverriding() || E->IsReintroduced() || E->HasGenericArgs() || E->IsExactlyConstructor())
        return false;
    if (E->IsExactlyDestructor() && E->IsClassMethod()) return false;
    if (E->IsExactlyProperty() && static_cast<const TPascalProperty*>(E)->IsInheritedRedeclaration())
        return false;
    // A record has no ancestor; the owner a nested record links to is the type it is declared in.
    if (c->IsInterface() || c->IsRecord() || c->HasGenericArgs()) return false;
    int steps = 0;
    // Owner of a type leads to its ancestor, or for a nested type to the outer one. A generic type
    // ends the walk, so nothing above it is searched, and the step limit ends it should the links
    // form a cycle.
    for (const TAbsTypedElement* a = c->Owner();
         a && a->IsExactlyType() && !a->HasGenericArgs() && steps < kMaxLinkChain; a = a->Owner(), ++steps) {
        const TMembers& members = static_cast<const TPascalType*>(a)->Members();
        if (members.Empty()) continue;
        TAbsBaseElement* found = nullptr;
        // A match in the type that merely encloses the class is no redeclaration; the walk passes
        // over it and goes on.
        if (members.GetMember(E->NameKey(), found, TPascalIdKind::ikUnknown, -1, true) && found &&
            a != c->NestedOuter())
            return true;
    }
    return false;
}

bool WARN56_FreeAndNilNotObject(const TAbsElement* Element) {
    const TAbsBaseElement* E = AsBase(Element);
    if (!E || E->IsClassOrObject()) return false;
    const TRefList* refs = E->RefsOrNil();
    if (!refs) return false;
    const std::int32_t freeAndNil = NameKeyFreeAndNil();
    for (const TRef& r : *refs) {
        if (r.IsImplicit() || r.IsElementFollows() || !r.Tag3) continue;
        // For an interface, being passed to the parameter is enough; for other elements the
        // reference must also be marked as freeing.
        if (!E->IsInterface() && !r.IsFreed()) continue;
        if (!r.Tag3->IsExactlyParameter()) continue;
        const TAbsSubprog* sub = static_cast<const TPascalParameter*>(r.Tag3)->SubProgOwner();
        // Key 0 stands for no name. Without that test a nameless routine would match whenever
        // FreeAndNil itself has no key.
        if (!sub || freeAndNil == 0 || sub->NameKey() != freeAndNil) continue;
        const std::string module = RunQueries().ModuleNameOfLocation(r.Tag3->DeclarationBeginsLoc());
        // The unit name may sit anywhere in the module name, so System.SysUtils matches as well as
        // SysUtils.
        if (PosTextFrom("SysUtils", module, 1) != 0) return true;
    }
    return false;
}

bool CONV21_MemberNamedLikeClass(const TAbsElement* Element) {
    const TAbsBaseElement* E = AsBase(Element);
    return E && E->IsStrucMember() && E->Owner() && E->Owner()->NameKey() == E->NameKey();
}

} // namespace rux
