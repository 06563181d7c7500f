#include "engine/checks/list_of_ref_lists.h"

#include <algorithm>
#include <string>

#include "foundation/exceptions.h"

namespace rux {

void TListOfRefLists::CheckIndex(int Index) const {
    if (Index < 0 || Index >= Count())
        throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
}

int TListOfRefLists::Add(IRefList List) {
    FLists.push_back(std::move(List));
    return Count() - 1;
}

void TListOfRefLists::Delete(int Index) {
    CheckIndex(Index);
    FLists.erase(FLists.begin() + Index);
}

bool TListOfRefLists::Exists(const IRefList& List) const {
    return std::any_of(FLists.begin(), FLists.end(),
                       [&](const IRefList& L) { return L && L->SameList(List.get()); });
}

const IRefList& TListOfRefLists::GetList(int Index) const {
    CheckIndex(Index);
    return FLists[static_cast<std::size_t>(Index)];
}

void TListOfRefLists::SetList(int Index, IRefList List) {
    CheckIndex(Index);
    FLists[static_cast<std::size_t>(Index)] = std::move(List);
}

std::uint16_t TListOfRefLists::MaxIndexInList() const {
    std::uint16_t largest = 0;
    for (const IRefList& L : FLists)
        if (L)
            for (const TRef& r : *L)
                largest = std::max(largest, r.IndexInList);
    return largest;
}

bool TListOfRefLists::IsRead_Any() const {
    return std::any_of(FLists.begin(), FLists.end(), [](const IRefList& L) { return L && L->IsRead(); });
}

bool TListOfRefLists::IsReadFirst_All() const {
    return std::all_of(FLists.begin(), FLists.end(), [](const IRefList& L) { return L && L->IsReadFirst(); });
}

bool TListOfRefLists::IsReadFirst_Any() const {
    return std::any_of(FLists.begin(), FLists.end(), [](const IRefList& L) { return L && L->IsReadFirst(); });
}

bool TListOfRefLists::IsSet_Any() const {
    return std::any_of(FLists.begin(), FLists.end(), [](const IRefList& L) { return L && L->IsSet(); });
}

void TListOfRefLists::RemoveDuplicateLists() {
    for (int i = Count() - 1; i >= 1; --i) {
        const IRefList& L = FLists[static_cast<std::size_t>(i)];
        for (int j = i - 1; j >= 0; --j) {
            const IRefList& E = FLists[static_cast<std::size_t>(j)];
            if (L && E && L->SameList(E.get())) {
                FLists.erase(FLists.begin() + i);
                break;
            }
        }
    }
}

void TListOfRefLists::SynchIndexInList() {
    std::uint16_t next = static_cast<std::uint16_t>(MaxIndexInList() + 1);
    TRefList seen(8, 0);
    for (const IRefList& L : FLists) {
        if (!L) continue;
        for (TRef& r : L->GetList()) {
            const auto same = std::find_if(seen.begin(), seen.end(),
                                           [&](const TRef& s) { return s.Loc == r.Loc && s.Kind == r.Kind; });
            if (same != seen.end()) {
                r.IndexInList = same->IndexInList;
            } else {
                r.IndexInList = next++;
                seen.Add(r);
            }
        }
    }
}

void TListOfRefLists::SynchLists(int ListIndex1, int ListIndex2) {
    CheckIndex(ListIndex1);
    CheckIndex(ListIndex2);
    const IRefList& L1 = FLists[static_cast<std::size_t>(ListIndex1)];
    const IRefList& L2 = FLists[static_cast<std::size_t>(ListIndex2)];
    if (!L1 || !L2) return;
    // The spliced entries are read from a copy: the two indexes may name one list.
    const std::vector<TRef> source(L1->begin(), L1->end());
    for (auto r1 = source.rbegin(); r1 != source.rend(); ++r1) {
        if (!r1->IsCalledLocal()) continue;
        for (int j = L2->Count() - 1; j >= 0; --j) {
            const TRef& r2 = (*L2)[j];
            if (r2.IsCallsLocal() && r2.Loc == r1->Loc && r2.Tag1 == r1->Tag1) L2->Insert(*r1, j);
        }
    }
    for (int j = L2->Count() - 1; j >= 0; --j)
        if ((*L2)[j].IsCallsLocal()) L2->Delete(j);
    L2->SortByLocIndex();
}

} // namespace rux
