#include "foundation/platform/large_chunks.h"

#include <sys/mman.h>

#include <cstdint>
#include <new>

namespace rux {

void* MapLargeChunk(std::size_t Bytes) {
    const bool large = Bytes % kLargePageBytes == 0;
    // An aligned stretch is cut out of a mapping one large page longer.
    const std::size_t mapped = large ? Bytes + kLargePageBytes : Bytes;
    void* p = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    if (!large) return p;
    const auto start = reinterpret_cast<std::uintptr_t>(p);
    const std::uintptr_t aligned = (start + kLargePageBytes - 1) & ~(std::uintptr_t{kLargePageBytes} - 1);
    if (aligned > start) ::munmap(p, aligned - start);
    const std::uintptr_t end = aligned + Bytes;
    if (start + mapped > end) ::munmap(reinterpret_cast<void*>(end), start + mapped - end);
#ifdef MADV_HUGEPAGE
    ::madvise(reinterpret_cast<void*>(aligned), Bytes, MADV_HUGEPAGE);
#endif
    return reinterpret_cast<void*>(aligned);
}

void UnmapLargeChunk(void* Chunk, std::size_t Bytes) noexcept {
    if (Chunk) ::munmap(Chunk, Bytes);
}

} // namespace rux
