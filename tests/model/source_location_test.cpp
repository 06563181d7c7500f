/*
 * Checks a source location that packs the module into the upper and the line into the lower 32
 * bits of one signed number. The undefined location is -1, with all bits set, and this explains
 * most edge cases: it reads as module -1 and line -1 and sorts before the defined locations used
 * here. The setters, BuildLoc and the line arithmetic differ in how they treat a -1 in one half,
 * so they cannot be swapped freely.
 */
#include "engine/model/source_location.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace rux {

TEST(SourceLocation, UndefinedReadsMinusOne) {
    EXPECT_EQ(UndefinedLoc.GetLine(), -1);
    EXPECT_EQ(UndefinedLoc.GetModule(), -1);
    EXPECT_TRUE(UndefinedLoc.IsUndefined());
    EXPECT_EQ(UndefinedLoc.ModuleLine, -1);
}

TEST(SourceLocation, SettersTable) {
    struct Case {
        const char* what;
        TModuleIndex module;
        TExpandedLine line;
        TModuleIndex wantModule;
        TExpandedLine wantLine;
        bool wantDefined;
    };
    // SetModuleLine is SetModule then SetLine.
    const Case cases[] = {
        {"plain", 2, 10, 2, 10, true},
        {"line 0", 0, 0, 0, 0, true},
        {"line -1 undefines", 3, -1, -1, -1, false},
        {"module -1 then a line keeps the line", -1, 3, -1, 3, true},
        {"module beyond 16 bits", 40000, 7, 40000, 7, true},
        {"predefined", kPredefinedModule, 0, 1, 0, true},
    };
    for (const Case& c : cases) {
        TLoc loc;
        // The order of the two steps shows in the results. For (3, -1) the line comes last and
        // wipes the module too. For (-1, 3) the module undefines the value first, then the line
        // fills only the lower half, so the location counts as defined.
        loc.SetModuleLine(c.module, c.line);
        EXPECT_EQ(loc.IsDefined(), c.wantDefined) << c.what;
        // This row reads the two halves directly: the lower one holds 3 and the upper one keeps
        // all its bits set.
        if (c.wantDefined && c.module == -1) {
            EXPECT_EQ(static_cast<std::uint32_t>(loc.ModuleLine), static_cast<std::uint32_t>(c.line))
                << c.what;
            EXPECT_EQ(loc.ModuleLine >> 32, -1) << c.what;
        } else {
            EXPECT_EQ(loc.GetModule(), c.wantModule) << c.what;
            EXPECT_EQ(loc.GetLine(), c.wantLine) << c.what;
        }
    }
}

TEST(SourceLocation, MinusOneInEitherSetterUndefines) {
    TLoc a = BuildLoc(4, 20);
    a.SetLine(-1);
    EXPECT_EQ(a, UndefinedLoc);
    TLoc b = BuildLoc(4, 20);
    b.SetModule(-1);
    EXPECT_EQ(b, UndefinedLoc);
    TLoc c = BuildLoc(4, 20);
    c.SetLine(21);
    EXPECT_EQ(c, BuildLoc(4, 21));
    c.SetModule(5);
    EXPECT_EQ(c, BuildLoc(5, 21));
}

TEST(SourceLocation, BuildLocUndefinesHalfPairs) {
    EXPECT_EQ(BuildLoc(3, -1), UndefinedLoc);
    EXPECT_EQ(BuildLoc(-1, 3), UndefinedLoc);
    EXPECT_EQ(BuildLoc(-1, -1), UndefinedLoc);
    EXPECT_EQ(BuildLoc(3, 4).GetModule(), 3);
}

TEST(SourceLocation, OrderIsModuleThenLine) {
    // The module outweighs any line, so (1, 999999) comes before (2, 9). Module 40000 must sort
    // last and not turn negative.
    const std::vector<TLoc> sorted = {UndefinedLoc,   BuildLoc(0, 0),  BuildLoc(1, 0),  BuildLoc(1, 999999),
                                      BuildLoc(2, 9), BuildLoc(2, 10), BuildLoc(2, 11), BuildLoc(40000, 0)};
    for (std::size_t i = 0; i + 1 < sorted.size(); ++i) {
        EXPECT_LT(sorted[i], sorted[i + 1]) << i;
        EXPECT_FALSE(sorted[i + 1] < sorted[i]) << i;
    }
    std::vector<TLoc> shuffled(sorted.rbegin(), sorted.rend());
    std::sort(shuffled.begin(), shuffled.end());
    EXPECT_EQ(shuffled, sorted);
}

TEST(SourceLocation, LineArithmetic) {
    EXPECT_EQ(LocPlusLine(BuildLoc(2, 5)), BuildLoc(2, 6));
    EXPECT_EQ(LocAtLineAfter(BuildLoc(2, 5)), BuildLoc(2, 6));
    EXPECT_EQ(LocMinusLine(BuildLoc(2, 5)), BuildLoc(2, 4));
    EXPECT_EQ(LocMinusLine(BuildLoc(2, 0)), UndefinedLoc);
    TLoc minus2;
    minus2.SetModuleLine(2, -2);
    EXPECT_EQ(LocPlusLine(minus2), UndefinedLoc);
    // Through the setters the undefined location moves to a module-less line.
    const TLoc plus = LocPlusLine(UndefinedLoc);
    EXPECT_TRUE(plus.IsDefined());
    EXPECT_EQ(plus.ModuleLine >> 32, -1);
    EXPECT_EQ(static_cast<std::int32_t>(plus.ModuleLine), 0);
    // The undefined line reads -1, and one less is -2, which is stored as an ordinary line.
    EXPECT_EQ(static_cast<std::int32_t>(LocMinusLine(UndefinedLoc).ModuleLine), -2);
    EXPECT_EQ(LineAfter(7), 8);
}

TEST(SourceLocation, RangeTests) {
    EXPECT_TRUE(LocBetween(BuildLoc(2, 5), BuildLoc(2, 5), BuildLoc(2, 9)));
    EXPECT_TRUE(LocBetween(BuildLoc(2, 9), BuildLoc(2, 5), BuildLoc(2, 9)));
    EXPECT_FALSE(LocBetween(BuildLoc(3, 6), BuildLoc(2, 5), BuildLoc(2, 9)));
    EXPECT_TRUE(IsSameModuleAtOrAfter(BuildLoc(2, 9), BuildLoc(2, 9)));
    // A later module does not qualify; the modules must be equal before the lines are compared.
    EXPECT_FALSE(IsSameModuleAtOrAfter(BuildLoc(3, 9), BuildLoc(2, 1)));
    EXPECT_FALSE(IsSameModuleAtOrAfter(BuildLoc(2, 1), BuildLoc(2, 2)));
    EXPECT_TRUE(IsLocSet(BuildLoc(0, 0)));
    EXPECT_FALSE(IsLocSet(UndefinedLoc));
}

} // namespace rux
