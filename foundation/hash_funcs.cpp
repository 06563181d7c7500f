// Torvane.HashFuncs: the non-ASCII part of the primary hash.
#include "foundation/hash_funcs.h"

namespace rux::hash_detail {

namespace {

// Length and code point of the UTF-8 sequence at P, or 0 when it is not a valid, shortest encoding of
// a scalar value.
int DecodeUtf8(const unsigned char* P, const unsigned char* End, std::uint32_t& Cp) noexcept {
    const unsigned B0 = P[0];
    int Len;
    std::uint32_t Min;
    if (B0 >= 0xC2 && B0 <= 0xDF) {
        Len = 2, Cp = B0 & 0x1F, Min = 0x80;
    } else if (B0 >= 0xE0 && B0 <= 0xEF) {
        Len = 3, Cp = B0 & 0x0F, Min = 0x800;
    } else if (B0 >= 0xF0 && B0 <= 0xF4) {
        Len = 4, Cp = B0 & 0x07, Min = 0x10000;
    } else {
        return 0;
    }
    if (End - P < Len) return 0;
    for (int i = 1; i < Len; ++i) {
        const unsigned B = P[i];
        if ((B & 0xC0) != 0x80) return 0;
        Cp = (Cp << 6) | (B & 0x3F);
    }
    if (Cp < Min || Cp > 0x10FFFF || (Cp >= 0xD800 && Cp <= 0xDFFF)) return 0;
    return Len;
}

} // namespace

std::uint32_t HashUtf16Tail(std::uint32_t H, const unsigned char* P, const unsigned char* End,
                            bool AsciiUpper) noexcept {
    while (P < End) {
        unsigned C = *P;
        if (C < 0x80) {
            if (AsciiUpper && C - 'a' < 26u) C -= 32;
            H = H * 33 + C;
            ++P;
            continue;
        }
        std::uint32_t Cp;
        const int Len = DecodeUtf8(P, End, Cp);
        if (Len == 0) {
            H = H * 33 + C;
            ++P;
        } else if (Cp < 0x10000) {
            H = H * 33 + Cp;
            P += Len;
        } else {
            Cp -= 0x10000;
            H = H * 33 + (0xD800 + (Cp >> 10));
            H = H * 33 + (0xDC00 + (Cp & 0x3FF));
            P += Len;
        }
    }
    return H;
}

} // namespace rux::hash_detail
