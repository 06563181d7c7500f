#include "engine/model/expressions/expr_node_arena.h"

namespace rux {

void* TExprNodeArena::AllocateInNewBlock(std::size_t Bytes) {
    // A new block starts aligned for any type; a node larger than a block gets a block of its own and
    // leaves the current one in use.
    if (Bytes > kBlockBytes) {
        FBlocks.push_back(std::make_unique_for_overwrite<std::byte[]>(Bytes));
        return FBlocks.back().get();
    }
    FBlocks.push_back(std::make_unique_for_overwrite<std::byte[]>(kBlockBytes));
    std::byte* block = FBlocks.back().get();
    FNext = block + Bytes;
    FEnd = block + kBlockBytes;
    return block;
}

} // namespace rux
