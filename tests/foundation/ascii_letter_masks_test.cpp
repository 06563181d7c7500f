#include "foundation/ascii_letter_masks.h"

#include <gtest/gtest.h>

#include <string>

namespace rux {
namespace {

// The masks computed one character at a time.
TAsciiLetterMasks Expected(std::string_view S) {
    TAsciiLetterMasks m;
    for (std::size_t i = 0; i < S.size(); ++i) {
        const char c = S[i];
        const bool upper = c >= 'A' && c <= 'Z';
        const bool lower = c >= 'a' && c <= 'z';
        if (i >= 32) {
            m.UpperBeyond = m.UpperBeyond || upper;
            continue;
        }
        if (upper) m.Upper |= 1u << i;
        if (upper || lower) m.Letters |= 1u << i;
    }
    return m;
}

TEST(AsciiLetterMasks, AgreeWithACharacterByCharacterScan) {
    const std::string long40 = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMN";
    const std::string cases[] = {
        "",
        "x",
        "X",
        "Self",
        "TFormMain",          // under one word
        "IInterfaceA",        // across a word boundary
        "ABCDEFGH",           // exactly one word
        "_1@[`{Zz09",         // the bytes next to the letter ranges are no letters
        "\xC3\xA9t\xC3\xA9X", // UTF-8 bytes are no letters, whatever their low seven bits
        "\xC1\xDA\xE1\xFA",   // 0x80 + 'A', 'Z', 'a', 'z'
        long40.substr(0, 31),
        long40.substr(0, 32),
        long40.substr(0, 33),
        long40,
        "averyveryverylongidentifiernamethatgoesonandon", // no capital beyond 32
        "averyveryverylongidentifiernameTHATgoesonandon", // capitals beyond 32
        "abcdefghijklmnopqrstuvwxyzabcdefZ",              // a capital at 32 exactly
    };
    for (const std::string& s : cases) {
        const TAsciiLetterMasks got = AsciiLetterMasks(s);
        const TAsciiLetterMasks want = Expected(s);
        EXPECT_EQ(got.Upper, want.Upper) << s;
        EXPECT_EQ(got.Letters, want.Letters) << s;
        EXPECT_EQ(got.UpperBeyond, want.UpperBeyond) << s;
        const TAsciiLetterMasks upper = AsciiUpperMask(s);
        EXPECT_EQ(upper.Upper, want.Upper) << s;
        EXPECT_EQ(upper.UpperBeyond, want.UpperBeyond) << s;
    }
}

TEST(AsciiLetterMasks, EveryByteValueAtEveryPositionOfAWord) {
    for (int b = 0; b < 256; ++b) {
        for (std::size_t pos = 0; pos < 10; ++pos) {
            std::string s(10, 'q');
            s[pos] = static_cast<char>(b);
            const TAsciiLetterMasks got = AsciiLetterMasks(s);
            const TAsciiLetterMasks want = Expected(s);
            ASSERT_EQ(got.Upper, want.Upper) << b << " at " << pos;
            ASSERT_EQ(got.Letters, want.Letters) << b << " at " << pos;
            ASSERT_EQ(AsciiUpperMask(s).Upper, want.Upper) << b << " at " << pos;
        }
    }
}

} // namespace
} // namespace rux
