/*
 * Copies byte strings into private anonymous mappings marked MADV_DONTFORK, which a forked child
 * does not have at all. Add fills the last chunk, or maps a new one when the rest is too small,
 * and records the place that View looks up. Chunks never move or grow, so a view stays valid until
 * the destructor unmaps them.
 */
#include "tools/corpus/uninherited_bytes.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace rux {

namespace {

constexpr std::size_t kChunkBytes = std::size_t{1} << 20;
constexpr std::size_t kPageBytes = std::size_t{4} << 10;

} // namespace

TUninheritedBytes::~TUninheritedBytes() {
    for (const TChunk& c : FChunks)
        ::munmap(c.Base, c.Size);
}

std::size_t TUninheritedBytes::Add(std::string_view Bytes) {
    if (FChunks.empty() || FChunks.back().Size - FChunks.back().Used < Bytes.size()) {
        // A large string gets its size rounded up to whole pages: 1048577 bytes take 257 pages,
        // 1052672 bytes.
        const std::size_t size =
            std::max(kChunkBytes, (Bytes.size() + kPageBytes - 1) / kPageBytes * kPageBytes);
        void* p = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) throw std::bad_alloc();
        if (::madvise(p, size, MADV_DONTFORK) != 0) {
            ::munmap(p, size);
            throw std::bad_alloc();
        }
        FChunks.reserve(FChunks.size() + 1);
        FChunks.push_back({static_cast<char*>(p), size, 0});
    }
    TChunk& chunk = FChunks.back();
    if (!Bytes.empty()) std::memcpy(chunk.Base + chunk.Used, Bytes.data(), Bytes.size());
    FPlaces.push_back({FChunks.size() - 1, chunk.Used, Bytes.size()});
    chunk.Used += Bytes.size();
    return FPlaces.size() - 1;
}

std::string_view TUninheritedBytes::View(std::size_t Number) const {
    const TPlace& at = FPlaces.at(Number);
    return {FChunks[at.Chunk].Base + at.Offset, at.Size};
}

} // namespace rux
