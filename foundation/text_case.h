// The string list's comparisons of UTF-8 texts. Ignoring case, letters compare by their upper-case
// form (foundation/platform/unicode_case.h), with the ASCII letters ranked as lower case so that
// punctuation such as "_" sorts before letters, as the Windows sort order has it; a malformed byte
// ranks by its own value after every code point. The order is the same on every host and locale.
#pragma once

#include <cstddef>
#include <string_view>

namespace rux {

// < 0, 0 or > 0 as A sorts before, with or after B, ignoring case.
int CompareTextFolded(std::string_view A, std::string_view B) noexcept;
inline bool SameTextFolded(std::string_view A, std::string_view B) noexcept {
    return CompareTextFolded(A, B) == 0;
}
// A hash of the text ignoring case: texts that SameTextFolded takes for the same have the same hash.
std::size_t HashTextFolded(std::string_view A) noexcept;

// < 0, 0 or > 0 by code point (the byte order of UTF-8).
inline int CompareTextExact(std::string_view A, std::string_view B) noexcept {
    const int R = A.compare(B);
    return R < 0 ? -1 : (R > 0 ? 1 : 0);
}

} // namespace rux
