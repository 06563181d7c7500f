// Torvane.Stacks: the fixed stack.
#include "foundation/fixed_pointer_stack.h"

#include "foundation/exceptions.h"

#include <algorithm>
#include <string>

namespace rux {

std::size_t TFixedPointerStack::SlotIndex(std::int32_t Index) const {
    if (Index < 0 || Index >= Capacity)
        throw EInternalError("Fixed pointer stack index out of range (" + std::to_string(Index) + ")");
    return static_cast<std::size_t>(Index);
}

void TFixedPointerStack::NeedItems() const {
    if (FCount <= 0) throw EInternalError("Fixed pointer stack is empty");
}

void TFixedPointerStack::NeedRoom() const {
    if (FCount >= Capacity) throw EInternalError("Fixed pointer stack overflow (256 entries)");
}

void TFixedPointerStack::Clear() {
    std::fill_n(FItems.begin(), FCount, nullptr);
    FCount = 0;
}

std::int32_t TFixedPointerStack::IndexOfHighest(const void* P) const {
    for (std::int32_t i = FCount - 1; i >= 0; --i)
        if (FItems[static_cast<std::size_t>(i)] == P) return i;
    return -1;
}

void TFixedPointerStack::PopElemAndOver(const void* P) {
    while (FCount > 0 && FItems[static_cast<std::size_t>(FCount - 1)] != P)
        FItems[static_cast<std::size_t>(--FCount)] = nullptr;
    if (FCount > 0) FItems[static_cast<std::size_t>(--FCount)] = nullptr;
}

void TFixedPointerStack::PopDowntoIndex(std::int32_t Index) {
    if (Index < 0 || Index > FCount)
        throw EInternalError("Fixed pointer stack index out of range (" + std::to_string(Index) + ")");
    std::fill(FItems.begin() + Index, FItems.begin() + FCount, nullptr);
    FCount = Index;
}

void TFixedPointerStack::PushBottom(void* P) {
    NeedRoom();
    std::copy_backward(FItems.begin(), FItems.begin() + FCount, FItems.begin() + FCount + 1);
    FItems[0] = P;
    ++FCount;
}

void TFixedPointerStack::Remove(const void* P) {
    const std::int32_t Found = IndexOfHighest(P);
    if (Found < 0) return;
    // The vacated top slot keeps the value that moved down from it.
    std::copy(FItems.begin() + Found + 1, FItems.begin() + FCount, FItems.begin() + Found);
    --FCount;
}

} // namespace rux
