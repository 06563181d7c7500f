// GDynArr: the pointer array.
#include "foundation/dyn_pointer_array.h"

#include "foundation/exceptions.h"

#include <algorithm>

namespace rux {

bool TDynPointerArrayEnumerator::MoveNext() {
    if (FIndex >= FArr->Count() - 1) return false;
    ++FIndex;
    return true;
}

void* TDynPointerArrayEnumerator::GetCurrent() const {
    return FArr->GetListValue(FIndex);
}

TDynPointerArray::TDynPointerArray(std::int32_t InitialSize, std::int32_t Delta, bool OwnsObjects,
                                   TObjectDeleter Deleter)
    : FDelta(Delta), FInitialSize(std::max<std::int32_t>(InitialSize, 0)), FOwnsObjects(false),
      FDeleter(Deleter), FList(static_cast<std::size_t>(FInitialSize), nullptr) {
    SetOwnsObjects(OwnsObjects);
}

TDynPointerArray::~TDynPointerArray() {
    if (FOwnsObjects) FreeOwnedObjects();
}

void TDynPointerArray::FreeOwnedObjects() noexcept {
    // Every slot of the storage, not only the used prefix: the pools fill slots beyond Count after
    // Expand. Vacated slots are cleared (Delete, RemoveNil, SetCount), so no object is met twice.
    for (auto It = FList.rbegin(); It != FList.rend(); ++It)
        if (*It) FDeleter(*It);
}

void TDynPointerArray::Clear() {
    // Frees no object, also when owning: the caller took what it needed before clearing.
    FCount = 0;
    std::vector<void*>(static_cast<std::size_t>(FInitialSize), nullptr).swap(FList);
}

void TDynPointerArray::Empty() {
    // Frees no object, as Clear.
    std::fill_n(FList.begin(), FCount, nullptr);
    FCount = 0;
}

void TDynPointerArray::CopyArray(const TDynPointerArray* Source) {
    if (!Source) return;
    const std::int32_t N = Source->FCount;
    if (N > Size()) Grow(N);
    std::copy_n(Source->FList.begin(), N, FList.begin());
    if (FCount < N) FCount = N;
}

void TDynPointerArray::Delete(std::int32_t Index) {
    const auto First = FList.begin() + Index;
    std::copy(First + 1, FList.begin() + FCount, First);
    --FCount;
    // The vacated slot would otherwise hold a second copy of the last pointer.
    FList[static_cast<std::size_t>(FCount)] = nullptr;
}

std::int32_t TDynPointerArray::IndexOf(const void* P) const {
    const auto End = FList.begin() + FCount;
    const auto It = std::find(FList.begin(), End, P);
    return It == End ? -1 : static_cast<std::int32_t>(It - FList.begin());
}

void TDynPointerArray::RemoveNil() {
    if (FCount <= 0) return;
    const auto End = FList.begin() + FCount;
    const auto NewEnd = std::remove(FList.begin(), End, nullptr);
    std::fill(NewEnd, End, nullptr);
    FCount = static_cast<std::int32_t>(NewEnd - FList.begin());
}

void TDynPointerArray::SetCount(std::int32_t Value) {
    // An owning array lets go of the objects beyond the new count: left in place, a later Add or
    // SetListValue could store one of them a second time and destruction would free it twice.
    if (FOwnsObjects && Value < FCount) std::fill(FList.begin() + Value, FList.begin() + FCount, nullptr);
    FCount = Value;
}

void TDynPointerArray::SetListValue(std::int32_t Index, void* P) {
    if (Index >= Size()) Grow(Index + Step() + 1);
    if (Index >= FCount) {
        // Skipped slots are empty, also where a lowered Count left old pointers. An owning array
        // clears what it lets go of, so a pointer there is an object placed after Expand: keep it.
        if (!FOwnsObjects) std::fill(FList.begin() + FCount, FList.begin() + Index, nullptr);
        FCount = Index + 1;
    }
    FList[static_cast<std::size_t>(Index)] = P;
}

void TDynPointerArray::SetOwnsObjects(bool Value) {
    if (Value && !FDeleter) throw EInternalError("An owning pointer array needs a deleter for its objects");
    FOwnsObjects = Value;
}

} // namespace rux
