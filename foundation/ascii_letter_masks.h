// Where a name has its ASCII capitals and letters, as bit masks over its first 32 characters (bit i for
// character i), read eight characters at a time. A name's letter case is compared through these masks
// for every reference the parser records, so the scan must be cheap.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace rux {

struct TAsciiLetterMasks {
    uint32_t Upper = 0;       // A..Z among the first 32 characters
    uint32_t Letters = 0;     // A..Z and a..z among the first 32 characters
    bool UpperBeyond = false; // a capital after the first 32 characters
};

namespace ascii_letter_masks_detail {

constexpr uint64_t kHighBits = 0x8080808080808080ull;
constexpr uint64_t kLowBits = 0x7F7F7F7F7F7F7F7Full;

constexpr uint64_t Repeat(uint8_t B) {
    return 0x0101010101010101ull * B;
}

// The high bit of every byte of Word that lies in First .. Last (both below 0x80); bytes of 0x80 and
// above are in no range. No sum carries into the next byte.
constexpr uint64_t InRange(uint64_t Word, uint8_t First, uint8_t Last) {
    const uint64_t low = Word & kLowBits;
    const uint64_t atLeastFirst = low + Repeat(static_cast<uint8_t>(0x80 - First));
    const uint64_t aboveLast = low + Repeat(static_cast<uint8_t>(0x80 - Last - 1));
    return atLeastFirst & ~aboveLast & ~Word & kHighBits;
}

// Gathers the high bits of the eight bytes into one byte, byte 0's bit lowest.
constexpr uint32_t GatherHighBits(uint64_t HighBits) {
    return static_cast<uint32_t>((HighBits * 0x0002040810204081ull) >> 56);
}

// Eight characters as one little-endian word; Count (up to 8) of them are read, the rest are zero.
inline uint64_t LoadWord(const char* P, std::size_t Count) {
    uint64_t word = 0;
    std::memcpy(&word, P, Count);
    if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
    return word;
}

// Adds the eight characters of Word, the first of them at position At, to the masks. A letter's case
// is bit 0x20, so a letter with that bit set is a small one.
template <bool WithLetters> constexpr void AddWord(TAsciiLetterMasks& M, uint64_t Word, std::size_t At) {
    const uint64_t upper = InRange(Word, 'A', 'Z');
    M.Upper |= GatherHighBits(upper) << At;
    if constexpr (WithLetters) {
        const uint64_t letters = InRange(Word | Repeat(0x20), 'a', 'z');
        M.Letters |= GatherHighBits(letters) << At;
    }
}

template <bool WithLetters> inline TAsciiLetterMasks Scan(std::string_view Text) {
    TAsciiLetterMasks m;
    const std::size_t head = Text.size() < 32 ? Text.size() : 32;
    if (head >= 8) {
        // Whole words only: the last one ends where the head ends and may overlap the one before it,
        // which changes nothing, as the masks are or-ed.
        for (std::size_t at = 0;; at += 8) {
            if (at + 8 > head) at = head - 8;
            AddWord<WithLetters>(m, LoadWord(Text.data() + at, 8), at);
            if (at + 8 >= head) break;
        }
    } else if (head > 0) {
        AddWord<WithLetters>(m, LoadWord(Text.data(), head), 0);
    }
    for (std::size_t i = 32; i < Text.size(); ++i) {
        if (Text[i] >= 'A' && Text[i] <= 'Z') {
            m.UpperBeyond = true;
            break;
        }
    }
    return m;
}

} // namespace ascii_letter_masks_detail

inline TAsciiLetterMasks AsciiLetterMasks(std::string_view Text) {
    return ascii_letter_masks_detail::Scan<true>(Text);
}

// Upper and UpperBeyond alone (Letters stays 0), for a caller that mostly needs no more.
inline TAsciiLetterMasks AsciiUpperMask(std::string_view Text) {
    return ascii_letter_masks_detail::Scan<false>(Text);
}

} // namespace rux
