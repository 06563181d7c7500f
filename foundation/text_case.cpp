// Simple case folding for the string list's comparisons.
#include "foundation/text_case.h"

#include <cstddef>

namespace rux {

namespace {

// The code point at Pos (advancing Pos); a malformed byte stands for itself.
std::uint32_t NextCodePoint(std::string_view S, std::size_t& Pos) noexcept {
    const auto B0 = static_cast<unsigned char>(S[Pos]);
    std::size_t Len;
    std::uint32_t Cp, Min;
    if (B0 < 0x80) {
        ++Pos;
        return B0;
    } else if (B0 >= 0xC2 && B0 <= 0xDF) {
        Len = 2, Cp = B0 & 0x1F, Min = 0x80;
    } else if (B0 >= 0xE0 && B0 <= 0xEF) {
        Len = 3, Cp = B0 & 0x0F, Min = 0x800;
    } else if (B0 >= 0xF0 && B0 <= 0xF4) {
        Len = 4, Cp = B0 & 0x07, Min = 0x10000;
    } else {
        ++Pos;
        return B0;
    }
    if (S.size() - Pos < Len) {
        ++Pos;
        return B0;
    }
    for (std::size_t i = 1; i < Len; ++i) {
        const auto B = static_cast<unsigned char>(S[Pos + i]);
        if ((B & 0xC0) != 0x80) {
            ++Pos;
            return B0;
        }
        Cp = (Cp << 6) | (B & 0x3F);
    }
    if (Cp < Min || Cp > 0x10FFFF) {
        ++Pos;
        return B0;
    }
    Pos += Len;
    return Cp;
}

} // namespace

std::uint32_t FoldCase(std::uint32_t Cp) noexcept {
    if (Cp < 0x80) return (Cp >= 'A' && Cp <= 'Z') ? Cp + 32 : Cp;
    if (Cp >= 0xC0 && Cp <= 0xDE && Cp != 0xD7) return Cp + 32;
    if (Cp >= 0x100 && Cp <= 0x17F) {
        if (Cp == 0x130) return 'i';
        if (Cp == 0x178) return 0xFF;
        const bool PairsOnEven = (Cp <= 0x137) || (Cp >= 0x14A && Cp <= 0x177);
        const bool PairsOnOdd = (Cp >= 0x139 && Cp <= 0x148) || (Cp >= 0x179 && Cp <= 0x17E);
        if ((PairsOnEven && Cp % 2 == 0) || (PairsOnOdd && Cp % 2 == 1)) return Cp + 1;
        return Cp;
    }
    if (Cp >= 0x391 && Cp <= 0x3A9 && Cp != 0x3A2) return Cp + 32;
    if (Cp >= 0x410 && Cp <= 0x42F) return Cp + 32;
    if (Cp >= 0x400 && Cp <= 0x40F) return Cp + 80;
    return Cp;
}

int CompareTextFolded(std::string_view A, std::string_view B) noexcept {
    std::size_t i = 0, j = 0;
    while (i < A.size() && j < B.size()) {
        const auto Ca = static_cast<unsigned char>(A[i]);
        const auto Cb = static_cast<unsigned char>(B[j]);
        std::uint32_t Fa, Fb;
        if ((Ca | Cb) < 0x80) {
            Fa = (Ca >= 'A' && Ca <= 'Z') ? Ca + 32u : Ca;
            Fb = (Cb >= 'A' && Cb <= 'Z') ? Cb + 32u : Cb;
            ++i, ++j;
        } else {
            Fa = FoldCase(NextCodePoint(A, i));
            Fb = FoldCase(NextCodePoint(B, j));
        }
        if (Fa != Fb) return Fa < Fb ? -1 : 1;
    }
    if (i < A.size()) return 1;
    if (j < B.size()) return -1;
    return 0;
}

} // namespace rux
