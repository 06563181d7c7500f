// The arena of expression nodes: every piece it hands out is aligned, apart from every other piece and
// keeps what was written into it, across blocks and for pieces larger than a block.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/model/expressions/expr_node_arena.h"

namespace rux {
namespace {

struct TPiece {
    std::byte* At;
    std::size_t Bytes;
    unsigned char Fill;
};

TEST(ExprNodeArena, PiecesAreAlignedApartAndKeepTheirBytes) {
    TExprNodeArena arena;
    // Sizes and alignments as nodes have them, odd sizes that leave the next piece misaligned, a piece
    // that just fills what a block has left, and pieces larger than a block.
    const std::pair<std::size_t, std::size_t> shapes[] = {
        {1, 1},    {200, 8},
        {3, 2},    {24, 16},
        {7, 1},    {TExprNodeArena::kBlockBytes, 8},
        {5, 4},    {TExprNodeArena::kBlockBytes + 1, 16},
        {64, 8},   {1, 8},
        {4000, 8},
    };
    std::vector<TPiece> pieces;
    unsigned char fill = 1;
    for (int round = 0; round < 60; ++round)
        for (const auto& [bytes, align] : shapes) {
            auto* p = static_cast<std::byte*>(arena.Allocate(bytes, align));
            ASSERT_EQ(reinterpret_cast<std::uintptr_t>(p) % align, 0u) << bytes << " " << align;
            std::memset(p, fill, bytes);
            pieces.push_back({p, bytes, fill});
            fill = static_cast<unsigned char>(fill % 250 + 1);
        }
    // Two large pieces a round have blocks of their own; the small ones fill a few blocks besides.
    EXPECT_GT(arena.NumBlocks(), 120u);
    for (const TPiece& piece : pieces)
        for (std::size_t i = 0; i < piece.Bytes; ++i)
            ASSERT_EQ(static_cast<unsigned char>(piece.At[i]), piece.Fill) << piece.Bytes;
}

TEST(ExprNodeArena, NewConstructsInPlace) {
    struct TNode {
        std::int64_t Value;
        std::vector<int> Items;
        TNode(std::int64_t V, int N) : Value(V), Items(static_cast<std::size_t>(N), N) {}
    };
    TExprNodeArena arena;
    std::vector<TNode*> nodes;
    for (int i = 0; i < 2000; ++i)
        nodes.push_back(arena.New<TNode>(i * 3, i % 5));
    for (int i = 0; i < 2000; ++i) {
        EXPECT_EQ(nodes[static_cast<std::size_t>(i)]->Value, i * 3);
        EXPECT_EQ(nodes[static_cast<std::size_t>(i)]->Items,
                  std::vector<int>(static_cast<std::size_t>(i % 5), i % 5));
    }
    // The owner destroys what the arena holds.
    for (TNode* n : nodes)
        std::destroy_at(n);
}

} // namespace
} // namespace rux
