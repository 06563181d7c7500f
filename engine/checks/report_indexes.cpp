/*
 * Answers repeated questions about the identifier lists from hash groups instead of list walks. A
 * query first tries to insert an entry for its list; if the entry is new, one walk fills it, and
 * later queries go straight to the lookup. The Visit methods feed a group to a visitor until it
 * returns true, while the span methods return the group itself. The caches are mutable members
 * filled from const methods without locking, and they key on list and element addresses, so the
 * lists must stay alive and unchanged while the object is in use.
 */
#include "engine/checks/report_indexes.h"

#include <algorithm>

#include "engine/checks/element_refs.h"
#include "engine/model/elements/dfm_object.h"
#include "engine/model/elements/identifier_lists.h"
#include "engine/model/elements/pascal_type.h"
#include "engine/model/elements/subprogram.h"
#include "engine/model/elements/variables.h"

namespace rux {

namespace {

// The links by which the elements of a list are grouped.
enum TLink : int {
    // These values index FLinked, which has four slots, so a further link needs a larger array as
    // well as its own case in LinkOf, whose default branch answers for lkAncestor.
    lkStrucField, // a field instance's field
    lkPasType,    // a base element's declared type
    lkSubprog,    // a base element's subprogram owner
    lkAncestor,   // a class or object type's ancestor
};

// Packs the module into the upper and the name key into the lower 32 bits: module 2 with name key
// 5 gives 0x0000000200000005. The casts through uint32_t keep a negative name key from
// sign-extending over the module half.
std::uint64_t ModuleNameKey(TModuleIndex Module, std::int32_t NameKey) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(Module)) << 32) |
           static_cast<std::uint32_t>(NameKey);
}

// The result serves as a bare address for grouping. Nil means that the element has no such link or
// is of another kind, and ByLink leaves it out of the groups.
const void* LinkOf(const TAbsElement* E, int Link) {
    switch (Link) {
    case lkStrucField:
        return E->IsExactlyFieldInstance() ? static_cast<const TPascalFieldInstance*>(E)->StrucField()
                                           : nullptr;
    case lkPasType:
        return E->IsAbsBaseElementType() ? static_cast<const TAbsBaseElement*>(E)->PasType() : nullptr;
    case lkSubprog:
        return E->IsAbsBaseElementType() ? static_cast<const TAbsBaseElement*>(E)->SubProgOwner() : nullptr;
    default:
        return E->IsClassOrObjectType() ? static_cast<const TPascalType*>(E)->Owner() : nullptr;
    }
}

} // namespace

// List must not be nil, since it is dereferenced on first use; the callers check that. The
// returned reference survives later insertions because unordered_map does not move its elements
// when it rehashes.
const TReportIndexes::TLinkGroups& TReportIndexes::ByLink(const TIdList* List, int Link) const {
    auto [it, made] = FLinked[Link].try_emplace(List);
    if (made)
        it->second.Build(*List, [&](const TAbsElement* e, const void*& key) {
            key = LinkOf(e, Link);
            return key != nullptr;
        });
    return it->second;
}

std::span<TAbsElement* const> TReportIndexes::Named(const TIdList* List, std::int32_t NameKey) const {
    if (!List) return {};
    auto [it, made] = FNamed.try_emplace(List);
    // An entry is made even for a list that yields no groups, so an empty list is not walked
    // again.
    if (made)
        it->second.Build(*List, [](const TAbsElement* e, std::int32_t& key) {
            key = e->NameKey();
            return true;
        });
    return it->second.Find(NameKey);
}

// A nil Owner is a valid question: it finds the base elements with that name that have no owner.
std::span<TAbsElement* const> TReportIndexes::NamedOwnedBy(const TIdList* List, std::int32_t NameKey,
                                                           const TAbsElement* Owner) const {
    if (!List) return {};
    auto [it, made] = FNamedOwned.try_emplace(List);
    if (made)
        it->second.Build(*List, [](const TAbsElement* e, TOwnedName& key) {
            if (!e->IsAbsBaseElementType()) return false;
            key = {e->NameKey(), static_cast<const TAbsBaseElement*>(e)->Owner()};
            return true;
        });
    return it->second.Find({NameKey, Owner});
}

bool TReportIndexes::VisitNamed(const TIdList& List, std::int32_t NameKey, const TListVisitor& Visit) const {
    return VisitGroup(Named(&List, NameKey), Visit);
}

// Reached from NamedIn when the list has no entry yet. The scope is the outermost subprogram, so a
// variable of a routine nested in Outer is filed under Outer, together with Outer's own variables;
// elements outside subprograms get nil.
const TReportIndexes::TScopedNameGroups& TReportIndexes::MakeNamedIn(const TIdList& List) const {
    TScopedNameGroups& groups = FNamedIn[&List];
    groups.Build(List, [](const TAbsElement* e, TScopedName& key) {
        if (!e->IsAbsBaseElementType()) return false;
        const auto* b = static_cast<const TAbsBaseElement*>(e);
        key = {e->NameKey(), e->ModuleIndex(), b->SubProgOwner() ? b->GetTopSubProgOwner() : nullptr};
        return true;
    });
    return groups;
}

bool TReportIndexes::VisitNamedIn(const TIdList& List, std::int32_t NameKey, TModuleIndex Module,
                                  const TAbsElement* TopSubprog, const TListVisitor& Visit) const {
    return VisitGroup(NamedIn(List).Find({NameKey, Module, TopSubprog}), Visit);
}

// Elements without a link are not grouped, so a nil Field could match nothing; testing it first
// also avoids building the index for it.
bool TReportIndexes::VisitInstancesOf(const TIdList& Instances, const TAbsElement* Field,
                                      const TListVisitor& Visit) const {
    return Field && VisitGroup(ByLink(&Instances, lkStrucField).Find(Field), Visit);
}

bool TReportIndexes::VisitOfType(const TIdList& List, const TAbsElement* Type,
                                 const TListVisitor& Visit) const {
    return Type && VisitGroup(ByLink(&List, lkPasType).Find(Type), Visit);
}

// Matches by module and type name, not by type pointer: the form's own module and its DfmType's
// name key must equal those of T. try_emplace keeps the first form in list order when several
// share a key.
const TDfmObject* TReportIndexes::FormOfType(const TIdList& DfmObjects, const TPascalType* T) const {
    if (!T) return nullptr;
    auto [it, made] = FForms.try_emplace(&DfmObjects);
    if (made)
        for (const TAbsElement* e : DfmObjects) {
            if (!e || !e->IsExactlyDfmObject()) continue;
            const auto* obj = static_cast<const TDfmObject*>(e);
            if (obj->IsForm() && obj->DfmType())
                it->second.try_emplace(
                    ModuleNameKey(obj->DeclarationBeginsLoc().GetModule(), obj->DfmType()->NameKey()), obj);
        }
    const auto found = it->second.find(ModuleNameKey(T->DeclarationBeginsLoc().GetModule(), T->NameKey()));
    return found == it->second.end() ? nullptr : found->second;
}

std::span<TAbsElement* const> TReportIndexes::InstancesOf(const TPascalField* Field) const {
    if (!FAllIds.FieldInstancesList || !Field) return {};
    return ByLink(FAllIds.FieldInstancesList.get(), lkStrucField).Find(Field);
}

// Groups by the immediate subprogram owner, so variables of a nested routine belong to that
// routine and not to the enclosing one, unlike the scoping in MakeNamedIn.
std::span<TAbsElement* const> TReportIndexes::VariablesOf(const TAbsSubprog* Sub) const {
    if (!FAllIds.VarsList || !Sub) return {};
    return ByLink(FAllIds.VarsList.get(), lkSubprog).Find(Sub);
}

std::span<TAbsElement* const> TReportIndexes::DirectDescendants(const TPascalType* T) const {
    if (!FAllIds.TypesList || !T) return {};
    return ByLink(FAllIds.TypesList.get(), lkAncestor).Find(T);
}

bool TReportIndexes::IsPropertyAccessor(const TAbsElement* E) const {
    if (!FAccessors) {
        // The set is created before the list is tested, so a run without properties keeps an empty
        // set and does not come back here.
        FAccessors = std::make_unique<std::unordered_set<const TAbsElement*>>();
        if (FAllIds.PropsList)
            for (const TAbsElement* e : *FAllIds.PropsList) {
                if (!e || !e->IsExactlyProperty()) continue;
                const auto* p = static_cast<const TPascalProperty*>(e);
                if (p->ReadObj()) FAccessors->insert(p->ReadObj());
                if (p->WriteObj()) FAccessors->insert(p->WriteObj());
            }
    }
    return E && FAccessors->contains(E);
}

// Unlike FormOfType, this takes all non-nil objects of the list, components included, and uses the
// object's own name rather than its type's.
bool TReportIndexes::HasFormObject(TModuleIndex Module, std::int32_t NameKey) const {
    if (!FFormObjects) {
        FFormObjects = std::make_unique<std::unordered_set<std::uint64_t>>();
        if (FAllIds.DfmObjectsList)
            for (const TAbsElement* e : *FAllIds.DfmObjectsList)
                if (e)
                    FFormObjects->insert(ModuleNameKey(e->DeclarationBeginsLoc().GetModule(), e->NameKey()));
    }
    return FFormObjects->contains(ModuleNameKey(Module, NameKey));
}

// The stored pointers refer into E's reference list, which therefore must not change once E has
// been asked about. An element without references keeps an empty vector and gives nil.
const TRef* TReportIndexes::FirstExplicitSetAt(const TAbsElement* E, TLoc Loc) const {
    auto [it, made] = FSetsAt.try_emplace(E);
    std::vector<std::pair<TLoc, const TRef*>>& sets = it->second;
    if (made)
        if (const TRefList* refs = RefsOf(E)) {
            for (const TRef& r : *refs)
                if (r.IsSet() && !r.IsImplicit()) sets.emplace_back(r.Loc, &r);
            // The sort has to be stable so that sets at one location stay in list order and the
            // search below lands on the first of them.
            std::stable_sort(sets.begin(), sets.end(),
                             [](const auto& A, const auto& B) { return A.first < B.first; });
        }
    // With sets at locations 10, 20 and 20, asking for 20 finds the second entry; asking for 15
    // also stops there, but the location differs and the answer is nil.
    const auto at =
        std::lower_bound(sets.begin(), sets.end(), Loc, [](const auto& A, TLoc L) { return A.first < L; });
    return at != sets.end() && at->first == Loc ? at->second : nullptr;
}

} // namespace rux
