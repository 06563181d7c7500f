#include "engine/run/preprocess/code_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/run/preprocessing_fixture.h"

namespace rux {
namespace {

using CV = TCompilerVersion;

using test::Scan;
using test::Scanner;

struct GoldenCase {
    std::vector<std::string> source;
    std::string statuses;
    std::vector<std::string> text;
};

TEST(CodeLines, GoldenLineStatuses) {
    const GoldenCase cases[] = {
        {{"unit A;", "", "// comment", "x := 1; // c", "{ brace }", "(* paren *)", ");", "end;", "(", "[]"},
         "CBMmMMBCBB",
         {"unit A;", "", "", "x := 1;", " ", " ", ");", "end;", "(", "[]"}},
        // Excluded code is blanked; a directive alone on its line leaves a blank that counts as
        // excluded when the directive excludes what follows.
        {{"{$IFDEF NOPE}", "a := 1;", "", "{$ENDIF}", "b := 2;"},
         "IIBBC",
         {" ", "       ", "", " ", "b := 2;"}},
        {{"{$IFDEF MSWINDOWS}", "a;", "{$ELSE}", "b; // x", "c; { y }", "{$ENDIF}"},
         "BCIIIB",
         {" ", "a;", " ", "", "    ", " "}},
        // Excluded code is blanked byte for byte, whatever it holds; a comment in it leaves one blank.
        {{"{$IFDEF NOPE}", "x := a.b / (c) + 'q{' ; s[1] := 2 (* z *); end", "{$ENDIF}", "a  :=  b ( 1 ) ;"},
         "IIBC",
         {" ", "                                        ", " ", "a  :=  b ( 1 ) ;"}},
        // Code and excluded code on one line.
        {{"a; {$IFDEF NOPE} b; {$ENDIF} c;"}, "C", {"a;        c;"}},
        {{"{$IFDEF NOPE} b; {$ENDIF}"}, "I", {"      "}},
        // Literals: excluded ones vanish, included ones are code.
        {{"s := 'it''s'; // x", "{$IFDEF NOPE}", "t := 'a{b}';", "{$ENDIF}", "'lone"},
         "mIIBC",
         {"s := 'it''s';", " ", "            ", " ", "'lone"}},
        // Comments over several lines keep the code around them.
        {{"x := 1; { start", "middle", " done } y := 2;", "(* a", "b *)"},
         "mMmMM",
         {"x := 1; ", "", " y := 2;", "", ""}},
        // A comment before a full stop leaves no blank, so end{...}. still ends the module.
        {{"begin", "end{comment}.", "garbage after the end"}, "Cm", {"begin", "end."}},
        {{"begin", "  x := a.b;", "END.", "more"}, "CCC", {"begin", "  x := a.b;", "END."}},
        // Not an end: part of a longer name.
        {{"x := Friend.", "y := &end."}, "CC", {"x := Friend.", "y := &end."}},
        // A multi-line directive: the lines it covers become empty.
        {{"{$IFDEF", "NOPE}", "a;", "{$ENDIF}"}, "BBIB", {"", "", "  ", " "}},
        // Its lines are joined with blanks; the code after its end is read in the state it set.
        {{"{$DEFINE", "", "FOO}", "{$IFDEF FOO}", "a;", "{$ENDIF}"}, "BBBBCB", {"", "", "", " ", "a;", " "}},
        {{"(*$IFDEF", "NOPE*) a;", "b;", "(*$ENDIF*)"}, "BIIB", {"", "   ", "  ", " "}},
        // The end test looks at the text as it stands: an excluded end is blanked before its full
        // stop comes, but a directive right before the full stop leaves the end in place.
        {{"{$IFDEF NOPE}", "end.", "{$ENDIF}", "end."}, "IIBC", {" ", "    ", " ", "end."}},
        {{"end{$IFDEF NOPE}.", "x"}, "C", {"end."}},
    };
    // Lines added as views of the loaded text read as those added as strings, also where a comment or
    // directive runs from one kind into the other.
    for (const int viewsFrom : {-1, 0, 1}) {
        for (const GoldenCase& c : cases) {
            Scanner s;
            s.viewsFrom = viewsFrom;
            const Scan r = s.Run(c.source);
            ASSERT_EQ(r.error, "") << c.source[0] << " views from " << viewsFrom;
            EXPECT_EQ(r.statuses, c.statuses) << c.source[0] << " views from " << viewsFrom;
            EXPECT_EQ(r.lines, c.text) << c.source[0] << " views from " << viewsFrom;
        }
    }
}

TEST(CodeLines, LongLinesReadAsShortOnes) {
    // Literals, comments, directives, the keyword string and the final end wherever they stand in a
    // line, behind code of every length around the scanner's sixteen-byte steps.
    for (std::size_t pad = 0; pad < 40; ++pad) {
        const std::string p(pad, 'a');
        Scanner s;
        const Scan r = s.Run({"{$H-}", p + " := 'q{'; {c} s: string;", p + "(* c *)x", "{$IFDEF NOPE}",
                              p + " 'x' (* c *) b", "{$ENDIF}", p + " end{c}.", "after"});
        ASSERT_EQ(r.error, "") << pad;
        EXPECT_EQ(r.statuses, "BmmIIBm") << pad;
        const std::vector<std::string> expected = {" ",        p + " := 'q{';   s: ShortString;", p + " x",
                                                   " ",        std::string(pad + 8, ' '),         " ",
                                                   p + " end."};
        EXPECT_EQ(r.lines, expected) << pad;
    }
}

TEST(CodeLines, LongStringsOffRewriteTheStringKeyword) {
    Scanner s;
    const std::vector<std::string> source = {"{$H-}",
                                             "var a: string;",
                                             "  b: string[20];",
                                             "  MyString: Integer;",
                                             "  c:string; Xstring: Integer; ss: string;",
                                             "function F(x: string): string;",
                                             "type T = string; // c",
                                             "  { x } s: string",
                                             ";",
                                             "end."};
    const Scan r = s.Run(source);
    ASSERT_EQ(r.error, "");
    const std::vector<std::string> expected = {" ",
                                               "var a: ShortString;",
                                               "  b: string[20];",
                                               "  MyString: Integer;",
                                               "  c:ShortString; Xstring: Integer; ss: ShortString;",
                                               "function F(x: ShortString): ShortString;",
                                               "type T = ShortString;",
                                               "    s: ShortString",
                                               ";",
                                               "end."};
    EXPECT_EQ(r.lines, expected);
    // The keyword is rewritten where it stands however many lines come before its closer.
    EXPECT_EQ(s.Run({"{$H-}", "var b: string", "", "  // why", "{ x }", ";", "end."}).lines,
              (std::vector<std::string>{" ", "var b: ShortString", "", "", " ", ";", "end."}));

    Scanner on;
    const Scan unchanged = on.Run({"var a: string;", "end."});
    EXPECT_EQ(unchanged.lines[0], "var a: string;");
    // BP7 and D1 have neither long strings nor this rewrite.
    Scanner bp7;
    bp7.target = CV::BP7;
    EXPECT_EQ(bp7.Run({"{$H-}", "var a: string;", "end."}).lines[1], "var a: string;");
}

TEST(CodeLines, LineCommentsDoNotExistForTheOldestCompilers) {
    Scanner s;
    s.target = CV::D1;
    const Scan r = s.Run({"x := 1; // not a comment", "end."});
    EXPECT_EQ(r.statuses, "CC");
    EXPECT_EQ(r.lines[0], "x := 1; // not a comment");
}

TEST(CodeLines, SuppressionMarkers) {
    Scanner s;
    s.options.SuppressedLines = true;
    s.options.SuppressedLineMarker = "DGXOFF";
    const Scan r = s.Run({
        "x := 1; {DGXOFF}",              // 0: every report
        "{DGXOFF} x := 1;",              // 1: code after the marker: plain code
        "// DGXOFF",                     // 2: no code: a comment line
        "x := 1; // DGXOFF WARN12;CONV", // 3: listed reports
        "x := 1; // DGXOFF",             // 4
        "y := 2; // DGXOFF FOO1;WARNx",  // 5: nothing recognised: every report
        "z := 3; // dgxoff",             // 6: the marker is case-sensitive
        "w := 4; { DGXOFF memo3 }",      // 7
        "v := 5; (* DGXOFF *)",          // 8: no markers in parenthesis-star comments
    });
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.statuses, "SCMsSSmsm");
    const TCodeLines& l = *s.lines;
    EXPECT_TRUE(l.ReportSectionIsSuppressed(3, TDgxReport::prWarnings, 12));
    EXPECT_FALSE(l.ReportSectionIsSuppressed(3, TDgxReport::prWarnings, 13));
    EXPECT_TRUE(l.ReportSectionIsSuppressed(3, TDgxReport::prConvention, 5));
    EXPECT_FALSE(l.ReportSectionIsSuppressed(3, TDgxReport::prMemory, 0));
    EXPECT_TRUE(l.ReportSectionIsSuppressed(7, TDgxReport::prMemory, 3));
    EXPECT_FALSE(
        l.ReportSectionIsSuppressed(0, TDgxReport::prMemory, 3)); // totally suppressed, not by section
    EXPECT_TRUE(l.IsTotallySuppressedLine(0));
    EXPECT_FALSE(l.IsTotallySuppressedLine(3));
    EXPECT_TRUE(l.IsTotallySuppressedLine(-1));
    EXPECT_TRUE(l.ReportSectionIsSuppressed(-1, TDgxReport::prWarnings, 1));
    EXPECT_TRUE(l.IsTotallySuppressedLine(1000));

    Scanner off; // markers not enabled
    EXPECT_EQ(off.Run({"x := 1; {DGXOFF}", "x := 1; // DGXOFF"}).statuses, "mm");
}

TEST(CodeLines, CountsOverRanges) {
    Scanner s;
    s.Run({"unit A;", "// 1234", "x := 1; { ab }", "", "(* c *)"});
    const TCodeLines& l = *s.lines;
    EXPECT_EQ(l.GetLOC(0, 4), 2);
    EXPECT_EQ(l.GetChars(0, 4), 7 + 14);
    EXPECT_EQ(l.GetNumCommentLines(0, 4), 3);
    EXPECT_EQ(l.GetNumCommentChars(0, 4), (5 + 2) + (4 + 2) + (3 + 4));
    EXPECT_EQ(l.GetLOC(3, 2), 0);
    EXPECT_EQ(l.GetLOC(-5, 100), 2);
    EXPECT_TRUE(l.IsBlankOrCommentLine(1));
    EXPECT_TRUE(l.IsBlankOrCommentLine(3));
    EXPECT_FALSE(l.IsBlankOrCommentLine(2));
    EXPECT_EQ(l.StatusArray().size(), 10u);
}

TEST(CodeLines, Failures) {
    struct FailCase {
        std::vector<std::string> source;
        std::string error;
    };
    const FailCase cases[] = {
        {{"x;", "{ never closed", "y"}, "Syntax error at row 2 in C:\\src\\Mod.pas"},
        {{"x;", "(* never", "closed"}, "Syntax error at row 2 in C:\\src\\Mod.pas"},
        {{"{$IFDEF X", "y"}, "Syntax error at row 1 in C:\\src\\Mod.pas"},
        {{"a;", "b;", "{$ELSE}"}, "Invalid compiler directive: '$ELSE' at row 3 in C:\\src\\Mod.pas"},
        {{"{$DEFINE}"},
         "Missing or invalid conditional symbol in '$DEFINE' directive at row 1 in C:\\src\\Mod.pas"},
        {{"{$I missing.inc}"}, "Cannot find missing.inc referenced in C:\\src\\Mod.pas"},
        {{"{$INCLUDE missing.inc}"}, "Cannot find missing.inc referenced in C:\\src\\Mod.pas"},
        {{"{$IFDEF X}", "a;"}, "$ENDIF directive missing in C:\\src\\Mod.pas"},
        {{"var a: string"}, "Syntax error at row 2 in C:\\src\\Mod.pas"},
    };
    for (const FailCase& c : cases) {
        Scanner s;
        s.options.BreakOnMissingInc = true;
        EXPECT_EQ(s.Run(c.source).error, c.error) << c.source[0];
    }
    // After a failure the lines scanned so far stay as scanned, and the rest, the failing one whole, as
    // added.
    Scanner partial;
    EXPECT_NE(partial.Run({"a; { c }", "x := 1; {$ELSE} y", "z"}).error, "");
    EXPECT_EQ(partial.lines->Lines(), (std::vector<std::string>{"a;  ", "x := 1; {$ELSE} y", "z"}));
    // Errors name the file that holds the line.
    Scanner inc;
    EXPECT_EQ(inc.Run({"a;", "{$ENDIF}"}, {0, 3}).error,
              "Invalid compiler directive: '$ENDIF' at row 2 in C:\\src\\inc3.inc");
}

TEST(CodeLines, ForgivenFailures) {
    Scanner s;
    s.options.BreakOnMissingInc = false;
    EXPECT_EQ(s.Run({"{$I missing.inc}", "x;"}).error, "");
    // Missing includes in excluded code do not matter.
    Scanner t;
    EXPECT_EQ(t.Run({"{$IFDEF NOPE}", "{$I missing.inc}", "{$ENDIF}"}).error, "");
    // Not include directives.
    EXPECT_EQ(t.Run({"{$I+}", "{$IFDEF MSWINDOWS}", "{$ENDIF}", "{$I-}"}).error, "");
    // A unit with its final end does not check open conditionals.
    EXPECT_EQ(t.Run({"{$IFDEF MSWINDOWS}", "end."}).error, "");
}

TEST(CodeLines, ResourceDirectivesNameFormAndExtraFiles) {
    Scanner s;
    s.Run({"{$R *.dfm}", "{$R *.res}", "{$R Extra}", "{$IFDEF NOPE}", "{$R Hidden.res}", "{$ENDIF}",
           "{$L x.obj}"});
    EXPECT_EQ(s.owner.FormExtension, ".dfm");
    EXPECT_EQ(s.owner.FormPath, "Mod.dfm");
    EXPECT_EQ(s.owner.ExtraPaths, (std::vector<std::string>{"Mod.res", "Extra.res", "x.obj"}));
    Scanner fmx;
    fmx.Run({"{$R *.FMX}"});
    EXPECT_EQ(fmx.owner.FormExtension, ".fmx");
}

TEST(CodeLines, ScopedEnumsFollowTheDirectives) {
    Scanner s;
    s.Run({"a;", "{$SCOPEDENUMS ON}", "b;", "{$SCOPEDENUMS OFF}", "c;"});
    const TCodeLines& l = *s.lines;
    EXPECT_FALSE(l.ScopedEnums(0));
    EXPECT_TRUE(l.ScopedEnums(1));
    EXPECT_TRUE(l.ScopedEnums(2));
    EXPECT_FALSE(l.ScopedEnums(3));
    EXPECT_FALSE(l.ScopedEnums(4));
    EXPECT_FALSE(l.ScopedEnums(-1));
}

TEST(CodeLines, LinesAreFoundByTheirFileAndLine) {
    Scanner s;
    ASSERT_EQ(s.Run({"a;", "b;", "c;", "d;", "e;", "f;"}, {0, 0, 1, 1, 0, 1}).error, "");
    const TCodeLines& l = *s.lines;
    EXPECT_EQ(l.IndexOf(0, 0), 0);
    EXPECT_EQ(l.IndexOf(0, 4), 4);
    EXPECT_EQ(l.IndexOf(1, 2), 2);
    EXPECT_EQ(l.IndexOf(1, 5), 5);
    EXPECT_EQ(l.IndexOf(1, 0), -1);
    EXPECT_EQ(l.IndexOf(2, 0), -1);
    EXPECT_EQ(l.IndexOf(-1, 0), -1);
    EXPECT_EQ(l.IndexOf(0, 1 << 30), -1);
}

TEST(CodeLines, FormLinesAreOnlyStored) {
    TCodeLines form(nullptr, nullptr);
    form.LoadFromText("object Form1: TForm1\r\n  Left = 0\n  { not a comment }\rend\r\n");
    ASSERT_EQ(form.Count(), 4);
    form.ConcludeAdding();
    EXPECT_EQ(form.GetSourceLine(2), "  { not a comment }");
    EXPECT_EQ(form.GetLineIndex(3), 3);
    EXPECT_EQ(form.SaveToText(), "object Form1: TForm1\r\n  Left = 0\r\n  { not a comment }\r\nend\r\n");
    form.FixLineInfo(7);
    EXPECT_EQ(form.GetFileIndex(1), 7);
    EXPECT_EQ(form.IndexOf(7, 2), 2);
    EXPECT_EQ(form.IndexOf(0, 2), -1);
    EXPECT_EQ(form.GetSourceLine(99), "");

    // Lines viewed in a kept text are copied when concluded, with nothing to scan them.
    TCodeLines viewed(nullptr, nullptr);
    auto text = std::make_shared<const std::string>("  a\tb {x}");
    viewed.KeepText(text);
    viewed.AddLineView(*text, 0, 0);
    viewed.AddLine("c", 0, 1);
    text.reset();
    viewed.ConcludeAdding();
    EXPECT_EQ(viewed.Lines(), (std::vector<std::string>{"  a\tb {x}", "c"}));
}

} // namespace
} // namespace rux
