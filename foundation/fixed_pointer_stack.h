// TFixedPointerStack (unit Torvane.Stacks): a stack of at most 256 pointers held inside the object, so
// that pushing and popping never allocate; the parser keeps its minor code-type, declaration-type and
// typecast stacks in such stacks. Index 0 is the bottom. The stack never owns what it holds. A push
// onto a full stack, a pop or top access on an empty one and an index outside the 256 slots raise
// EInternalError and touch no memory outside the slots.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

namespace rux {

class TFixedPointerStack;
using IFixedPointerStack = std::shared_ptr<TFixedPointerStack>;

class TFixedPointerStack {
public:
    static constexpr std::int32_t Capacity = 256;

    static IFixedPointerStack Create() { return std::make_shared<TFixedPointerStack>(); }

    bool AnyItems() const { return FCount > 0; }
    // Sets every used slot to nil; Count 0.
    void Clear();
    bool Exists(const void* P) const { return IndexOfHighest(P) >= 0; }
    std::int32_t Count() const { return FCount; }
    // The highest index holding P, -1 when absent.
    std::int32_t IndexOfHighest(const void* P) const;
    // The slot at Index (0 = bottom), Index in 0 .. 255.
    void* Peek(std::int32_t Index) const { return FItems[SlotIndex(Index)]; }
    void* PeekBottom() const { return FItems[0]; }
    void* PeekTop() const {
        NeedItems();
        return FItems[static_cast<std::size_t>(FCount - 1)];
    }
    void* PeekTopOrNil() const { return FCount > 0 ? FItems[static_cast<std::size_t>(FCount - 1)] : nullptr; }
    // Overwrites the slot at Index; Count unchanged.
    void Poke(std::int32_t Index, void* P) { FItems[SlotIndex(Index)] = P; }
    void PokeTop(void* P) {
        NeedItems();
        FItems[static_cast<std::size_t>(FCount - 1)] = P;
    }
    void* Pop() {
        NeedItems();
        const auto Top = static_cast<std::size_t>(--FCount);
        void* P = FItems[Top];
        FItems[Top] = nullptr;
        return P;
    }
    void PopElem() { Pop(); }
    // Pops every entry above P, then P itself; a stack without P ends empty.
    void PopElemAndOver(const void* P);
    // Sets the slots Index .. Count-1 to nil and Count to Index (Index in 0 .. Count).
    void PopDowntoIndex(std::int32_t Index);
    void Push(void* P) {
        NeedRoom();
        FItems[static_cast<std::size_t>(FCount++)] = P;
    }
    // Inserts P below all entries.
    void PushBottom(void* P);
    // Removes the highest occurrence of P, closing the gap.
    void Remove(const void* P);

private:
    std::size_t SlotIndex(std::int32_t Index) const;
    void NeedItems() const;
    void NeedRoom() const;

    std::array<void*, Capacity> FItems{};
    std::int32_t FCount = 0;
};

} // namespace rux
