#include "engine/run/source_text.h"

#include <bit>
#include <cstdint>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace rux {
namespace {

// The first CR or LF from P on, or End; sixteen (or eight) bytes at a time, since most of a text is not
// line breaks.
const char* NextLineBreak(const char* p, const char* end) {
#ifdef __SSE2__
    const __m128i lfs = _mm_set1_epi8('\n');
    const __m128i crs = _mm_set1_epi8('\r');
    while (end - p >= 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const int hits =
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(chunk, lfs), _mm_cmpeq_epi8(chunk, crs)));
        if (hits != 0) return p + std::countr_zero(static_cast<unsigned>(hits));
        p += 16;
    }
#endif
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
    while (end - p >= 8) {
        std::uint64_t word;
        std::memcpy(&word, p, 8);
        const std::uint64_t lf = word ^ (kOnes * '\n');
        const std::uint64_t cr = word ^ (kOnes * '\r');
        // Non-zero exactly when a byte of LF or CR is zero, that is, when the word holds a break. A
        // borrow can mark a byte above a zero byte too, never one below: the lowest mark is the first
        // break.
        const std::uint64_t marks = (((lf - kOnes) & ~lf) | ((cr - kOnes) & ~cr)) & kHighBits;
        if (marks != 0) {
            if constexpr (std::endian::native == std::endian::little)
                return p + (std::countr_zero(marks) >> 3);
            break;
        }
        p += 8;
    }
    while (p != end && *p != '\n' && *p != '\r')
        ++p;
    return p;
}

} // namespace

std::vector<std::string_view> SplitSourceLines(std::string_view Text) {
    std::vector<std::string_view> lines;
    // Source lines average some 30 bytes: one reservation saves most of the vector's regrowth.
    lines.reserve(Text.size() / 32 + 1);
    const char* const begin = Text.data();
    const char* const end = begin + Text.size();
    const char* start = begin;
    for (const char* p = NextLineBreak(begin, end); p != end; p = NextLineBreak(p + 1, end)) {
        lines.emplace_back(start, static_cast<std::size_t>(p - start));
        if (*p == '\r' && p + 1 != end && p[1] == '\n') ++p;
        start = p + 1;
    }
    if (start != end) lines.emplace_back(start, static_cast<std::size_t>(end - start));
    return lines;
}

TSourceText TSourceText::FromText(std::string Text, TTextEncoding Encoding, bool Ascii) {
    TSourceText result;
    auto text = std::make_shared<const std::string>(std::move(Text));
    result.Lines = SplitSourceLines(*text);
    result.Text = std::move(text);
    result.Encoding = Encoding;
    result.Ascii = Ascii;
    return result;
}

} // namespace rux
