/*
 * Checks how the message lines of one run become a single result: its outcome, the place and text
 * of an error, the parsed line count and the number of issues. The lines go one by one into a
 * TMessageClassifier, and Conclude fills the result after the last one. An end line or an error
 * line settles the outcome, so a run that stops without either counts as failed. The same
 * classifier also gathers the names of the modules it saw.
 */
#include "tools/corpus/message_classifier.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/api/message_lines.h"

namespace rux {
namespace {

// One run and the result expected from it. ErrorFile and ErrorLine are set for syntax errors alone
// and stay empty and 0 for other failures, whose text stands in Message. ParsedLines is -1 when no
// line told the count, which keeps that apart from a count of 0.
struct TCase {
    const char* Name;
    std::vector<std::string> Lines;
    TCorpusOutcome Outcome;
    std::string ErrorFile;
    std::int64_t ErrorLine;
    std::string Message;
    std::int64_t ParsedLines;
    std::int64_t Issues;
};

TCorpusResult Classify(const std::vector<std::string>& Lines) {
    TMessageClassifier classifier;
    for (const std::string& line : Lines)
        classifier.Take(line);
    TCorpusResult result;
    classifier.Conclude(result);
    return result;
}

TEST(MessageClassifier, RunsEndings) {
    const TCase cases[] = {
        {"completed",
         {"Parsing main module:  Main", "===Parsed 1234 lines in 0.01 seconds (123400 lines/sec)", "#0"},
         TCorpusOutcome::Ok,
         "",
         0,
         "",
         1234,
         0},
        {"completed with findings",
         {"===Parsed 10 lines in 0.00 seconds", "@1;TFoo;/a/u.pas;WARN1;text;3;101",
          "@2;;/a/u.pas;CONV5;text;4;202", "#2"},
         TCorpusOutcome::Ok,
         "",
         0,
         "",
         10,
         2},
        {"syntax error",
         {"Parsing main module:  u", "@0;;/a/u.pas;;Syntax error type #6 (end);120;0 for Delphi 12 (Win64)",
          "#"},
         TCorpusOutcome::SyntaxError,
         "/a/u.pas",
         120,
         "Syntax error type #6 (end)",
         -1,
         0},
        {"syntax error on a token with semicolons",
         {"@0;;/a/u.pas;;Syntax error type #7 ('a;b;c');9;0 for Delphi 12 (Win64)", "#"},
         TCorpusOutcome::SyntaxError,
         "/a/u.pas",
         9,
         "Syntax error type #7 ('a;b;c')",
         -1,
         0},
        {"syntax error in an include file of a path with semicolons",
         {"@0;;/a;b/x.inc;;Syntax error type #3 (x);1;0 for Delphi 12 (Win64)", "#"},
         TCorpusOutcome::SyntaxError,
         "/a;b/x.inc",
         1,
         "Syntax error type #3 (x)",
         -1,
         0},
        {"missing main source",
         {"Cannot find /a/none.pas", "#"},
         TCorpusOutcome::Failed,
         "",
         0,
         "Cannot find /a/none.pas",
         -1,
         0},
        {"failure after progress",
         {"Parsing main module:  u", "Preparing for reports..", "An encoding error occurred in /a/u.pas",
          "#"},
         TCorpusOutcome::Failed,
         "",
         0,
         "An encoding error occurred in /a/u.pas",
         -1,
         0},
        {"worker's error line",
         {"Parsing main module:  u", "@0;;;;Access violation;0;0"},
         TCorpusOutcome::Failed,
         "",
         0,
         "Access violation",
         -1,
         0},
        {"no end line",
         {"Parsing main module:  u"},
         TCorpusOutcome::Failed,
         "",
         0,
         "the run sent no end line",
         -1,
         0},
        {"nothing at all", {}, TCorpusOutcome::Failed, "", 0, "the run sent no end line", -1, 0},
        {"busy", {"Busy"}, TCorpusOutcome::Failed, "", 0, "Busy", -1, 0},
        {"lines after the end are ignored", {"#0", "@0;;;;late;0;0"}, TCorpusOutcome::Ok, "", 0, "", -1, 0},
        {"first syntax error counts",
         {"@0;;/a/u.pas;;Syntax error type #6 (x);5;0 for D",
          "@0;;/a/v.pas;;Syntax error type #7 (y);6;0 for D", "#"},
         TCorpusOutcome::SyntaxError,
         "/a/u.pas",
         5,
         "Syntax error type #6 (x)",
         -1,
         0},
    };
    for (const TCase& c : cases) {
        // Names the row in a failure message, since all rows share the expectations below.
        SCOPED_TRACE(c.Name);
        const TCorpusResult r = Classify(c.Lines);
        EXPECT_EQ(r.Outcome, c.Outcome);
        EXPECT_EQ(r.ErrorFile, c.ErrorFile);
        EXPECT_EQ(r.ErrorLine, c.ErrorLine);
        EXPECT_EQ(r.Message, c.Message);
        EXPECT_EQ(r.ParsedLines, c.ParsedLines);
        EXPECT_EQ(r.Issues, c.Issues);
    }
}

TEST(MessageClassifier, LongFailureTextIsCut) {
    // A line of 100000 characters that is no progress would otherwise become the message in full.
    const TCorpusResult r = Classify({std::string(100000, 'x'), "#"});
    EXPECT_EQ(r.Outcome, TCorpusOutcome::Failed);
    EXPECT_LE(r.Message.size(), 2000u);
}

TEST(MessageClassifier, ModulesOnceEachInOrder) {
    TMessageClassifier c;
    // Names compare without regard to case and keep their first spelling, so "spring.base" adds
    // nothing after "Spring.Base". The form file is no module, and the line with an empty name
    // must not add an empty entry.
    for (const char* line : {"Parsing unit interface:  Spring.Base", "Parsing unit interface:  Other",
                             "Parsing unit implementation:  spring.base", "Parsing form file:  Main.dfm",
                             "Parsing main module:  Main", "Parsing unit interface: ", "#0"})
        c.Take(line);
    EXPECT_EQ(c.Modules(), (std::vector<std::string>{"Spring.Base", "Other", "Main"}));
}

TEST(MessageClassifier, ProgressLines) {
    EXPECT_TRUE(IsProgressLine("Parsing unit interface:  Foo"));
    EXPECT_TRUE(IsProgressLine("Processing expression 3/10 "));
    // Such a line has to be told from progress, because it is the text that a failed run reports
    // as its message.
    EXPECT_FALSE(IsProgressLine("Cannot find x"));
    EXPECT_FALSE(IsProgressLine(""));
}

} // namespace
} // namespace rux
