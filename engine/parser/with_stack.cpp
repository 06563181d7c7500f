/*
 * Keeps the entries as parallel arrays that share one index, with FCount marking where the used
 * part ends. Push fills a slot in every array, and removal lowers FCount and clears only the two
 * pointers, so the other parts of a removed slot stay behind and must not be read. SetAside and
 * PutBack move the top entry out to the caller and back, while FAside remembers its numbers. The
 * searches run from the bottom and so find the oldest match.
 */
#include "engine/parser/with_stack.h"

#include "engine/model/elements/abs_element.h"
#include "engine/model/elements/element_relations.h"
#include "engine/parser/nesting_limit.h"

namespace rux {

void TWithStack::Push(TAbsBaseElement* AnItem, TAbsTypedElement* AType, int32_t AnID, int32_t AMultiID,
                      bool ATypecasted, TLoc Loc) {
    // Tested before anything is written, so a push that throws leaves the stack as it was.
    if (FCount >= kCapacity) throw ENestingTooDeep();
    const auto i = static_cast<std::size_t>(FCount++);
    FItems[i] = AnItem;
    FTypes[i] = AType;
    FIDs[i] = AnID;
    FMultiIDs[i] = AMultiID;
    FTypecasted[i] = ATypecasted;
    FLocations[i] = Loc;
}

int32_t TWithStack::Exists(int32_t ID, int32_t MultiID) const {
    for (int32_t i = 0; i < FCount; ++i)
        if (FIDs[static_cast<std::size_t>(i)] == ID && FMultiIDs[static_cast<std::size_t>(i)] == MultiID)
            return i;
    return -1;
}

// Counts the matching entries first and then removes that many from the top. With IDs 1, 2, 2 from
// the bottom, PopByID(2) counts two and leaves the 1. The removal does not compare IDs again, so
// the entries of AnID must be the topmost ones when this is called.
void TWithStack::PopByID(int32_t AnID) {
    int32_t n = 0;
    for (int32_t i = 0; i < FCount; ++i)
        if (FIDs[static_cast<std::size_t>(i)] == AnID) ++n;
    while (n-- > 0 && FCount > 0) {
        const auto i = static_cast<std::size_t>(--FCount);
        FItems[i] = nullptr;
        FTypes[i] = nullptr;
    }
}

bool TWithStack::SetAside(int32_t ID, int32_t MultiID, TEntry& Out) {
    if (FCount == 0) return false;
    const auto i = static_cast<std::size_t>(FCount - 1);
    // Both numbers must match, and on a mismatch neither the stack nor Out has been touched.
    if (FIDs[i] != ID || FMultiIDs[i] != MultiID) return false;
    Out = TEntry{FItems[i], FTypes[i], FIDs[i], FMultiIDs[i], FTypecasted[i], FLocations[i]};
    FItems[i] = nullptr;
    FTypes[i] = nullptr;
    --FCount;
    FAside.emplace_back(ID, MultiID);
    return true;
}

bool TWithStack::IsSetAside(int32_t ID, int32_t MultiID) const {
    for (const auto& [AsideID, AsideMultiID] : FAside)
        if (AsideID == ID && AsideMultiID == MultiID) return true;
    return false;
}

void TWithStack::PutBack(const TEntry& Entry) noexcept {
    // Drops the last remembered pair without comparing it with Entry, so entries must come back in
    // the reverse order of being set aside.
    if (!FAside.empty()) FAside.pop_back();
    if (FCount >= kCapacity) return;
    const auto i = static_cast<std::size_t>(FCount++);
    FItems[i] = Entry.Item;
    FTypes[i] = Entry.Type;
    FIDs[i] = Entry.ID;
    FMultiIDs[i] = Entry.MultiID;
    FTypecasted[i] = Entry.Typecasted;
    FLocations[i] = Entry.Loc;
}

TAbsBaseElement* TWithStack::PeekItem(int32_t Index) const {
    return Valid(Index) ? FItems[static_cast<std::size_t>(Index)] : nullptr;
}

TAbsTypedElement* TWithStack::PeekType(int32_t Index) const {
    return Valid(Index) ? FTypes[static_cast<std::size_t>(Index)] : nullptr;
}

bool TWithStack::PeekTypecasted(int32_t Index) const {
    return Valid(Index) && FTypecasted[static_cast<std::size_t>(Index)];
}

TLoc TWithStack::PeekLocation(int32_t IndexFromTop) const {
    // With three entries, 0 gives index 2 and 3 gives -1, which Valid refuses.
    const int32_t i = FCount - 1 - IndexFromTop;
    return Valid(i) ? FLocations[static_cast<std::size_t>(i)] : UndefinedLoc;
}

TAbsBaseElement* TWithStack::PeekTopItem() const {
    // An empty stack asks for index -1 and so gets nullptr.
    return PeekItem(FCount - 1);
}

// Replaces the object, its type and the typecast mark in place. The two numbers and the location
// stay, so Exists still finds the entry under the same numbers.
void TWithStack::PokeItem(int32_t Idx, TAbsBaseElement* AnItem, TAbsTypedElement* AType, bool ATypecasted) {
    if (!Valid(Idx)) return;
    const auto i = static_cast<std::size_t>(Idx);
    FItems[i] = AnItem;
    FTypes[i] = AType;
    FTypecasted[i] = ATypecasted;
}

bool TWithStack::HasItem(const TAbsBaseElement* Item) const {
    for (int32_t i = 0; i < FCount; ++i)
        if (FItems[static_cast<std::size_t>(i)] == Item) return true;
    return false;
}

bool TWithStack::HasType(const TAbsTypedElement* Typ) const {
    for (int32_t i = 0; i < FCount; ++i)
        if (FTypes[static_cast<std::size_t>(i)] == Typ) return true;
    return false;
}

TAbsBaseElement* TWithStack::GetFirstClassObj() const {
    for (int32_t i = 0; i < FCount; ++i) {
        TAbsBaseElement* e = FItems[static_cast<std::size_t>(i)];
        if (e && IsObjectTypedVariable(e)) return e;
    }
    return nullptr;
}

} // namespace rux
