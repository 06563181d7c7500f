/*
 * Settles the question by a chain of early exits. DeclarationCountsAsUsed tries a form reference
 * and the element's own used mark, then hands routines, parameters and properties to a predicate
 * for their kind. Routines and properties also draw on the run's identifier lists; when those are
 * not initialized, the tests that need them are skipped and the rest still decide.
 * RedeclaresInheritedFormMember is given the lists by its caller and uses FindFormOfType for both
 * the owner's form and the ancestor's.
 */
#include "engine/checks/declaration_usage.h"

#include <vector>

#include "engine/checks/method_queries.h"
#include "engine/model/analysis_globals.h"
#include "engine/model/elements/dfm_object.h"
#include "engine/model/elements/element_relations.h"
#include "engine/model/elements/pascal_type.h"
#include "engine/model/elements/subprogram.h"
#include "engine/model/elements/variables.h"
#include "engine/model/services/list_lookups.h"

namespace rux {

namespace {

bool SubprogramCountsAsUsed(const TAbsSubprog* S, const TIdentifierLists* Ids) {
    if ((Ids && RedeclaresInheritedFormMember(S, *Ids)) || S->IsMessage()) return true;
    const TAbsTypedElement* O = S->Owner();
    // A routine with no owner ends here, so the member tests below can use O without a null check.
    if (!O) return false;
    if (O->IsInterface() && O->Used()) return true;
    if (O->IsExactlyType() && static_cast<const TPascalType*>(O)->MemberExistsInInterface(S->NameKey()))
        return true;
    if (const TIdList* methods = Ids ? ListOfMethodClass(S, *Ids) : nullptr) {
        // Calls may name just one of the two, so an abstract method is kept by its override and an
        // override by its abstract ancestor.
        if (S->IsAbstractMethod() && HasOverridingMethod(S, *methods)) return true;
        TAbsSubprog* found = nullptr;
        if (S->IsOverriding() && HasAbstractAncestorMethod(S, *methods, found)) return true;
        // Free reaches the destructor without naming it, so one freed object of the owner is
        // enough.
        if (S->IsExactlyDestructor() && O->AnyObjectFreed(*Ids)) return true;
    }
    if (O->IsIntfOrDIntfType() && O->Used()) return true;
    return S->IsMappedToInterfaceMethod();
}

bool ParameterCountsAsUsed(const TPascalParameter* P) {
    const TAbsSubprog* s = P->SubProgOwner();
    // A parameter whose routine is unknown cannot be judged, so it is kept.
    if (!s) return true;
    if (s->FormRef()) return true;
    if (const TAbsTypedElement* owner = s->Owner(); owner && owner->IsIntfOrDIntfType()) return true;
    return s->IsAbstractClass() || s->IsExternal();
}

// The order of the visibilities, narrowest first; automated members are public ones.
int VisibilityRank(TElementFlags Scope) {
    using enum TElementFlags;
    switch (Scope) {
    case efStrictPrivate_Member:
        return 0;
    case efPrivate_Member:
        return 1;
    case efStrictProtected_Member:
        return 2;
    case efProtected_Member:
        return 3;
    case efPublished_Member:
        return 5;
    // Public lands here: redeclaring a protected property (3) as public (4) is therefore a
    // widening.
    default:
        return 4;
    }
}

// The redeclaration (property OnChange; in a descendant) publishes the inherited property or widens its
// visibility: that is how a component class offers what its custom ancestor declares to the form
// designer, which assigns it where no code refers to it.
bool Republishes(const TPascalProperty* P) {
    if (!P->IsInheritedRedeclaration()) return false;
    const TAbsBaseElement* inherited = P->FindOverriddenProperty();
    // Published counts even over an inherited published property, 5 against 5, which the rank
    // comparison alone would miss.
    return inherited && (P->ClassScope() == TElementFlags::efPublished_Member ||
                         VisibilityRank(P->ClassScope()) > VisibilityRank(inherited->ClassScope()));
}

// A descendant redeclares the property and republishes it, or its redeclaration is used.
bool RedeclaredInDescendant(const TPascalProperty* P, const TIdentifierLists* Ids) {
    if (!Ids || !Ids->PropsList) return false;
    return ListLookups().VisitNamed(*Ids->PropsList, P->NameKey(), [&](TAbsElement* e) {
        // A shared name is not enough: the redeclaration must lead back to P itself, so same-named
        // properties of unrelated classes are passed over.
        if (e == P || !e->IsExactlyProperty()) return false;
        const auto* r = static_cast<const TPascalProperty*>(e);
        return r->IsInheritedRedeclaration() && r->FindOverriddenProperty() == P &&
               (Republishes(r) || r->Used());
    });
}

bool PropertyCountsAsUsed(const TPascalProperty* P, const TIdentifierLists* Ids) {
    return P->IsMappedToInterfaceProp() || Republishes(P) || RedeclaredInDescendant(P, Ids);
}

} // namespace

bool DeclarationCountsAsUsed(const TAbsElement* E) {
    if (!E) return false;
    if (E->FormRef()) return true;
    if (E->IsAbsBaseElementType() && static_cast<const TAbsBaseElement*>(E)->Used()) return true;
    const TAnalysisGlobals* g = AnalysisGlobals();
    // Null stands for lists that are not ready; the predicates test for it before each use.
    const TIdentifierLists* ids = g && g->AllIds().Initialized() ? &g->AllIds() : nullptr;
    if (E->IsSubprog()) return SubprogramCountsAsUsed(static_cast<const TAbsSubprog*>(E), ids);
    if (E->IsExactlyParameter()) return ParameterCountsAsUsed(static_cast<const TPascalParameter*>(E));
    if (E->IsEnumType()) {
        // One used member keeps the whole enumeration; with none used, the tests below still
        // apply.
        std::vector<TAbsBaseElement*> members;
        static_cast<const TPascalType*>(E)->GetMembers(members);
        for (const TAbsBaseElement* m : members)
            if (m && m->Used()) return true;
    }
    if (E->IsExactlyType() && static_cast<const TPascalType*>(E)->NumGenericArgs() > 0) return true;
    if (E->IsExactlyProperty()) return PropertyCountsAsUsed(static_cast<const TPascalProperty*>(E), ids);
    return false;
}

bool RedeclaresInheritedFormMember(const TAbsElement* E, const TIdentifierLists& AllIds) {
    if (!E || !E->IsAbsBaseElementType() || !AllIds.DfmObjectsList) return false;
    const TAbsTypedElement* owner = static_cast<const TAbsBaseElement*>(E)->Owner();
    if (!owner || !owner->IsExactlyType()) return false;
    const TDfmObject* form = nullptr;
    if (!FindFormOfType(static_cast<const TPascalType*>(owner), *AllIds.DfmObjectsList, form) ||
        !form->IsFormInherited())
        return false;
    std::vector<TAbsTypedElement*> chain;
    CollectAncestorChain(const_cast<TAbsTypedElement*>(owner), chain);
    TPascalType* ancestor = nullptr;
    // The search begins at entry 1 of the chain, because starting at the owner's own type would
    // find E itself.
    const TAbsBaseElement* inherited =
        FindMemberInAncestorList(static_cast<const TAbsBaseElement*>(E), chain, 1, ancestor);
    const TDfmObject* ancestorForm = nullptr;
    // ancestorForm is filled just to learn that the ancestor has a form; the reference is asked of
    // the inherited member.
    return inherited && ancestor && FindFormOfType(ancestor, *AllIds.DfmObjectsList, ancestorForm) &&
           inherited->FormRef();
}

// Form is overwritten on failure too, with null, so it may be followed only after a true result.
bool FindFormOfType(const TPascalType* T, const TIdList& DfmObjectsList, const TDfmObject*& Form) {
    Form = ListLookups().FormOfType(DfmObjectsList, T);
    return Form != nullptr;
}

} // namespace rux
