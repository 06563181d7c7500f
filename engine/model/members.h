// TMembers: the member list of a type (its ordinary members, or its class-level members). Entries stay
// in the order registered and a name may occur more than once (overloads, re-registrations); lookups
// scan from the newest entry. The list does not own its elements.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/parser_vocabulary.h"

namespace rux {

class TAbsBaseElement;
class TPascalField;
class TPascalType;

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
    void Clear() { FItems.clear(); }
    void Assign(const TMembers& Source) { FItems = Source.FItems; }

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

    std::vector<TAbsBaseElement*> FItems;
    bool FIsClassMembers;
    TPascalType* FOwningType;
};

} // namespace rux
