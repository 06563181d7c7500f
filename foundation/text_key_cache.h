// Text keys of the short texts interned lately on this thread: an expression's tokens repeat the same
// few operators, names and numbers, and this look-up costs a fraction of the text table's (a hash under
// a shared lock). The cache outlives the analyses, so it remembers the text table's generation and
// forgets every key once the table was reset, freed or rewound since it was filled.
#pragma once

#include <cstdint>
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
// for no cache, the empty text and texts of more than 16 bytes, which only the table answers.
TTextKeySlot* CachedTextSlot(TTextKeySlot* Slots, std::string_view Text);

// The key that InternText gives Text, answered from Slots (a thread's cache, or nullptr for none) when
// they hold the text; texts of more than 16 bytes always ask the table.
inline std::int32_t CachedTextKey(TTextKeySlot* Slots, std::string_view Text) {
    const TTextKeySlot* slot = CachedTextSlot(Slots, Text);
    return slot ? slot->Key : InternText(Text);
}

} // namespace rux
