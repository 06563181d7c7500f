/*
 * Checks the queries that turn a location, meaning a module index and a line of its expanded
 * source, into names, paths, real lines, source text and suppression answers. The fixture examines
 * one small unit with include files and suppression markers, and the tests ask about its known
 * lines. Places without source, such as the predefined module or an undefined location, are asked
 * about throughout. The last test reaches the same answers through RunQueries(), which depends on
 * the run being alive.
 */
#include "engine/run/modules/location_queries.h"

#include <gtest/gtest.h>

#include "engine/model/elements/module_element.h"
#include "engine/model/string_loc_array.h"
#include "foundation/string_table.h"
#include "run/source_module_world.h"

namespace rux {
namespace {

using testing::TSourceModuleWorld;

// A unit whose expanded lines are:
//   0 unit M;  1 interface  2 implementation  3 a := 1; (x.inc)  4 ""  5 b := 2; + marker
//   6 c := 3; + marker for two reports  7 d := 4; (y.pas)  8 ""  9 a := 1; (x.inc again)  10 ""
//   11 else  12 e := 5;  13 end.
class LocationQueries : public ::testing::Test {
protected:
    void SetUp() override {
        W.Write("M.pas", "unit M;\ninterface\nimplementation\n{$I x.inc}\nb := 2; // DGXOFF\n"
                         "c := 3; // DGXOFF WARN12;CONV\n{$I y.pas}\n{$I x.inc}\nelse\ne := 5;\nend.\n");
        W.Write("x.inc", "a := 1;\n");
        W.Write("y.pas", "d := 4;\n");
        W.Globals.SetSuppressedLines(true);
        W.Globals.SetSuppressedLineMarker("DGXOFF");
        // An empty text means success. The assertion comes before the lookup below, which relies
        // on the module having been examined.
        ASSERT_EQ(W.Examine("M.pas"), "");
        M = W.Module("M")->ModuleIndex();
    }
    // Lines are zero-based positions in the expanded text, as numbered above the class.
    TLoc At(TExpandedLine line) const { return BuildLoc(M, line); }
    const TSourceLocationQueries& Q() const { return W.Run->Queries(); }

    TSourceModuleWorld W;
    TModuleIndex M = -1;
};

TEST_F(LocationQueries, NamesPathsAndLinesOfLocations) {
    // An include file keeps its extension in the name, while a .pas file loses it, as the next
    // line shows.
    EXPECT_EQ(Q().ModuleNameOfLocation(At(3)), "x.inc");
    EXPECT_EQ(Q().ModuleNameOfLocation(At(7)), "y");
    EXPECT_EQ(Q().ModuleNameOfLocation(At(5)), "M");
    EXPECT_EQ(Q().ModuleNameOfLocation(BuildLoc(kPredefinedModule, 3)), "System");
    EXPECT_EQ(Q().ModuleNameOfLocation(UndefinedLoc), "");

    EXPECT_EQ(Q().LocToText(UndefinedLoc), "");
    EXPECT_EQ(Q().LocToText(At(5)), "M(5)");
    // Inside an include file the text gives the full path and that file's own line; in the unit
    // itself the module name is enough.
    EXPECT_EQ(Q().LocToText(At(3)), W.PathOf("x.inc") + "(1)");
    // A line past the end still gives a text. The backslashes keep the question marks from forming
    // a trigraph.
    EXPECT_EQ(Q().LocToText(At(99)), "\?\?\?(0)");
    std::string text = "Expr: a ";
    Q().AppendLocText(text, At(3));
    // An undefined location appends nothing, so the text keeps its earlier ending.
    Q().AppendLocText(text, UndefinedLoc);
    EXPECT_EQ(text, "Expr: a " + W.PathOf("x.inc") + "(1)");

    EXPECT_EQ(Q().LocFilePath(At(3)), W.PathOf("x.inc"));
    EXPECT_EQ(Q().LocFilePath(At(5)), W.PathOf("M.pas"));
    EXPECT_EQ(Q().LocFilePath(At(99)), "");

    EXPECT_EQ(Q().RealLineOfLoc(At(6)), 6);
    EXPECT_EQ(Q().RealLineOfLoc(At(9)), 1);
    EXPECT_EQ(Q().ExpandedToRealLine(12, M), 10);
    EXPECT_EQ(Q().RealToExpandedLine(4, M), 5);
    EXPECT_EQ(Q().RealToExpandedLoc(BuildLoc(M, 9)), At(12));
    EXPECT_EQ(Q().RealToExpandedLine(4, kNoModule), -1);

    EXPECT_EQ(Q().ModuleNameOfIndex(kNoModule), "");
    EXPECT_EQ(Q().ModuleNameOfIndex(kPredefinedModule), "System");
    EXPECT_EQ(Q().ModuleNameOfIndex(M), "M");
    EXPECT_EQ(Q().ModuleMainPathOfIndex(M), W.PathOf("M.pas"));
    EXPECT_EQ(Q().ModuleMainPathOfIndex(kNoModule), "");
    EXPECT_EQ(Q().ModuleOfIndex(kNoModule), nullptr);
    EXPECT_TRUE(Q().ModuleReportedOfIndex(M));
    EXPECT_FALSE(Q().ModuleReportedOfIndex(kNoModule));
}

TEST_F(LocationQueries, SourceTextAndLineKinds) {
    EXPECT_EQ(Q().SourceTextAtLoc(At(11), false), "else");
    // With true, the line holding just "else" gives way to the statement after it.
    EXPECT_EQ(Q().SourceTextAtLoc(At(11), true), "e := 5;");
    EXPECT_EQ(Q().SourceTextAtLoc(BuildLoc(M, -1), true), "");
    EXPECT_EQ(Q().SourceLineAtLoc(At(3)), "a := 1;");

    EXPECT_TRUE(Q().LocIsBlankOrComment(At(4)));
    EXPECT_FALSE(Q().LocIsBlankOrComment(At(3)));
    // The predefined module has no source text, and that does not count as a blank line.
    EXPECT_FALSE(Q().LocIsBlankOrComment(BuildLoc(kPredefinedModule, 4)));

    // The fake parser puts the implementation at line 2.
    EXPECT_TRUE(Q().InInterfacePart(At(1)));
    // The line of the implementation keyword already lies outside the interface part.
    EXPECT_FALSE(Q().InInterfacePart(At(2)));
}

TEST_F(LocationQueries, ReportingAndSuppression) {
    EXPECT_TRUE(Q().ReportingCoversLocation(At(3)));
    EXPECT_FALSE(Q().ReportingCoversLocation(At(5))); // every report suppressed
    EXPECT_TRUE(Q().ReportingCoversLocation(At(6)));
    EXPECT_FALSE(Q().ReportingCoversLocation(UndefinedLoc));
    EXPECT_FALSE(Q().ReportingCoversLocation(BuildLoc(kPredefinedModule, 3)));
    EXPECT_TRUE(Q().LineSilencedForAllReports(At(5)));
    EXPECT_FALSE(Q().LineSilencedForAllReports(At(6)));

    EXPECT_FALSE(Q().LineSilenced(At(6), TDgxReport::prNone, 0));
    EXPECT_TRUE(Q().LineSilenced(At(6), TDgxReport::prWarnings, 12));
    EXPECT_FALSE(Q().LineSilenced(At(6), TDgxReport::prWarnings, 13));
    EXPECT_TRUE(Q().LineSilenced(At(6), TDgxReport::prConvention, 7));
    EXPECT_TRUE(Q().LineSilenced(At(5), TDgxReport::prNone, 0));
    // Places with no line to look at count as silenced: a negative line, the predefined module and
    // an index that no module has.
    EXPECT_TRUE(Q().LineSilencedForSection(BuildLoc(M, -1), TDgxReport::prWarnings, 1));
    EXPECT_TRUE(Q().LineSilencedForSection(BuildLoc(kPredefinedModule, 3), TDgxReport::prWarnings, 1));
    EXPECT_TRUE(Q().LineSilencedForSection(BuildLoc(500, 3), TDgxReport::prWarnings, 1));
    EXPECT_FALSE(Q().LineSilencedForSection(At(3), TDgxReport::prWarnings, 1));

    // A line known to silence no check is one that LineSilencedForSection lets through for every check;
    // the line with a list of silenced checks, and the places that silence everything, are not known so.
    EXPECT_TRUE(Q().LineSilencesNoSection(At(3)));
    EXPECT_FALSE(Q().LineSilencesNoSection(At(6)));
    for (const TLoc loc :
         {At(99), BuildLoc(M, -1), BuildLoc(kPredefinedModule, 3), BuildLoc(500, 3), UndefinedLoc})
        EXPECT_FALSE(Q().LineSilencesNoSection(loc));
    // All 14 expanded lines are tried. The rule runs one way: a line known to silence nothing must
    // not be silenced for any sampled section, while the others are skipped.
    for (int line = 0; line < 14; ++line) {
        if (!Q().LineSilencesNoSection(At(line))) continue;
        for (const TDgxReport report :
             {TDgxReport::prWarnings, TDgxReport::prConvention, TDgxReport::prReduction})
            for (const std::int64_t section : {0, 1, 7, 12, 60})
                EXPECT_FALSE(Q().LineSilencedForSection(At(line), report, section)) << line << " " << section;
    }

    ResetNameTable();
    TModule onSuppressed("E", At(5));
    TModule onPartly("F", At(6));
    EXPECT_TRUE(Q().IsElementDeclTotallySuppressed(&onSuppressed));
    EXPECT_FALSE(Q().IsElementDeclTotallySuppressed(&onPartly));
    EXPECT_FALSE(Q().IsElementDeclSuppressed(&onPartly, TDgxReport::prNone, 0));
    EXPECT_TRUE(Q().IsElementDeclSuppressed(&onPartly, TDgxReport::prWarnings, 12));
}

TEST_F(LocationQueries, TheRunAnswersTheCodeModel) {
    // Installed for the run: two expansions of one include file are one place to a string-location array.
    TStringLocArray captions(true);
    captions.AddLocation("Hello", At(3));
    EXPECT_EQ(captions.IndexOf("HELLO", At(9)), 0);
    EXPECT_EQ(captions.IndexOf("Hello", At(12)), -1);
    EXPECT_EQ(RunQueries().ModuleNameOfIndex(M), "M");
    EXPECT_EQ(RunQueries().CodeStructures(), &W.Structures);
    EXPECT_TRUE(RunQueries().LineSilenced(At(6), TDgxReport::prWarnings, 12));
    // Ending the run must also withdraw it from RunQueries(), which then answers with an empty
    // name instead of reaching a destroyed object.
    W.Run.reset();
    EXPECT_EQ(RunQueries().ModuleNameOfIndex(M), "");
}

} // namespace
} // namespace rux
