#include "engine/model/references/ref_block_arena.h"

#include <algorithm>
#include <cstring>

namespace rux {

void TRefBlockArena::Open() {
    Close();
    FOwner = std::this_thread::get_id();
    FOpen = true;
}

void TRefBlockArena::Close() noexcept {
    FChunks.Reset();
    std::fill_n(FFree.begin(), FLargestGiven + 1, nullptr);
    FLargestGiven = 0;
    FOwner = std::thread::id();
    FOpen = false;
}

TRef* TRefBlockArena::Take(std::uint32_t Entries) {
    if (Entries == 0 || Entries > kMaxBlockEntries || !Usable()) return nullptr;
    if (TRef* kept = FFree[Entries]) {
        TRef* next;
        // A free block's first bytes link it to the next free block of its size.
        // NOLINTNEXTLINE(bugprone-sizeof-expression)
        std::memcpy(&next, static_cast<const void*>(kept), sizeof next);
        FFree[Entries] = next;
        return kept;
    }
    return static_cast<TRef*>(FChunks.Allocate(std::size_t{Entries} * sizeof(TRef), alignof(TRef)));
}

void TRefBlockArena::Give(TRef* Block, std::uint32_t Entries) noexcept {
    if (!Block || Entries == 0 || Entries > kMaxBlockEntries || !Usable()) return;
    // The block's first bytes link it to the free blocks of its size.
    // NOLINTNEXTLINE(bugprone-sizeof-expression)
    std::memcpy(static_cast<void*>(Block), &FFree[Entries], sizeof(TRef*));
    FFree[Entries] = Block;
    FLargestGiven = std::max(FLargestGiven, Entries);
}

TRefBlockArena& RunRefBlockArena() {
    static TRefBlockArena arena;
    return arena;
}

} // namespace rux
