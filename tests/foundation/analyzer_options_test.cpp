/*
 * Pins down the option record that is exchanged as raw bytes: where its fields lie, how its fixed
 * UTF-16 buffers are read and written, and how its report-section bit sets are queried. The tests
 * that need a record start from a zeroed one and change only what they check, so a wrong offset or
 * a stray write shows up as an unexpected byte or text. Bytes are moved with memcpy in both
 * directions, once to inspect a record and once to build one as a host would.
 */
#include "foundation/analyzer_options.h"

#include <cstring>
#include <gtest/gtest.h>

namespace rux {

TEST(AnalyzerOptions, LayoutIsTheWireFormat) {
    // The same record goes through shared memory between builds of both bitnesses: a zeroed record
    // with a few fields set must show them at the documented byte offsets.
    TRuxAnalyzerOptions o{};
    SetRuxText(o.ExcludedDirs, u"A");
    o.ExcludeDelphiSource = true;
    SetRuxText(o.IFExpressions, u"B");
    o.ThreadPriority = TRuxThreadPriority::tHighest;
    o.WarnReportSections = std::int64_t(1) << 62;
    SetRuxText(o.PrefixCONV27, u"C");
    o.AlertsEnabled = true;
    o.ReductionsEnabled = true;

    unsigned char bytes[sizeof o];
    std::memcpy(bytes, &o, sizeof o);
    EXPECT_EQ(bytes[0], 'A');
    EXPECT_EQ(bytes[1], 0);
    // The text before this flag takes 4,096 units plus a terminator, 4,097 * 2 = 8,194 bytes. The
    // flag fills one byte, and the next text starts at the following even offset, 8196.
    EXPECT_EQ(bytes[8194], 1);
    EXPECT_EQ(bytes[8196], 'B');
    EXPECT_EQ(bytes[16653], 4);
    EXPECT_EQ(bytes[16704 + 7], 0x40); // little-endian: bit 62 lies in the last byte
    EXPECT_EQ(bytes[17102], 'C');
    // PrefixCONV27 holds 64 units plus a terminator, 130 bytes, so 17102 + 130 = 17232 is the
    // first byte after it.
    EXPECT_EQ(bytes[17232], 1);
    EXPECT_EQ(bytes[17233], 0);
    EXPECT_EQ(bytes[17235], 1);
}

TEST(AnalyzerOptions, TextsAreBoundedWithoutTerminator) {
    TRuxAnalyzerOptions o{};
    // A host that fills every unit, terminator included, still gives a text of at most 4,096 / 64.
    o.ExcludedDirs.fill(u'x');
    o.SubprogramDisplay.fill(u'y');
    EXPECT_EQ(RuxTextView(o.ExcludedDirs).size(), kRuxLongStringChars);
    EXPECT_EQ(RuxText(o.SubprogramDisplay), std::u16string(kRuxShortStringChars, u'y'));

    // Text after the first zero unit is not part of the value.
    SetRuxText(o.SuppressedLineMarker, u"ab");
    // The terminator of "ab" is at index 2, so this unit lies behind it and must stay invisible to
    // the reader.
    o.SuppressedLineMarker[3] = u'z';
    EXPECT_EQ(RuxText(o.SuppressedLineMarker), u"ab");
}

TEST(AnalyzerOptions, WriterCutsAndAlwaysTerminates) {
    TRuxAnalyzerOptions o{};
    // Filling the buffer first means the zero found at the last index must have been put there by
    // the writer.
    o.IFExpressions.fill(u'q');
    EXPECT_FALSE(SetRuxText(o.IFExpressions, std::u16string(5000, u'a')));
    EXPECT_EQ(o.IFExpressions[kRuxLongStringChars], 0);
    EXPECT_EQ(RuxTextView(o.IFExpressions), std::u16string(kRuxLongStringChars, u'a'));

    // Exactly 4,096 units still fit, so nothing is cut and the result is true.
    EXPECT_TRUE(SetRuxText(o.IFExpressions, std::u16string(kRuxLongStringChars, u'b')));
    EXPECT_EQ(o.IFExpressions[kRuxLongStringChars], 0);

    EXPECT_TRUE(SetRuxText(o.PrefixCONV24, u"F"));
    for (std::size_t i = 1; i < o.PrefixCONV24.size(); ++i)
        EXPECT_EQ(o.PrefixCONV24[i], 0) << i;
    EXPECT_FALSE(SetRuxText(o.PrefixCONV24, std::u16string(65, u'a')));
    EXPECT_EQ(RuxText(o.PrefixCONV24).size(), kRuxShortStringChars);
}

TEST(AnalyzerOptions, BooleanAndPriorityBytesFromAHost) {
    TRuxAnalyzerOptions o{};
    unsigned char bytes[sizeof o] = {};
    bytes[17234] = 7; // any non-zero byte reads as true
    bytes[16653] = 200;
    std::memcpy(&o, bytes, sizeof o);
    EXPECT_TRUE(o.OptimizationsEnabled);
    EXPECT_FALSE(o.ConventionsEnabled);
    // 200 is no known priority and falls back to tNormal, while both ends of the range pass
    // unchanged.
    EXPECT_EQ(ThreadPriorityOrNormal(o.ThreadPriority), TRuxThreadPriority::tNormal);
    EXPECT_EQ(ThreadPriorityOrNormal(TRuxThreadPriority::tLowest), TRuxThreadPriority::tLowest);
    EXPECT_EQ(ThreadPriorityOrNormal(TRuxThreadPriority::tHighest), TRuxThreadPriority::tHighest);
}

TEST(AnalyzerOptions, InSet64) {
    struct Case {
        std::uint8_t n;
        std::int64_t bits;
        bool expected;
    };
    // Members count from 1, so n tests bit n - 1: 64 tests the sign bit, and 0 wraps round to bit
    // 63 as well.
    const Case cases[] = {
        {1, 1, true},          {2, 1, false},          {63, std::int64_t(1) << 62, true},
        {64, INT64_MIN, true}, {64, INT64_MAX, false}, {65, 1, true}, // bit index modulo 64
        {0, INT64_MIN, true},  {0, 1, false},          {32, std::int64_t(1) << 31, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InSet64(c.n, c.bits), c.expected) << int(c.n) << " " << c.bits;
}

TEST(AnalyzerOptions, ReportSectionEnabledPicksTheSet) {
    struct Case {
        std::int64_t TRuxAnalyzerOptions::*set;
        std::uint8_t category, kind;
    };
    const Case cases[] = {
        {&TRuxAnalyzerOptions::SWarnReportSections, 0, 1}, {&TRuxAnalyzerOptions::WarnReportSections, 0, 2},
        {&TRuxAnalyzerOptions::MemReportSections, 0, 3},   {&TRuxAnalyzerOptions::CWarnReportSections, 0, 4},
        {&TRuxAnalyzerOptions::ConvReportSections, 1, 0},  {&TRuxAnalyzerOptions::OptiReportSections, 2, 0},
        {&TRuxAnalyzerOptions::ReduReportSections, 3, 0},
    };
    for (const Case& c : cases) {
        TRuxAnalyzerOptions o{};
        o.*c.set = std::int64_t(1) << 30;
        for (std::uint8_t cat = 0; cat < 6; ++cat)
            for (std::uint8_t kind = 0; kind < 6; ++kind) {
                // Category 0 is split over four sets by kind. Categories 1 to 3 have one set each
                // and ignore the kind.
                const bool picked = cat == c.category && (cat != 0 || kind == c.kind);
                EXPECT_EQ(ReportSectionEnabled(o, cat, 31, kind), picked) << int(cat) << int(kind);
                // Section 30 is bit 29, which is clear in every set, so an off-by-one in the bit
                // index fails here.
                EXPECT_FALSE(ReportSectionEnabled(o, cat, 30, kind));
            }
    }
    TRuxAnalyzerOptions all{};
    all.ConvReportSections = all.CWarnReportSections = all.MemReportSections = all.OptiReportSections =
        all.ReduReportSections = all.SWarnReportSections = all.WarnReportSections = -1;
    EXPECT_TRUE(ReportSectionEnabled(all, 0, 63, 2));
    // Every bit is set in this record, so false can only mean that the category and kind select no
    // set.
    EXPECT_FALSE(ReportSectionEnabled(all, 0, 1, 0));
    EXPECT_FALSE(ReportSectionEnabled(all, 0, 1, 5));
    EXPECT_FALSE(ReportSectionEnabled(all, 4, 1, 0));
    EXPECT_FALSE(ReportSectionEnabled(all, 255, 1, 1));
}

TEST(AnalyzerOptions, Utf8Texts) {
    TRuxAnalyzerOptions o{};
    EXPECT_TRUE(SetRuxTextUtf8(o.SubprogramDisplay, "m\xc3\xa9thode \xf0\x9f\x98\x80"));
    EXPECT_EQ(RuxText(o.SubprogramDisplay), u"m\u00e9thode \U0001F600");
    EXPECT_EQ(RuxTextUtf8(o.SubprogramDisplay), "m\xc3\xa9thode \xf0\x9f\x98\x80");

    // A cut never splits a surrogate pair: 63 units and an emoji keep 63 units only.
    std::u16string text(63, u'a');
    text += u"\U0001F600";
    // The text has 63 + 2 = 65 units. A plain cut at 64 would leave the first half of the emoji
    // behind.
    EXPECT_FALSE(SetRuxText(o.PrefixCONV25, text));
    EXPECT_EQ(RuxText(o.PrefixCONV25), std::u16string(63, u'a'));
    // A lone surrogate from a host comes through as U+FFFD.
    o.PrefixCONV26 = {};
    o.PrefixCONV26[0] = 0xD800;
    o.PrefixCONV26[1] = u'x';
    EXPECT_EQ(RuxTextUtf8(o.PrefixCONV26), "\xef\xbf\xbdx");
}

} // namespace rux
