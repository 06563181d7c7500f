// FindEitherByte and FindAnyOfFourBytes: the first of a few bytes in a text, sixteen (or eight) bytes at
// a time, for the searches that run over every line of every file (line breaks, tabs, include
// directives), in which the bytes searched for are rare.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace rux {

// The first byte from P on that is A or B, or End.
inline const char* FindEitherByte(const char* p, const char* end, char a, char b) {
#ifdef __SSE2__
    const __m128i as = _mm_set1_epi8(a);
    const __m128i bs = _mm_set1_epi8(b);
    while (end - p >= 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const int hits =
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(chunk, as), _mm_cmpeq_epi8(chunk, bs)));
        if (hits != 0) return p + std::countr_zero(static_cast<unsigned>(hits));
        p += 16;
    }
#endif
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
    while (end - p >= 8) {
        std::uint64_t word;
        std::memcpy(&word, p, 8);
        const std::uint64_t xa = word ^ (kOnes * static_cast<unsigned char>(a));
        const std::uint64_t xb = word ^ (kOnes * static_cast<unsigned char>(b));
        // Non-zero exactly when a byte of XA or XB is zero, that is, when the word holds A or B. A
        // borrow can mark a byte above a zero byte too, never one below: the lowest mark is the first.
        const std::uint64_t marks = (((xa - kOnes) & ~xa) | ((xb - kOnes) & ~xb)) & kHighBits;
        if (marks != 0) {
            if constexpr (std::endian::native == std::endian::little)
                return p + (std::countr_zero(marks) >> 3);
            break;
        }
        p += 8;
    }
    while (p != end && *p != a && *p != b)
        ++p;
    return p;
}

// The first byte from P on that is A, B, C or D, or End.
inline const char* FindAnyOfFourBytes(const char* p, const char* end, char a, char b, char c, char d) {
#ifdef __SSE2__
    const __m128i as = _mm_set1_epi8(a);
    const __m128i bs = _mm_set1_epi8(b);
    const __m128i cs = _mm_set1_epi8(c);
    const __m128i ds = _mm_set1_epi8(d);
    while (end - p >= 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const int hits = _mm_movemask_epi8(
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(chunk, as), _mm_cmpeq_epi8(chunk, bs)),
                         _mm_or_si128(_mm_cmpeq_epi8(chunk, cs), _mm_cmpeq_epi8(chunk, ds))));
        if (hits != 0) return p + std::countr_zero(static_cast<unsigned>(hits));
        p += 16;
    }
#endif
    while (p != end && *p != a && *p != b && *p != c && *p != d)
        ++p;
    return p;
}

} // namespace rux
