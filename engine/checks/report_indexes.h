// Lookups over the run's identifier lists that the element checks ask for nearly every element: the
// elements of a list with a given name, the instances of a field, the variables of a subprogram, the
// direct descendants of a class, the accessors named by properties, the form components of a module.
// A walk over a whole list per element would make the element pass quadratic; each index is made on
// first use, in one walk, and then answers in list order what that walk would answer. The model does not
// change while the report passes run, so an index stays valid for the passes of one run.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/model/source_location.h"

namespace rux {

class TAbsElement;
class TAbsSubprog;
class TIdList;
class TPascalField;
class TPascalType;
struct TIdentifierLists;

class TReportIndexes {
public:
    explicit TReportIndexes(const TIdentifierLists& AllIds) : FAllIds(AllIds) {}
    TReportIndexes(const TReportIndexes&) = delete;
    TReportIndexes& operator=(const TReportIndexes&) = delete;

    const TIdentifierLists& AllIds() const { return FAllIds; }

    // The elements of List with the name key, in list order.
    std::span<TAbsElement* const> Named(const TIdList* List, std::int32_t NameKey);
    // The field instances (FieldInstancesList) whose field is Field, in list order.
    std::span<TAbsElement* const> InstancesOf(const TPascalField* Field);
    // The variables (VarsList) whose subprogram owner is Sub, in list order.
    std::span<TAbsElement* const> VariablesOf(const TAbsSubprog* Sub);
    // The class and object types of TypesList whose ancestor (Owner) is T, in list order.
    std::span<TAbsElement* const> DirectDescendants(const TPascalType* T);
    // Some property of PropsList names the element in its read or write specifier.
    bool IsPropertyAccessor(const TAbsElement* E);
    // Some form object of DfmObjectsList lies in the module and has the name key.
    bool HasFormObject(TModuleIndex Module, std::int32_t NameKey);

private:
    using TGroups = std::unordered_map<const void*, std::vector<TAbsElement*>>;
    static std::span<TAbsElement* const> Group(const TGroups& Groups, const void* Key);

    const TIdentifierLists& FAllIds;
    std::unordered_map<const TIdList*, std::unordered_map<std::int32_t, std::vector<TAbsElement*>>> FNamed;
    std::unique_ptr<TGroups> FInstances;
    std::unique_ptr<TGroups> FVariables;
    std::unique_ptr<TGroups> FDescendants;
    std::unique_ptr<std::unordered_set<const TAbsElement*>> FAccessors;
    std::unique_ptr<std::unordered_set<std::uint64_t>> FFormObjects;
};

} // namespace rux
