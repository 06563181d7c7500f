#include "foundation/platform/large_chunks.h"

#include <sys/mman.h>

#include <cstdint>
#include <new>

// Present when the program runs under the leak sanitizer, which does not look into mappings of their own:
// the chunks hold elements kept from one run to the next, whose heap parts they alone point to.
// NOLINTBEGIN(bugprone-reserved-identifier): the sanitizer's interface, by its own names
extern "C" void __lsan_register_root_region(const void* Begin, std::size_t Size) __attribute__((weak));
extern "C" void __lsan_unregister_root_region(const void* Begin, std::size_t Size) __attribute__((weak));
// NOLINTEND(bugprone-reserved-identifier)

namespace rux {

namespace {

void* Registered(void* Chunk, std::size_t Bytes) {
    if (__lsan_register_root_region) __lsan_register_root_region(Chunk, Bytes);
    return Chunk;
}

} // namespace

void* MapLargeChunk(std::size_t Bytes, bool LargePages) {
    const bool large = Bytes % kLargePageBytes == 0;
    // An aligned stretch is cut out of a mapping one large page longer.
    const std::size_t mapped = large ? Bytes + kLargePageBytes : Bytes;
    void* p = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    if (!large) return Registered(p, Bytes);
    const auto start = reinterpret_cast<std::uintptr_t>(p);
    const std::uintptr_t aligned = (start + kLargePageBytes - 1) & ~(std::uintptr_t{kLargePageBytes} - 1);
    if (aligned > start) ::munmap(p, aligned - start);
    const std::uintptr_t end = aligned + Bytes;
    if (start + mapped > end) ::munmap(reinterpret_cast<void*>(end), start + mapped - end);
#ifdef MADV_HUGEPAGE
    if (LargePages) ::madvise(reinterpret_cast<void*>(aligned), Bytes, MADV_HUGEPAGE);
#endif
    return Registered(reinterpret_cast<void*>(aligned), Bytes);
}

void UnmapLargeChunk(void* Chunk, std::size_t Bytes) noexcept {
    if (!Chunk) return;
    if (__lsan_unregister_root_region) __lsan_unregister_root_region(Chunk, Bytes);
    ::munmap(Chunk, Bytes);
}

} // namespace rux
