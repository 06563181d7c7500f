// Letter case beyond ASCII, independent of the host's locale: the simple upper-case mapping of the
// Latin-1, Latin Extended-A, Greek, Cyrillic and full-width Latin letters. It stands in for the
// Windows locale rules where a Part compares "after upper-casing by the locale" and for the file
// system's case-insensitive names; every mapping keeps the UTF-8 length, so positions stay valid.
#pragma once

#include <string>
#include <string_view>

namespace rux {

char32_t UpperCaseOf(char32_t cp);
std::string UpperCaseText(std::string_view utf8);
// Equal after upper-casing both, code point by code point.
bool SameTextIgnoringCase(std::string_view a, std::string_view b);

} // namespace rux
