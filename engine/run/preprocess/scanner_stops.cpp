/*
 * Finds the next byte of a line that the scanner must look at, in two steps: a quick test picks
 * candidate bytes, and IsStop decides on each by its neighbours. The quick test is a table lookup
 * per byte or, with SSE2, a set of compares on sixteen bytes; both must pick the same bytes, so a
 * new kind of stop has to go into kCandidates, Candidates and IsStop alike. RunHoldsCode judges
 * the text between stops by a table of its own.
 */
#include "engine/run/preprocess/scanner_stops.h"

#include <array>
#include <bit>
#include <cstdint>

#include "foundation/ascii_case.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace rux {
namespace {

// The bytes that may be a stop: those that always may, and those that may only when closers count.
enum : std::uint8_t { kMayStop = 1, kCloser = 2 };

constexpr std::array<std::uint8_t, 256> MakeCandidates() {
    std::array<std::uint8_t, 256> t{};
    for (const char c : {'\'', '{', '(', '/', 's', 'S', '.'})
        t[static_cast<unsigned char>(c)] = kMayStop;
    for (const char c : {')', ';', '=', ']', '['})
        t[static_cast<unsigned char>(c)] = kCloser;
    return t;
}
constexpr std::array<std::uint8_t, 256> kCandidates = MakeCandidates();

constexpr std::array<bool, 256> MakeNoCode() {
    std::array<bool, 256> t{};
    // Takes in all control characters, so tabs count as blanks; bytes above 127 stay out and count
    // as code.
    for (int c = 0; c <= ' '; ++c)
        t[static_cast<std::size_t>(c)] = true;
    for (const char c : {'(', ')', '[', ']', ';', '=', '.'})
        t[static_cast<unsigned char>(c)] = true;
    return t;
}
constexpr std::array<bool, 256> kNoCode = MakeNoCode();

// Also changes bytes that are not letters, which does no harm here: only T and t give 't', and the
// same holds for the other letters compared.
char Lower(char c) {
    return static_cast<char>(c | 0x20);
}

// Whether candidate byte I (found from Pos on) is a stop.
bool IsStop(std::string_view text, std::size_t pos, std::size_t i, bool closers) {
    const std::size_t n = text.size();
    switch (text[i]) {
    case '\'':
    case '{':
        return true;
    // An opening parenthesis or a slash as the last byte of the text has no partner and is no
    // stop.
    case '(':
        return i + 1 < n && text[i + 1] == '*';
    case '/':
        return i + 1 < n && text[i + 1] == '/';
    case 's':
    case 'S':
        // In "first string" searched from 0, the s at 3 follows a name character and is passed
        // over; the s at 6 starts a word and is followed by t, so it is the stop.
        return (i == pos || !IsAsciiNameChar(text[i - 1])) && i + 1 < n && Lower(text[i + 1]) == 't';
    case '.':
        // Bytes before Pos may have been rewritten: only those from Pos on are known to stand as read.
        return i - pos < 3 ||
               (Lower(text[i - 3]) == 'e' && Lower(text[i - 2]) == 'n' && Lower(text[i - 1]) == 'd');
    // Just the closers get here, and they are candidates only when closers is set.
    default:
        return closers;
    }
}

std::size_t ScalarFrom(std::string_view text, std::size_t pos, std::size_t from, bool closers) {
    const std::uint8_t wanted = closers ? kMayStop | kCloser : kMayStop;
    const std::size_t n = text.size();
    const char* const base = text.data();
    for (std::size_t i = from; i < n; ++i)
        if ((kCandidates[static_cast<unsigned char>(base[i])] & wanted) != 0 && IsStop(text, pos, i, closers))
            return i;
    return n;
}

#ifdef __SSE2__
// The bytes of Chunk that may be stops, as a bit mask.
[[gnu::always_inline]] inline unsigned Candidates(__m128i chunk, bool closers) {
    const __m128i quotes = _mm_set1_epi8('\'');
    const __m128i braces = _mm_set1_epi8('{');
    const __m128i parens = _mm_set1_epi8('(');
    const __m128i slashes = _mm_set1_epi8('/');
    const __m128i caseBit = _mm_set1_epi8(0x20);
    const __m128i esses = _mm_set1_epi8('s');
    const __m128i stops = _mm_set1_epi8('.');
    __m128i hits = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(chunk, quotes), _mm_cmpeq_epi8(chunk, braces)),
                                _mm_or_si128(_mm_cmpeq_epi8(chunk, parens), _mm_cmpeq_epi8(chunk, slashes)));
    hits = _mm_or_si128(hits, _mm_or_si128(_mm_cmpeq_epi8(_mm_or_si128(chunk, caseBit), esses),
                                           _mm_cmpeq_epi8(chunk, stops)));
    if (closers) {
        const __m128i closes = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(chunk, _mm_set1_epi8(')')),
                                                         _mm_cmpeq_epi8(chunk, _mm_set1_epi8(';'))),
                                            _mm_or_si128(_mm_cmpeq_epi8(chunk, _mm_set1_epi8('=')),
                                                         _mm_cmpeq_epi8(chunk, _mm_set1_epi8(']'))));
        hits = _mm_or_si128(hits, _mm_or_si128(closes, _mm_cmpeq_epi8(chunk, _mm_set1_epi8('['))));
    }
    // Bit k of the result stands for byte k of the chunk, so the lowest set bit is the earliest
    // candidate.
    return static_cast<unsigned>(_mm_movemask_epi8(hits));
}
#endif

} // namespace

std::size_t NextScannerStopScalar(std::string_view Text, std::size_t Pos, bool Closers) {
    return ScalarFrom(Text, Pos, Pos, Closers);
}

std::size_t NextScannerStop(std::string_view Text, std::size_t Pos, bool Closers) {
#ifdef __SSE2__
    const std::size_t n = Text.size();
    // Needed before the loop too, where n - at is unsigned and would wrap for a Pos behind the
    // end.
    if (Pos >= n) return n;
    // The tail step reads the last sixteen bytes of the text, which a shorter text does not have.
    if (n < 16) return ScalarFrom(Text, Pos, Pos, Closers);
    const char* const base = Text.data();
    // Sixteen bytes at a time; the last sixteen bytes of the text are read for its tail, with those
    // before the tail masked out.
    for (std::size_t at = Pos;; at += 16) {
        unsigned mask;
        std::size_t from = at;
        if (n - at >= 16) {
            mask = Candidates(_mm_loadu_si128(reinterpret_cast<const __m128i*>(base + at)), Closers);
        } else {
            // Reached when the bytes from Pos on are a multiple of sixteen and none was a stop.
            if (at == n) return n;
            // With n = 20 and Pos = 0, the second round has at = 16 and from = 4; shifting right
            // and left by 12 clears the bits of bytes 4 to 15, which were searched already. The
            // same shift hides bytes before Pos when the first round is the tail.
            from = n - 16;
            mask = Candidates(_mm_loadu_si128(reinterpret_cast<const __m128i*>(base + from)), Closers) >>
                   (at - from) << (at - from);
        }
        // Each step clears the lowest set bit, so candidates are tried from left to right.
        for (; mask != 0; mask &= mask - 1) {
            const std::size_t i = from + static_cast<std::size_t>(std::countr_zero(mask));
            if (IsStop(Text, Pos, i, Closers)) return i;
        }
        // Only the tail round moves from away from at, and it has reached the end of the text.
        if (from != at) return n;
    }
#else
    return ScalarFrom(Text, Pos, Pos, Closers);
#endif
}

bool RunHoldsCode(std::string_view Run) {
    for (const char c : Run)
        if (!kNoCode[static_cast<unsigned char>(c)]) return true;
    return false;
}

} // namespace rux
