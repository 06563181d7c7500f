#include "foundation/name_key_cache.h"

#include <bit>
#include <cstring>
#include <memory>
#include <string>

#include "foundation/ascii_case.h"
#include "foundation/ascii_letter_masks.h"
#include "foundation/string_table.h"

namespace rux {

using name_key_cache_detail::kMultiplier;
using name_key_cache_detail::kSlots;
using name_key_cache_detail::SlotIndex;

namespace {

// Owns the thread's slots, with the mark of the name table they were filled at; reached only when the
// cache is made or renewed. When the thread ends, the record of ThreadNameKeys forgets the slots.
struct TNameKeyCache {
    TNameTableMark Mark;
    std::unique_ptr<TNameKeySlots> Slots;
    ~TNameKeyCache() { name_key_cache_detail::tThreadSlots.Slots = nullptr; }
};

thread_local TNameKeyCache GNameKeyCache;

// Eight bytes with their ASCII capitals made lower case; other bytes (also those of 0x80 and more) stay.
inline std::uint64_t LowerAsciiWord(std::uint64_t X) {
    return X | (ascii_letter_masks_detail::InRange(X, 'A', 'Z') >> 2);
}

// Empties the slots whose keys are Valid or more.
void ForgetKeysFrom(TNameKeySlots& Slots, std::int32_t Valid) {
    if (Valid >= Slots.Below) {
        // Only the noted slots can hold such keys.
        for (std::size_t i = 0; i < Slots.NumFilled; ++i) {
            TNameKeySlot& slot = Slots.Slot[Slots.Filled[i]];
            if (slot.Key >= Valid) slot.Length = 0;
        }
    } else {
        for (TNameKeySlot& slot : Slots.Slot)
            if (slot.Key >= Valid) slot.Length = 0;
    }
    // A slot that is not empty now holds a key below Valid.
    Slots.NumFilled = 0;
    Slots.Below = Valid;
}

} // namespace

constinit thread_local name_key_cache_detail::TThreadSlots name_key_cache_detail::tThreadSlots{};

TNameKeySlots* name_key_cache_detail::RenewThreadNameKeys(std::uint64_t Generation) {
    TNameKeyCache& cache = GNameKeyCache;
    if (!cache.Slots) {
        cache.Slots = std::make_unique<TNameKeySlots>();
        cache.Mark = NameTableMark();
    } else if (tThreadSlots.Generation != Generation) {
        // The keys that the table kept (its first words, the predefined names of the target) stay.
        ForgetKeysFrom(*cache.Slots, NameKeysStillValid(cache.Mark));
        cache.Mark = NameTableMark();
    }
    tThreadSlots.Generation = Generation;
    tThreadSlots.Slots = cache.Slots.get();
    return cache.Slots.get();
}

namespace {

static_assert(std::endian::native == std::endian::little, "the cache loads a text's words little-endian");

// The key of Text through the cache. Padded: eight bytes are readable after the text, so that its last
// word is one load, masked to the text. Without Intern, a name that is not in the table is not added: the
// answer is then -1, and the slot stays as it was.
template <bool Padded, bool Intern = true> std::int32_t LookUp(TNameKeySlots* Slots, std::string_view Text) {
    if (Text.empty() || Text.size() > TNameKeySlot::kMaxLength || !Slots)
        return Intern ? InternName(AsciiLowerCase(Text)) : KeyOfName(Text);
    // A slot holds the text as written: a name comes back mostly in one spelling, so the look-up needs
    // no lowering, and another spelling of a name takes a slot of its own with the same key. The text
    // is hashed eight bytes at a time; the last word is padded with zero bytes.
    std::uint64_t words[TNameKeySlot::kWords];
    const char* const text = Text.data();
    const std::size_t size = Text.size();
    const std::size_t full = size / 8;
    std::uint64_t hash = 0;
    for (std::size_t w = 0; w < full; ++w) {
        std::memcpy(&words[w], text + w * 8, 8);
        hash = (hash ^ words[w]) * kMultiplier;
    }
    std::size_t count = full;
    if (const std::size_t rest = size - full * 8) {
        const char* const tail = text + full * 8;
        std::uint64_t word = 0;
        if constexpr (Padded) {
            std::memcpy(&word, tail, 8);
            word &= (std::uint64_t(1) << (8 * rest)) - 1;
        } else {
            std::size_t at = 0;
            if (rest & 4) {
                std::uint32_t four;
                std::memcpy(&four, tail, 4);
                word = four;
                at = 4;
            }
            if (rest & 2) {
                std::uint16_t two;
                std::memcpy(&two, tail + at, 2);
                word |= std::uint64_t(two) << (8 * at);
                at += 2;
            }
            if (rest & 1) word |= std::uint64_t(static_cast<unsigned char>(tail[at])) << (8 * at);
        }
        words[full] = word;
        hash = (hash ^ word) * kMultiplier;
        count = full + 1;
    }
    const std::size_t index = SlotIndex(hash);
    TNameKeySlot& slot = Slots->Slot[index];
    if (slot.Length == size) {
        std::size_t w = 0;
        while (w < count && slot.Words[w] == words[w])
            ++w;
        if (w == count) return slot.Key;
    }
    std::uint64_t lower[TNameKeySlot::kWords];
    for (std::size_t w = 0; w < count; ++w)
        lower[w] = LowerAsciiWord(words[w]);
    const std::string_view lowered(reinterpret_cast<const char*>(lower), size);
    const std::int32_t key = Intern ? InternName(lowered) : KeyOfName(lowered);
    if (key < 0) return key;
    Slots->NoteFilled(index, key);
    slot.Key = key;
    slot.Length = static_cast<std::uint8_t>(size);
    std::memcpy(slot.Words, words, count * 8);
    if (count == 1) slot.Words[1] = 0;
    return key;
}

} // namespace

std::int32_t name_key_cache_detail::FillShortSlot(TNameKeySlots& Slots, std::size_t Index, std::uint64_t W0,
                                                  std::uint64_t W1, std::size_t Length) {
    const std::uint64_t lower[2] = {LowerAsciiWord(W0), LowerAsciiWord(W1)};
    const std::int32_t key = InternName(std::string_view(reinterpret_cast<const char*>(lower), Length));
    Slots.NoteFilled(Index, key);
    TNameKeySlot& slot = Slots.Slot[Index];
    slot.Key = key;
    slot.Length = static_cast<std::uint8_t>(Length);
    slot.Words[0] = W0;
    slot.Words[1] = W1;
    return key;
}

std::int32_t CachedNameKey(TNameKeySlots* Slots, std::string_view Text) {
    return LookUp<false>(Slots, Text);
}

std::int32_t CachedKnownNameKey(TNameKeySlots* Slots, std::string_view Text) {
    return LookUp<false, false>(Slots, Text);
}

std::int32_t name_key_cache_detail::LongNameKeyPadded(TNameKeySlots* Slots, std::string_view Text) {
    return LookUp<true>(Slots, Text);
}

} // namespace rux
