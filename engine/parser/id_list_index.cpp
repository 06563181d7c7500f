#include "engine/parser/id_list_index.h"

#include <algorithm>

#include "engine/model/elements/abs_element.h"
#include "engine/model/elements/id_list.h"
#include "engine/model/elements/typed_element.h"
#include "engine/predefined/kept_predefined.h"

namespace rux {

namespace {

// The indexes of the kept predefined elements that the run's lists start with, one per list of the
// kept set, each made the first time a run found that list's kept elements with their shape as built.
struct TKeptPrefixIndexes {
    std::uint64_t Set = 0;
    std::vector<std::unique_ptr<TIdListIndex>> Indexes;
};

TKeptPrefixIndexes& KeptPrefixIndexes() {
    static TKeptPrefixIndexes indexes;
    return indexes;
}

} // namespace

void TIdListIndex::Reset() {
    FIndexed = 0;
    FFirstInModule.Clear();
    FLastByKey.Clear();
    FPrevByKey.clear();
    FLastByOwner.Clear();
    FSeen.clear();
    FOwnerKeyed = 0;
    FKeptIndexed = 0;
    FLastByOwnerKey.Clear();
    FPrevByOwnerKey.clear();
}

void TIdListIndex::Rebuild(const TIdList& List) {
    Reset();
    CatchUp(List);
}

void TIdListIndex::CatchUp(const TIdList& List) {
    const int32_t count = List.NumItems();
    const int32_t n = count > kTail ? count - kTail : 0;
    if (count < FIndexed || (FIndexed > 0 && List.GetListValue(FIndexed - 1) != FSeen.back())) Reset();
    if (FIndexed == 0 && n > 0) TakeKeptPrefix(List);
    IndexUpTo(List, n);
}

// A list that starts with kept predefined elements none of which changed its shape (name key, flags,
// module, owner) since they were built indexes them as every run before did. So the index of that part, but
// for its last kTail entries (which come before the tail of a list that holds nothing else), is made once and
// copied: a list that holds the kept elements is at least as long.
void TIdListIndex::TakeKeptPrefix(const TIdList& List) {
    const TKeptListPrefix prefix = KeptPrefixAsBuiltShape(List);
    const int32_t count = prefix.Count - kTail;
    if (count <= 0) return;
    TKeptPrefixIndexes& kept = KeptPrefixIndexes();
    if (kept.Set != prefix.Set) {
        kept.Indexes.clear();
        kept.Set = prefix.Set;
    }
    const auto at = static_cast<std::size_t>(prefix.List);
    if (kept.Indexes.size() <= at) kept.Indexes.resize(at + 1);
    std::unique_ptr<TIdListIndex>& index = kept.Indexes[at];
    if (!index) {
        index = std::make_unique<TIdListIndex>();
        index->IndexUpTo(List, count);
    }
    FIndexed = index->FIndexed;
    FFirstInModule = index->FFirstInModule;
    FLastByKey = index->FLastByKey;
    FPrevByKey = index->FPrevByKey;
    FLastByOwner = index->FLastByOwner;
    FSeen = index->FSeen;
    FKeptIndexed = count;
}

// The same for the (owner, name key) part, which is made later, when the list is first asked by owner:
// taken when the kept elements still have their shape as built then.
void TIdListIndex::TakeKeptOwnerKeys(const TIdList& List) {
    const TKeptListPrefix prefix = KeptPrefixAsBuiltShape(List);
    TKeptPrefixIndexes& kept = KeptPrefixIndexes();
    const auto at = static_cast<std::size_t>(prefix.List);
    if (prefix.Count - kTail != FKeptIndexed || prefix.Set != kept.Set || at >= kept.Indexes.size() ||
        !kept.Indexes[at])
        return;
    TIdListIndex& index = *kept.Indexes[at];
    index.CatchUpOwnerKeys();
    FOwnerKeyed = index.FOwnerKeyed;
    FLastByOwnerKey = index.FLastByOwnerKey;
    FPrevByOwnerKey = index.FPrevByOwnerKey;
}

void TIdListIndex::IndexUpTo(const TIdList& List, int32_t N) {
    for (int32_t i = FIndexed; i < N; ++i) {
        TAbsElement* e = List.GetListValue(i);
        FSeen.push_back(e);
        FPrevByKey.push_back(-1);
        if (!e) continue;
        FFirstInModule.TryEmplace(ModuleKey(e->ModuleIndex(), e->NameKey()), i);
        if (const auto [last, fresh] = FLastByKey.TryEmplace(static_cast<uint32_t>(e->NameKey()), i);
            !fresh) {
            FPrevByKey.back() = *last;
            *last = i;
        }
        if (e->IsAbsBaseElementType()) {
            const TAbsElement* owner = static_cast<const TAbsBaseElement*>(e)->Owner();
            if (owner) *FLastByOwner.TryEmplace(owner, i).first = i;
        }
    }
    if (N > FIndexed) FIndexed = N;
}

TAbsElement* TIdListIndex::FirstInModule(const TIdList& List, TModuleIndex Module, int32_t NameKey) {
    CatchUp(List);
    if (const int32_t* at = FFirstInModule.Find(ModuleKey(Module, NameKey))) {
        TAbsElement* e = List.GetListValue(*at);
        if (e != FSeen[static_cast<std::size_t>(*at)]) {
            // A slot was overwritten since it was indexed: index afresh.
            Rebuild(List);
            return FirstInModule(List, Module, NameKey);
        }
        if (e->NameKey() == NameKey && e->ModuleIndex() == Module) return e;
    }
    for (int32_t i = FIndexed; i < List.NumItems(); ++i) {
        TAbsElement* e = List.GetListValue(i);
        if (e && e->NameKey() == NameKey && e->ModuleIndex() == Module) return e;
    }
    return nullptr;
}

void TIdListIndex::AllWithKey(const TIdList& List, int32_t NameKey, std::vector<TAbsElement*>& Found) {
    CatchUp(List);
    if (const int32_t* last = FLastByKey.Find(static_cast<uint32_t>(NameKey))) {
        const std::size_t start = Found.size();
        for (int32_t at = *last; at >= 0; at = FPrevByKey[static_cast<std::size_t>(at)]) {
            TAbsElement* e = FSeen[static_cast<std::size_t>(at)];
            if (e->NameKey() == NameKey) Found.push_back(e);
        }
        std::reverse(Found.begin() + static_cast<std::ptrdiff_t>(start), Found.end());
    }
    for (int32_t i = FIndexed; i < List.NumItems(); ++i) {
        TAbsElement* e = List.GetListValue(i);
        if (e && e->NameKey() == NameKey) Found.push_back(e);
    }
}

void TIdListIndex::CatchUpOwnerKeys() {
    for (; FOwnerKeyed < FIndexed; ++FOwnerKeyed) {
        const TAbsElement* e = FSeen[static_cast<std::size_t>(FOwnerKeyed)];
        int32_t prev = -1;
        if (e) {
            const TAbsElement* owner =
                e->IsAbsBaseElementType() ? static_cast<const TAbsBaseElement*>(e)->Owner() : nullptr;
            const auto [last, fresh] =
                FLastByOwnerKey.TryEmplace(TOwnerKey{owner, e->NameKey()}, FOwnerKeyed);
            if (!fresh) {
                prev = *last;
                *last = FOwnerKeyed;
            }
        }
        FPrevByOwnerKey.push_back(prev);
    }
}

void TIdListIndex::AllWithKeyOwnedBy(const TIdList& List, int32_t NameKey,
                                     std::span<const TAbsElement* const> Owners,
                                     std::vector<TAbsElement*>& Found) {
    CatchUp(List);
    if (FOwnerKeyed == 0 && FKeptIndexed > 0) TakeKeptOwnerKeys(List);
    CatchUpOwnerKeys();
    const std::size_t start = Found.size();
    auto ownedBy = [&](const TAbsElement* e) {
        const TAbsElement* owner =
            e->IsAbsBaseElementType() ? static_cast<const TAbsBaseElement*>(e)->Owner() : nullptr;
        return std::find(Owners.begin(), Owners.end(), owner) != Owners.end();
    };
    FPositions.clear();
    for (std::size_t i = 0; i < Owners.size(); ++i) {
        if (std::find(Owners.begin(), Owners.begin() + static_cast<std::ptrdiff_t>(i), Owners[i]) !=
            Owners.begin() + static_cast<std::ptrdiff_t>(i))
            continue;
        const int32_t* last = FLastByOwnerKey.Find(TOwnerKey{Owners[i], NameKey});
        if (!last) continue;
        for (int32_t at = *last; at >= 0; at = FPrevByOwnerKey[static_cast<std::size_t>(at)])
            FPositions.push_back(at);
    }
    std::sort(FPositions.begin(), FPositions.end());
    for (const int32_t at : FPositions) {
        TAbsElement* e = List.GetListValue(at);
        if (e != FSeen[static_cast<std::size_t>(at)]) {
            // A slot was overwritten since it was indexed: index afresh.
            Rebuild(List);
            Found.resize(start);
            AllWithKeyOwnedBy(List, NameKey, Owners, Found);
            return;
        }
        if (e->NameKey() == NameKey && ownedBy(e)) Found.push_back(e);
    }
    for (int32_t i = FIndexed; i < List.NumItems(); ++i) {
        TAbsElement* e = List.GetListValue(i);
        if (e && e->NameKey() == NameKey && ownedBy(e)) Found.push_back(e);
    }
}

TAbsElement* TIdListIndex::LastWithOwner(const TIdList& List, const TAbsElement* Owner) {
    CatchUp(List);
    for (int32_t i = List.NumItems() - 1; i >= FIndexed; --i) {
        TAbsElement* e = List.GetListValue(i);
        if (e && e->IsAbsBaseElementType() && static_cast<const TAbsBaseElement*>(e)->Owner() == Owner)
            return e;
    }
    const int32_t* last = FLastByOwner.Find(Owner);
    return last ? List.GetListValue(*last) : nullptr;
}

TIdListIndex& TIdListIndexes::Of(const TIdList& List) {
    auto& slot = FIndexes[&List];
    if (!slot) slot = std::make_unique<TIdListIndex>();
    return *slot;
}

} // namespace rux
