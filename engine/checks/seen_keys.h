// A set of byte strings that only grows, for the usage analysis's tests whether a path's combination was
// seen before: the keys lie end to end in one buffer, found through an open-addressing table of their
// positions, so that an insertion allocates only when the buffer or the table grows.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rux {

// The hash the set files its keys by: eight bytes at a time, well mixed in the low bits.
std::size_t SeenKeyHash(std::string_view Key);

class TSeenKeys {
public:
    // True when Key was not in the set (it is now).
    bool Insert(std::string_view Key);
    std::size_t Count() const { return FEntries.size(); }
    // Empties the set; it keeps its storage, unless the table has grown large.
    void Clear();

private:
    struct TEntry {
        std::size_t Offset;
        std::size_t Size;
        std::size_t Hash;
    };
    void Grow();

    std::string FBytes;
    std::vector<TEntry> FEntries;
    // Entry index + 1 per slot, 0 for a free one; a power of two slots, at most half of them used.
    std::vector<std::uint32_t> FSlots;
};

} // namespace rux
