// Memory for a run's many small objects that all die together, carved in order from chunks that the
// system hands out (foundation/platform/large_chunks.h). Chunks start small and double up to a large
// page, so a small run maps little and a large one is laid on large pages. At the end of a run the
// arena keeps its chunks for the next one (up to a bound) instead of giving them back: a process runs
// many analyses, and each would otherwise fault in its memory afresh. The arena does not construct or
// destroy anything; its owner does.
#pragma once

#include <cstddef>
#include <vector>

namespace rux {

class TChunkArena {
public:
    // At most this many bytes of chunks are kept from one run for the next (less in a 32-bit process,
    // whose address space the host shares).
    static constexpr std::size_t kDefaultKeptBytes = std::size_t{sizeof(void*) >= 8 ? 128 : 32} << 20;

    explicit TChunkArena(std::size_t KeptBytesLimit = kDefaultKeptBytes) : FKeptBytesLimit(KeptBytesLimit) {}
    ~TChunkArena() { Release(); }
    TChunkArena(const TChunkArena&) = delete;
    TChunkArena& operator=(const TChunkArena&) = delete;

    // Bytes bytes aligned to Align (a power of two, at most the small page size); never nil (throws
    // std::bad_alloc). The memory holds what it last held: zero when the chunk is new from the system,
    // anything when it was kept from a run before.
    void* Allocate(std::size_t Bytes, std::size_t Align) {
        const std::size_t pad = (Align - reinterpret_cast<std::size_t>(FNext) % Align) % Align;
        if (static_cast<std::size_t>(FEnd - FNext) < pad + Bytes) return AllocateInNewChunk(Bytes);
        char* p = FNext + pad;
        FNext = p + Bytes;
        return p;
    }
    // Takes every chunk back for the next allocations, keeping chunks of at most the bound in all and
    // giving the rest to the system; whatever was handed out is invalid from here on.
    void Reset() noexcept;
    // Gives every chunk back to the system; whatever was handed out is invalid from here on.
    void Release() noexcept;
    // Bytes of the chunks in use since the last reset or release.
    std::size_t ChunkBytes() const { return FChunkBytes; }
    // Bytes of all chunks held, in use or kept.
    std::size_t HeldBytes() const;

private:
    void* AllocateInNewChunk(std::size_t Bytes);

    struct TChunk {
        void* Base;
        std::size_t Bytes;
    };
    // The chunks in use first (FUsed of them, the last one the current), then the kept ones.
    std::vector<TChunk> FChunks;
    std::size_t FUsed = 0;
    char* FNext = nullptr;
    char* FEnd = nullptr;
    std::size_t FChunkBytes = 0;
    std::size_t FKeptBytesLimit;
};

} // namespace rux
