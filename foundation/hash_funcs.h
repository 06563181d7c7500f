// Torvane.HashFuncs: the primary hash of the string dictionaries, djb2 over the UTF-16 code units of a
// key (h = 5381, then h * 33 + unit for each unit, 32-bit wrap-around). Keys are UTF-8 here; they hash
// as the UTF-16 form of the same text, so bins and iteration order do not depend on the encoding.
#pragma once

#include <cstdint>
#include <string_view>

namespace rux {

using TPrimHashFunc = std::uint32_t (*)(std::string_view Key);

namespace hash_detail {
// Continues the hash at the first byte above 127, decoding UTF-8 into UTF-16 units. A byte that starts
// no valid sequence counts as one unit of its own value.
std::uint32_t HashUtf16Tail(std::uint32_t H, const unsigned char* P, const unsigned char* End,
                            bool AsciiUpper) noexcept;
} // namespace hash_detail

inline std::uint32_t PrimStringHash(std::string_view Key) noexcept {
    std::uint32_t H = 5381;
    const auto* P = reinterpret_cast<const unsigned char*>(Key.data());
    const auto* End = P + Key.size();
    for (; P < End; ++P) {
        const unsigned C = *P;
        if (C >= 0x80) return hash_detail::HashUtf16Tail(H, P, End, false);
        H = H * 33 + C;
    }
    return H;
}

// PrimStringHash of the key with its ASCII letters upper-cased, without making the upper-cased copy.
inline std::uint32_t PrimStringHashAsciiUpper(std::string_view Key) noexcept {
    std::uint32_t H = 5381;
    const auto* P = reinterpret_cast<const unsigned char*>(Key.data());
    const auto* End = P + Key.size();
    for (; P < End; ++P) {
        unsigned C = *P;
        if (C >= 0x80) return hash_detail::HashUtf16Tail(H, P, End, true);
        if (C - 'a' < 26u) C -= 32;
        H = H * 33 + C;
    }
    return H;
}

} // namespace rux
