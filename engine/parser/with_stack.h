// PWithStk: the objects of the with statements that enclose the code being parsed, each with the type
// through which its members are found. The code parser owns one for the whole module. Indexes count from
// the bottom (0 = oldest entry) except for PeekLocation, which counts from the top. At most 257 entries;
// a push beyond that throws ENestingTooDeep. Reads outside the used entries answer nil, false or the
// undefined location.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/model/source_location.h"

namespace rux {

class TAbsBaseElement;
class TAbsTypedElement;

class TWithStack {
public:
    static constexpr int32_t kCapacity = 257;

    // The entries are left unset: only the used ones are ever read, and a push sets every part of its
    // entry. (A parser makes a stack per module; clearing it would write some 8 KB each time.)
    TWithStack() {}

    int32_t Count() const { return FCount; }
    void Push(TAbsBaseElement* AnItem, TAbsTypedElement* AType, int32_t AnID, int32_t AMultiID,
              bool ATypecasted, TLoc Loc);
    // Index of the first entry from the bottom with both numbers, -1 when none.
    int32_t Exists(int32_t ID, int32_t MultiID) const;
    // Removes as many entries from the top as the stack holds entries of with statement AnID.
    void PopByID(int32_t AnID);
    TAbsBaseElement* PeekItem(int32_t Index) const;
    TAbsTypedElement* PeekType(int32_t Index) const;
    bool PeekTypecasted(int32_t Index) const;
    // Index 0 is the newest entry.
    TLoc PeekLocation(int32_t IndexFromTop) const;
    TAbsBaseElement* PeekTopItem() const;
    void PokeItem(int32_t Idx, TAbsBaseElement* AnItem, TAbsTypedElement* AType, bool ATypecasted);
    bool HasItem(const TAbsBaseElement* Item) const;
    bool HasType(const TAbsTypedElement* Typ) const;
    // The first element from the bottom that is a variable of a class or object type, nil when none.
    TAbsBaseElement* GetFirstClassObj() const;

    // One entry, as SetAside takes it off the top and PutBack puts it back.
    struct TEntry {
        TAbsBaseElement* Item = nullptr;
        TAbsTypedElement* Type = nullptr;
        int32_t ID = 0;
        int32_t MultiID = 0;
        bool Typecasted = false;
        TLoc Loc = UndefinedLoc;
    };
    // Takes the top entry off when it is entry (ID, MultiID); false when the top is another entry.
    bool SetAside(int32_t ID, int32_t MultiID, TEntry& Out);
    // Puts the entry set aside last back on top; never throws (an entry set aside has room).
    void PutBack(const TEntry& Entry) noexcept;
    // True while entry (ID, MultiID) is set aside: nothing may take its place meanwhile.
    bool IsSetAside(int32_t ID, int32_t MultiID) const;

private:
    bool Valid(int32_t Index) const { return Index >= 0 && Index < FCount; }

    std::array<TAbsBaseElement*, kCapacity> FItems;
    std::array<TAbsTypedElement*, kCapacity> FTypes;
    std::array<int32_t, kCapacity> FIDs;
    std::array<int32_t, kCapacity> FMultiIDs;
    std::array<bool, kCapacity> FTypecasted;
    std::array<TLoc, kCapacity> FLocations;
    int32_t FCount = 0;
    // The numbers of the entries set aside, the last one set aside at the back.
    std::vector<std::pair<int32_t, int32_t>> FAside;
};
using IWithStack = std::shared_ptr<TWithStack>;

// Keeps the entry (ID, MultiID) out of sight while it lives, when that entry is on top and Active: the
// parts of a with header read before the with statement opens (a call's arguments, an index) do not see
// the object the header is making.
class TWithEntryAside {
public:
    TWithEntryAside(TWithStack& Stack, bool Active, int32_t ID, int32_t MultiID) : FStack(Stack) {
        if (Active) FTaken = Stack.SetAside(ID, MultiID, FEntry);
    }
    ~TWithEntryAside() {
        if (FTaken) FStack.PutBack(FEntry);
    }
    TWithEntryAside(const TWithEntryAside&) = delete;
    TWithEntryAside& operator=(const TWithEntryAside&) = delete;

private:
    TWithStack& FStack;
    TWithStack::TEntry FEntry;
    bool FTaken = false;
};

} // namespace rux
