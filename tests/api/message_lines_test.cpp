/*
 * Pins the text form of the engine's message lines in both directions: what the line builders
 * write, and what ReadMessageLine and ReadSyntaxErrorLine make of it. The start of a line decides
 * its kind, and semicolons part the fields of findings and errors. Several reader tests take their
 * input from the builders, so a changed form has to be changed on both sides. The tests share no
 * state and can run in any order.
 */
#include "engine/api/message_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rux {
namespace {

TEST(MessageLines, Forms) {
    // The element form keeps a semicolon in its text.
    EXPECT_EQ(ElementIssueLine(1, "TFoo.Bar", "C:\\P\\U.pas", "WARN5", "Text; with semicolon", 12, 3005),
              "@1;TFoo.Bar;C:\\P\\U.pas;WARN5;Text; with semicolon;12;3005");
    // The location form leaves the element field empty and drops semicolons from the text:
    // "a;b;;c" becomes "abc". A line number of 0 is still written.
    EXPECT_EQ(LocationIssueLine(2, "/p/U.pas", "CONV9", "a;b;;c", 0, 77), "@2;;/p/U.pas;CONV9;abc;0;77");
    EXPECT_EQ(ErrorLine("Cancelled by user"), "@0;;;;Cancelled by user;0;0");
    EXPECT_EQ(EndLine(0), "#0");
    EXPECT_EQ(EndLine(1234), "#1234");
    // The last field is no bare number here: the target's name follows the 0.
    EXPECT_EQ(SyntaxErrorLine("/p/U.pas", "Syntax error type #6 (end)", 120, "Delphi 12 (Win64)"),
              "@0;;/p/U.pas;;Syntax error type #6 (end);120;0 for Delphi 12 (Win64)");
}

TEST(MessageLines, ReadFindingsAndErrors) {
    // The text holds a semicolon of its own. Four fields count from the front and two numbers from
    // the end, and what lies between is the text, unbroken.
    TMessageLine f =
        ReadMessageLine("@1;TStock.Count;/p/Unit1.pas;WARN7;Variable is read; never set;12;3107");
    EXPECT_EQ(f.Kind, TMessageLine::TKind::Finding);
    EXPECT_EQ(f.Category, 1);
    EXPECT_EQ(f.Element, "TStock.Count");
    EXPECT_EQ(f.File, "/p/Unit1.pas");
    EXPECT_EQ(f.Code, "WARN7");
    EXPECT_EQ(f.Text, "Variable is read; never set");
    EXPECT_EQ(f.Line, 12);
    EXPECT_EQ(f.HelpNumber, 3107);

    // Category 0 makes the line an error, not a finding.
    f = ReadMessageLine(ErrorLine("Cancelled by user"));
    EXPECT_EQ(f.Kind, TMessageLine::TKind::Error);
    EXPECT_EQ(f.Text, "Cancelled by user");

    // An error that names its file but has no number fields keeps the rest as its text.
    f = ReadMessageLine("@0;;/p/U.pas;;Syntax error 7 at row 3");
    EXPECT_EQ(f.Kind, TMessageLine::TKind::Error);
    EXPECT_EQ(f.File, "/p/U.pas");
    EXPECT_EQ(f.Text, "Syntax error 7 at row 3");
    // The 7 and the 3 belong to the text; without number fields the line stays 0.
    EXPECT_EQ(f.Line, 0);
}

TEST(MessageLines, ReadOtherKinds) {
    using enum TMessageLine::TKind;
    EXPECT_EQ(ReadMessageLine("===Parsed 3 lines in  seconds").Kind, Statistics);
    // The "===" is cut off, while the double blank inside the text stays.
    EXPECT_EQ(ReadMessageLine("===Parsed 3 lines in  seconds").Text, "Parsed 3 lines in  seconds");
    EXPECT_EQ(ReadMessageLine("#12").IssueCount, 12);
    // A bare "#" gives no count at all, which differs from a count of 0.
    EXPECT_EQ(ReadMessageLine("#").IssueCount, std::nullopt);
    EXPECT_EQ(ReadMessageLine("Busy").Kind, Busy);
    EXPECT_EQ(ReadMessageLine("Parsing unit interface:  Alpha").Kind, Progress);
    EXPECT_EQ(ReadMessageLine("Processing expression 5/900 ").Kind, Progress);
    // Text that matches none of the known forms is read as a status.
    EXPECT_EQ(ReadMessageLine("Cannot find /p/A.dpr").Kind, Status);
}

// Only the engine's own line break leaves a status text: one that comes with the analysed code (a
// module name, another text) stays for the message view to show as an escape.
TEST(MessageLines, StatusTextsAsOneLine) {
    // The cases below rest on this exact text, with its CR LF after the full stop.
    EXPECT_EQ(ModuleLoadingErrorText("U"),
              "Error loading module U.\r\nCheck that the file format is ANSI or UTF8.");
    // The whole text has to match: a lone LF or one blank at the end leaves it unchanged. In
    // "A.B\r\nC" the module name keeps its break, and the one after "C." turns into a blank.
    const struct {
        std::string Text;
        std::string Line;
    } cases[] = {
        {ModuleLoadingErrorText("U"), "Error loading module U. Check that the file format is ANSI or UTF8."},
        {ModuleLoadingErrorText("A.B\r\nC"),
         "Error loading module A.B\r\nC. Check that the file format is ANSI or UTF8."},
        {ModuleLoadingErrorText(""), "Error loading module . Check that the file format is ANSI or UTF8."},
        // Not the engine's text: its line breaks are not its own.
        {"Found 2 issues\r\nmore", "Found 2 issues\r\nmore"},
        {"Error loading module U.\nCheck that the file format is ANSI or UTF8.",
         "Error loading module U.\nCheck that the file format is ANSI or UTF8."},
        {"Error loading module U.\r\nCheck that the file format is ANSI or UTF8. ",
         "Error loading module U.\r\nCheck that the file format is ANSI or UTF8. "},
        {"Error loading /p/U.pas", "Error loading /p/U.pas"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StatusTextAsOneLine(c.Text), c.Line) << c.Text;
}

// Read into one kept line, every kind after every other: the result is always that of a fresh read,
// nothing of the line before it stays.
TEST(MessageLines, ReadIntoAKeptLineAsIntoANewOne) {
    // Eight lines give 64 ordered pairs, each line after itself included. "#17" followed by "#",
    // for example, shows whether the old count is cleared.
    const std::vector<std::string> lines = {
        "@1;TStock.Count;/p/Unit1.pas;WARN7;Variable is read; never set;12;3107",
        "@2;;/p/U.pas;CONV9;no numbers",
        "#17",
        "#",
        "=== Parsed 120 lines in 0.1 seconds",
        "Parsing main module: app",
        "some status",
        "@0;;;;Cancelled by user;0;0"};
    // Compares field by field; a field added to TMessageLine has to be added here too, or a stale
    // value in it goes unnoticed.
    const auto same = [](const TMessageLine& a, const TMessageLine& b) {
        return a.Kind == b.Kind && a.Category == b.Category && a.Element == b.Element && a.File == b.File &&
               a.Code == b.Code && a.Text == b.Text && a.Line == b.Line && a.HelpNumber == b.HelpNumber &&
               a.IssueCount == b.IssueCount;
    };
    for (const std::string& before : lines)
        for (const std::string& line : lines) {
            // A new kept line for each pair ties a failure to the two lines that the message
            // names.
            TMessageLine kept;
            ReadMessageLine(before, kept);
            ReadMessageLine(line, kept);
            EXPECT_TRUE(same(kept, ReadMessageLine(line))) << before << " then " << line;
        }
}

TEST(MessageLines, ReadSyntaxErrors) {
    struct TCase {
        std::string Line;
        std::string File;
        std::int64_t ErrorLine;
        std::string Text;
    };
    const TCase cases[] = {
        {SyntaxErrorLine("/a/u.pas", "Syntax error type #6 (end)", 120, "Delphi 12 (Win64)"), "/a/u.pas", 120,
         "Syntax error type #6 (end)"},
        {SyntaxErrorLine("/a/u.pas", "Syntax error type #7 ('a;b;c')", 9, "D"), "/a/u.pas", 9,
         "Syntax error type #7 ('a;b;c')"},
        {SyntaxErrorLine("/a;b/x.inc", "Syntax error type #3 (x)", 1, "D"), "/a;b/x.inc", 1,
         "Syntax error type #3 (x)"},
        {"@0;;/a/u.pas;;Syntax error type #2 (x)", "/a/u.pas", 0, "Syntax error type #2 (x)"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Line);
        const std::optional<TSyntaxErrorLine> e = ReadSyntaxErrorLine(c.Line);
        // Stops the test here, since the lines below dereference the result.
        ASSERT_TRUE(e.has_value());
        EXPECT_EQ(e->File, c.File);
        EXPECT_EQ(e->Line, c.ErrorLine);
        EXPECT_EQ(e->Text, c.Text);
    }
    // Neither another error nor a finding that merely carries a syntax error's text counts as a
    // syntax error.
    EXPECT_FALSE(ReadSyntaxErrorLine(ErrorLine("Access violation")).has_value());
    EXPECT_FALSE(ReadSyntaxErrorLine("@1;;/a/u.pas;WARN1;Syntax error type #1;3;4").has_value());
}

} // namespace
} // namespace rux
