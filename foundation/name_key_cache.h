// Name keys of the identifiers met lately on this thread, by a hash of their lower-case text: code
// repeats its identifiers, within a module and across the modules of a project, and this look-up costs
// a fraction of the name table's (a hash under a shared lock). The cache outlives the analyses, so it
// remembers the name table's generation and forgets the keys that changed their meaning since: all of
// them after a reset, those after the words the table keeps after a rewind.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "foundation/string_table.h"

namespace rux {

struct TNameKeySlot {
    static constexpr std::size_t kWords = 8;
    static constexpr std::size_t kMaxLength = kWords * 8;
    std::uint64_t Words[kWords]; // the text as written, zero bytes after its end (the second word too)
    std::int32_t Key = -1;
    std::uint8_t Length = 0;
};

namespace name_key_cache_detail {

inline constexpr std::size_t kSlots = 4096;
inline constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;

} // namespace name_key_cache_detail

// A thread's cache: its slots, and a note of the slots that may hold keys which the next change of the
// name table's generation can take from their texts, so that the cache forgets them without a walk over
// every slot.
struct TNameKeySlots {
    TNameKeySlot Slot[name_key_cache_detail::kSlots];
    // Every slot that holds a key of Below or more is among the first NumFilled of Filled (which may
    // name a slot twice, or one that holds a smaller key by now).
    std::uint16_t Filled[name_key_cache_detail::kSlots];
    std::size_t NumFilled = 0;
    std::int32_t Below = 0;

    // Notes that slot Index was given Key.
    void NoteFilled(std::size_t Index, std::int32_t Key) {
        if (Key < Below) return;
        if (NumFilled < name_key_cache_detail::kSlots)
            Filled[NumFilled++] = static_cast<std::uint16_t>(Index);
        else
            Below = INT32_MAX; // too many to note: any slot may hold such a key
    }
};

namespace name_key_cache_detail {

// The thread's cache as ThreadNameKeys reads it: a record without constructor or destructor, so that
// reaching it takes one thread-local access and no initialisation check.
struct TThreadSlots {
    std::uint64_t Generation;
    TNameKeySlots* Slots; // nil until the thread's first call
};
extern constinit thread_local TThreadSlots tThreadSlots;

// ThreadNameKeys for a thread without a cache yet, or after the name table changed its generation.
TNameKeySlots* RenewThreadNameKeys(std::uint64_t Generation);

} // namespace name_key_cache_detail

// This thread's cache, emptied first when the name table was reset since the cache was filled. Valid
// on this thread until the name table is reset again.
inline TNameKeySlots* ThreadNameKeys() {
    // The record is named directly, not through a reference: the sanitizer's null check misreads a
    // thread-local's address in another file.
    using name_key_cache_detail::tThreadSlots;
    const std::uint64_t generation = NameTableGeneration();
    if (tThreadSlots.Slots != nullptr && tThreadSlots.Generation == generation) return tThreadSlots.Slots;
    return name_key_cache_detail::RenewThreadNameKeys(generation);
}

// The key that InternName gives Text with its ASCII letters in lower case, answered from Slots (a
// thread's cache, or nullptr for none) when it holds the text.
std::int32_t CachedNameKey(TNameKeySlots* Slots, std::string_view Text);
// The key that KeyOfName gives Text (-1 for a name not in the table, which is not added), answered from
// Slots when they hold the text.
std::int32_t CachedKnownNameKey(TNameKeySlots* Slots, std::string_view Text);

namespace name_key_cache_detail {

// The slot of a text whose words, zero beyond its end, hash to Hash: each word W is mixed in as
// Hash = (Hash ^ W) * kMultiplier, from a hash of 0.
constexpr std::size_t SlotIndex(std::uint64_t Hash) {
    return (Hash >> 52) & (kSlots - 1);
}

// The key of a text of 1 to 16 bytes, given as its two words (zero beyond its end), which is not in
// slot Index: it is interned and kept there.
std::int32_t FillShortSlot(TNameKeySlots& Slots, std::size_t Index, std::uint64_t W0, std::uint64_t W1,
                           std::size_t Length);
// CachedNameKeyPadded for a text of any length.
std::int32_t LongNameKeyPadded(TNameKeySlots* Slots, std::string_view Text);

} // namespace name_key_cache_detail

// The same for a text followed by at least eight readable bytes (the parser's names, read where they
// stand in the module text). Inline for the names of up to 16 bytes found in the cache, which are
// nearly all of them: two loads, one hash and one slot to compare.
inline std::int32_t CachedNameKeyPadded(TNameKeySlots* Slots, std::string_view Text) {
    using namespace name_key_cache_detail;
    const std::size_t size = Text.size();
    if (size - 1 >= 16 || !Slots) return LongNameKeyPadded(Slots, Text);
    std::uint64_t w0, w1 = 0;
    std::memcpy(&w0, Text.data(), 8);
    std::uint64_t hash;
    if (size <= 8) {
        w0 &= ~std::uint64_t(0) >> (64 - 8 * size);
        hash = w0 * kMultiplier;
    } else {
        std::memcpy(&w1, Text.data() + 8, 8);
        w1 &= ~std::uint64_t(0) >> (128 - 8 * size);
        hash = ((w0 * kMultiplier) ^ w1) * kMultiplier;
    }
    const std::size_t index = SlotIndex(hash);
    const TNameKeySlot& slot = Slots->Slot[index];
    if (slot.Length == size && slot.Words[0] == w0 && slot.Words[1] == w1) return slot.Key;
    return FillShortSlot(*Slots, index, w0, w1, size);
}

} // namespace rux
