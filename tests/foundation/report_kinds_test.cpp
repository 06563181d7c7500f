/*
 * Checks that report kinds and their four-character codes map to each other in both directions,
 * and that certain codes and ordinals stay fixed. It also covers two helpers for report texts:
 * replacing the word "subprogram" and testing whether one range lies inside another. The tests are
 * independent of each other.
 */
#include "foundation/report_kinds.h"
#include "foundation/report_text.h"

#include <gtest/gtest.h>
#include <set>
#include <string>

namespace rux {

TEST(ReportKinds, CodesRoundTrip) {
    // The set holds views, not copies, so the characters of a code must outlive the loop.
    std::set<std::string_view> seen;
    // Starts at 1 because prNone has an empty code and would fail the length check.
    for (int i = 1; i < kTDgxReportCount; ++i) {
        const auto kind = static_cast<TDgxReport>(i);
        const std::string_view code = ReportKindCode(kind);
        EXPECT_EQ(code.size(), 4u) << i;
        // A code used by two kinds makes insert return false here.
        EXPECT_TRUE(seen.insert(code).second) << code;
        EXPECT_EQ(ReportKindOfCode(code), kind) << code;
    }
    EXPECT_EQ(ReportKindCode(TDgxReport::prNone), "");
    // A value beyond the last kind must give an empty code, not a read past the end of a table.
    EXPECT_EQ(ReportKindCode(static_cast<TDgxReport>(200)), "");
}

TEST(ReportKinds, FixedOrdinalsAndCodes) {
    EXPECT_EQ(ReportKindOfCode("COWA"), TDgxReport::prControlWarnings);
    EXPECT_EQ(static_cast<int>(TDgxReport::prControlWarnings), 48);
    EXPECT_EQ(ReportKindOfCode("STAT"), TDgxReport::prStatus);
    EXPECT_EQ(ReportKindOfCode("CONT"), TDgxReport::prContents);
    EXPECT_EQ(ReportKindOfCode("MUSE"), TDgxReport::prmUses);
    EXPECT_EQ(static_cast<int>(ReportKindOfCode("MUSE")), 57);
    EXPECT_EQ(ReportKindOfCode("INCA"), TDgxReport::prInconsistentCase);
    // The lookup is exact: lower case, a missing or extra letter and a blank at either end all
    // give prNone.
    for (const char* other : {"cowa", "", "COWAX", "COW", " WARN", "WARN "})
        EXPECT_EQ(ReportKindOfCode(other), TDgxReport::prNone) << other;
}

TEST(ReportText, ReplaceSubprogramWord) {
    struct Case {
        const char* text;
        const char* word;
        const char* expected;
    };
    // The first letter's case carries over to the new word, so "Subprogram" becomes "Method". The
    // word is also found inside "subprograms", while other capitalisations such as "SUBPROGRAM"
    // stay. An empty replacement leaves the text alone instead of deleting the word.
    const Case cases[] = {
        {"The subprogram X", "method", "The method X"},
        {"Subprogram X is empty", "method", "Method X is empty"},
        {"The subprogram X", "", "The subprogram X"},
        {"Subprogram X is empty", "", "Subprogram X is empty"},
        {"subprograms and subprogram", "routine", "routines and routine"},
        {"SUBPROGRAM SubProgram", "method", "SUBPROGRAM SubProgram"},
        {"Subprogram", "\xc3\xa9tape", "\xc3\xa9tape"}, // a non-ASCII first letter stays as it is
        {"Subprogram subprogram", "1x", "1x 1x"},
        {"", "method", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReplaceSubprogramWord(c.text, c.word), c.expected) << c.text;
}

TEST(ReportText, IsRangeInside) {
    EXPECT_TRUE(IsRangeInside(5, 7, 1, 10));
    // Both ends are inclusive, so a range lies inside itself.
    EXPECT_TRUE(IsRangeInside(5, 7, 5, 7));
    EXPECT_FALSE(IsRangeInside(0, 7, 1, 10));
    EXPECT_FALSE(IsRangeInside(5, 11, 1, 10));
    // The length of this range doesn't fit in 32 bits, so a test based on int32 differences would
    // overflow.
    EXPECT_TRUE(IsRangeInside(INT32_MIN, INT32_MAX, INT32_MIN, INT32_MAX));
}

} // namespace rux
