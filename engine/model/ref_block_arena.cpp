/*
 * Hands out blocks of TRef by advancing a pointer through mapped chunks, and reuses a returned
 * block for a request of exactly the same entry count. Open must come before Take, and Close
 * unmaps the chunks at once, which ends the life of every block.
 */
#include "engine/model/ref_block_arena.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "foundation/platform/large_chunks.h"

namespace rux {

namespace {

// A small run makes a few hundred lists; the chunks start small and double up to the full size.
constexpr std::size_t kFirstChunkBytes = std::size_t{64} << 10;
constexpr std::size_t kChunkBytes = std::size_t{2} << 20;

} // namespace

void TRefBlockArena::Open() {
    Close();
    FOwner = std::this_thread::get_id();
    FOpen = true;
}

void TRefBlockArena::Close() noexcept {
    for (const TChunk& c : FChunks)
        UnmapLargeChunk(c.Base, c.Bytes);
    FChunks.clear();
    FChunks.shrink_to_fit();
    FNext = FEnd = nullptr;
    FChunkBytes = 0;
    // These heads point into the chunks just unmapped; one left here would be handed out by a Take
    // after the next Open.
    FFree.fill(nullptr);
    FOwner = std::thread::id();
    FOpen = false;
}

void TRefBlockArena::NewChunk(std::size_t MinBytes) {
    // Unless MinBytes is larger, the chunks measure 64 KiB, 128 KiB and so on, reaching 2 MiB at
    // the sixth.
    const std::size_t grown =
        FChunks.empty() ? kFirstChunkBytes : std::min(FChunks.back().Bytes * 2, kChunkBytes);
    const std::size_t bytes = std::max(grown, MinBytes);
    // Room for the record comes first: if push_back had to grow and threw after the mapping, the
    // chunk would never be unmapped.
    FChunks.reserve(FChunks.size() + 1);
    void* base = MapLargeChunk(bytes);
    FChunks.push_back({base, bytes});
    FNext = static_cast<char*>(base);
    FEnd = FNext + bytes;
    FChunkBytes += bytes;
}

TRef* TRefBlockArena::Take(std::uint32_t Entries) {
    if (Entries == 0 || Entries > kMaxBlockEntries || !Usable()) return nullptr;
    if (TRef* kept = FFree[Entries]) {
        TRef* next;
        std::memcpy(&next, static_cast<const void*>(kept), sizeof next);
        FFree[Entries] = next;
        return kept;
    }
    const std::size_t bytes = std::size_t{Entries} * sizeof(TRef);
    if (static_cast<std::size_t>(FEnd - FNext) < bytes) NewChunk(bytes);
    auto* block = reinterpret_cast<TRef*>(FNext);
    FNext += bytes;
    return block;
}

void TRefBlockArena::Give(TRef* Block, std::uint32_t Entries) noexcept {
    if (!Block || Entries == 0 || Entries > kMaxBlockEntries || !Usable()) return;
    // Entries must be the count the block was taken with, since Take hands it out again for that
    // size.
    std::memcpy(static_cast<void*>(Block), &FFree[Entries], sizeof(TRef*));
    FFree[Entries] = Block;
}

TRefBlockArena& RunRefBlockArena() {
    static TRefBlockArena arena;
    return arena;
}

} // namespace rux
