#include "engine/parser/id_list_index.h"

#include "engine/model/abs_element.h"
#include "engine/model/id_list.h"
#include "engine/model/typed_element.h"

namespace rux {

void TIdListIndex::Rebuild(const TIdList& List) {
    FIndexed = 0;
    FFirstInModule.clear();
    FByKey.clear();
    FLastByOwner.clear();
    FSeen.clear();
    CatchUp(List);
}

void TIdListIndex::CatchUp(const TIdList& List) {
    const int32_t count = List.NumItems();
    const int32_t n = count > kTail ? count - kTail : 0;
    if (count < FIndexed || (FIndexed > 0 && List.GetListValue(FIndexed - 1) != FSeen.back())) {
        FIndexed = 0;
        FFirstInModule.clear();
        FByKey.clear();
        FLastByOwner.clear();
        FSeen.clear();
    }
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
