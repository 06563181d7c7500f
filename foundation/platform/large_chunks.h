// Large chunks of memory straight from the operating system for a run's arenas, laid on the system's
// large pages where it offers them: a run fills its arenas from start to end, and one fault per large
// page costs far less than one per small page. The memory is zero and uncommitted until first written.
#pragma once

#include <cstddef>

namespace rux {

// The size of a large page (2 MiB on x86-64); chunks of a multiple of it, so aligned, can be laid on them.
inline constexpr std::size_t kLargePageBytes = std::size_t{2} << 20;

// Bytes bytes (a multiple of the small page size), aligned to kLargePageBytes when Bytes is a multiple
// of it, and then laid on large pages unless LargePages is false; std::bad_alloc when the system
// refuses. A large page is resident whole as soon as one byte of it is written.
void* MapLargeChunk(std::size_t Bytes, bool LargePages = true);
// Gives back a chunk that MapLargeChunk returned, with the same size.
void UnmapLargeChunk(void* Chunk, std::size_t Bytes) noexcept;

} // namespace rux
