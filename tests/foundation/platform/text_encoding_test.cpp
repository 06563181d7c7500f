#include "foundation/platform/text_encoding.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "foundation/platform/unicode_case.h"

namespace rux {
namespace {

using namespace std::string_literals;

TEST(TextEncoding, DecodesByByteOrderMark) {
    struct Case {
        std::string Bytes;
        TTextEncoding Encoding;
        std::string Text;
    };
    const Case cases[] = {
        {"unit A;", TTextEncoding::teAnsi, "unit A;"},
        {"\xEF\xBB\xBFunit \xC3\xA4;", TTextEncoding::teUtf8, "unit \xC3\xA4;"},
        {"\xFF\xFEu\0\xE4\0"s, TTextEncoding::teUtf16LE, "u\xC3\xA4"},
        {"\xFE\xFF\0u\0\xE4"s, TTextEncoding::teUtf16BE, "u\xC3\xA4"},
        {"\xFF\xFE\x3D\xD8\x00\xDE"s, TTextEncoding::teUtf16LE, "\xF0\x9F\x98\x80"}, // surrogate pair
        {"\xFF\xFE\x3D\xD8x\0"s, TTextEncoding::teUtf16LE, "\xEF\xBF\xBDx"},         // lone high surrogate
        {"\xFF\xFEx\0y"s, TTextEncoding::teUtf16LE, "x\xEF\xBF\xBD"},                // odd last byte
        // UTF-32: FF FE 00 00 is its mark, not UTF-16 with a first character U+0000.
        {"\xFF\xFE\0\0u\0\0\0\xE4\0\0\0\0\xF6\x01\0"s, TTextEncoding::teUtf32LE, "u\xC3\xA4\xF0\x9F\x98\x80"},
        {"\0\0\xFE\xFF\0\0\0u\0\0\0\xE4"s, TTextEncoding::teUtf32BE, "u\xC3\xA4"},
        // A surrogate, a unit beyond U+10FFFF and a short last unit: U+FFFD.
        {"\xFF\xFE\0\0\0\xD8\0\0\0\0\x11\0x\0"s, TTextEncoding::teUtf32LE,
         "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        // Three bytes FF FE 00 are UTF-16 with a broken last unit.
        {"\xFF\xFE\0"s, TTextEncoding::teUtf16LE, "\xEF\xBF\xBD"},
        {"\xEF\xBB\xBF", TTextEncoding::teUtf8, ""},
        {"\xEF\xBB\xBFunit A;", TTextEncoding::teUtf8, "unit A;"},
        {"", TTextEncoding::teAnsi, ""},
        // ANSI is Windows-1252: the euro sign, an umlaut, and an undefined byte kept as its code point.
        {"\x80 \xE4 \x81", TTextEncoding::teAnsi, "\xE2\x82\xAC \xC3\xA4 \xC2\x81"},
        // Long runs of ASCII between other characters, and one at either end.
        {"\xE4unit Gr\xFC\xDF; // 0123456789abcdef0123456789 \x80\x80 x\xE9", TTextEncoding::teAnsi,
         "\xC3\xA4unit Gr\xC3\xBC\xC3\x9F; // 0123456789abcdef0123456789 \xE2\x82\xAC\xE2\x82\xAC x\xC3\xA9"},
        // Without a mark even valid UTF-8 is read as ANSI, as the platform's string list does.
        {"\xC3\xA4", TTextEncoding::teAnsi, "\xC3\x83\xC2\xA4"},
    };
    for (const Case& c : cases) {
        const TDecodedText d = DecodeText(c.Bytes);
        EXPECT_EQ(d.Encoding, c.Encoding) << c.Text;
        EXPECT_EQ(d.Text, c.Text);
        // Decoding a text handed over whole, which may reuse its storage, reads the same.
        const TDecodedText moved = DecodeText(std::string(c.Bytes));
        EXPECT_EQ(moved.Encoding, c.Encoding) << c.Text;
        EXPECT_EQ(moved.Text, c.Text);
        // The loader counts the characters of a text said to be ASCII by its bytes.
        EXPECT_EQ(moved.Ascii, IsAsciiText(c.Text)) << c.Text;
    }
    // A UTF-32 mark alone is an empty text.
    EXPECT_EQ(DecodeText("\xFF\xFE\0\0"s).Encoding, TTextEncoding::teUtf32LE);
    EXPECT_EQ(DecodeText("\0\0\xFE\xFF"s).Text, "");
}

// The common code page is decoded through a table; the converter that decodes every other code page
// must agree with it on every byte, the five undefined ones included.
TEST(TextEncoding, Windows1252TableAgreesWithTheConverter) {
    std::string all;
    for (int b = 0; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    const std::string byTable = AnsiToUtf8(all);
    const char* saved = std::getenv("RUX_ANSI_CODEPAGE");
    const std::string savedValue = saved ? saved : "";
    ::setenv("RUX_ANSI_CODEPAGE", "MS-ANSI", 1); // an alias that only the converter knows
    const std::string byConverter = AnsiToUtf8(all);
    if (saved)
        ::setenv("RUX_ANSI_CODEPAGE", savedValue.c_str(), 1);
    else
        ::unsetenv("RUX_ANSI_CODEPAGE");
    EXPECT_EQ(byTable, byConverter);
    EXPECT_EQ(Utf8ToAnsi(byTable), all);
}

TEST(TextEncoding, InvalidUtf8AfterItsMarkIsAnEncodingError) {
    for (const std::string& bad : {"\xEF\xBB\xBF\xC3"s, "\xEF\xBB\xBF\xC0\x80"s, "\xEF\xBB\xBF\xED\xA0\x80"s,
                                   "\xEF\xBB\xBFok\xFF"s, "\xEF\xBB\xBF\xF4\x90\x80\x80"s}) {
        EXPECT_THROW(DecodeText(bad), EEncodingError) << bad;
        EXPECT_THROW(DecodeText(std::string(bad)), EEncodingError) << bad;
    }
    // The error names the line of the first byte that cannot be decoded, counted from 1 after the mark.
    const struct {
        std::string Bytes;
        std::size_t Line;
    } lines[] = {{"\xEF\xBB\xBF\xFF", 1},
                 {"\xEF\xBB\xBFunit U;\r\n\xC3\xA9\n\n x\xC3", 4},
                 {"\xEF\xBB\xBF"
                  "a\nb\xFF\n\xFF",
                  2}};
    for (const auto& l : lines)
        for (const bool moved : {false, true})
            try {
                if (moved)
                    DecodeText(std::string(l.Bytes));
                else
                    DecodeText(std::string_view(l.Bytes));
                ADD_FAILURE() << l.Bytes;
            } catch (const EEncodingError& e) {
                EXPECT_EQ(e.Line(), l.Line) << l.Bytes;
            }
}

TEST(TextEncoding, EncodesWithAndWithoutMark) {
    const std::string text = "\xE2\x82\xAC\xC3\xA4x";
    EXPECT_EQ(EncodeText(text, TTextEncoding::teUtf8, true), "\xEF\xBB\xBF" + text);
    EXPECT_EQ(EncodeText(text, TTextEncoding::teUtf16LE, true), "\xFF\xFE\xAC\x20\xE4\0x\0"s);
    EXPECT_EQ(EncodeText(text, TTextEncoding::teUtf16BE, false), "\x20\xAC\0\xE4\0x"s);
    EXPECT_EQ(EncodeText(text, TTextEncoding::teAnsi, true), "\x80\xE4x");
    EXPECT_EQ(EncodeText("\xC5\x81", TTextEncoding::teAnsi, false), "?"); // no Ł in Windows-1252
    EXPECT_EQ(EncodeText("x\xC3\xA4", TTextEncoding::teUtf32LE, true), "\xFF\xFE\0\0x\0\0\0\xE4\0\0\0"s);
    EXPECT_EQ(EncodeText("\xF0\x9F\x98\x80", TTextEncoding::teUtf32BE, true), "\0\0\xFE\xFF\0\x01\xF6\0"s);
    for (TTextEncoding e : {TTextEncoding::teUtf8, TTextEncoding::teUtf16LE, TTextEncoding::teUtf16BE,
                            TTextEncoding::teUtf32LE, TTextEncoding::teUtf32BE}) {
        EXPECT_EQ(DecodeText(EncodeText(text, e, true)).Text, text);
        EXPECT_EQ(DetectBom(BomBytes(e)).Encoding, e);
        EXPECT_EQ(DetectBom(BomBytes(e)).Length, BomBytes(e).size());
    }
}

TEST(TextEncoding, AsciiPrefixStopsAtTheFirstHighByte) {
    for (std::size_t at = 0; at <= 20; ++at) {
        std::string text(20, 'x');
        if (at < text.size()) text[at] = '\xC3';
        EXPECT_EQ(AsciiPrefixLength(text), at) << at;
        EXPECT_EQ(IsAsciiText(text), at == text.size()) << at;
        // The same counts wherever the text starts relative to an eight-byte step.
        EXPECT_EQ(AsciiPrefixLength(std::string_view(text).substr(at > 3 ? 3 : 0)), at > 3 ? at - 3 : at);
    }
    EXPECT_EQ(AsciiPrefixLength(""), 0u);
}

TEST(TextEncoding, Utf16Conversions) {
    EXPECT_EQ(Utf8ToUtf16("a\xC3\xA4\xF0\x9F\x98\x80"), u"a\u00E4\U0001F600");
    EXPECT_EQ(Utf16ToUtf8(u"a\u00E4\U0001F600"), "a\xC3\xA4\xF0\x9F\x98\x80");
    EXPECT_EQ(Utf16ToUtf8(std::u16string(1, char16_t(0xDC00))), "\xEF\xBF\xBD");
    EXPECT_EQ(Utf8ToUtf16("\xFF"), u"\uFFFD");
    EXPECT_EQ(Utf16Length("a\xC3\xA4\xF0\x9F\x98\x80"), 4u);
    EXPECT_TRUE(IsValidUtf8("\xEF\xBF\xBD"));
    EXPECT_FALSE(IsValidUtf8("\xE0\x80\x80"));
    // A code unit of 0x80 and more ends the ASCII start wherever it stands in a step of four units, also
    // one whose low byte alone is ASCII (U+0141).
    for (const std::string_view wide : {"\xC2\x80", "\xC3\xA4", "\xC5\x81", "\xF0\x9F\x98\x80"})
        for (std::size_t at = 0; at <= 9; ++at) {
            const std::string text = std::string(at, 'a') + std::string(wide) + std::string(9 - at, 'b');
            EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16(text)), text) << at;
        }
    // Into a kept buffer: what an earlier, longer or shorter, text left there never shows.
    std::string kept = std::string(40, 'x');
    for (const std::string_view text : {"short",
                                        ("a\xC3\xA4"
                                         "b"),
                                        "", "ascii only, longer than the rest so far", "z"}) {
        Utf16ToUtf8(Utf8ToUtf16(text), kept);
        EXPECT_EQ(kept, text);
    }
}

TEST(UnicodeCase, UpperCaseKeepsLengthsAndCoversCommonAlphabets) {
    EXPECT_EQ(UpperCaseText("abc \xC3\xA4\xC3\xB6\xC3\xBC \xC5\x82 \xCE\xB1 \xD0\xB4 \xC3\xBF"),
              "ABC \xC3\x84\xC3\x96\xC3\x9C \xC5\x81 \xCE\x91 \xD0\x94 \xC5\xB8");
    EXPECT_TRUE(SameTextIgnoringCase("SysUtils", "sysutils"));
    EXPECT_TRUE(SameTextIgnoringCase("\xC3\x84rger", "\xC3\xA4RGER"));
    EXPECT_FALSE(SameTextIgnoringCase("abc", "abcd"));
    EXPECT_EQ(UpperCaseText("\xFF"
                            "a"),
              "\xFF"
              "A"); // broken bytes stay
}

} // namespace
} // namespace rux
