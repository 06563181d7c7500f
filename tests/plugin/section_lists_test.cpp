// The section lists of the options dialog as a model, and the command-line selection of checks.
#include "plugin/section_lists.h"

#include <gtest/gtest.h>

#include <string>

#include "plugin/check_selection.h"
#include "plugin/list_routines.h"
#include "plugin/report_sections.h"

namespace rux {
namespace {

// The 88 alert items are four groups laid end to end: STWA at items 0 to 9, WARN at 10 to 72, MEMO
// at 73 to 79 and COWA at 80 to 87. Each group has its own option set, so an item's bit is its
// index minus the start of its group. A section added to one group shifts the items of the groups
// behind it and with them the indexes used below.
TEST(SectionLists, FilledFromTheOptionsWithCountLabels) {
    TSectionPages pages;
    TRuxOptions o;
    pages.OptionsToControls(o);
    EXPECT_EQ(pages.List(0).CountLabel(), "Reported Alerts (79 of 88 selected)");
    EXPECT_EQ(pages.List(1).CountLabel(), "Reported Conventions (27 of 31 selected)");
    EXPECT_EQ(pages.List(2).CountLabel(), "Reported Optimizations (11 of 11 selected)");
    EXPECT_EQ(pages.List(3).CountLabel(), "Reported Reductions (20 of 24 selected)");
    EXPECT_EQ(pages.List(0).ItemText(0), "STWA1: Property access in read/write methods");
    EXPECT_EQ(pages.List(0).ItemText(73), "MEMO1: Local objects with unprotected calls to Free");
    EXPECT_EQ(pages.List(2).ItemText(6), "OPTI7: Subprograms with local subprograms");

    // The alert kinds map their items to their own sets.
    o.SWarnReportSections = 0b10;   // STWA2: item 1
    o.WarnReportSections = 1;       // WARN1: item 10
    o.MemReportSections = 1 << 6;   // MEMO7: item 79
    o.CWarnReportSections = 1 << 7; // COWA8: item 87
    o.ShowDgxReportPrefix = false;
    o.SubprogramDisplay = "routine";
    pages.OptionsToControls(o);
    const TSectionList& alerts = pages.List(0);
    for (int i = 0; i < alerts.Count(); ++i)
        EXPECT_EQ(alerts.Checked(i), i == 1 || i == 10 || i == 79 || i == 87) << i;
    EXPECT_EQ(alerts.CountLabel(), "Reported Alerts (4 of 88 selected)");
    EXPECT_EQ(pages.List(2).ItemText(6), "Routines with local routines");

    // Relabelling changes captions, never marks or counts.
    pages.RelabelSectionLists(true, "subprogram");
    EXPECT_EQ(pages.List(2).ItemText(6), "OPTI7: Subprograms with local subprograms");
    EXPECT_EQ(alerts.CountLabel(), "Reported Alerts (4 of 88 selected)");
}

TEST(SectionLists, ButtonsAndStoring) {
    TSectionPages pages;
    TRuxOptions o;
    // Bits above the catalogue's items, as a hand-edited file may hold them.
    o.WarnReportSections |= std::numeric_limits<std::int64_t>::min();
    // CONV has 31 sections in bits 0 to 30, so bit 31 is the first one without an item. With bit
    // 63 of the WARN set it shows that storing builds a set from the items and does not carry over
    // bits that no item stands for.
    o.ConvReportSections |= std::int64_t{1} << 31;
    o.ReductionsEnabled = false;
    pages.OptionsToControls(o);

    // Select Defaults with the factory settings changes no mark.
    for (std::uint8_t c = 0; c < 4; ++c) {
        const std::string before = pages.List(c).CountLabel();
        pages.List(c).SelectDefaults();
        EXPECT_EQ(pages.List(c).CountLabel(), before);
    }
    TRuxOptions stored = o;
    pages.ControlsToOptions(stored);
    // InSet64 counts from 1: element 64 is bit 63 and element 32 is bit 31, the two bits set
    // above.
    EXPECT_FALSE(InSet64(64, stored.WarnReportSections));
    EXPECT_FALSE(InSet64(32, stored.ConvReportSections));
    EXPECT_EQ(stored.WarnReportSections, TRuxOptions{}.WarnReportSections);
    EXPECT_FALSE(stored.ReductionsEnabled); // a switched-off category keeps its marks
    EXPECT_EQ(stored.ReduReportSections, TRuxOptions{}.ReduReportSections);

    UncheckAllItems(pages.List(0));
    EXPECT_EQ(pages.List(0).CountLabel(), "Reported Alerts (0 of 88 selected)");
    UncheckAllItems(pages.List(2));
    // Item 10 is OPTI11, which is bit 10. The list is unchecked first because the defaults mark
    // all 11 items.
    pages.List(2).SetChecked(10, true);
    CheckAllItems(pages.List(1));
    pages.ControlsToOptions(stored);
    EXPECT_EQ(stored.SWarnReportSections | stored.WarnReportSections | stored.MemReportSections |
                  stored.CWarnReportSections,
              0);
    EXPECT_EQ(stored.OptiReportSections, 1 << 10);
    // All 31 items marked give 31 ones in bits 0 to 30. The shift is done in 64 bits because 2 to
    // the power 31 does not fit in an int.
    EXPECT_EQ(stored.ConvReportSections, (std::int64_t{1} << 31) - 1);
    pages.List(1).SelectDefaults();
    pages.ControlsToOptions(stored);
    EXPECT_EQ(stored.ConvReportSections, TRuxOptions{}.ConvReportSections);

    EXPECT_EQ(CategoryTreeLabel(3, false), "Reductions (disabled)");
    EXPECT_EQ(CategoryTreeLabel(0, true), "Alerts");
}

TEST(SectionLists, PrefixItems) {
    TRuxOptions o;
    for (int item = 0; item < SectionCount(1); ++item) {
        // The pointer leads to the string inside o, so writing through it changes the option
        // itself. Items 23 to 26 are CONV24 to CONV27; the other items give null, so a caller has
        // to know the item or test the pointer first.
        std::string* prefix = ConventionItemPrefix(o, item);
        EXPECT_EQ(prefix != nullptr, item >= 23 && item <= 26) << item;
    }
    *ConventionItemPrefix(o, 23) = " a";
    *ConventionItemPrefix(o, 26) = "v_";
    EXPECT_EQ(o.PrefixCONV24, " a");
    EXPECT_EQ(o.PrefixCONV27, "v_");
    TSectionList conventions(1);
    conventions.Fill(o);
    EXPECT_EQ(conventions.ItemText(23), "CONV24: Value parameters that do not start with selected prefix");
}

// The codes of the sections selected in o, separated by blanks.
std::string Selected(const TRuxOptions& o, std::string_view Prefix = "") {
    std::string codes;
    // Walks the catalogue, so the codes come out in its order and not in that of the check list:
    // "none, warn37 ,stwa2" gives STWA2 before WARN37.
    for (const TReportSection& s : ReportSections())
        if (IsSectionSelected(o, s) && s.Code.starts_with(Prefix)) {
            if (!codes.empty()) codes += ' ';
            codes += s.Code;
        }
    return codes;
}

// Each item works on the selection that the items before it left: "none,OPTI,-OPTI3" goes from no
// section to 11 and then to 10. A bare group name stands for its whole group, a leading minus
// takes away, and letter case, blanks around an item and empty items do not matter. The case
// "all,-default" leaves 9 WARN, 4 CONV and 4 REDU sections, just those missing in the labels 79 of
// 88, 27 of 31 and 20 of 24.
TEST(CheckSelection, ItemsAppliedInOrder) {
    const TRuxOptions defaults;
    const struct {
        std::string List;
        std::string Prefix;
        std::string Codes;
    } cases[] = {
        {"none,WARN37", "", "WARN37"},
        {"none, warn37 ,stwa2", "", "STWA2 WARN37"},
        {"none,OPTI,-OPTI3", "", "OPTI1 OPTI2 OPTI4 OPTI5 OPTI6 OPTI7 OPTI8 OPTI9 OPTI10 OPTI11"},
        {"default,-CONV,WARN37", "CONV", ""},
        {"all,-all,MEMO", "", "MEMO1 MEMO2 MEMO3 MEMO4 MEMO5 MEMO6 MEMO7"},
        {"none,REDU5,REDU23,,", "", "REDU5 REDU23"},
        {"all", "CONV2", "CONV2 CONV20 CONV21 CONV22 CONV23 CONV24 CONV25 CONV26 CONV27 CONV28 CONV29"},
        {"all,-default", "",
         "WARN4 WARN6 WARN8 WARN10 WARN12 WARN37 WARN41 WARN44 WARN50 CONV24 CONV25 CONV26 CONV27 "
         "REDU5 REDU7 REDU9 REDU11"},
    };
    for (const auto& c : cases) {
        TRuxOptions o;
        std::string error;
        ASSERT_TRUE(ApplyCheckSelection(c.List, o, error)) << c.List << ": " << error;
        EXPECT_EQ(Selected(o, c.Prefix), c.Codes) << c.List;
        EXPECT_TRUE(o.ConventionsEnabled && o.AlertsEnabled); // the switches stay
    }
    TRuxOptions o;
    std::string error;
    EXPECT_TRUE(ApplyCheckSelection("default,-CONV,WARN37", o, error));
    EXPECT_EQ(o.ConvReportSections, 0);
    EXPECT_EQ(o.WarnReportSections, defaults.WarnReportSections | (std::int64_t{1} << 36));
    EXPECT_TRUE(ApplyCheckSelection("", o, error)); // nothing to apply
    // "none" and "all" leave no bit outside the catalogue.
    o.WarnReportSections = -1;
    EXPECT_TRUE(ApplyCheckSelection("all", o, error));
    // The 63 WARN sections fill bits 0 to 62, which is the largest signed 64-bit value; the sign
    // bit that came with -1 has to be gone.
    EXPECT_EQ(o.WarnReportSections, std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(o.SWarnReportSections, 1023);
}

TEST(CheckSelection, UnknownItemsAreRefusedAndChangeNothing) {
    for (std::string_view list : {"default,WARN64", "WARNS", "-", "none,XYZ1", "CONV0", "all,WA RN1"}) {
        TRuxOptions o;
        std::string error;
        EXPECT_FALSE(ApplyCheckSelection(list, o, error)) << list;
        // "none,XYZ1" is the telling case: had "none" taken effect before XYZ1 was refused, the
        // sets would be empty here. A list must therefore be known to be valid as a whole before o
        // changes.
        EXPECT_TRUE(o == TRuxOptions{}) << list;
        EXPECT_TRUE(error.starts_with("unknown check ")) << error;
    }
    TRuxOptions o;
    std::string error;
    ApplyCheckSelection("none,WARN99", o, error);
    EXPECT_EQ(error, "unknown check WARN99");
}

} // namespace
} // namespace rux
