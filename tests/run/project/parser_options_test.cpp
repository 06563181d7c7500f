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
    o.SearchDirs.push_back('x');
    o.Compiler = TCompilerVersion::D7;
    o.BreakOnMissingInc = false;
    PrepareParserOptions(o);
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
    for (std::int32_t i = 1; i < s.Count(); ++i)
        EXPECT_LT(s.CompareStrings(s[i - 1], s[i]), 0) << s[i];
    std::int32_t index = -1;
    EXPECT_TRUE(s.Find("H+", index));
    EXPECT_FALSE(s.Find("HINTS+", index));
    for (std::string_view entry : {"HINTS ON", "WARNINGS ON", "YD", "SCOPEDENUMS OFF", "A+", "Z-"})
        EXPECT_GE(s.IndexOf(entry), 0) << entry;
}

TEST(ParserOptions, FactorySwitchesFillListsOfEveryRuleAsAddingThemOneByOne) {
    struct TRule {
        bool Sorted;
        bool CaseSensitive;
        TDuplicates Duplicates;
    };
    const TRule rules[] = {
        {true, false, TDuplicates::dupIgnore}, {true, true, TDuplicates::dupIgnore},
        {true, false, TDuplicates::dupAccept}, {false, false, TDuplicates::dupIgnore},
    };
    for (const TRule& r : rules) {
        auto fresh = [&] {
            TStringList list;
            list.SetCaseSensitive(r.CaseSensitive);
            list.SetDuplicates(r.Duplicates);
            list.SetSorted(r.Sorted);
            list.Add("leftover");
            return list;
        };
        TStringList expected = fresh();
        expected.Clear();
        for (std::string_view entry : kFactorySwitches)
            expected.Add(entry);
        TStringList refilled = fresh();
        ResetGlobalSwitches(refilled);
        EXPECT_EQ(std::vector<std::string>(refilled.begin(), refilled.end()),
                  std::vector<std::string>(expected.begin(), expected.end()))
            << r.Sorted << r.CaseSensitive << static_cast<int>(r.Duplicates);
    }
}

TEST(ParserOptions, UnpreparedRecordGetsItsList) {
    TParserOptions o;
    ResetParserOptions(o, true);
    ASSERT_NE(o.GlobSwitches, nullptr);
    EXPECT_EQ(o.GlobSwitches->Count(), 29);
}

} // namespace
} // namespace rux
