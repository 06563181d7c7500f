#include "foundation/chunk_arena.h"

#include <algorithm>

#include "foundation/platform/large_chunks.h"

namespace rux {

namespace {

constexpr std::size_t kFirstChunkBytes = std::size_t{64} << 10;
constexpr std::size_t kSmallPageBytes = std::size_t{4} << 10;

} // namespace

void TChunkArena::Release() noexcept {
    for (const TChunk& c : FChunks)
        UnmapLargeChunk(c.Base, c.Bytes);
    FChunks.clear();
    FChunks.shrink_to_fit();
    FNext = FEnd = nullptr;
    FChunkBytes = 0;
}

// A chunk starts at a page, so the alignments asked for hold at its start.
void* TChunkArena::AllocateInNewChunk(std::size_t Bytes) {
    const std::size_t grown =
        FChunks.empty() ? kFirstChunkBytes : std::min(FChunks.back().Bytes * 2, kLargePageBytes);
    const std::size_t bytes =
        std::max(grown, (Bytes + kSmallPageBytes - 1) / kSmallPageBytes * kSmallPageBytes);
    FChunks.reserve(FChunks.size() + 1);
    void* base = MapLargeChunk(bytes);
    FChunks.push_back({base, bytes});
    FChunkBytes += bytes;
    FNext = static_cast<char*>(base) + Bytes;
    FEnd = static_cast<char*>(base) + bytes;
    return base;
}

} // namespace rux
