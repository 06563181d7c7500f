/*
 * Keeps the members in one vector in registration order and scans it from the back, so a later
 * entry hides an earlier one of the same name. A lookup tries the list's own entries first and, if
 * allowed, repeats the scan in the matching list of each ancestor type. Removal scans from the
 * front, so with duplicates it takes the oldest and the newest stays visible.
 */
#include "engine/model/members.h"

#include <algorithm>

#include "engine/model/element_relations.h"
#include "engine/model/pascal_type.h"
#include "engine/model/subprogram.h"
#include "engine/model/variables.h"

namespace rux {

bool TMembers::AddOrReplace(int32_t, TAbsBaseElement* Obj) {
    FItems.push_back(Obj);
    return false;
}

bool TMembers::RemoveFirst(int32_t NameKey) {
    const auto it = std::find_if(FItems.begin(), FItems.end(), [NameKey](const TAbsBaseElement* e) {
        return e && e->NameKey() == NameKey;
    });
    if (it == FItems.end()) return false;
    FItems.erase(it);
    return true;
}

bool TMembers::FindOwn(int32_t NameKey, TAbsBaseElement*& Obj, TPascalIdKind ForceKind,
                       int32_t ForceNumCallParams) const {
    for (auto it = FItems.rbegin(); it != FItems.rend(); ++it) {
        TAbsBaseElement* e = *it;
        if (!e || e->NameKey() != NameKey) continue;
        if (ForceKind != TPascalIdKind::ikUnknown && IdKindOfElement(e) != ForceKind) continue;
        // The argument count filters subprograms only; any other element of that name matches
        // whatever count was asked for.
        if (ForceNumCallParams != -1 && e->IsSubprog() &&
            !CallParamCountFits(static_cast<const TAbsSubprog*>(e), ForceNumCallParams))
            continue;
        Obj = e;
        return true;
    }
    return false;
}

bool TMembers::GetMember(int32_t NameKey, TAbsBaseElement*& Obj, TPascalIdKind ForceKind,
                         int32_t ForceNumCallParams, bool SearchAncestors) const {
    Obj = nullptr;
    const TMembers* list = this;
    // The step limit ends the walk even if the ancestor links form a cycle; reaching it counts as
    // not found.
    for (int steps = 0; list && steps < kMaxLinkChain; ++steps) {
        if (list->FindOwn(NameKey, Obj, ForceKind, ForceNumCallParams)) return true;
        if (!SearchAncestors || !list->FOwningType) return false;
        TPascalType* ancestor = list->FOwningType->Ancestor();
        if (!ancestor) return false;
        list = FIsClassMembers ? &ancestor->ClassMembers() : &ancestor->Members();
    }
    return false;
}

bool TMembers::ExistsMember(int32_t NameKey) const {
    TAbsBaseElement* found = nullptr;
    return GetMember(NameKey, found, TPascalIdKind::ikUnknown, -1, true);
}

// Appends to Fields without clearing it, but restarts the branch number at 0. That number is the
// highest index, not a count: branches 0, 2 and 1 give 2.
void TMembers::CopyNonManagedFieldsToList(std::vector<TPascalField*>& Fields,
                                          int32_t& NumVariantCaseBranches) const {
    NumVariantCaseBranches = 0;
    for (TAbsBaseElement* e : FItems) {
        if (!e || !e->IsExactlyField() || e->IsManaged()) continue;
        auto* f = static_cast<TPascalField*>(e);
        Fields.push_back(f);
        NumVariantCaseBranches = std::max(NumVariantCaseBranches, f->CaseBranchIndex());
    }
}

} // namespace rux
