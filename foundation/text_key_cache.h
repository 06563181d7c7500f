// Text keys of the short texts interned lately on this thread: an expression's tokens repeat the same
// few operators, names and numbers, and this look-up costs a fraction of the text table's (a hash under
// a shared lock). The cache outlives the analyses, so it remembers the text table's generation and
// forgets every key once the table was reset, freed or rewound since it was filled.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "foundation/string_table.h"

namespace rux {

struct TTextKeySlot {
    static constexpr std::size_t kMaxLength = 16;
    std::uint64_t Words[2]; // the text, zero bytes after its end
    std::int32_t Key = -1;
    std::uint8_t Length = 0;
    // A value that the caller derives from the text alone (0: none yet); a slot that takes another text
    // starts again at 0.
    std::uint8_t Tag = 0;
};

namespace text_key_cache_detail {

// The thread's cache as ThreadTextKeys reads it: a record without constructor or destructor, so that
// reaching it takes one thread-local access and no initialisation check.
struct TThreadSlots {
    std::uint64_t Generation;
    TTextKeySlot* Slots; // nil until the thread's first call
};
extern constinit thread_local TThreadSlots tThreadSlots;

// ThreadTextKeys for a thread without a cache yet, or after the text table changed its generation.
TTextKeySlot* RenewThreadTextKeys(std::uint64_t Generation);

inline constexpr std::size_t kSlots = 2048;
inline constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;

// The two words of a text of 1 to 16 bytes: its bytes in order, zero bytes after its end. Read with
// loads that stay inside the text (the first and last bytes overlap for lengths that are no power of
// two), so a text needs no readable bytes after it.
inline void ShortTextWords(std::string_view Text, std::uint64_t& W0, std::uint64_t& W1) {
    static_assert(std::endian::native == std::endian::little);
    const char* const p = Text.data();
    const std::size_t size = Text.size();
    W1 = 0;
    if (size >= 8) {
        std::memcpy(&W0, p, 8);
        if (size > 8) {
            std::memcpy(&W1, p + size - 8, 8);
            W1 >>= 8 * (16 - size);
        }
    } else if (size >= 4) {
        std::uint32_t low, high;
        std::memcpy(&low, p, 4);
        std::memcpy(&high, p + size - 4, 4);
        W0 = low | std::uint64_t{high} << (8 * (size - 4));
    } else {
        const std::size_t middle = size / 2;
        W0 = std::uint64_t{static_cast<unsigned char>(p[0])} |
             std::uint64_t{static_cast<unsigned char>(p[middle])} << (8 * middle) |
             std::uint64_t{static_cast<unsigned char>(p[size - 1])} << (8 * (size - 1));
    }
}

// CachedTextSlot for a text that the slot does not hold: it takes the text and its key.
TTextKeySlot* FillTextSlot(TTextKeySlot& Slot, std::uint64_t W0, std::uint64_t W1, std::string_view Text);

} // namespace text_key_cache_detail

// This thread's cache, emptied first when the text table changed its generation since the cache was
// filled. Valid on this thread until the text table is reset, freed or rewound.
inline TTextKeySlot* ThreadTextKeys() {
    // Named directly, not through a reference, as in ThreadNameKeys.
    using text_key_cache_detail::tThreadSlots;
    const std::uint64_t generation = TextTableGeneration();
    if (tThreadSlots.Slots != nullptr && tThreadSlots.Generation == generation) return tThreadSlots.Slots;
    return text_key_cache_detail::RenewThreadTextKeys(generation);
}

// The slot of Slots (a thread's cache) that holds Text with the key that InternText gives it; nullptr
// for no cache, the empty text and texts of more than 16 bytes, which only the table answers. Inline for
// a text the cache holds: a few loads, one hash and one slot to compare.
inline TTextKeySlot* CachedTextSlot(TTextKeySlot* Slots, std::string_view Text) {
    using namespace text_key_cache_detail;
    const std::size_t size = Text.size();
    // The empty text has length 0, which marks a free slot: it asks the table, as long texts do.
    if (!Slots || size - 1 >= TTextKeySlot::kMaxLength) return nullptr;
    std::uint64_t w0, w1;
    ShortTextWords(Text, w0, w1);
    const std::uint64_t hash = ((w0 * kMultiplier) ^ w1) * kMultiplier;
    TTextKeySlot& slot = Slots[(hash >> 53) & (kSlots - 1)];
    if (slot.Length == size && slot.Words[0] == w0 && slot.Words[1] == w1) return &slot;
    return FillTextSlot(slot, w0, w1, Text);
}

// The key that InternText gives Text, answered from Slots (a thread's cache, or nullptr for none) when
// they hold the text; texts of more than 16 bytes always ask the table.
inline std::int32_t CachedTextKey(TTextKeySlot* Slots, std::string_view Text) {
    const TTextKeySlot* slot = CachedTextSlot(Slots, Text);
    return slot ? slot->Key : InternText(Text);
}

} // namespace rux
