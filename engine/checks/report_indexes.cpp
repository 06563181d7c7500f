#include "engine/checks/report_indexes.h"

#include "engine/model/elements/identifier_lists.h"
#include "engine/model/elements/pascal_type.h"
#include "engine/model/elements/variables.h"

namespace rux {

namespace {

std::uint64_t ModuleNameKey(TModuleIndex Module, std::int32_t NameKey) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(Module)) << 32) |
           static_cast<std::uint32_t>(NameKey);
}

const TAbsBaseElement* AsBase(const TAbsElement* E) {
    return E && E->IsAbsBaseElementType() ? static_cast<const TAbsBaseElement*>(E) : nullptr;
}

} // namespace

std::span<TAbsElement* const> TReportIndexes::Group(const TGroups& Groups, const void* Key) {
    const auto it = Groups.find(Key);
    if (it == Groups.end()) return {};
    return it->second;
}

std::span<TAbsElement* const> TReportIndexes::Named(const TIdList* List, std::int32_t NameKey) {
    if (!List) return {};
    auto [it, made] = FNamed.try_emplace(List);
    if (made)
        for (TAbsElement* e : *List)
            if (e) it->second[e->NameKey()].push_back(e);
    const auto found = it->second.find(NameKey);
    if (found == it->second.end()) return {};
    return found->second;
}

std::span<TAbsElement* const> TReportIndexes::InstancesOf(const TPascalField* Field) {
    if (!FInstances) {
        FInstances = std::make_unique<TGroups>();
        if (FAllIds.FieldInstancesList)
            for (TAbsElement* e : *FAllIds.FieldInstancesList)
                if (e && e->IsExactlyFieldInstance())
                    if (const TPascalField* f = static_cast<const TPascalFieldInstance*>(e)->StrucField())
                        (*FInstances)[f].push_back(e);
    }
    return Group(*FInstances, Field);
}

std::span<TAbsElement* const> TReportIndexes::VariablesOf(const TAbsSubprog* Sub) {
    if (!FVariables) {
        FVariables = std::make_unique<TGroups>();
        if (FAllIds.VarsList)
            for (TAbsElement* e : *FAllIds.VarsList)
                if (const TAbsBaseElement* b = AsBase(e); b && b->SubProgOwner())
                    (*FVariables)[b->SubProgOwner()].push_back(e);
    }
    return Group(*FVariables, Sub);
}

std::span<TAbsElement* const> TReportIndexes::DirectDescendants(const TPascalType* T) {
    if (!FDescendants) {
        FDescendants = std::make_unique<TGroups>();
        if (FAllIds.TypesList)
            for (TAbsElement* e : *FAllIds.TypesList)
                if (e && e->IsClassOrObjectType())
                    if (const TAbsTypedElement* owner = static_cast<const TPascalType*>(e)->Owner())
                        (*FDescendants)[owner].push_back(e);
    }
    return Group(*FDescendants, T);
}

bool TReportIndexes::IsPropertyAccessor(const TAbsElement* E) {
    if (!FAccessors) {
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

bool TReportIndexes::HasFormObject(TModuleIndex Module, std::int32_t NameKey) {
    if (!FFormObjects) {
        FFormObjects = std::make_unique<std::unordered_set<std::uint64_t>>();
        if (FAllIds.DfmObjectsList)
            for (const TAbsElement* e : *FAllIds.DfmObjectsList)
                if (e) FFormObjects->insert(ModuleNameKey(e->DeclarationBeginsLoc().GetModule(), e->NameKey()));
    }
    return FFormObjects->contains(ModuleNameKey(Module, NameKey));
}

} // namespace rux
