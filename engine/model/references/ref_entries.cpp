/*
 * Manages the block behind a reference list by hand and moves its entries as raw bytes. Growing,
 * shrinking and assigning beyond the capacity all go through Reallocate, which tries the run's
 * arena if the list allows it and otherwise uses the heap. ReleaseBlock returns a block to
 * whichever of the two it came from.
 */
#include "engine/model/references/ref_entries.h"

#include <cstring>
#include <limits>
#include <new>

#include "engine/model/references/ref_block_arena.h"

namespace rux {

// FUseRunArena starts false here, so the copy's block comes from the heap even if Other's came
// from the arena.
TRefEntries::TRefEntries(const TRefEntries& Other) {
    assign(Other.FData, Other.FCount);
}

TRefEntries::TRefEntries(TRefEntries&& Other) noexcept
    : FData(Other.FData), FCount(Other.FCount), FCapacity(Other.FCapacity), FInRunArena(Other.FInRunArena) {
    Other.FData = nullptr;
    Other.FCount = Other.FCapacity = 0;
    Other.FInRunArena = false;
}

// Assignments take the entries; whether new blocks may come from the run's arena stays the target's.
TRefEntries& TRefEntries::operator=(const TRefEntries& Other) {
    if (this != &Other) assign(Other.FData, Other.FCount);
    return *this;
}

TRefEntries& TRefEntries::operator=(TRefEntries&& Other) noexcept {
    if (this == &Other) return *this;
    ReleaseBlock();
    FData = Other.FData;
    FCount = Other.FCount;
    FCapacity = Other.FCapacity;
    FInRunArena = Other.FInRunArena;
    Other.FData = nullptr;
    Other.FCount = Other.FCapacity = 0;
    Other.FInRunArena = false;
    return *this;
}

void TRefEntries::assign(const TRef* First, std::size_t N) {
    if (N > FCapacity) {
        // Releasing first sets FCount to 0, so Reallocate copies none of the entries about to be
        // overwritten.
        release();
        Reallocate(N);
    }
    if (N > 0) std::memmove(static_cast<void*>(FData), First, N * sizeof(TRef));
    FCount = static_cast<std::uint32_t>(N);
}

void TRefEntries::reserve(std::size_t N) {
    if (N > FCapacity) Reallocate(N);
}

void TRefEntries::insert_unchecked(std::size_t Pos, const TRef& R) {
    // The shift runs before R is read, so R must not refer to an entry of this list at Pos or
    // later.
    std::memmove(static_cast<void*>(FData + Pos + 1), FData + Pos, (FCount - Pos) * sizeof(TRef));
    FData[Pos] = R;
    ++FCount;
}

void TRefEntries::erase(std::size_t Pos) {
    std::memmove(static_cast<void*>(FData + Pos), FData + Pos + 1, (FCount - Pos - 1) * sizeof(TRef));
    --FCount;
}

void TRefEntries::shrink_to_fit() {
    if (FCapacity == FCount) return;
    if (FCount == 0) {
        release();
        return;
    }
    Reallocate(FCount);
}

void TRefEntries::release() {
    ReleaseBlock();
    FData = nullptr;
    FCount = FCapacity = 0;
    FInRunArena = false;
}

void TRefEntries::Reallocate(std::size_t Capacity) {
    if (Capacity > std::numeric_limits<std::uint32_t>::max()) throw std::bad_alloc();
    const auto cap = static_cast<std::uint32_t>(Capacity);
    TRef* block = FUseRunArena ? RunRefBlockArena().Take(cap) : nullptr;
    const bool inArena = block != nullptr;
    if (!block) block = static_cast<TRef*>(::operator new(Capacity * sizeof(TRef)));
    if (FCount > 0) std::memcpy(static_cast<void*>(block), FData, std::size_t{FCount} * sizeof(TRef));
    // The old block goes only after the new one is filled, so a failed allocation leaves the list
    // unchanged.
    ReleaseBlock();
    FData = block;
    FCapacity = cap;
    FInRunArena = inArena;
}

void TRefEntries::ReleaseBlock() noexcept {
    if (!FData) return;
    // FCapacity must still be the exact count passed to Take, because it picks the free list.
    if (FInRunArena)
        RunRefBlockArena().Give(FData, FCapacity);
    else
        ::operator delete(FData);
}

bool operator==(const TRefEntries& A, const TRefEntries& B) {
    // Bytes are compared, so linked expression triples match only at the same address; the zero
    // check keeps null pointers out of memcmp.
    return A.FCount == B.FCount &&
           (A.FCount == 0 || std::memcmp(A.FData, B.FData, A.FCount * sizeof(TRef)) == 0);
}

} // namespace rux
