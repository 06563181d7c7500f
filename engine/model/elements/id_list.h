// TIdList (unit PIdList): the list of all elements of one category of a run (all constants, all
// types ...), in the order of adding. It never owns its elements. Besides appending and the compaction
// after a filter pass it offers 170 statistics counts, each one walk over the list with one fixed test,
// computed by one table-driven engine.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace rux {

class TAbsElement;

// What a count tests besides Declared.
enum class TIdCountFamily : uint8_t {
    cfPlain,
    cfAbs,
    cfResStr,
    cfThreadVar,
    cfTyped,
    cfOwnerIsClass,
    cfOwnerIsDIntf,
    cfOwnerIsIntf,
    cfOwnerIsObject,
    cfOwnerIsRecord,
    cfValueParams,
    cfConstParams,
    cfUntypedConstParams,
    cfVarParams,
    cfUntypedVarParams,
    cfOutParams,
    cfUntypedOutParams,
    cfTypeSimple,
    cfTypeStaticArray,
    cfTypeDynamicArray,
    cfTypeClass,
    cfTypeClassRef,
    cfTypeEnum,
    cfTypeFileTyped,
    cfTypeFileUntyped,
    cfTypeDispInterface,
    cfTypeInterface,
    cfTypeObject,
    cfTypePointer,
    cfTypeProcType,
    cfTypeRecord,
    cfTypeSet,
    cfTypeAnsiString,
    cfTypeUnicodeString,
    cfTypeWideString,
    cfTypeShortString,
    cfTypeSubRange,
};
inline constexpr int kTIdCountFamilyCount = 37;

// The qualifier of a count: none (Declared only), a scope, or unused.
enum class TIdCountQualifier : uint8_t {
    cqDeclared,
    cqGlobal,
    cqInterfaced,
    cqLocal,
    cqUnused,
};

// One of the 170 named counts.
struct TIdCountDef {
    std::string_view Name;
    TIdCountFamily Family;
    TIdCountQualifier Qualifier;
};

class TIdList {
public:
    static constexpr int32_t kInitialSize = 64;
    static constexpr int32_t kDelta = 64;

    TIdList();

    // Appends, also when the element is already in the list.
    void AddId(TAbsElement* Id);
    // Appends every element of Ids in order, as AddId one after another would (the storage grows alike).
    void AddIds(std::span<TAbsElement* const> Ids);
    // Appends only when the list does not hold the element yet (identity, linear scan).
    void AddFirstId(TAbsElement* Id);
    // Removes every nil entry, keeping the order of the others.
    void RemoveNilPointers();
    // Puts Keep (at most Count elements) in place of the first Count entries: for a filter pass that
    // answers for them at once.
    void ReplaceFront(int32_t Count, std::span<TAbsElement* const> Keep);

    int32_t NumItems() const { return static_cast<int32_t>(FItems.size()); }
    int32_t GetNumItems() const { return NumItems(); }
    // The storage length: it starts at 64 slots and grows by 64 whenever it is full.
    int32_t Size() const { return static_cast<int32_t>(FItems.capacity()); }
    TAbsElement* GetListValue(int32_t Index) const { return FItems[static_cast<std::size_t>(Index)]; }
    // Filter passes overwrite the slots they drop with nil, then call RemoveNilPointers once.
    void SetListValue(int32_t Index, TAbsElement* Id) {
        FItems[static_cast<std::size_t>(Index)] = Id;
        ++FEdits;
    }
    // Counts the changes other than appending (overwritten slots, compactions), so that an index over
    // the list can tell that it must start afresh.
    uint32_t Edits() const { return FEdits; }
    std::span<TAbsElement* const> Items() const { return FItems; }
    auto begin() const { return FItems.begin(); }
    auto end() const { return FItems.end(); }

    // The count of a family with a qualifier; defined on lists without nil entries.
    int32_t Count(TIdCountFamily Family, TIdCountQualifier Qualifier) const;
    // A count by its property name ("NumTypeClassUnused"); -1 for a name that is no count.
    int32_t CountByName(std::string_view Name) const;
    // The 170 counts, by family.
    static std::span<const TIdCountDef> CountDefs();

    int32_t GetNumUnusedOwnerIsClass() const {
        return Count(TIdCountFamily::cfOwnerIsClass, TIdCountQualifier::cqUnused);
    }
    int32_t GetNumUnusedOwnerIsDIntf() const {
        return Count(TIdCountFamily::cfOwnerIsDIntf, TIdCountQualifier::cqUnused);
    }
    int32_t GetNumUnusedOwnerIsIntf() const {
        return Count(TIdCountFamily::cfOwnerIsIntf, TIdCountQualifier::cqUnused);
    }
    int32_t GetNumUnusedOwnerIsObject() const {
        return Count(TIdCountFamily::cfOwnerIsObject, TIdCountQualifier::cqUnused);
    }
    int32_t GetNumUnusedOwnerIsRecord() const {
        return Count(TIdCountFamily::cfOwnerIsRecord, TIdCountQualifier::cqUnused);
    }

    // The test of one count on one element.
    static bool Passes(const TAbsElement& E, TIdCountFamily Family, TIdCountQualifier Qualifier);

private:
    std::vector<TAbsElement*> FItems;
    uint32_t FEdits = 0;
};

} // namespace rux
