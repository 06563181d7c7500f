// Text encodings at the borders of the engine. Inside, every text is UTF-8; files come as UTF-8, UTF-16
// or UTF-32 (either byte order) with a byte-order mark, or without one as "ANSI", which is a Windows code
// page (Windows-1252 unless RUX_ANSI_CODEPAGE names another one that iconv knows). The host ABI and
// shared memory are UTF-16.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

#include "foundation/exceptions.h"

namespace rux {

// The encoding that a loaded text was read in; teNone before any load.
enum class TTextEncoding : uint8_t {
    teNone,
    teAnsi,
    teUtf8,
    teUtf16LE,
    teUtf16BE,
    teUtf32LE,
    teUtf32BE,
};

// Bytes that the encoding of a text cannot decode. The file helpers turn it into the user's message
// "An encoding error occurred in <file>. Please check the file for any invalid characters."
class EEncodingError : public ERuxError {
public:
    explicit EEncodingError(const std::string& Message, std::size_t Line = 0)
        : ERuxError(Message), FLine(Line) {}
    // The line (from 1) of the first byte that cannot be decoded; 0 when not known.
    std::size_t Line() const noexcept { return FLine; }

private:
    std::size_t FLine;
};

// The encoding named by a byte-order mark at the start of Bytes, and the mark's length (0 without one).
// FF FE 00 00 is the mark of UTF-32 little-endian, not UTF-16 with a first character U+0000.
struct TBomInfo {
    TTextEncoding Encoding = TTextEncoding::teAnsi;
    std::size_t Length = 0;
};
TBomInfo DetectBom(std::span<const std::byte> bytes);
inline TBomInfo DetectBom(std::string_view bytes) {
    return DetectBom(std::as_bytes(std::span(bytes.data(), bytes.size())));
}

// The mark that a text in this encoding starts with when written with one (empty for ANSI and none).
std::string_view BomBytes(TTextEncoding encoding);

struct TDecodedText {
    std::string Text; // UTF-8, without the byte-order mark
    TTextEncoding Encoding = TTextEncoding::teAnsi;
    // The text is known to be ASCII only (false: it may not be).
    bool Ascii = false;
};
// Decodes a whole file's bytes by its byte-order mark (ANSI without one). UTF-8 that is not valid raises
// EEncodingError; UTF-16 with a lone surrogate or an odd last byte, and UTF-32 with a unit that is no
// code point (a surrogate, beyond U+10FFFF) or a short last unit, yield U+FFFD there; ANSI bytes that
// the code page leaves undefined come through as the code point of the same number, as Windows does.
TDecodedText DecodeText(std::span<const std::byte> bytes);
inline TDecodedText DecodeText(std::string_view bytes) {
    return DecodeText(std::as_bytes(std::span(bytes.data(), bytes.size())));
}
// The same, reusing the bytes' storage where the text is its own decoding (ASCII, or UTF-8 behind its
// mark): a whole file is then not copied once more.
TDecodedText DecodeText(std::string&& bytes);
// Decodes bytes known to be in Encoding (no mark expected); teNone is taken as ANSI.
std::string DecodeAs(std::string_view bytes, TTextEncoding encoding);
// Encodes UTF-8 text in Encoding, with the encoding's byte-order mark in front when WithBom. Characters
// that the ANSI code page lacks become "?", as Windows does.
std::string EncodeText(std::string_view utf8, TTextEncoding encoding, bool withBom);

// The ANSI code page in use (iconv name), "WINDOWS-1252" unless RUX_ANSI_CODEPAGE says otherwise.
std::string AnsiCodePageName();
std::string AnsiToUtf8(std::string_view ansi);
std::string Utf8ToAnsi(std::string_view utf8);

// UTF-8 and UTF-16 conversions. Invalid UTF-8 and lone surrogates become U+FFFD: these serve borders
// where a text must always come through (host ABI, options record, messages).
std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);
// The same into Out (emptied first), which keeps its storage from one text to the next.
void Utf16ToUtf8(std::u16string_view utf16, std::string& Out);
bool IsValidUtf8(std::string_view text);
// The offset of the first byte of Text that is not valid UTF-8; npos when all of it is.
std::size_t FirstInvalidUtf8(std::string_view text);
// The number of bytes before the first one above 0x7F (the whole length for ASCII text); eight bytes at
// a time, and inline, since it runs over the text of every file and of every source line.
inline std::size_t AsciiPrefixLength(std::string_view text) {
    constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + i, 8);
        if ((word & kHighBits) != 0) break;
    }
    while (i < text.size() && static_cast<unsigned char>(text[i]) < 0x80)
        ++i;
    return i;
}
inline bool IsAsciiText(std::string_view text) {
    return AsciiPrefixLength(text) == text.size();
}

// Decodes one code point at Pos and advances Pos; an invalid sequence gives U+FFFD and advances one byte.
char32_t NextCodePoint(std::string_view text, std::size_t& pos);
void AppendUtf8(std::string& out, char32_t cp);
// The number of UTF-16 units that Text takes (the length a Windows API sees).
std::size_t Utf16Length(std::string_view utf8);
// The same as a line length: ASCII text, most of it, without decoding.
inline std::int32_t Utf16LineLength(std::string_view utf8) {
    return static_cast<std::int32_t>(IsAsciiText(utf8) ? utf8.size() : Utf16Length(utf8));
}

} // namespace rux
