#include "foundation/chunk_arena.h"

#include <algorithm>

#include "foundation/platform/large_chunks.h"

namespace rux {

namespace {

constexpr std::size_t kFirstChunkBytes = std::size_t{64} << 10;
constexpr std::size_t kSmallPageBytes = std::size_t{4} << 10;
// A chunk goes on large pages only once the run has this much in chunks before it: a large page is
// resident whole however little of it a small run writes, and a small run gains little from fewer
// faults.
constexpr std::size_t kLargePagesFromBytes = std::size_t{8} << 20;

} // namespace

std::size_t TChunkArena::HeldBytes() const {
    std::size_t bytes = 0;
    for (const TChunk& c : FChunks)
        bytes += c.Bytes;
    return bytes;
}

void TChunkArena::Reset() noexcept {
    FUsed = 0;
    FNext = FEnd = nullptr;
    FChunkBytes = 0;
    // The smallest chunks stay: they are the first ones the next run takes again.
    std::sort(FChunks.begin(), FChunks.end(),
              [](const TChunk& a, const TChunk& b) { return a.Bytes < b.Bytes; });
    std::size_t kept = 0, n = 0;
    for (; n < FChunks.size() && kept + FChunks[n].Bytes <= FKeptBytesLimit; ++n)
        kept += FChunks[n].Bytes;
    for (std::size_t i = n; i < FChunks.size(); ++i)
        UnmapLargeChunk(FChunks[i].Base, FChunks[i].Bytes);
    FChunks.resize(n);
}

void TChunkArena::Release() noexcept {
    for (const TChunk& c : FChunks)
        UnmapLargeChunk(c.Base, c.Bytes);
    FChunks.clear();
    FChunks.shrink_to_fit();
    FUsed = 0;
    FNext = FEnd = nullptr;
    FChunkBytes = 0;
}

// A chunk starts at a page, so the alignments asked for hold at its start. A kept chunk large enough is
// taken before a new one is mapped.
void* TChunkArena::AllocateInNewChunk(std::size_t Bytes) {
    const std::size_t grown =
        FUsed == 0 ? kFirstChunkBytes : std::min(FChunks[FUsed - 1].Bytes * 2, kLargePageBytes);
    const std::size_t bytes =
        std::max(grown, (Bytes + kSmallPageBytes - 1) / kSmallPageBytes * kSmallPageBytes);
    std::size_t at = FUsed;
    while (at < FChunks.size() && FChunks[at].Bytes < Bytes)
        ++at;
    if (at < FChunks.size()) {
        // The kept chunks stay in their order of size.
        const auto first = FChunks.begin() + static_cast<std::ptrdiff_t>(FUsed);
        std::rotate(first, FChunks.begin() + static_cast<std::ptrdiff_t>(at),
                    FChunks.begin() + static_cast<std::ptrdiff_t>(at) + 1);
    } else {
        FChunks.reserve(FChunks.size() + 1);
        void* base = MapLargeChunk(bytes, FChunkBytes >= kLargePagesFromBytes);
        FChunks.insert(FChunks.begin() + static_cast<std::ptrdiff_t>(FUsed), TChunk{base, bytes});
    }
    const TChunk& chunk = FChunks[FUsed++];
    FChunkBytes += chunk.Bytes;
    FNext = static_cast<char*>(chunk.Base) + Bytes;
    FEnd = static_cast<char*>(chunk.Base) + chunk.Bytes;
    return chunk.Base;
}

} // namespace rux
