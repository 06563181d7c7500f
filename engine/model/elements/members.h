// TMembers: the member list of a type (its ordinary members, or its class-level members). Entries stay
// in the order registered and a name may occur more than once (overloads, re-registrations); lookups
// scan from the newest entry. The list does not own its elements.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "foundation/copied_ptr.h"
#include "foundation/parser_vocabulary.h"

namespace rux {

class TAbsBaseElement;
class TPascalField;
class TPascalType;

// Called when the name key of an element that a member list holds changes: the name indexes of the
// lists are then out of date and are not used until they are made afresh.
void NoteMemberNameKeyChange();

class TMembers {
public:
    TMembers(bool IsClassMembers, TPascalType* OwningType)
        : FIsClassMembers(IsClassMembers), FOwningType(OwningType) {}

    bool IsClassMembers() const { return FIsClassMembers; }
    TPascalType* OwningType() const { return FOwningType; }

    int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
    bool Empty() const { return FItems.empty(); }
    TAbsBaseElement* Item(int32_t Index) const { return FItems[static_cast<std::size_t>(Index)]; }
    const std::vector<TAbsBaseElement*>& Items() const { return FItems; }
    void Clear();
    void Assign(const TMembers& Source);
    // Whether both lists hold the same entries in the same order, with equal name indexes (or none).
    bool SameEntries(const TMembers& Other) const;

    // Appends Obj and answers false; an earlier entry of the same name stays behind it.
    bool AddOrReplace(int32_t NameKey, TAbsBaseElement* Obj);
    // Removes the first entry with the name key; false when there is none.
    bool RemoveFirst(int32_t NameKey);

    // The newest entry with the name key that passes the filters (ForceKind ikUnknown: any kind;
    // ForceNumCallParams -1: any argument count); then, with SearchAncestors, the same list of the
    // ancestors in turn.
    bool GetMember(int32_t NameKey, TAbsBaseElement*& Obj, TPascalIdKind ForceKind,
                   int32_t ForceNumCallParams, bool SearchAncestors) const;
    bool ExistsMember(int32_t NameKey) const;
    // The fields (exactly TPascalField) that are not managed, and the highest variant branch seen.
    void CopyNonManagedFieldsToList(std::vector<TPascalField*>& Fields,
                                    int32_t& NumVariantCaseBranches) const;

private:
    bool FindOwn(int32_t NameKey, TAbsBaseElement*& Obj, TPascalIdKind ForceKind,
                 int32_t ForceNumCallParams) const;
    bool Accepts(const TAbsBaseElement* E, int32_t NameKey, TPascalIdKind ForceKind,
                 int32_t ForceNumCallParams) const;

    // Lists of more than a few entries (the classes of big frameworks have hundreds of members, looked
    // up by name all the time, also on every step through their descendants) keep a name index: for every
    // name key its newest entry and for every entry the one before it with the same key, so a lookup visits
    // exactly the entries of that name, newest first, as the walk over the whole list would. It is kept up to
    // date by the changes of the list and made afresh when a held element changed its name key since (the
    // epoch tells); until then lookups walk.
    struct TNameIndex {
        uint64_t Epoch = 0;
        int Bits = 0;
        int32_t Used = 0;
        std::vector<int32_t> PrevSame;                  // per entry; -1: none before
        std::vector<std::pair<int32_t, int32_t>> Slots; // (name key, newest entry); entry -1: free

        bool operator==(const TNameIndex&) const = default;

        std::pair<int32_t, int32_t>& Slot(int32_t Key);
        const std::pair<int32_t, int32_t>& Slot(int32_t Key) const;
    };
    void RebuildIndex();
    void IndexEntry(int32_t Pos);

    std::vector<TAbsBaseElement*> FItems;
    TCopiedPtr<TNameIndex> FIndex;
    bool FIsClassMembers;
    TPascalType* FOwningType;
};

} // namespace rux
