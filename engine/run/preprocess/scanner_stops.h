// Where the line scanner (code_lines.h) must look at a line byte by byte. Most of a line is words,
// numbers, blanks and punctuation that the scanner only copies (or blanks out in excluded code); it
// stops only at a byte that may open a literal, a comment or a directive, start the keyword string,
// end the module, or close what a waiting keyword string waits for. The search runs sixteen bytes at
// a time where the processor allows.
#pragma once

#include <cstddef>
#include <string_view>

namespace rux {

// The first stop in Text at or after Pos; Text.size() when there is none. A stop is a quote, a brace,
// "(*", "//", a full stop unless the three bytes before it (from Pos on) are known not to read "end",
// an S or s that starts a word (one at Pos always counts) and is followed by T or t, and, when Closers
// is set, any of ) ; = ] [. Stopping where nothing happens is harmless: the scanner then reads the
// byte as it would any other.
std::size_t NextScannerStop(std::string_view Text, std::size_t Pos, bool Closers);

// The same search done a byte at a time, as a build without the wide search does it.
std::size_t NextScannerStopScalar(std::string_view Text, std::size_t Pos, bool Closers);

// Whether Run, which holds no stop, makes its line code once copied: any byte but a blank, a
// bracket, a parenthesis, ; = and a full stop does.
bool RunHoldsCode(std::string_view Run);

} // namespace rux
