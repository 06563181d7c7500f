#include "engine/parser/id_list_index.h"

#include <algorithm>

#include "engine/model/abs_element.h"
#include "engine/model/id_list.h"
#include "engine/model/typed_element.h"

namespace rux {

void TIdListIndex::Reset() {
    FIndexed = 0;
    FFirstInModule.clear();
    FByKey.clear();
    FLastByOwner.clear();
    FSeen.clear();
    FOwnerKeyed = 0;
    FLastByOwnerKey.clear();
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
    for (int32_t i = FIndexed; i < n; ++i) {
        TAbsElement* e = List.GetListValue(i);
        FSeen.push_back(e);
        if (!e) continue;
        FFirstInModule.try_emplace(ModuleKey(e->ModuleIndex(), e->NameKey()), i);
        FByKey[e->NameKey()].push_back(e);
        if (e->IsAbsBaseElementType()) {
            const TAbsElement* owner = static_cast<const TAbsBaseElement*>(e)->Owner();
            if (owner) FLastByOwner[owner] = i;
        }
    }
    if (n > FIndexed) FIndexed = n;
}

TAbsElement* TIdListIndex::FirstInModule(const TIdList& List, TModuleIndex Module, int32_t NameKey) {
    CatchUp(List);
    auto it = FFirstInModule.find(ModuleKey(Module, NameKey));
    if (it != FFirstInModule.end()) {
        TAbsElement* e = List.GetListValue(it->second);
        if (e != FSeen[static_cast<std::size_t>(it->second)]) {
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
    auto it = FByKey.find(NameKey);
    if (it != FByKey.end())
        for (TAbsElement* e : it->second)
            if (e->NameKey() == NameKey) Found.push_back(e);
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
            const auto [it, fresh] = FLastByOwnerKey.try_emplace(TOwnerKey{owner, e->NameKey()}, FOwnerKeyed);
            if (!fresh) {
                prev = it->second;
                it->second = FOwnerKeyed;
            }
        }
        FPrevByOwnerKey.push_back(prev);
    }
}

void TIdListIndex::AllWithKeyOwnedBy(const TIdList& List, int32_t NameKey,
                                     std::span<const TAbsElement* const> Owners,
                                     std::vector<TAbsElement*>& Found) {
    CatchUp(List);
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
        const auto it = FLastByOwnerKey.find(TOwnerKey{Owners[i], NameKey});
        if (it == FLastByOwnerKey.end()) continue;
        for (int32_t at = it->second; at >= 0; at = FPrevByOwnerKey[static_cast<std::size_t>(at)])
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
    auto it = FLastByOwner.find(Owner);
    if (it == FLastByOwner.end()) return nullptr;
    return List.GetListValue(it->second);
}

TIdListIndex& TIdListIndexes::Of(const TIdList& List) {
    auto& slot = FIndexes[&List];
    if (!slot) slot = std::make_unique<TIdListIndex>();
    return *slot;
}

} // namespace rux
