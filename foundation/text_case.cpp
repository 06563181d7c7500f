// The string list's case-insensitive order.
#include "foundation/text_case.h"

#include "foundation/platform/text_encoding.h"
#include "foundation/platform/unicode_case.h"

#include <cstddef>
#include <cstdint>

namespace rux {

namespace {

// Pos must be below S.size(); it moves past whatever was ranked, which is what ends the callers'
// loops.
std::uint32_t RankAt(std::string_view S, std::size_t& Pos) noexcept {
    const auto B = static_cast<unsigned char>(S[Pos]);
    if (B < 0x80) {
        ++Pos;
        return (B >= 'A' && B <= 'Z') ? B + 32u : B;
    }
    const std::size_t Start = Pos;
    const char32_t Cp = NextCodePoint(S, Pos);
    // The length tells a malformed byte from a genuine U+FFFD, which takes three bytes. 0x110000
    // is one past the last code point, so byte 0xFF ranks as 0x1100FF.
    if (Cp == 0xFFFD && Pos - Start == 1) return 0x110000u + B; // a malformed byte
    const char32_t Up = UpperCaseOf(Cp);
    return static_cast<std::uint32_t>(Up);
}

} // namespace

// i and j advance separately because equal ranks may come from sequences of different length. A
// text that is a prefix of the other sorts first.
int CompareTextFolded(std::string_view A, std::string_view B) noexcept {
    std::size_t i = 0, j = 0;
    while (i < A.size() && j < B.size()) {
        const std::uint32_t Ra = RankAt(A, i);
        const std::uint32_t Rb = RankAt(B, j);
        if (Ra != Rb) return Ra < Rb ? -1 : 1;
    }
    if (i < A.size()) return 1;
    if (j < B.size()) return -1;
    return 0;
}

std::size_t HashTextFolded(std::string_view A) noexcept {
    // FNV-1a over the ranks that CompareTextFolded compares.
    std::uint64_t hash = 14695981039346656037ull;
    for (std::size_t i = 0; i < A.size();) {
        hash ^= RankAt(A, i);
        hash *= 1099511628211ull;
    }
    return static_cast<std::size_t>(hash ^ (hash >> 32));
}

} // namespace rux
