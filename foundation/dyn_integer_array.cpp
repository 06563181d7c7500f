// GDynArr: the integer array.
#include "foundation/dyn_integer_array.h"

#include <algorithm>

namespace rux {

// Must be called before the first GetCurrent, as the index starts at -1. The count is read again
// on each call, so items added during the walk are visited too; an empty array fails at once, -1
// against -1.
bool TDynIntegerArrayEnumerator::MoveNext() {
    if (FIndex >= FArr->Count() - 1) return false;
    ++FIndex;
    return true;
}

std::int32_t TDynIntegerArrayEnumerator::GetCurrent() const {
    return FArr->GetListValue(FIndex);
}

TDynIntegerArray::TDynIntegerArray(std::int32_t AnInitialSize, std::int32_t ADelta)
    : FDelta(ADelta), FInitialSize(std::max<std::int32_t>(AnInitialSize, 0)),
      FList(static_cast<std::size_t>(FInitialSize), 0) {}

void TDynIntegerArray::SetListValue(std::int32_t Index, std::int32_t I) {
    // Leaves one step of room beyond Index: with a delta of 4, writing index 10 into 4 slots grows
    // the list to 15. Index must not be negative.
    if (Index >= Size()) Grow(Index + Step() + 1);
    if (Index >= FCount) {
        // Skipped slots are empty, also where Delete or a lowered Count left old values.
        std::fill(FList.begin() + FCount, FList.begin() + Index, 0);
        FCount = Index + 1;
    }
    FList[static_cast<std::size_t>(Index)] = I;
}

void TDynIntegerArray::Clear() {
    FCount = 0;
    // Swapping with a fresh vector gives the grown storage back, which clear() would keep.
    std::vector<std::int32_t>(static_cast<std::size_t>(FInitialSize), 0).swap(FList);
}

// Requires 0 <= Index < Count; the order of the remaining items is kept.
void TDynIntegerArray::Delete(std::int32_t Index) {
    // The vacated slot keeps its old value: only the prefix is meaningful.
    std::copy(FList.begin() + Index + 1, FList.begin() + FCount, FList.begin() + Index);
    --FCount;
}

std::string TDynIntegerArray::Dump() const {
    if (FCount == 0) return {};
    std::string S = "[";
    for (std::int32_t i = 0; i < FCount; ++i) {
        if (i > 0) S += ',';
        S += std::to_string(FList[static_cast<std::size_t>(i)]);
    }
    S += ']';
    return S;
}

std::int32_t TDynIntegerArray::IndexOf(std::int32_t I) const {
    // The search stops at Count, so old values left behind it are never found.
    const auto End = FList.begin() + FCount;
    const auto It = std::find(FList.begin(), End, I);
    return It == End ? -1 : static_cast<std::int32_t>(It - FList.begin());
}

} // namespace rux
