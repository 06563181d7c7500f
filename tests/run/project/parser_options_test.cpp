/*
 * Checks how a record of parser options returns to its factory values. PrepareParserOptions gives
 * the record a switch list, ResetParserOptions sets the fields and refills that list, and
 * ResetGlobalSwitches refills a list on its own. Because the list is shared through a pointer, a
 * reset has to change its contents in place; a new list would leave other holders with the old
 * switches.
 */
#include "engine/run/project/parser_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rux {
namespace {

TEST(ParserOptions, FactoryValues) {
    // Built outside the record: GCC 12 misjudges a literal assigned here as an overlapping copy.
    const std::string mainSource = std::string("C:\\P\\") + "Main.dpr";
    TParserOptions o;
    o.MainSourcePath = mainSource;
    // These fields are moved away from their factory values first, so that the checks below show
    // the reset writing them.
    o.SearchDirs.push_back('x');
    o.Compiler = TCompilerVersion::D7;
    o.BreakOnMissingInc = false;
    PrepareParserOptions(o);
    // A second handle on the list, compared after the reset to prove that the object was not
    // exchanged.
    const IAutoStringList switches = o.GlobSwitches;
    switches->Add("R+");
    ResetParserOptions(o, false);

    EXPECT_EQ(o.MainSourcePath, "C:\\P\\Main.dpr"); // kept unless asked
    EXPECT_EQ(o.Compiler, TCompilerVersion::D12Win64);
    EXPECT_EQ(o.FilesParsedMode, TSourceDfmMode::fpFormAndCode);
    EXPECT_TRUE(o.ProjSettingsMode);
    EXPECT_EQ(o.SearchDirs, "");
    EXPECT_EQ(o.ExcludedFiles, "System.pas");
    EXPECT_TRUE(o.AppendDelphiBrowsingPath);
    EXPECT_TRUE(o.AppendDelphiLibPath);
    EXPECT_EQ(o.GlobUnitAliases, "WinTypes=Windows;WinProcs=Windows;DbiTypes=BDE;DbiProcs=BDE;DbiErrs=BDE");
    EXPECT_EQ(o.ExcludedReportDirs, "$(BDS)<+>");
    EXPECT_FALSE(o.AllowMultiByte);
    EXPECT_TRUE(o.BreakOnMissingInc);
    EXPECT_EQ(o.FilesParsed, TFilesParsed::fpAllFiles);
    EXPECT_FALSE(o.CompleteParsing);
    // The same list object, refilled: whoever shares it sees the factory switches.
    EXPECT_EQ(o.GlobSwitches, switches);

    // With true, the main source path is cleared as well.
    ResetParserOptions(o, true);
    EXPECT_EQ(o.MainSourcePath, "");
}

TEST(ParserOptions, FactorySwitchList) {
    TParserOptions o;
    PrepareParserOptions(o);
    ResetParserOptions(o, true);
    const TStringList& s = *o.GlobSwitches;
    ASSERT_EQ(s.Count(), 29);
    EXPECT_TRUE(s.Sorted());
    // Strictly smaller neighbours, by the list's own comparison, prove both the order and that no
    // entry occurs twice.
    for (std::int32_t i = 1; i < s.Count(); ++i)
        EXPECT_LT(s.CompareStrings(s[i - 1], s[i]), 0) << s[i];
    std::int32_t index = -1;
    EXPECT_TRUE(s.Find("H+", index));
    // Entries are matched as whole texts: hints are stored as "HINTS ON", so the short form with a
    // sign is not found.
    EXPECT_FALSE(s.Find("HINTS+", index));
    for (std::string_view entry : {"HINTS ON", "WARNINGS ON", "YD", "SCOPEDENUMS OFF", "A+", "Z-"})
        EXPECT_GE(s.IndexOf(entry), 0) << entry;
}

// Whatever its settings, a list holds afterwards what adding the factory entries one by one to it when
// empty gives, and keeps its settings (the usual settings take a copy made once).
TEST(ParserOptions, ResetSwitchesKeepTheListsSettings) {
    struct TCase {
        bool Sorted;
        TDuplicates Duplicates;
        bool CaseSensitive;
        bool WriteBOM;
    };
    // The first row is the base, and each further row changes one field of it: unsorted,
    // case-sensitive, duplicates accepted, no byte-order mark. A prepared copy that fits the first
    // row must not leak its settings into the others.
    for (const TCase& c :
         {TCase{true, TDuplicates::dupIgnore, false, true}, TCase{false, TDuplicates::dupIgnore, false, true},
          TCase{true, TDuplicates::dupIgnore, true, true}, TCase{true, TDuplicates::dupAccept, false, true},
          TCase{true, TDuplicates::dupIgnore, false, false}}) {
        // The settings are made before entries are added, since sorting and duplicates decide
        // where an entry goes and whether it is kept.
        auto make = [&c] {
            TStringList list;
            list.SetDuplicates(c.Duplicates);
            list.SetCaseSensitive(c.CaseSensitive);
            list.SetSorted(c.Sorted);
            list.SetWriteBOM(c.WriteBOM);
            return list;
        };
        TStringList expected = make();
        for (std::string_view entry : kFactorySwitches)
            expected.Add(entry);
        TStringList list = make();
        // An entry that is not in the factory list and must disappear with the reset.
        list.Add("zz");
        list.Add("R+");
        // The second round starts from a list that is already full. If it were not emptied, the
        // unsorted list and the one that accepts duplicates would grow to twice the size.
        for (int round = 0; round < 2; ++round) {
            ResetGlobalSwitches(list);
            EXPECT_EQ(std::vector<std::string>(list.begin(), list.end()),
                      std::vector<std::string>(expected.begin(), expected.end()))
                << c.Sorted << c.CaseSensitive << c.WriteBOM << round;
            EXPECT_EQ(list.Sorted(), c.Sorted);
            EXPECT_EQ(list.Duplicates(), c.Duplicates);
            EXPECT_EQ(list.CaseSensitive(), c.CaseSensitive);
            EXPECT_EQ(list.WriteBOM(), c.WriteBOM);
        }
    }
}

TEST(ParserOptions, UnpreparedRecordGetsItsList) {
    TParserOptions o;
    ResetParserOptions(o, true);
    // ASSERT rather than EXPECT, because the next line follows the pointer.
    ASSERT_NE(o.GlobSwitches, nullptr);
    EXPECT_EQ(o.GlobSwitches->Count(), 29);
}

} // namespace
} // namespace rux
