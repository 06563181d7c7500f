#include "foundation/chunk_arena.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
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

// Whether the mapping that holds At is advised onto large pages ("hg" among the flags that the system
// shows for it); nothing when the system does not say.
std::optional<bool> AdvisedOntoLargePages(const void* At) {
    std::ifstream smaps("/proc/self/smaps");
    const auto at = reinterpret_cast<std::uintptr_t>(At);
    bool inside = false;
    for (std::string line; std::getline(smaps, line);) {
        std::uintptr_t from = 0, to = 0;
        char dash = 0;
        std::istringstream head(line);
        if (head >> std::hex >> from >> dash >> to && dash == '-') {
            inside = from <= at && at < to;
            continue;
        }
        if (inside && line.rfind("VmFlags:", 0) == 0) return (line + ' ').find(" hg ") != std::string::npos;
    }
    return std::nullopt;
}

// Large pages come only once the run has several of them worth of chunks: a large page is resident
// whole as soon as one byte of it is written, which a small run would pay for in memory it never uses.
TEST(ChunkArena, OnlyARunWithManyChunksGetsLargePages) {
    TChunkArena arena;
    struct TChunkStart {
        void* At;
        std::size_t BytesBefore;
    };
    std::vector<TChunkStart> chunks;
    std::size_t before = 0;
    while (arena.ChunkBytes() < (std::size_t{16} << 20)) {
        void* p = arena.Allocate(4096, 16);
        static_cast<unsigned char*>(p)[0] = 1;
        if (arena.ChunkBytes() != before) chunks.push_back({p, before});
        before = arena.ChunkBytes();
    }
    const std::optional<bool> last = AdvisedOntoLargePages(chunks.back().At);
    if (!last.has_value() || !*last) GTEST_SKIP() << "this system does not show or take the advice";
    // 64 KiB doubling up to 2 MiB, then 2 MiB chunks: those made before 8 MiB of chunks stay small.
    std::size_t small = 0;
    for (const TChunkStart& c : chunks) {
        const bool large = AdvisedOntoLargePages(c.At).value_or(false);
        EXPECT_EQ(large, c.BytesBefore >= (std::size_t{8} << 20)) << "after " << c.BytesBefore << " bytes";
        small += large ? 0 : 1;
    }
    EXPECT_EQ(small, 9u);
}

} // namespace
} // namespace rux
