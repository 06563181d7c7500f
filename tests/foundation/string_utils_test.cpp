/*
 * Pins the results of the string helpers with literal inputs, grouped by what they do: tests of
 * words and characters, positions, delimited fields, cutting, splitting and replacing, range
 * overwriting, trimming. The tests share no state, so they can run in any order. Positions and
 * field numbers count from 1, and a position of 0 means not found. Much of the value lies in the
 * misses: helpers that look alike answer differently when a character or field is absent, and
 * callers depend on which one they chose.
 */
#include "foundation/string_utils.h"

#include <gtest/gtest.h>

namespace rux {
namespace {

TEST(StringUtils, WordTests) {
    EXPECT_TRUE(IsAndWord("AND"));
    EXPECT_TRUE(IsNotWord("Not"));
    EXPECT_TRUE(IsOrWord("oR"));
    EXPECT_TRUE(IsXorWord("xor"));
    // The whole word must match, not just its beginning; case is ignored.
    EXPECT_FALSE(IsOrWord("ore"));
    EXPECT_TRUE(IsBooleanLiteral("FALSE"));
    EXPECT_TRUE(IsBooleanLiteral("true"));
    EXPECT_FALSE(IsBooleanLiteral("truth"));
    EXPECT_FALSE(IsBooleanLiteral(""));
}

TEST(StringUtils, CharacterClassTests) {
    EXPECT_TRUE(IsGuidText("{00020400-0000-0000-C000-000000000046}"));
    EXPECT_TRUE(IsGuidText("{abcdef01-2345-6789-abcd-ef0123456789}"));
    EXPECT_FALSE(IsGuidText("00020400-0000-0000-C000-000000000046"));
    EXPECT_FALSE(IsGuidText("{00020400-0000-0000-C000-00000000004G}"));
    // Same length and hex digits as a valid text, so this fails only because of the character at a
    // dash position.
    EXPECT_FALSE(IsGuidText("{00020400-0000-0000-C000+000000000046}"));
    EXPECT_FALSE(IsGuidText(""));

    EXPECT_TRUE(ContainsDigit("ab3"));
    EXPECT_FALSE(ContainsDigit("abc"));
    // Empty text passes, as do blanks inside the number, so a true answer does not promise digits
    // to convert.
    EXPECT_TRUE(IsPlainNumber(""));
    EXPECT_TRUE(IsPlainNumber("1 000.5"));
    EXPECT_FALSE(IsPlainNumber("1.5 e"));
    EXPECT_TRUE(HasNonAsciiChar("a\xC3\xA4"));
    EXPECT_FALSE(HasNonAsciiChar("abc~"));

    EXPECT_TRUE(IsSevenBitText("abc"));
    // The low byte of the code point decides, not the UTF-8 bytes: 0x41 is below 0x80, so U+0141
    // passes although it is not ASCII.
    EXPECT_TRUE(IsSevenBitText("\xC5\x81"));      // U+0141: low byte 0x41
    EXPECT_FALSE(IsSevenBitText("\xC3\xA4"));     // U+00E4
    EXPECT_FALSE(IsSevenBitText("\xC3\xA9"));     // U+00E9
    EXPECT_FALSE(IsSevenBitText("\xE2\x82\xAC")); // U+20AC: low byte 0xAC
}

TEST(StringUtils, Positions) {
    EXPECT_EQ(CharPos('b', "abcb"), 2u);
    EXPECT_EQ(CharPos('x', "abc"), 0u);
    EXPECT_EQ(CharPos('x', ""), 0u);
    // The start position itself is searched: from 3 the next b is at 4, from 2 it is at 2, and a
    // start past the end gives 0.
    EXPECT_EQ(NextCharPos("abcb", 'b', 3), 4u);
    EXPECT_EQ(NextCharPos("abcb", 'b', 2), 2u);
    EXPECT_EQ(NextCharPos("abcb", 'b', 5), 0u);
    EXPECT_EQ(NextNonBlankPos("a   b", 2), 5u);
    EXPECT_EQ(NextNonBlankPos("a   ", 2), 0u);
    EXPECT_EQ(PosText("LO", "hello"), 4u);
    // An empty search text is never found, unlike with std::string::find.
    EXPECT_EQ(PosText("", "hello"), 0u);
    EXPECT_EQ(PosText("xyz", "hello"), 0u);
    EXPECT_EQ(PosTextFrom("L", "hello", 4), 4u);
    EXPECT_EQ(PosTextFrom("L", "hello", 5), 0u);
    EXPECT_EQ(PosTextFrom("h", "hello", 9), 0u);
    EXPECT_EQ(PosTextFrom("", "hello", 1), 0u);
    // The literal is split because the e after \x9F would otherwise be read as another hex digit
    // of the escape.
    EXPECT_TRUE(ContainsTextNoCase("Stra\xC3\x9F"
                                   "e \xC3\x84rger",
                                   "\xC3\xA4RG"));
    EXPECT_FALSE(ContainsTextNoCase("abc", ""));
}

TEST(StringUtils, Fields) {
    struct CountCase {
        const char* S;
        int N;
    };
    // A delimiter at either end adds no field, so "a;b;" and ";a;b" both count 2, but the empty
    // field inside "a;;b" counts and gives 3.
    for (const CountCase& c : {CountCase{"a;b;", 2}, {";a;b", 2}, {"a", 1}, {"", 0}, {";", 1}, {"a;;b", 3}})
        EXPECT_EQ(CountFields(c.S, ';'), c.N) << c.S;

    EXPECT_EQ(FieldOf("a;b;c", ';', 2), "b");
    EXPECT_EQ(FieldOf("a;b;c", ';', 3), "c");
    // A field number past the last one returns the whole text, so the result alone does not show
    // that the field is absent.
    EXPECT_EQ(FieldOf("a;b;c", ';', 5), "a;b;c");
    EXPECT_EQ(FieldOf(" \t a;b", ';', 1), "a");
    EXPECT_EQ(FieldOf("a; b ;c", ';', 2), " b ");

    // Here a number past the end gives the last field, where FieldOf gives the whole text.
    EXPECT_EQ(FieldOfTrimmed(3, "a;b", ';'), "b");
    EXPECT_EQ(FieldOfTrimmed(1, "abc", ';'), "abc");
    EXPECT_EQ(FieldOfTrimmed(2, "  a; b ;c  ", ';'), " b ");
    EXPECT_EQ(FieldOfTrimmed(3, " a;b;c \r\n", ';'), "c");

    struct SemiCase {
        const char* Text;
        const char* F1;
        const char* F2;
        const char* F3;
    };
    // A semicolon at the very start does not separate: ";a;b" has ";a" as its first field and "b"
    // as its second, and asking for a third returns the whole text.
    const SemiCase semi[] = {
        {"a;b;c", "a", "b", "c"},     {";a;b", ";a", "b", ";a;b"}, {"a;b", "a", "b", "a;b"},
        {"abc", "abc", "abc", "abc"}, {"a;;c;d", "a", "", "c"},
    };
    for (const SemiCase& c : semi) {
        EXPECT_EQ(FirstSemicolonField(c.Text), c.F1) << c.Text;
        EXPECT_EQ(SecondSemicolonField(c.Text), c.F2) << c.Text;
        EXPECT_EQ(ThirdSemicolonField(c.Text), c.F3) << c.Text;
        EXPECT_EQ(GetSemicolonField(c.Text, 3), c.F3) << c.Text;
    }
    EXPECT_EQ(GetSemicolonField("a;b;c;d", 4), "d");
    EXPECT_EQ(GetSemicolonField("a;b;c;d", 5), "a;b;c;d");
    EXPECT_EQ(GetSemicolonField("a;b", 0), "a;b");
}

TEST(StringUtils, CuttingAroundCharactersAndTexts) {
    EXPECT_EQ(TextAfterChar('x', "abc"), "");
    EXPECT_EQ(TextAfterChar('b', "abcb"), "cb");
    EXPECT_EQ(TextBeforeChar('x', "abc"), "abc");
    EXPECT_EQ(TextBeforeChar('B', "abc"), "a"); // found ignoring case
    EXPECT_EQ(TextBeforeCharExact('B', "abc"), "abc");
    EXPECT_EQ(TextBeforeCharExact('b', ""), "");
    EXPECT_EQ(TextAfterLastChar('.', "System.SysUtils.pas"), "pas");
    EXPECT_EQ(TextAfterLastChar('.', "a."), "");
    // Without a match this returns the whole text, while TextAfterChar returns an empty one.
    EXPECT_EQ(TextAfterLastChar('.', "abc"), "abc");
    EXPECT_EQ(TextBeforeLastChar('.', "System.SysUtils.pas"), "System.SysUtils");
    EXPECT_EQ(TextBeforeLastChar('.', "abc"), "abc");

    EXPECT_EQ(TextAfterSub("DIV", "7 div 2"), " 2");
    EXPECT_EQ(TextAfterSub("\xC3\x84", "x\xC3\xA4y"), "y"); // Ä finds ä
    EXPECT_EQ(TextAfterSub("zz", "abc"), "");
    EXPECT_EQ(TextBeforeSub("DIV", "7 div 2"), "7 ");
    EXPECT_EQ(TextBeforeSub("zz", "abc"), "abc");
    EXPECT_EQ(TextBeforeSubExact("DIV", "7 div 2"), "7 div 2");
    EXPECT_EQ(TextBeforeSubExact("div", "7 div 2"), "7 ");

    std::string s = "a;b;c";
    std::string token;
    CutToken(s, ';', token);
    EXPECT_EQ(token, "a");
    EXPECT_EQ(s, "b;c");
    s = "abc";
    // With no delimiter left, the rest becomes the token and s is emptied, so a loop can cut until
    // s is empty.
    CutToken(s, ';', token);
    EXPECT_EQ(token, "abc");
    EXPECT_EQ(s, "");
}

TEST(StringUtils, SplitStripReplace) {
    using V = std::vector<std::string>;
    EXPECT_EQ(SplitByDelimiters("a,b;;c", ",;"), (V{"a", "b", "", "c"}));
    EXPECT_EQ(SplitByDelimiters(",a,", ","), (V{"", "a", ""}));
    EXPECT_EQ(SplitByDelimiters("", ","), V{});
    // The degree sign is one delimiter of two bytes; taken byte by byte it would leave an empty
    // piece between a and b.
    EXPECT_EQ(SplitByDelimiters("a\xC2\xB0"
                                "b",
                                "\xC2\xB0"),
              (V{"a", "b"}));

    EXPECT_EQ(RemoveCharSet("a-b_c\xC3\xA4", U"-\u00E4"), "ab_c");
    EXPECT_EQ(StripChars("(a, b)", "(), "), "ab");
    EXPECT_EQ(StripParens("f((x))"), "fx");
    EXPECT_EQ(ReplaceChar("a.b.c", '.', '/'), "a/b/c");
    EXPECT_EQ(RestFrom("abcdef", 3), "cdef");
    EXPECT_EQ(RestFrom("abc", 4), "");
    EXPECT_EQ(RestFrom("abc", 0), "abc");

    char16_t buf[4] = {u'a', u'b', u'c', u'd'};
    // The count is in char16_t units; the untouched a and d show that nothing outside the two
    // places is written.
    FillWideChars(buf + 1, 2, u' ');
    EXPECT_EQ(std::u16string(buf, 4), u"a  d");
}

TEST(StringUtils, OverwriteRange) {
    // The range 2 to 5 includes both ends. A shorter text is padded with blanks to its four
    // places; a longer one is not cut, so the result grows.
    EXPECT_EQ(OverwriteRange("abcdef", "XY", 2, 5), "aXY  f");
    EXPECT_EQ(OverwriteRange("abcdef", "WXYZQ", 2, 5), "aWXYZQf");
    EXPECT_EQ(OverwriteRange("abcdef", "WXYZQ", 2, 6), "aWXYZQ");
    EXPECT_EQ(OverwriteRange("abcdef", "-1", 1, 9), "-1       ");
    // An end before the start replaces nothing: X is inserted ahead of position 3.
    EXPECT_EQ(OverwriteRange("abc", "X", 3, 2), "abXc");
}

TEST(StringUtils, Trim) {
    EXPECT_EQ(Trim(" \t a b \r\n"), "a b");
    EXPECT_EQ(Trim(""), "");
}

} // namespace
} // namespace rux
