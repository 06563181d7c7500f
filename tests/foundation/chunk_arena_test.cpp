#include "foundation/chunk_arena.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "foundation/platform/large_chunks.h"

namespace rux {
namespace {

// Pieces of mixed sizes and alignments do not overlap, keep their alignment across chunks, are zero when
// handed out from new chunks, and larger-than-chunk pieces get a chunk of their own; a release gives
// every chunk back.
TEST(ChunkArena, AlignedDisjointZeroPiecesAcrossChunks) {
    TChunkArena arena;
    struct TPiece {
        unsigned char* At;
        std::size_t Bytes;
    };
    std::vector<TPiece> pieces;
    const std::size_t sizes[] = {1, 24, 80, 4096, 100000, 3 * kLargePageBytes, 7};
    const std::size_t aligns[] = {1, 8, 16, 64};
    for (int round = 0; round < 40; ++round)
        for (const std::size_t align : aligns) {
            const std::size_t bytes = sizes[(round + align) % std::size(sizes)];
            auto* p = static_cast<unsigned char*>(arena.Allocate(bytes, align));
            ASSERT_EQ(reinterpret_cast<std::uintptr_t>(p) % align, 0u);
            EXPECT_EQ(p[0], 0);
            EXPECT_EQ(p[bytes - 1], 0);
            std::memset(p, round + 1, bytes);
            pieces.push_back({p, bytes});
        }
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const TPiece& p = pieces[i];
        const unsigned char want = p.At[0];
        EXPECT_EQ(p.At[p.Bytes - 1], want) << "piece " << i << " was overwritten by a later one";
    }
    EXPECT_GE(arena.ChunkBytes(), 3 * kLargePageBytes);
    arena.Release();
    EXPECT_EQ(arena.ChunkBytes(), 0u);
    auto* again = static_cast<unsigned char*>(arena.Allocate(16, 16));
    again[15] = 1;
    EXPECT_EQ(arena.ChunkBytes(), std::size_t{64} << 10);
}

// A reset keeps the chunks for what comes next, up to the arena's bound: the next run takes the same
// memory again, in the same order, and maps nothing new until it needs more.
TEST(ChunkArena, ResetKeepsChunksUpToTheBound) {
    TChunkArena arena(std::size_t{4} << 20);
    std::vector<void*> first;
    for (int i = 0; i < 64; ++i)
        first.push_back(arena.Allocate(100000, 16));
    const std::size_t used = arena.ChunkBytes();
    EXPECT_GT(arena.HeldBytes(), std::size_t{4} << 20);
    arena.Reset();
    EXPECT_EQ(arena.ChunkBytes(), 0u);
    EXPECT_LE(arena.HeldBytes(), std::size_t{4} << 20) << "kept beyond the bound";
    EXPECT_GT(arena.HeldBytes(), 0u);
    // The first pieces of the next run lie in kept chunks, one after another as before.
    auto* a = static_cast<unsigned char*>(arena.Allocate(100000, 16));
    EXPECT_EQ(a, first[0]);
    a[99999] = 7; // kept memory holds what it held: it is written, not assumed zero
    for (int i = 1; i < 64; ++i)
        arena.Allocate(100000, 16);
    EXPECT_EQ(arena.ChunkBytes(), used);
    // A piece larger than every kept chunk gets a chunk of its own.
    arena.Reset();
    auto* big = static_cast<unsigned char*>(arena.Allocate(std::size_t{8} << 20, 64));
    big[(std::size_t{8} << 20) - 1] = 1;
    EXPECT_GE(arena.ChunkBytes(), std::size_t{8} << 20);
    arena.Release();
    EXPECT_EQ(arena.HeldBytes(), 0u);
}

} // namespace
} // namespace rux
