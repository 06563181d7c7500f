// Storage for the reference lists of a run's elements. Nearly every element gets a short list that grows
// a few times while the parser records, and all of them are freed together with the elements when the
// run ends; the arena hands those blocks out of large chunks, keeps a grown-out block for the next list
// of its size, and takes the chunks back at once instead of block by block (keeping them for the next
// run, foundation/chunk_arena.h). Only the thread that opened
// the arena takes blocks from it (the thread that parses); a list that grows anywhere else, or a block
// larger than kMaxBlockEntries, uses the heap.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <thread>

#include "engine/model/references/reference.h"
#include "foundation/chunk_arena.h"

namespace rux {

class TRefBlockArena {
public:
    // Blocks of more entries come from the heap: lists that long are few, and their blocks would stay
    // unused in a free list once they grow again.
    static constexpr std::uint32_t kMaxBlockEntries = 1024;

    TRefBlockArena() = default;
    ~TRefBlockArena() { Close(); }
    TRefBlockArena(const TRefBlockArena&) = delete;
    TRefBlockArena& operator=(const TRefBlockArena&) = delete;

    // Starts handing out blocks to the calling thread (after a Close of anything given out before).
    void Open();
    // Takes every chunk back (kept for the next Open); the blocks handed out are invalid from here on.
    void Close() noexcept;
    bool IsOpen() const { return FOpen; }

    // Room for Entries references, or nil when the arena is closed, the caller is not the thread that
    // opened it, or the block is too large.
    TRef* Take(std::uint32_t Entries);
    // Keeps a block that Take returned for the next block of its size; nothing when the arena is closed
    // or the caller is another thread (the block is then freed with its chunk).
    void Give(TRef* Block, std::uint32_t Entries) noexcept;

    // Bytes of the chunks made since Open.
    std::size_t ChunkBytes() const { return FChunks.ChunkBytes(); }

private:
    bool Usable() const { return FOpen && std::this_thread::get_id() == FOwner; }

    TChunkArena FChunks;
    // Per block size in entries, the blocks given back, linked through their first bytes; none above
    // FLargestGiven, so that a close clears only the sizes that a run gave back.
    std::array<TRef*, kMaxBlockEntries + 1> FFree{};
    std::uint32_t FLargestGiven = 0;
    std::thread::id FOwner;
    bool FOpen = false;
};

// The arena of the current run's element lists; the element pools open it with their set-up and close
// it after the elements are freed.
TRefBlockArena& RunRefBlockArena();

} // namespace rux
