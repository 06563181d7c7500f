/*
 * Answers questions about how elements relate by following Owner and SubProgOwner links and by
 * scanning identifier lists. The ancestry walk is the base: searches for namesakes and overridden
 * methods match the name key first, then ask whether the candidate belongs to an ancestor type.
 * Override matching also runs through SameParameterList, which translates generic parameter types
 * down the class chain before it compares them. Which list to search follows from an element's
 * exact class. Functions that are not handed their lists take them from AnalysisGlobals and give a
 * null or false answer when there is none.
 */
#include "engine/model/elements/element_relations.h"

#include <algorithm>

#include "engine/model/analysis_globals.h"
#include "engine/model/elements/id_list.h"
#include "engine/model/elements/pascal_type.h"
#include "engine/model/elements/subprogram.h"
#include "engine/model/elements/variables.h"
#include "engine/model/services/list_lookups.h"

namespace rux {

// Stand-alone routines and methods share a kind here, so the result cannot tell a method from a
// plain function or procedure.
TPascalIdKind IdKindOfElement(const TAbsElement* E) {
    if (!E) return TPascalIdKind::ikUnknown;
    switch (E->ElementClass()) {
    case TElementClass::ecPascalFunction:
    case TElementClass::ecPascalStrucFunction:
        return TPascalIdKind::ikFunc;
    case TElementClass::ecPascalProcedure:
    case TElementClass::ecPascalStrucProcedure:
        return TPascalIdKind::ikProc;
    case TElementClass::ecPascalConstructor:
        return TPascalIdKind::ikConstructor;
    case TElementClass::ecPascalDestructor:
        return TPascalIdKind::ikDestructor;
    case TElementClass::ecPascalOperator:
        return TPascalIdKind::ikOperator;
    default:
        return TPascalIdKind::ikUnknown;
    }
}

namespace {

// For a class type the Owner link leads to its parent type, for a member to the type that declares
// it, so one walk serves both. The kind test has to precede the cast; an element without such a
// link yields null, which ends the caller's walk.
const TAbsTypedElement* OwnerOf(const TAbsElement* E) {
    return E && E->IsAbsBaseElementType() ? static_cast<const TAbsBaseElement*>(E)->Owner() : nullptr;
}

// Counts the enclosing subprograms: a routine with no SubProgOwner has depth 0, one declared
// inside it depth 1. Null also counts as 0.
int NestingDepth(const TAbsBaseElement* E) {
    int depth = 0;
    for (const TAbsSubprog* s = E ? E->SubProgOwner() : nullptr; s && depth < kMaxLinkChain;
         s = s->SubProgOwner())
        ++depth;
    return depth;
}

} // namespace

bool DescendsFrom(const TAbsElement* Ancestor, const TAbsElement* T) {
    if (!T || !Ancestor) return false;
    int steps = 0;
    // Starts at T's owner, not at T, which is what keeps T from counting as its own ancestor. With
    // C under B under A, a search for A from C tests B, then A.
    for (const TAbsElement* a = OwnerOf(T); a && steps < kMaxLinkChain; a = OwnerOf(a), ++steps)
        if (a == Ancestor) return true;
    return false;
}

bool DescendsFromOrIs(const TAbsElement* Ancestor, const TAbsElement* T) {
    // The test of T keeps two null arguments from counting as the same element.
    return (T && T == Ancestor) || DescendsFrom(Ancestor, T);
}

void CollectAncestorChain(TAbsTypedElement* T, std::vector<TAbsTypedElement*>& List) {
    // Entries the caller already had in List stay out of the cycle test; otherwise an element
    // collected by an earlier call would cut this chain short.
    const std::size_t start = List.size();
    int steps = 0;
    for (TAbsTypedElement* a = T; a && steps < kMaxLinkChain; a = a->Owner(), ++steps) {
        // A cycle would repeat the chain; stop at the first element seen twice.
        if (std::find(List.begin() + static_cast<std::ptrdiff_t>(start), List.end(), a) != List.end()) break;
        List.push_back(a);
    }
}

void CollectDirectDescendants(const TPascalType* T, const TIdList& TypeList,
                              std::vector<TPascalType*>& List) {
    if (!T) return;
    // Looks one level down only: a grandchild has its own parent as Owner and is not collected.
    for (TAbsElement* e : TypeList)
        if (e && e->IsClassOrObjectType() && static_cast<TPascalType*>(e)->Owner() == T)
            List.push_back(static_cast<TPascalType*>(e));
}

bool TypeOrAncestorHasNameKey(const TAbsTypedElement* T, std::span<const int32_t> Keys) {
    int steps = 0;
    for (const TAbsTypedElement* a = T; a && steps < kMaxLinkChain; a = a->Owner(), ++steps) {
        const int32_t key = a->NameKey();
        // A key of zero or below never matches, even if Keys contains that value.
        if (key > 0 && std::find(Keys.begin(), Keys.end(), key) != Keys.end()) return true;
    }
    return false;
}

bool IsObjectTypedVariable(const TAbsElement* E) {
    return E && E->IsAnyVariableKind() && E->IsClassOrObject();
}

bool IsShallowerLocalSub(const TAbsBaseElement* A, const TAbsBaseElement* B) {
    // The comparison is strict, so two routines at equal depth are not shallower than each other
    // in either order, as a sort predicate requires.
    return NestingDepth(A) < NestingDepth(B);
}

std::string ScopeFlagText(TElementFlags Flag) {
    switch (Flag) {
    case TElementFlags::efSystem_Scope:
        return "System";
    case TElementFlags::efInterfaced_Scope:
        return "Interfaced";
    case TElementFlags::efModuleGlobal_Scope:
        return "Global";
    case TElementFlags::efLocal_Scope:
        return "Local";
    default:
        return "Unknown scope";
    }
}

std::string ClassScopeText(TElementFlags Flag) {
    // The switch compares the whole value, so pass one flag at a time. Unlike ScopeFlagText, an
    // unlisted flag gives an empty string, which a caller can test for.
    switch (Flag) {
    case TElementFlags::efPrivate_Member:
        return "Private";
    case TElementFlags::efStrictPrivate_Member:
        return "Strict Private";
    case TElementFlags::efProtected_Member:
        return "Protected";
    case TElementFlags::efStrictProtected_Member:
        return "Strict Protected";
    case TElementFlags::efPublic_Member:
        return "Public";
    case TElementFlags::efPublished_Member:
        return "Published";
    case TElementFlags::efAutomated_Member:
        return "Automated";
    case TElementFlags::efPubOrPub_Member:
        return "Public/Published";
    default:
        return {};
    }
}

bool CallParamCountFits(const TAbsSubprog* Sub, int32_t NumCallParams) {
    if (!Sub) return false;
    const int32_t total = Sub->NumParameters();
    if (!Sub->HasAnyDefaultParam()) return NumCallParams == total;
    // With three parameters of which one is required, one to three arguments fit; without defaults
    // only exactly three would.
    return NumCallParams >= Sub->NumRequiredParameters() && NumCallParams <= total;
}

// E must not be null. The returned list still belongs to Ids, so the pointer must not outlive it
// or be deleted.
const TIdList* ListOfSubprogClass(const TAbsElement* E, const TIdentifierLists& Ids) {
    switch (E->ElementClass()) {
    case TElementClass::ecPascalDestructor:
        return Ids.DestructorsList.get();
    case TElementClass::ecPascalConstructor:
        return Ids.ConstructorsList.get();
    case TElementClass::ecPascalOperator:
        return Ids.OperatorsList.get();
    case TElementClass::ecPascalStrucFunction:
        return Ids.StrucFuncsList.get();
    case TElementClass::ecPascalFunction:
        return Ids.FuncsList.get();
    case TElementClass::ecPascalStrucProcedure:
        return Ids.StrucProcsList.get();
    case TElementClass::ecPascalProcedure:
        return Ids.ProcsList.get();
    default:
        return nullptr;
    }
}

const TIdList* ListOfMethodClass(const TAbsElement* E, const TIdentifierLists& Ids) {
    switch (E->ElementClass()) {
    case TElementClass::ecPascalStrucProcedure:
    case TElementClass::ecPascalStrucFunction:
    // A virtual constructor or destructor is overridden by the constructors or destructors of the
    // descendants.
    case TElementClass::ecPascalConstructor:
    case TElementClass::ecPascalDestructor:
        return ListOfSubprogClass(E, Ids);
    default:
        return nullptr;
    }
}

void ListsOfSubprogClass(const TAbsSubprog* Sub, const TIdList*& Own, const TIdList*& Complement) {
    // Both outputs are cleared before anything can return, so callers may test them for null
    // without initialising them.
    Own = Complement = nullptr;
    const TAnalysisGlobals* g = AnalysisGlobals();
    if (!g || !g->AllIds().Initialized()) return;
    const TIdentifierLists& ids = g->AllIds();
    Own = ListOfSubprogClass(Sub, ids);
    // Functions and procedures of one name can overload each other but are kept in separate lists,
    // hence the second list. Constructors, destructors and operators have no counterpart, and
    // Complement stays null for them.
    switch (Sub->ElementClass()) {
    case TElementClass::ecPascalStrucFunction:
        Complement = ids.StrucProcsList.get();
        break;
    case TElementClass::ecPascalFunction:
        Complement = ids.ProcsList.get();
        break;
    case TElementClass::ecPascalStrucProcedure:
        Complement = ids.StrucFuncsList.get();
        break;
    case TElementClass::ecPascalProcedure:
        Complement = ids.FuncsList.get();
        break;
    default:
        break;
    }
}

// Filters by name and owner only. Parameters are not compared, Sub itself is among the results if
// its list holds it, and overloads declared in an ancestor class are left out.
void CollectOverloadCandidates(const TAbsSubprog* Sub, std::vector<TAbsSubprog*>& List) {
    if (!Sub) return;
    const TIdList* own = nullptr;
    const TIdList* complement = nullptr;
    ListsOfSubprogClass(Sub, own, complement);
    for (const TIdList* list : {own, complement}) {
        if (!list) continue;
        for (TAbsElement* e : *list)
            if (e && e->IsSubprog() && e->NameKey() == Sub->NameKey() && e->SameOwner(Sub))
                List.push_back(static_cast<TAbsSubprog*>(e));
    }
}

TPascalType* TypeSeenFromChild(TPascalType* T, const TPascalType* Parent, const TPascalType* Child) {
    if (!T || !Parent || !Child) return T;
    const TTypeList* params = Parent->GenericParams();
    const TTypeList* args = Child->ParentTypeArgs(Parent);
    if (!params || !args) return T;
    // The type parameter is found by identity, and its position picks the argument: with
    // parameters K, V and arguments Integer, String, V is at index 1 and becomes String.
    const auto at = std::find(params->begin(), params->end(), T);
    const auto i = static_cast<std::size_t>(at - params->begin());
    // T comes back unchanged if it is not one of Parent's parameters, or if Child gave no argument
    // at that position.
    return at != params->end() && i < args->size() && (*args)[i] ? (*args)[i] : T;
}

TPascalType* TypeSeenFromDescendant(TPascalType* T, const TPascalType* Ancestor,
                                    const TPascalType* Descendant) {
    if (!T || !Ancestor || !Descendant || Ancestor == Descendant) return T;
    std::vector<const TPascalType*> chain;
    const TPascalType* c = Descendant;
    for (int steps = 0; c && c != Ancestor && steps < kMaxLinkChain; ++steps, c = c->Ancestor())
        chain.push_back(c);
    // The walk ended at the root or at the step limit without meeting Ancestor, so no substitution
    // applies.
    if (c != Ancestor) return T;
    // From the ancestor's own declaration down: each class reads its parent's type parameters as the
    // arguments it gave them.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        T = TypeSeenFromChild(T, (*it)->Ancestor(), *it);
    return T;
}

namespace {

// Null for a subprogram whose owner is not a type; TypeSeenFromDescendant then leaves the
// parameter types as they are.
const TPascalType* OwnerTypeOf(const TAbsSubprog* Sub) {
    const TAbsTypedElement* owner = Sub->Owner();
    return owner && owner->IsExactlyType() ? static_cast<const TPascalType*>(owner) : nullptr;
}

} // namespace

// The arguments are not interchangeable: only B's types are translated, so the method of the
// descendant class goes in A and the ancestor's in B. Result types are not compared.
bool SameParameterList(const TAbsSubprog* A, const TAbsSubprog* B) {
    if (!A || !B || A->NumParameters() != B->NumParameters()) return false;
    const TPascalType* ownerA = OwnerTypeOf(A);
    const TPascalType* ownerB = OwnerTypeOf(B);
    for (int32_t i = 0; i < A->NumParameters(); ++i) {
        const TPascalParameter* p = A->GetParam(i);
        const TPascalParameter* q = B->GetParam(i);
        if (!p || !q) return p == q;
        // An override may name its parameters otherwise (Contains(const item: T) over Contains(const
        // value: T)): the compiler matches their kinds and types alone.
        if (p->ParamType() != q->ParamType() ||
            p->PasType() != TypeSeenFromDescendant(q->PasType(), ownerB, ownerA))
            return false;
    }
    return true;
}

bool HasAbstractAncestorMethod(const TAbsSubprog* Method, const TIdList& MethodList, TAbsSubprog*& Found) {
    Found = nullptr;
    if (!Method) return false;
    const TAbsTypedElement* owner = Method->Owner();
    const TPascalType* ownerType =
        owner && owner->IsExactlyType() ? static_cast<const TPascalType*>(owner) : nullptr;
    return ListLookups().VisitNamed(MethodList, Method->NameKey(), [&](TAbsElement* e) {
        if (e == Method || !e->IsSubprog()) return false;
        auto* p = static_cast<TAbsSubprog*>(e);
        if (p->NumGenericParams() != Method->NumGenericParams()) return false;
        // Assigned before the abstract, ancestor and parameter tests, so Found can be set although
        // the result is false. Callers must go by the return value.
        Found = p;
        return p->IsAbstractMethod() && ownerType && ownerType->IsMethodOfMeOrAncestor(p) &&
               SameParameterList(Method, p);
    });
}

bool HasOverriddenAncestorMethod(const TAbsSubprog* Method, const TIdList& MethodList, TAbsSubprog*& Found) {
    Found = nullptr;
    if (!Method || !Method->IsOverriding()) return false;
    const TAbsTypedElement* owner = Method->Owner();
    const TPascalType* ownerType =
        owner && owner->IsExactlyType() ? static_cast<const TPascalType*>(owner) : nullptr;
    if (!ownerType) return false;
    // Kept apart from Found so that only a candidate that passed every test is reported; Found is
    // null whenever the result is false.
    TAbsSubprog* match = nullptr;
    ListLookups().VisitNamed(MethodList, Method->NameKey(), [&](TAbsElement* e) {
        if (e == Method || !e->IsSubprog()) return false;
        auto* p = static_cast<TAbsSubprog*>(e);
        // A method of the same class is an overload, not something Method can override, so equal
        // owners are skipped.
        if (p->Owner() == owner || p->NumGenericParams() != Method->NumGenericParams()) return false;
        // Only a method that takes part in virtual dispatch can be overridden; a static namesake
        // in an ancestor is merely hidden.
        if (!(p->IsVirtual() || p->IsOverriding() || p->IsAbstractMethod())) return false;
        if (!ownerType->IsMethodOfMeOrAncestor(p) || !SameParameterList(Method, p)) return false;
        match = p;
        return true;
    });
    Found = match;
    return match != nullptr;
}

// A type counts only if its own Interfaces list holds IntfType itself. TypeList should hold each
// type once, since a repeated entry counts as a second implementer.
bool SingleImplementingType(const TPascalType* IntfType, const TIdList& TypeList, TPascalType*& Impl) {
    Impl = nullptr;
    if (!IntfType) return false;
    for (TAbsElement* e : TypeList) {
        if (!e || !e->IsExactlyType()) continue;
        auto* t = static_cast<TPascalType*>(e);
        const auto& intfs = t->Interfaces();
        if (std::find(intfs.begin(), intfs.end(), IntfType) == intfs.end()) continue;
        // A second implementer settles the answer, so the first is withdrawn and the scan ends.
        if (Impl) {
            Impl = nullptr;
            return false;
        }
        Impl = t;
    }
    return Impl != nullptr;
}

bool FindSingleImplementerMember(const TAbsBaseElement* Member, TAbsSubprog*& Sub) {
    Sub = nullptr;
    TAnalysisGlobals* g = AnalysisGlobals();
    if (!Member || !g || !g->AllIds().TypesList) return false;
    const TAbsTypedElement* owner = Member->Owner();
    if (!owner || !owner->IsExactlyType()) return false;
    TPascalType* impl = nullptr;
    if (!g->Implementers().SingleImplementingType(static_cast<const TPascalType*>(owner),
                                                  *g->AllIds().TypesList, impl))
        return false;
    TAbsBaseElement* m = impl->GetTypeMember(Member->NameKey(), nullptr, {}, true, -1, false);
    // A same-named member that is not a subprogram leaves Sub null, and the result is false.
    if (m && m->IsSubprog()) Sub = static_cast<TAbsSubprog*>(m);
    return Sub != nullptr;
}

// Member must not be null; FindNamesakesInAncestors checks that before its loop.
bool IsAncestorNamesake(const TAbsBaseElement* Member, const TAbsElement* E) {
    if (!E || E->NameKey() != Member->NameKey() || !E->IsAbsBaseElementType()) return false;
    const TAbsTypedElement* owner = Member->Owner();
    const TAbsTypedElement* eOwner = static_cast<const TAbsBaseElement*>(E)->Owner();
    return eOwner != owner && eOwner && DescendsFrom(eOwner, owner);
}

void FindNamesakesInAncestors(const TAbsBaseElement* Member, std::vector<TAbsElement*>& List,
                              const TIdList& IdList, int32_t UpTo) {
    if (!Member) return;
    // Clamps the bound to the list: with five items, both -1 and 9 give 4. An empty list gives -1
    // and the loop does not run.
    const int32_t last = UpTo < 0 ? IdList.NumItems() - 1 : std::min(UpTo, IdList.NumItems() - 1);
    for (int32_t i = 0; i <= last; ++i) {
        TAbsElement* e = IdList.GetListValue(i);
        if (IsAncestorNamesake(Member, e)) List.push_back(e);
    }
}

std::array<const TIdList*, 2> OverriddenNamesakeLists(const TAbsElement* E, const TIdentifierLists& AllIds) {
    if (!E) return {};
    if (E->IsExactlyConstructor()) return {AllIds.ConstructorsList.get(), nullptr};
    if (E->IsExactlyDestructor()) return {AllIds.DestructorsList.get(), nullptr};
    if (E->IsMethod()) return {AllIds.StrucProcsList.get(), AllIds.StrucFuncsList.get()};
    // Empty braces fill both entries with null, so callers can loop over the pair and skip null
    // lists.
    return {};
}

// The order of TypeList decides which declaration wins. With a list from CollectAncestorChain,
// nearest type first, the closest one is found, and FromIndex 1 skips the starting type.
TAbsBaseElement* FindMemberInAncestorList(const TAbsBaseElement* Member,
                                          std::span<TAbsTypedElement* const> TypeList, int32_t FromIndex,
                                          TPascalType*& Type) {
    Type = nullptr;
    if (!Member) return nullptr;
    // A negative FromIndex starts at the first type; one past the end finds nothing.
    for (std::size_t i = static_cast<std::size_t>(std::max(FromIndex, 0)); i < TypeList.size(); ++i) {
        TAbsTypedElement* t = TypeList[i];
        if (!t || !t->IsExactlyType()) continue;
        TAbsBaseElement* found = nullptr;
        if (static_cast<TPascalType*>(t)->Members().GetMember(Member->NameKey(), found,
                                                              TPascalIdKind::ikUnknown, -1, true)) {
            // Type is set only on a hit, so it stays null when no type holds the name.
            Type = static_cast<TPascalType*>(t);
            return found;
        }
    }
    return nullptr;
}

bool IsBP7Target() {
    const TAnalysisGlobals* g = AnalysisGlobals();
    return g && g->CompilerOrdinal() == 0;
}

bool IsCompilerAbove(int Ordinal) {
    const TAnalysisGlobals* g = AnalysisGlobals();
    // The given ordinal itself is excluded. Without a run the answer is false too, so false alone
    // does not show that the target is at or below Ordinal.
    return g && g->CompilerOrdinal() > Ordinal;
}

} // namespace rux
