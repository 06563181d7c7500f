// The text encodings of loaded and saved text files as the string list sees them: a byte-order mark
// chooses UTF-8, UTF-16 little endian or UTF-16 big endian; without one the text is "ANSI", which is
// Windows-1252 here. Texts inside the engine are UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace rux {

enum class TTextEncoding : std::uint8_t { teNone, teAnsi, teUtf8, teUtf16LE, teUtf16BE };

// The mark that starts a file in this encoding; empty for ANSI and none.
std::string_view ByteOrderMark(TTextEncoding Encoding);

// The encoding named by a mark at the start of Bytes, with the mark's length; teNone and 0 without one.
TTextEncoding DetectByteOrderMark(std::string_view Bytes, std::size_t& MarkLength);

// Bytes (without their mark) to UTF-8. Raises EEncodingError for bytes the encoding cannot decode
// (malformed UTF-8, an odd UTF-16 length, an unpaired surrogate). ANSI decodes every byte: the five
// bytes that Windows-1252 leaves undefined become the control characters of the same value, so the
// original bytes can always be recovered.
std::string DecodeText(std::string_view Bytes, TTextEncoding Encoding);

// UTF-8 to the encoding's bytes (without a mark). A character that ANSI cannot hold becomes "?".
std::string EncodeText(std::string_view Utf8, TTextEncoding Encoding);

} // namespace rux
