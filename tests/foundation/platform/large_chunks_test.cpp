#include "foundation/platform/large_chunks.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace rux {
namespace {

// Chunks are zero and writable to their last byte; those of whole large pages start on a large page, so
// that the system can lay them on large pages.
TEST(LargeChunks, ZeroWritableAndAlignedWhenWholeLargePages) {
    for (const std::size_t bytes : {std::size_t{64} << 10, kLargePageBytes, 3 * kLargePageBytes}) {
        auto* chunk = static_cast<unsigned char*>(MapLargeChunk(bytes));
        ASSERT_NE(chunk, nullptr);
        if (bytes % kLargePageBytes == 0) {
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(chunk) % kLargePageBytes, 0u);
        }
        EXPECT_EQ(chunk[0], 0);
        EXPECT_EQ(chunk[bytes - 1], 0);
        chunk[0] = 1;
        chunk[bytes - 1] = 2;
        EXPECT_EQ(chunk[bytes - 1], 2);
        UnmapLargeChunk(chunk, bytes);
    }
    UnmapLargeChunk(nullptr, 0); // nothing to give back
}

} // namespace
} // namespace rux
