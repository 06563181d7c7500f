// The options record: its factory settings, the transfer into the engine's record, the runnable-items
// test, the font-style flags and the migration of older files' section sets.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "plugin/analyzer_option_defaults.h"
#include "plugin/fill_analyzer_options.h"
#include "plugin/report_sections.h"
#include "plugin/rux_options.h"
#include "plugin/section_migration.h"
#include "run/run_fakes.h"

namespace rux {
namespace {

TEST(OptionsRecord, FactorySettings) {
    // No RootDir is set yet, so the first calls show the defaults without an installation:
    // ExcludedDirs is "<+>" with nothing in front.
    testing::TScopedRegistry registry;
    const TIdeBuild& d12 = DefaultIdeBuild();
    TRuxOptions o;
    SetDefaults(o, d12, true);
    EXPECT_EQ(o.RunningMode, TRuxRunningMode::rmExternal64Always);
    EXPECT_EQ(o.ExcludedDirs, "<+>");
    SetDefaults(o, d12, false);
    EXPECT_EQ(o.RunningMode, TRuxRunningMode::rmExternal32Always);
    // The running mode depends on the build as well as on the system: 2010 gets the 32-bit mode
    // even though the system is given as 64-bit.
    SetDefaults(o, *IdeBuildByName("2010"), true);
    EXPECT_EQ(o.RunningMode, TRuxRunningMode::rmExternal32Always);
    // The same record is filled again after the registry changed, so SetDefaults must read RootDir
    // on each call and overwrite what the record held.
    registry.Set("Software\\Embarcadero\\BDS\\23.0", "RootDir", "C:\\Studio\\23.0");
    SetDefaults(o, d12, true);
    EXPECT_EQ(o.ExcludedDirs, "C:\\Studio\\23.0<+>");

    EXPECT_TRUE(o.InformNewVersions && o.RemoveParserMessages && o.ShowToolbar && o.ExcludeDelphiSource);
    EXPECT_TRUE(o.ShowImplLineNumber && o.ShowDgxReportPrefix && o.ShowRuxPrefix);
    EXPECT_EQ(o.ThreadPriority, TRuxThreadPriority::tLowest);
    EXPECT_EQ(o.SubprogramDisplay, "subprogram");
    EXPECT_EQ(o.SuppressedLineMarker, "DGXOFF");
    EXPECT_FALSE(o.SuppressedLines);
    EXPECT_TRUE(o.AlertsEnabled && o.ConventionsEnabled && o.OptimizationsEnabled && o.ReductionsEnabled);
    // Group is a reference into o, so the rows show the record as last filled. A TColor has red in
    // its lowest byte: 0xFF0000 is blue, 0x8000 green and 0xFF red.
    const struct {
        const TRuxDisplayGroup& Group;
        bool Bold;
        TColor Fore;
    } groups[] = {{o.Normal, true, 0},
                  {o.Conv, false, 0xFF0000},
                  {o.Opti, false, 0},
                  {o.Redu, false, 0x8000},
                  {o.Alert, false, 0xFF}};
    for (const auto& g : groups) {
        EXPECT_EQ(g.Group.BackColor, 0xFFFFFF);
        EXPECT_EQ(g.Group.Bold, g.Bold);
        EXPECT_EQ(g.Group.FontName, "Tahoma");
        EXPECT_EQ(g.Group.ForeColor, g.Fore);
        EXPECT_EQ(g.Group.Size, 8);
        EXPECT_FALSE(g.Group.Italic || g.Group.StrikeOut || g.Group.Underline);
    }
}

// The engine's record of the factory settings, byte for byte as the engine's own defaults fill it.
TEST(OptionsRecord, FillOfTheDefaultsIsTheEnginesDefaultRecord) {
    testing::TScopedRegistry registry;
    registry.Set("Software\\Embarcadero\\BDS\\23.0", "RootDir", "C:\\Studio\\23.0");
    TRuxAnalyzerOptions expected;
    // The records are compared as raw bytes later, so padding and the unused tails of the text
    // fields must be zero too; setting the fields alone would leave them undefined.
    std::memset(&expected, 0, sizeof(expected));
    SetRuxTextUtf8(expected.ExcludedDirs, "C:\\Studio\\23.0<+>");
    expected.ExcludeDelphiSource = true;
    expected.ShowImplLineNumber = true;
    SetRuxTextUtf8(expected.SubprogramDisplay, "subprogram");
    SetRuxTextUtf8(expected.SuppressedLineMarker, "DGXOFF");
    expected.SuppressedLines = false;
    expected.ThreadPriority = TRuxThreadPriority::tLowest;
    expected.ConvReportSections = 2021654527;
    expected.CWarnReportSections = 255;
    expected.MemReportSections = 127;
    expected.OptiReportSections = 2047;
    expected.ReduReportSections = 16775855;
    // Ten bits are set, one for each of STWA1 to STWA10. This is why the migration finds nothing
    // to add to the default strong warnings.
    expected.SWarnReportSections = 1023;
    // The number is below 2^63, so the cast keeps its value and bit 63 is off. Bit 62 is on, which
    // means WARN63 is selected by default.
    expected.WarnReportSections = static_cast<std::int64_t>(9222799122577225047ull);
    expected.AlertsEnabled = expected.ConventionsEnabled = true;
    expected.OptimizationsEnabled = expected.ReductionsEnabled = true;

    // Garbage in the target beforehand does not survive.
    TRuxAnalyzerOptions filled;
    std::memset(&filled, 0xA5, sizeof(filled));
    // The registry entry set above must still be in force here and for DefaultAnalyzerOptions
    // below, since both take RootDir into ExcludedDirs.
    FillAnalyzerOptions(DefaultOptions(DefaultIdeBuild()), filled);
    // The comparison also covers padding and the bytes behind the end of each text, so the fill
    // has to clear the whole target before it sets any field.
    EXPECT_EQ(std::memcmp(&filled, &expected, sizeof(expected)), 0);
    const TRuxAnalyzerOptions defaults = DefaultAnalyzerOptions();
    EXPECT_EQ(std::memcmp(&defaults, &expected, sizeof(expected)), 0);
}

TEST(OptionsRecord, FillCopiesEveryEngineFieldAndNothingElse) {
    TRuxOptions o;
    o.ExcludedDirs = "C:\\Lib<+>;D:\\Src";
    o.ExcludeDelphiSource = false;
    o.IFExpressions = "Defined(X);Y > 2";
    o.ShowImplLineNumber = false;
    o.SubprogramDisplay = "routine";
    o.SuppressedLineMarker = "NOCHECK";
    o.SuppressedLines = true;
    o.ThreadPriority = TRuxThreadPriority::tHigher;
    // Each set has a number of its own, so two fields copied crosswise are noticed. The -7 checks
    // that the sign survives.
    o.ConvReportSections = 1;
    o.CWarnReportSections = 2;
    o.MemReportSections = 3;
    o.OptiReportSections = 4;
    o.ReduReportSections = 5;
    o.SWarnReportSections = 6;
    o.WarnReportSections = -7;
    o.PrefixCONV24 = " a";
    o.PrefixCONV25 = "c ";
    o.PrefixCONV26 = "o";
    // The last character takes two bytes in UTF-8, so this prefix shows that the text is converted
    // both ways and not copied byte by byte.
    o.PrefixCONV27 = "v\xC3\xA9";
    o.AlertsEnabled = false;
    o.ConventionsEnabled = true;
    o.OptimizationsEnabled = false;
    o.ReductionsEnabled = true;
    TRuxAnalyzerOptions t;
    FillAnalyzerOptions(o, t);
    EXPECT_EQ(RuxTextUtf8(t.ExcludedDirs), o.ExcludedDirs);
    EXPECT_FALSE(t.ExcludeDelphiSource);
    EXPECT_EQ(RuxTextUtf8(t.IFExpressions), o.IFExpressions);
    EXPECT_FALSE(t.ShowImplLineNumber);
    EXPECT_EQ(RuxTextUtf8(t.SubprogramDisplay), "routine");
    EXPECT_EQ(RuxTextUtf8(t.SuppressedLineMarker), "NOCHECK");
    EXPECT_TRUE(t.SuppressedLines);
    EXPECT_EQ(t.ThreadPriority, TRuxThreadPriority::tHigher);
    EXPECT_EQ(t.ConvReportSections, 1);
    EXPECT_EQ(t.CWarnReportSections, 2);
    EXPECT_EQ(t.MemReportSections, 3);
    EXPECT_EQ(t.OptiReportSections, 4);
    EXPECT_EQ(t.ReduReportSections, 5);
    EXPECT_EQ(t.SWarnReportSections, 6);
    EXPECT_EQ(t.WarnReportSections, -7);
    EXPECT_EQ(RuxTextUtf8(t.PrefixCONV24), " a"); // blanks are kept
    EXPECT_EQ(RuxTextUtf8(t.PrefixCONV25), "c ");
    EXPECT_EQ(RuxTextUtf8(t.PrefixCONV26), "o");
    EXPECT_EQ(RuxTextUtf8(t.PrefixCONV27), "v\xC3\xA9");
    EXPECT_FALSE(t.AlertsEnabled);
    EXPECT_TRUE(t.ConventionsEnabled);
    EXPECT_FALSE(t.OptimizationsEnabled);
    EXPECT_TRUE(t.ReductionsEnabled);

    // The plug-in's own options leave the record as it was.
    TRuxOptions other = o;
    other.RunningMode = TRuxRunningMode::rmDLL;
    other.Alert.ForeColor = 0x123456;
    other.ShortCutStop = "Ctrl+F2";
    other.ShowRuxPrefix = !o.ShowRuxPrefix;
    other.ShowDgxReportPrefix = !o.ShowDgxReportPrefix;
    other.LastInformedVersion = "10.0";
    TRuxAnalyzerOptions t2;
    FillAnalyzerOptions(other, t2);
    EXPECT_EQ(std::memcmp(&t, &t2, sizeof(t)), 0);
}

// Lists longer than the engine's 4,096 characters keep their whole entries only; short texts are cut.
TEST(OptionsRecord, LongTextsAreCutAtAnEntryOrTheirCapacity) {
    TRuxOptions o;
    std::string dirs;
    // Each entry, such as C:\folder1000, has 13 characters. 500 entries and 499 separators make
    // 6500 + 499 = 6999, the length named in the warning.
    for (int i = 0; i < 500; ++i)
        dirs.append(i ? ";" : "").append("C:\\folder").append(std::to_string(1000 + i));
    ASSERT_GT(dirs.size(), 4096u);
    o.ExcludedDirs = dirs;
    o.IFExpressions = std::string(5000, 'x');
    o.SubprogramDisplay = std::string(70, 's');
    std::vector<std::string> warnings;
    TRuxAnalyzerOptions t;
    FillAnalyzerOptions(o, t, &warnings);
    const std::string sent = RuxTextUtf8(t.ExcludedDirs);
    // 292 entries take 292 * 13 + 291 = 4087 characters; one more with its separator would make
    // 4101, over the limit of 4096. Counting from 1000, the last one kept is 1291, and 500 - 292 =
    // 208 are left out.
    EXPECT_EQ(sent.size(), 4087u); // 292 whole entries of 13 characters and their separators
    EXPECT_TRUE(dirs.starts_with(sent + ";"));
    EXPECT_TRUE(sent.ends_with(";C:\\folder1291"));
    EXPECT_EQ(RuxTextUtf8(t.IFExpressions), ""); // one entry that does not fit: nothing of it
    EXPECT_EQ(RuxTextUtf8(t.SubprogramDisplay), std::string(64, 's'));
    // Three texts are too long but only the two lists are reported; cutting SubprogramDisplay to
    // 64 characters gives no warning.
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_EQ(warnings[0], "ExcludedDirs holds 6999 characters, more than the engine's 4096: 208 of its 500 "
                           "entries are left out");
    // A limit of 5 ends right before a separator, so "cd" is whole and stays. With 6 the separator
    // would fit, but it is not kept at the end; with 4 the cut falls inside "cd" and the entry
    // goes entirely; 8 is the full length.
    EXPECT_EQ(WholeEntriesPrefix(u"ab;cd;ef", 5), u"ab;cd");
    EXPECT_EQ(WholeEntriesPrefix(u"ab;cd;ef", 6), u"ab;cd");
    EXPECT_EQ(WholeEntriesPrefix(u"ab;cd;ef", 4), u"ab");
    EXPECT_EQ(WholeEntriesPrefix(u"ab;cd;ef", 8), u"ab;cd;ef");
    // A list that fits exactly is sent whole, without a warning.
    o.ExcludedDirs = std::string(4096, 'd');
    // The list without a separator must be emptied, or it would give its own warning again.
    // SubprogramDisplay still has its 70 characters, so the empty warnings below also confirm that
    // its cut is silent.
    o.IFExpressions.clear();
    warnings.clear();
    FillAnalyzerOptions(o, t, &warnings);
    EXPECT_EQ(RuxTextUtf8(t.ExcludedDirs).size(), 4096u);
    EXPECT_TRUE(warnings.empty());
}

TEST(OptionsRecord, AnyRunnableItems) {
    TRuxOptions o;
    EXPECT_TRUE(AnyRunnableItems(o));
    // Several sections share one set, so a set may be zeroed many times. Going through the
    // sections reaches each set that has a section in it.
    for (const TReportSection& s : ReportSections())
        SectionSetOf(o, s) = 0;
    EXPECT_FALSE(AnyRunnableItems(o));
    // With only bit 63 on the value is negative, so a test for "greater than 0" would miss it; the
    // set must be compared with 0.
    o.MemReportSections = std::numeric_limits<std::int64_t>::min(); // only bit 63
    EXPECT_TRUE(AnyRunnableItems(o));
    // The memory set belongs to the alerts, so switching them off leaves nothing to run although
    // the set is not empty.
    o.AlertsEnabled = false;
    EXPECT_FALSE(AnyRunnableItems(o));
    o.ReduReportSections = 1;
    EXPECT_TRUE(AnyRunnableItems(o));
    // From here all four groups are off while each still has a selected section. A selection
    // counts only together with the switch of its own group.
    o.ReductionsEnabled = false;
    o.ConvReportSections = 1;
    o.OptiReportSections = 1;
    o.ConventionsEnabled = o.OptimizationsEnabled = false;
    EXPECT_FALSE(AnyRunnableItems(o));
}

TEST(OptionsRecord, FontStyleFlagsRoundTrip) {
    for (int bits = 0; bits < 16; ++bits) {
        // The number runs through all 16 combinations; 5, for example, is bold and strike-out
        // without italic and underline.
        const bool b = bits & 1, i = bits & 2, s = bits & 4, u = bits & 8;
        const TFontStyles style = FlagsToFontStyle(b, i, s, u);
        // Strike-out and underline are checked by name because the flags are plain Booleans in a
        // row: if both functions swapped them, the round trip alone would still succeed.
        EXPECT_EQ(style.Contains(TFontStyle::fsStrikeOut), s);
        EXPECT_EQ(style.Contains(TFontStyle::fsUnderline), u);
        bool b2, i2, s2, u2;
        FontStyleToFlags(style, b2, i2, s2, u2);
        EXPECT_EQ(b2, b);
        EXPECT_EQ(i2, i);
        EXPECT_EQ(s2, s);
        EXPECT_EQ(u2, u);
    }
}

// The codes switched on after migrating a record whose sets are all empty.
std::string SwitchedOn(std::string_view Version, bool* Applied = nullptr) {
    TRuxOptions o;
    // With all sets empty, each code found below was switched on by the migration and by nothing
    // else.
    for (const TReportSection& s : ReportSections())
        SectionSetOf(o, s) = 0;
    const bool applied = MigrateSectionSets(Version, o);
    if (Applied) *Applied = applied;
    std::string codes;
    // The codes come out in the order of ReportSections(), so the expected strings must list them
    // in that order as well.
    for (const TReportSection& s : ReportSections())
        if (IsSectionSelected(o, s)) {
            if (!codes.empty()) codes += ' ';
            codes += s.Code;
        }
    return codes;
}

TEST(OptionsRecord, MigrationOfEachVersion) {
    const std::string conv = "CONV23 CONV28 CONV29 CONV30 CONV31";
    // The rows behave as a match on the first four characters: "9.10" and "9.10.4" give the same
    // result, "9.9." is enough for 9.9, and "9.0.X" counts as 9.0. "9.1" and "9.9" are too short
    // to match, and "9.12" or "8.0." match no entry, so nothing changes. The empty version stands
    // for the oldest files and gets the longest list.
    const struct {
        std::string_view Version;
        std::string Codes;
    } rows[] = {
        {"",
         "STWA4 STWA5 STWA6 STWA7 STWA8 STWA9 STWA10 WARN53 WARN54 WARN55 WARN56 WARN57 WARN58 WARN59 WARN60 "
         "WARN61 WARN62 WARN63 CONV22 " +
             conv + " OPTI9 REDU18 REDU19 REDU20 REDU21 REDU22 REDU23 REDU24"},
        {"9.0.3", "STWA7 STWA8 STWA9 STWA10 WARN60 WARN61 WARN62 WARN63 CONV22 " + conv + " OPTI9 REDU24"},
        {"9.1.0", "STWA7 STWA8 WARN61 WARN62 WARN63 " + conv + " OPTI9 REDU24"},
        {"9.9.2", "WARN63 " + conv},
        {"9.10.4", conv},
        {"9.10", conv},
        {"9.12.10", ""},
        {"9.1", ""}, // three characters that match no version
        {"9.", ""},  // too short
        {"9.9", ""},
        {"9.0", ""},
        {"9.9.", "WARN63 " + conv},
        {"9.11.1", ""},
        {"8.0.0", ""},
        {"9.0.X", "STWA7 STWA8 STWA9 STWA10 WARN60 WARN61 WARN62 WARN63 CONV22 " + conv + " OPTI9 REDU24"},
    };
    for (const auto& row : rows) {
        bool applied = false;
        EXPECT_EQ(SwitchedOn(row.Version, &applied), row.Codes) << row.Version;
        // Starting from empty sets, the result must be true exactly when some section was switched
        // on.
        EXPECT_EQ(applied, !row.Codes.empty()) << row.Version;
    }
    // Sections are only switched on: what was on stays on, memory and form controls are never touched.
    TRuxOptions o;
    // 0 and 5 stand for a user's own choice in the two groups that no list of the migration names.
    // The empty version is used because its list is the longest.
    o.MemReportSections = 0;
    o.CWarnReportSections = 5;
    o.WarnReportSections = 1;
    MigrateSectionSets("", o);
    EXPECT_EQ(o.MemReportSections, 0);
    EXPECT_EQ(o.CWarnReportSections, 5);
    // InSet64 counts sections from 1, so section 1 is bit 0, the bit set before the call.
    // Assigning the new sections instead of adding them would lose it.
    EXPECT_TRUE(InSet64(1, o.WarnReportSections));
}

} // namespace
} // namespace rux
