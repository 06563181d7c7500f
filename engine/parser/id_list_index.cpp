#include "engine/parser/id_list_index.h"

#include "engine/model/abs_element.h"
#include "engine/model/id_list.h"
#include "engine/model/typed_element.h"

namespace rux {

namespace {
const std::vector<TAbsElement*> kNone;
} // namespace

void TIdListIndex::Rebuild(const TIdList& List) {
    FIndexed = 0;
    FFirstInModule.clear();
    FByKey.clear();
    FLastByOwner.clear();
    FSeen.clear();
    CatchUp(List);
}

void TIdListIndex::CatchUp(const TIdList& List) {
    const int32_t n = List.NumItems();
    if (n < FIndexed || (FIndexed > 0 && List.GetListValue(FIndexed - 1) != FSeen.back())) {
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
    FIndexed = n;
}

TAbsElement* TIdListIndex::FirstInModule(const TIdList& List, TModuleIndex Module, int32_t NameKey) {
    CatchUp(List);
    auto it = FFirstInModule.find(ModuleKey(Module, NameKey));
    if (it == FFirstInModule.end()) return nullptr;
    TAbsElement* e = List.GetListValue(it->second);
    if (e != FSeen[static_cast<std::size_t>(it->second)]) {
        // A slot was overwritten since it was indexed: index afresh.
        Rebuild(List);
        it = FFirstInModule.find(ModuleKey(Module, NameKey));
        return it == FFirstInModule.end() ? nullptr : List.GetListValue(it->second);
    }
    return e;
}

const std::vector<TAbsElement*>& TIdListIndex::AllWithKey(const TIdList& List, int32_t NameKey) {
    CatchUp(List);
    auto it = FByKey.find(NameKey);
    return it == FByKey.end() ? kNone : it->second;
}

TAbsElement* TIdListIndex::LastWithOwner(const TIdList& List, const TAbsElement* Owner) {
    CatchUp(List);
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
