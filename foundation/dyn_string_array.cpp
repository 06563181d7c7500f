// GDynArr: the string array.
#include "foundation/dyn_string_array.h"

#include "foundation/ascii_case.h"

#include <algorithm>

namespace rux {

bool TDynStringArrayEnumerator::MoveNext() {
    // FIndex starts at -1, so the first call lands on slot 0 and an empty array (-1 >= -1) ends at
    // once.
    if (FIndex >= FArr->Count() - 1) return false;
    ++FIndex;
    return true;
}

const std::string& TDynStringArrayEnumerator::GetCurrent() const {
    return FArr->GetListValue(FIndex);
}

TDynStringArray::TDynStringArray(std::int32_t InitialSize, std::int32_t Delta, bool CaseSensitive)
    : FCaseSensitive(CaseSensitive), FDelta(Delta), FInitialSize(std::max<std::int32_t>(InitialSize, 0)),
      FList(static_cast<std::size_t>(FInitialSize)) {}

std::int32_t TDynStringArray::AddUnique(std::string_view S) {
    const std::int32_t Found = IndexOf(S);
    return Found >= 0 ? Found : Add(S);
}

std::int32_t TDynStringArray::IndexOf(std::string_view S) const {
    // Linear search of the used slots; the first match wins, and texts left beyond Count are not
    // seen.
    for (std::int32_t i = 0; i < FCount; ++i) {
        const std::string& E = FList[static_cast<std::size_t>(i)];
        if (FCaseSensitive ? E == S : SameTextAscii(E, S)) return i;
    }
    return -1;
}

void TDynStringArray::SetListValue(std::int32_t Index, std::string_view S) {
    // With Size 4 and Delta 4, Index 10 grows the storage to 15 slots.
    if (Index >= Size()) Grow(Index + Step() + 1);
    if (Index >= FCount) {
        // Skipped slots are empty, also where a lowered Count left old texts.
        for (std::int32_t i = FCount; i < Index; ++i)
            FList[static_cast<std::size_t>(i)].clear();
        FCount = Index + 1;
    }
    FList[static_cast<std::size_t>(Index)].assign(S.data(), S.size());
}

void TDynStringArray::Clear() {
    FCount = 0;
    // The swap drops the old storage together with its texts; FInitialSize empty slots take its
    // place.
    std::vector<std::string>(static_cast<std::size_t>(FInitialSize)).swap(FList);
}

void TDynStringArray::Delete(std::int32_t Index) {
    // Requires 0 <= Index < Count. The texts behind Index move down one slot; the vacated slot
    // falls outside Count and is overwritten by the next Add.
    const auto First = FList.begin() + Index;
    std::move(First + 1, FList.begin() + FCount, First);
    --FCount;
}

} // namespace rux
