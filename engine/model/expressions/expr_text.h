// Readings and rewritings of the texts that expressions fold: integer literals as the analysed
// language writes them, and the parentheses of a folded text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace rux {

// An optional sign, then decimal digits or "$" and hexadecimal digits, in the 64-bit range; nothing
// else (no blanks, no other prefixes: "x1F" is an identifier, not a number).
bool TryLiteralToInt64(std::string_view text, std::int64_t& value);

// The text without the parentheses that have no partner in it (a stretch cut out of a longer text
// can start inside a group); balanced pairs and parentheses inside quoted literals stay.
std::string RemoveUnmatchedParens(std::string_view text);

} // namespace rux
