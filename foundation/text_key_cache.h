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

// This thread's cache, emptied first when the text table changed its generation since the cache was
// filled. Valid on this thread until the text table is reset, freed or rewound.
TTextKeySlot* ThreadTextKeys();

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
