// Memory for a run's many small objects that all die together, carved in order from chunks that the
// system hands out (foundation/platform/large_chunks.h) and given back all at once. Chunks start small
// and double up to a large page, so a small run maps little and a large one is laid on large pages.
// The arena does not construct or destroy anything; its owner does.
#pragma once

#include <cstddef>
#include <vector>

namespace rux {

class TChunkArena {
public:
    TChunkArena() = default;
    ~TChunkArena() { Release(); }
    TChunkArena(const TChunkArena&) = delete;
    TChunkArena& operator=(const TChunkArena&) = delete;

    // Bytes bytes aligned to Align (a power of two, at most the small page size); never nil (throws
    // std::bad_alloc). The memory is zero when first handed out.
    void* Allocate(std::size_t Bytes, std::size_t Align) {
        const std::size_t pad = (Align - reinterpret_cast<std::size_t>(FNext) % Align) % Align;
        if (static_cast<std::size_t>(FEnd - FNext) < pad + Bytes) return AllocateInNewChunk(Bytes);
        char* p = FNext + pad;
        FNext = p + Bytes;
        return p;
    }
    // Gives every chunk back; whatever was handed out is invalid from here on.
    void Release() noexcept;
    // Bytes of the chunks mapped since the last release.
    std::size_t ChunkBytes() const { return FChunkBytes; }

private:
    void* AllocateInNewChunk(std::size_t Bytes);

    struct TChunk {
        void* Base;
        std::size_t Bytes;
    };
    std::vector<TChunk> FChunks;
    char* FNext = nullptr;
    char* FEnd = nullptr;
    std::size_t FChunkBytes = 0;
};

} // namespace rux
