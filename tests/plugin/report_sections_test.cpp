// The report-section catalogue against the list the options dialog shows (fixtures/plugin), and the bit
// rule by which each section is one bit of its set.
#include "plugin/report_sections.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "plugin/rux_options.h"

namespace rux {
namespace {

// Index counts from 1 within its category and is not the number in Code: in category 0 it runs on
// across the STWA, WARN, MEMO and COWA sections.
struct TExpectedRow {
    int Category;
    int Index;
    std::string Code;
    bool Default;
    std::string Title;
};

// A file that cannot be opened gives no rows, which the row count asserted by the caller then
// catches. A category or index that is no number makes std::stoi throw and fails the test.
std::vector<TExpectedRow> ReadCatalogueFixture() {
    std::ifstream file(std::string(RUX_FIXTURES_DIR) + "/plugin/report_sections.tsv");
    std::vector<TExpectedRow> rows;
    std::string line;
    while (std::getline(file, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        TExpectedRow row;
        std::string category, index, on;
        std::getline(fields, category, '\t');
        std::getline(fields, index, '\t');
        std::getline(fields, row.Code, '\t');
        std::getline(fields, on, '\t');
        // Without a delimiter this takes the rest of the line, so a tab inside a title would stay
        // in it.
        std::getline(fields, row.Title);
        row.Category = std::stoi(category);
        row.Index = std::stoi(index);
        // Only the exact word "on" counts as selected; other text reads as off.
        row.Default = on == "on";
        rows.push_back(row);
    }
    return rows;
}

// The set a code's prefix names, and the bit its number names.
const std::int64_t& ExpectedSet(const TRuxOptions& o, const std::string& Code) {
    // The prefixes are four letters long, so "WARN37" gives "WARN". A prefix that matches none of
    // the six compared falls through to the REDU set.
    const std::string p = Code.substr(0, 4);
    return p == "STWA"   ? o.SWarnReportSections
           : p == "WARN" ? o.WarnReportSections
           : p == "MEMO" ? o.MemReportSections
           : p == "COWA" ? o.CWarnReportSections
           : p == "CONV" ? o.ConvReportSections
           : p == "OPTI" ? o.OptiReportSections
                         : o.ReduReportSections;
}

TEST(ReportSections, EveryRowWithItsCodeTitleDefaultAndBit) {
    const std::vector<TExpectedRow> rows = ReadCatalogueFixture();
    ASSERT_EQ(rows.size(), 154u);
    // Both sizes must agree before the loop, which uses one index for the fixture and the
    // catalogue.
    ASSERT_EQ(ReportSections().size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const TExpectedRow& want = rows[i];
        const TReportSection& s = ReportSections()[i];
        SCOPED_TRACE(want.Code);
        EXPECT_EQ(s.Code, want.Code);
        EXPECT_EQ(s.Category, want.Category);
        EXPECT_EQ(s.Index, want.Index);
        EXPECT_EQ(s.Default, want.Default);
        EXPECT_EQ(SectionTitle(s.Category, s.Index, true, "subprogram"), want.Code + ": " + want.Title);
        EXPECT_EQ(SectionTitle(s.Category, s.Index, false, ""), want.Title);
        // Compares addresses: the lookup has to return the catalogue's own element, not an equal
        // copy.
        EXPECT_EQ(ReportSectionByCode(want.Code), &s);

        // Selecting the section alone sets exactly bit (number - 1) of the set its prefix names.
        TRuxOptions only;
        // A new TRuxOptions already holds the factory selection, so the sets are emptied first;
        // otherwise other bits would hide what SelectSection sets.
        for (const TReportSection& any : ReportSections())
            SectionSetOf(only, any) = 0;
        SelectSection(only, s, true);
        // The bit comes from the code's number, not from Index: WARN37 has index 47 but sets bit
        // 36 of WarnReportSections.
        const int number = std::stoi(want.Code.substr(4));
        EXPECT_EQ(ExpectedSet(only, want.Code), static_cast<std::int64_t>(std::uint64_t{1} << (number - 1)));
        EXPECT_TRUE(IsSectionSelected(only, s));
        // Numbers repeat between the alert kinds (WARN1, MEMO1), so category 0 needs the kind to
        // find the set; the other categories pass 0.
        const std::uint8_t kind = s.Category == 0 ? s.AlertKind : 0;
        EXPECT_TRUE(ReportSectionEnabledIn(only, s.Category, static_cast<std::uint8_t>(number), kind));
        EXPECT_EQ(IsSectionSelected(TRuxOptions{}, s), want.Default);
    }
}

TEST(ReportSections, CountsTitlesAndLookups) {
    // The 88 alerts are 10 STWA, 63 WARN, 7 MEMO and 8 COWA; with the other three categories they
    // make the 154 rows.
    EXPECT_EQ(SectionCount(0), 88);
    EXPECT_EQ(SectionCount(1), 31);
    EXPECT_EQ(SectionCount(2), 11);
    EXPECT_EQ(SectionCount(3), 24);
    EXPECT_EQ(SectionCount(4), 0);
    // Indexes outside 1 to the category's count, and a category without sections, give an empty
    // title rather than an error.
    EXPECT_EQ(SectionTitle(0, 89, true, "subprogram"), "");
    EXPECT_EQ(SectionTitle(1, 0, true, "subprogram"), "");
    EXPECT_EQ(SectionTitle(4, 1, true, "subprogram"), "");
    // The user's wording for "subprogram", capitalised where the title is.
    EXPECT_EQ(SectionTitle(2, 7, true, "routine"), "OPTI7: Routines with local routines");
    // Index 47 is WARN37 because the 10 STWA sections come first.
    EXPECT_EQ(SectionTitle(0, 47, true, "routine"), "WARN37: Empty routine parameter list");
    EXPECT_EQ(SectionTitle(0, 3, false, "routine"), "Routine calls itself unconditionally");
    EXPECT_EQ(SectionTitle(0, 47, false, "Method"), "Empty Method parameter list");
    // The alert index runs over the four kinds.
    EXPECT_EQ(CategorySections(0)[73].Code, "MEMO1");
    // Position 73 is zero-based, after 10 STWA and 63 WARN sections. Section starts again at 1
    // with each kind while the index goes on.
    EXPECT_EQ(CategorySections(0)[73].Section, 1);
    EXPECT_EQ(CategorySections(0)[72].Code, "WARN63");
    EXPECT_EQ(CategorySections(0)[72].Section, 63);
    EXPECT_EQ(ReportSectionByCode("warn37"), ReportSectionByCode("WARN37"));
    // Apart from letter case the code must match exactly: a number past the last, a missing or
    // zero number, an unknown prefix and a trailing blank all find nothing.
    for (std::string_view bad : {"WARN64", "WARN", "CONV0", "", "XYZW1", "WARN37 "})
        EXPECT_EQ(ReportSectionByCode(bad), nullptr) << bad;
    EXPECT_TRUE(IsReportSectionPrefix("cowa"));
    EXPECT_FALSE(IsReportSectionPrefix("WAR"));
    EXPECT_FALSE(IsSectionReportedByEngine(*ReportSectionByCode("REDU23")));
    EXPECT_TRUE(IsSectionReportedByEngine(*ReportSectionByCode("REDU22")));
}

// SetSetBit returns the given set with bit N added and keeps the bits already there: 6 with bit 0
// becomes 7. Bit 63 is the sign bit, hence the most negative value.
TEST(ReportSections, BitRule) {
    EXPECT_EQ(SetSetBit(62, 0), std::int64_t{1} << 62);
    EXPECT_TRUE(InSet64(63, SetSetBit(62, 0)));
    EXPECT_EQ(SetSetBit(63, 0), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(SetSetBit(64, 0), 1); // N and 63
    EXPECT_EQ(SetSetBit(0, 6), 7);
}

// The factory selection in the decimals a new options file holds.
TEST(ReportSections, DefaultSetsAreTheFactoryDecimals) {
    const TDefaultSectionSets& d = DefaultSectionSets();
    EXPECT_EQ(d.ConvReportSections, 2021654527);
    EXPECT_EQ(d.OptiReportSections, 2047);
    // All 24 bits would be 16777215; the missing 1360 is bits 4, 6, 8 and 10, so REDU5, REDU7,
    // REDU9 and REDU11 start off.
    EXPECT_EQ(d.ReduReportSections, 16775855);
    EXPECT_EQ(d.SWarnReportSections, 1023);
    EXPECT_EQ(static_cast<std::uint64_t>(d.WarnReportSections), 9222799122577225047ull);
    EXPECT_EQ(d.MemReportSections, 127);
    EXPECT_EQ(d.CWarnReportSections, 255);
    const TRuxOptions o;
    EXPECT_EQ(o.ConvReportSections, d.ConvReportSections);
    EXPECT_EQ(o.OptiReportSections, d.OptiReportSections);
    EXPECT_EQ(o.ReduReportSections, d.ReduReportSections);
    EXPECT_EQ(o.SWarnReportSections, d.SWarnReportSections);
    EXPECT_EQ(o.WarnReportSections, d.WarnReportSections);
    EXPECT_EQ(o.MemReportSections, d.MemReportSections);
    EXPECT_EQ(o.CWarnReportSections, d.CWarnReportSections);
    int off = 0;
    for (const TReportSection& s : ReportSections())
        off += s.Default ? 0 : 1;
    // Agrees with the decimals above: 9 WARN, 4 CONV and 4 REDU bits are clear.
    EXPECT_EQ(off, 17);
}

} // namespace
} // namespace rux
