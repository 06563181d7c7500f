// PSteerTypeStack: the types that steer the lookup of the next member name after a point, each with the
// reason it was pushed. The parser context owns one; it is emptied at every statement. Pop and Peek of
// an empty stack answer an empty item rather than failing.
#pragma once

#include <cstdint>
#include <vector>

namespace rux {

class TPascalType;

// Why a type steers the lookup.
enum class TPurpose : uint8_t {
    puNone,
    puNil,
    puAfterAs,
    puAfterElement,
    puBeforeElement,
    puFuncCalled,
    puTypecasted,
    puWithHeader,
};

struct TSteerTypeItem {
    TPascalType* Typ = nullptr;
    TPurpose Purpose = TPurpose::puNone;
};

class TSteerTypeStack {
public:
    bool AnyItems() const { return !FItems.empty(); }
    int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
    void Clear() { FItems.clear(); }
    // Drops the entries above the first Count ones.
    void Truncate(int32_t Count) {
        if (Count >= 0 && Count < this->Count()) FItems.resize(static_cast<std::size_t>(Count));
    }
    void Push(const TSteerTypeItem& Item) { FItems.push_back(Item); }
    TSteerTypeItem Pop();
    TSteerTypeItem Peek() const { return FItems.empty() ? TSteerTypeItem{} : FItems.back(); }
    TPascalType* PeekType() const { return Peek().Typ; }
    TPurpose PeekPurpose() const { return Peek().Purpose; }
    // Replaces the top entry; an empty stack stays empty.
    void Poke(const TSteerTypeItem& Item);
    const TSteerTypeItem& At(int32_t Index) const { return FItems[static_cast<std::size_t>(Index)]; }

private:
    std::vector<TSteerTypeItem> FItems;
};

} // namespace rux
