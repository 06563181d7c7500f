// Lookups over the run's identifier lists that the element checks ask for nearly every element: the
// elements of a list with a given name, the instances of a field, the variables and fields of a type, the
// variables of a subprogram, the direct descendants of a class, the accessors named by properties, the
// forms and form components of a module. A walk over a whole list per element would make the element
// pass quadratic; each index is made on first use, in one walk, and then answers in list order what that
// walk would answer. The model does not change while the report passes run, so an index stays valid for
// the passes of one run. The report run installs these as the model's list lookups (list_lookups.h), so
// that the usage queries of the model and the checks answer from them too. Analysis thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/checks/element_groups.h"
#include "engine/model/services/list_lookups.h"
#include "engine/model/source_location.h"

namespace rux {

class TAbsElement;
class TAbsSubprog;
class TIdList;
class TPascalField;
class TPascalType;
struct TIdentifierLists;
struct TRef;

class TReportIndexes final : public TListLookups {
public:
    explicit TReportIndexes(const TIdentifierLists& AllIds) : FAllIds(AllIds) {}
    TReportIndexes(const TReportIndexes&) = delete;
    TReportIndexes& operator=(const TReportIndexes&) = delete;

    const TIdentifierLists& AllIds() const { return FAllIds; }

    // The model's list lookups.
    bool VisitNamed(const TIdList& List, std::int32_t NameKey, const TListVisitor& Visit) const override;
    bool VisitNamedIn(const TIdList& List, std::int32_t NameKey, TModuleIndex Module,
                      const TAbsElement* TopSubprog, const TListVisitor& Visit) const override;
    bool VisitInstancesOf(const TIdList& Instances, const TAbsElement* Field,
                          const TListVisitor& Visit) const override;
    bool VisitOfType(const TIdList& List, const TAbsElement* Type, const TListVisitor& Visit) const override;
    const TDfmObject* FormOfType(const TIdList& DfmObjects, const TPascalType* T) const override;

    // The elements of List with the name key, in list order.
    std::span<TAbsElement* const> Named(const TIdList* List, std::int32_t NameKey) const;
    // The base elements of List with the name key whose Owner is Owner, in list order.
    std::span<TAbsElement* const> NamedOwnedBy(const TIdList* List, std::int32_t NameKey,
                                               const TAbsElement* Owner) const;
    // The field instances (FieldInstancesList) whose field is Field, in list order.
    std::span<TAbsElement* const> InstancesOf(const TPascalField* Field) const;
    // The variables (VarsList) whose subprogram owner is Sub, in list order.
    std::span<TAbsElement* const> VariablesOf(const TAbsSubprog* Sub) const;
    // The class and object types of TypesList whose ancestor (Owner) is T, in list order.
    std::span<TAbsElement* const> DirectDescendants(const TPascalType* T) const;
    // Some property of PropsList names the element in its read or write specifier.
    bool IsPropertyAccessor(const TAbsElement* E) const;
    // Some form object of DfmObjectsList lies in the module and has the name key.
    bool HasFormObject(TModuleIndex Module, std::int32_t NameKey) const;
    // The first reference of E's list at the location that sets E and is not implicit; nil when none.
    const TRef* FirstExplicitSetAt(const TAbsElement* E, TLoc Loc) const;

private:
    struct TNumberHash {
        std::uint64_t operator()(std::int32_t K) const { return HashBits(static_cast<std::uint32_t>(K)); }
    };
    struct TPointerHash {
        std::uint64_t operator()(const void* K) const {
            return HashBits(reinterpret_cast<std::uintptr_t>(K));
        }
    };
    // A name key in one module under one outermost subprogram (nil: outside subprograms).
    struct TScopedName {
        std::int32_t NameKey = 0;
        TModuleIndex Module = 0;
        const TAbsElement* TopSubprog = nullptr;
        bool operator==(const TScopedName&) const = default;
    };
    struct TScopedNameHash {
        std::uint64_t operator()(const TScopedName& N) const {
            const std::uint64_t name =
                (static_cast<std::uint64_t>(static_cast<std::uint32_t>(N.NameKey)) << 32) |
                static_cast<std::uint32_t>(N.Module);
            return HashBits(HashBits(reinterpret_cast<std::uintptr_t>(N.TopSubprog)) ^ name);
        }
    };
    // A name key of a member of one owner.
    struct TOwnedName {
        std::int32_t NameKey = 0;
        const TAbsElement* Owner = nullptr;
        bool operator==(const TOwnedName&) const = default;
    };
    struct TOwnedNameHash {
        std::uint64_t operator()(const TOwnedName& N) const {
            return HashBits(HashBits(reinterpret_cast<std::uintptr_t>(N.Owner)) ^
                            static_cast<std::uint32_t>(N.NameKey));
        }
    };
    using TLinkGroups = TElementGroups<const void*, TPointerHash>;
    using TScopedNameGroups = TElementGroups<TScopedName, TScopedNameHash>;

    // Inline: most groups asked for are empty.
    static bool VisitGroup(std::span<TAbsElement* const> Group, const TListVisitor& Visit) {
        for (TAbsElement* e : Group)
            if (Visit(e)) return true;
        return false;
    }
    // The groups of List by scoped name; made at the first question about List, out of line.
    const TScopedNameGroups& NamedIn(const TIdList& List) const {
        const auto it = FNamedIn.find(&List);
        return it != FNamedIn.end() ? it->second : MakeNamedIn(List);
    }
    const TScopedNameGroups& MakeNamedIn(const TIdList& List) const;
    const TLinkGroups& ByLink(const TIdList* List, int Link) const;

    const TIdentifierLists& FAllIds;
    mutable std::unordered_map<const TIdList*, TElementGroups<std::int32_t, TNumberHash>> FNamed;
    mutable std::unordered_map<const TIdList*, TScopedNameGroups> FNamedIn;
    mutable std::unordered_map<const TIdList*, TElementGroups<TOwnedName, TOwnedNameHash>> FNamedOwned;
    // Per list and kind of link (the field of an instance, the type, the subprogram owner, the ancestor).
    mutable std::unordered_map<const TIdList*, TLinkGroups> FLinked[4];
    mutable std::unique_ptr<std::unordered_set<const TAbsElement*>> FAccessors;
    mutable std::unique_ptr<std::unordered_set<std::uint64_t>> FFormObjects;
    mutable std::unordered_map<const TIdList*, std::unordered_map<std::uint64_t, const TDfmObject*>> FForms;
    // Per element, its explicit set references by location and list order.
    mutable std::unordered_map<const TAbsElement*, std::vector<std::pair<TLoc, const TRef*>>, TPointerHash>
        FSetsAt;
};

} // namespace rux
