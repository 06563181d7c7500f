// TExprNodeArena: memory for expression nodes that all live as long as their owner, carved in order
// from blocks of the heap. Recording makes one node per expression without ever freeing one, so a
// node from the arena costs a few instructions where the allocator searched its free lists each
// time, and the nodes of one stretch of code lie side by side. The arena constructs nodes; their
// owner destroys each (std::destroy_at) before the arena goes. One thread at a time may use it.
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace rux {

class TExprNodeArena {
public:
    TExprNodeArena() = default;
    TExprNodeArena(const TExprNodeArena&) = delete;
    TExprNodeArena& operator=(const TExprNodeArena&) = delete;

    // A T made of Args in the arena; the memory is lost to the arena when the constructor throws.
    template <class T, class... A> T* New(A&&... Args) {
        void* p = Allocate(sizeof(T), alignof(T));
        return ::new (p) T(std::forward<A>(Args)...);
    }

    // Bytes bytes aligned to Align (a power of two, at most that of std::max_align_t).
    void* Allocate(std::size_t Bytes, std::size_t Align) {
        const std::size_t pad = (Align - reinterpret_cast<std::size_t>(FNext) % Align) % Align;
        if (static_cast<std::size_t>(FEnd - FNext) < pad + Bytes) return AllocateInNewBlock(Bytes);
        std::byte* p = FNext + pad;
        FNext = p + Bytes;
        return p;
    }

    // Blocks taken from the heap so far.
    std::size_t NumBlocks() const { return FBlocks.size(); }

    // Blocks stay below the allocator's threshold for mapping memory of its own, so that they come from
    // and go back to the heap that the next analysis reuses.
    static constexpr std::size_t kBlockBytes = std::size_t{64} << 10;

private:
    void* AllocateInNewBlock(std::size_t Bytes);

    std::vector<std::unique_ptr<std::byte[]>> FBlocks;
    std::byte* FNext = nullptr;
    std::byte* FEnd = nullptr;
};

} // namespace rux
