// Case-insensitive comparison of UTF-8 texts for the string list (file names, unit names, folders):
// letters compare by their simple lower-case form over ASCII, Latin-1, Latin Extended-A, Greek and
// Cyrillic; everything else compares by code point. The order is stable across platforms and locales.
#pragma once

#include <cstdint>
#include <string_view>

namespace rux {

// The simple lower-case form of a code point within the scripts above; other code points unchanged.
std::uint32_t FoldCase(std::uint32_t Cp) noexcept;

// < 0, 0 or > 0 as A sorts before, with or after B, ignoring case.
int CompareTextFolded(std::string_view A, std::string_view B) noexcept;
inline bool SameTextFolded(std::string_view A, std::string_view B) noexcept {
    return CompareTextFolded(A, B) == 0;
}

// < 0, 0 or > 0 by code point (byte order of UTF-8).
inline int CompareTextExact(std::string_view A, std::string_view B) noexcept {
    const int R = A.compare(B);
    return R < 0 ? -1 : (R > 0 ? 1 : 0);
}

} // namespace rux
