/*
 * Checks what is kept of a run's findings: a count and one example per code, a table row per
 * finding, and a digest by which two runs can be compared. Feed hands the lines to a TRunFindings
 * in order, each both as raw text and as parsed by ReadMessageLine, and then lets it conclude. The
 * digest depends on the order and content of the lines that count, but not on timings or busy
 * lines.
 */
#include "tools/corpus/run_findings.h"

#include <gtest/gtest.h>

#include <sstream>

namespace rux {
namespace {

// Feeds Lines to a TRunFindings and returns what it concluded.
TCorpusResult Feed(const std::vector<std::string>& Lines, std::ostream* Table = nullptr) {
    TRunFindings findings;
    // The table is set before the first line is taken, so that no finding comes too early for its
    // row.
    if (Table) findings.WriteTo(Table, "/p/app.dproj");
    for (const std::string& line : Lines)
        findings.Take(line, ReadMessageLine(line));
    TCorpusResult result;
    findings.Conclude(result);
    return result;
}

// These two share a code but differ in element, file and line, so they count together while their
// examples and rows can be told apart. The third has no element and carries a tab in its text.
const std::string kWarn1 = ElementIssueLine(2, "Count", "/p/a.pas", "WARN1", "Variable never set", 10, 0);
const std::string kWarn1b = ElementIssueLine(2, "Total", "/p/b.pas", "WARN1", "Variable never set", 3, 0);
const std::string kConv = LocationIssueLine(1, "/p/a.pas", "CONV2", "Name\twith tab", 7, 0);

TEST(RunFindings, CountsEachCodeWithItsFirstFindingAsExample) {
    std::ostringstream table;
    const TCorpusResult r = Feed({"Parsing main module: app", kWarn1, kConv, kWarn1b, EndLine(3)}, &table);
    ASSERT_EQ(r.Findings.size(), 2u);
    // Codes stand in the order of their first finding: WARN1, CONV2, WARN1 gives WARN1 with 2 and
    // then CONV2 with 1.
    EXPECT_EQ(r.Findings[0].Code, "WARN1");
    EXPECT_EQ(r.Findings[0].Count, 2);
    EXPECT_EQ(r.Findings[0].Example, "/p/a.pas:10: WARN1 Variable never set [Count]");
    EXPECT_EQ(r.Findings[1].Code, "CONV2");
    EXPECT_EQ(r.Findings[1].Count, 1);
    // Rows keep the order of the findings and are not grouped by code. A finding without an
    // element still writes its last field, empty, so the number of columns stays the same.
    EXPECT_EQ(table.str(), "/p/app.dproj\t/p/a.pas\t10\tWARN1\tVariable never set\tCount\n"
                           "/p/app.dproj\t/p/a.pas\t7\tCONV2\tName with tab\t\n"
                           "/p/app.dproj\t/p/b.pas\t3\tWARN1\tVariable never set\tTotal\n");
    // With no lines at all the digest is 0, not the start value of the hash.
    EXPECT_EQ(Feed({}).Digest, 0u);
    EXPECT_NE(r.Digest, 0u);
}

// The table's fields lose their tabs and line breaks wherever they stand, also among bytes that look
// alike (a vertical tab, 0x0E) or are not ASCII; and the digest is FNV-1a over the lines it keeps, each
// with a line break, whatever the length of a line.
TEST(RunFindings, TableFieldsAndDigestOfEveryShape) {
    for (const char c : {'\t', '\n', '\r'}) {
        // The base has 18 bytes (2 + 3 + 2 + 10 + 1), which gives 19 places for the inserted
        // character, the start and the end included.
        for (std::size_t at = 0; at < 19; ++at) {
            // The literal is split because a hex escape takes in all hex digits that follow it:
            // without the break, "abc" would become part of \x0e and "def" part of \xA4.
            const std::string_view base = "\x0b\x0e"
                                          "abc\xC3\xA4"
                                          "defghijklm\x7f";
            std::string text(base.substr(0, at));
            text.push_back(c);
            text.append(base.substr(at));
            std::string expected(text);
            expected[at] = ' ';
            TMessageLine finding;
            finding.File = text;
            finding.Text = text;
            finding.Code.push_back('W');
            std::ostringstream row;
            WriteFindingRow(row, "p", finding);
            std::ostringstream want;
            want << "p\t" << expected << "\t0\tW\t" << expected << "\t\n";
            // The character is printed as a number, since a raw tab or line break would be
            // unreadable in the message.
            EXPECT_EQ(row.str(), want.str()) << int(c) << " at " << at;
        }
    }
    const auto fnv = [](std::string_view Text) {
        std::uint64_t h = 14695981039346656037ull;
        for (const char c : Text) {
            // The cast matters for bytes above 0x7F: a signed char would be sign-extended and flip
            // the upper bits of the hash too.
            h ^= static_cast<unsigned char>(c);
            h *= 1099511628211ull;
        }
        return h;
    };
    // "Status " has 7 characters, so the first line runs from 7 to 26 characters.
    for (std::size_t length = 0; length < 20; ++length) {
        std::ostringstream status, lines;
        status << "Status " << std::string(length, 'x');
        lines << status.str() << '\n' << kWarn1 << '\n';
        EXPECT_EQ(Feed({status.str(), kWarn1}).Digest, fnv(lines.str())) << length;
    }
}

TEST(RunFindings, DigestKeepsWhatTwoRunsMustShareAndDropsTimings) {
    // The run against which the others are measured. Of its "=== Parsed" line the 120 counts,
    // while the seconds and the speed do not.
    const std::vector<std::string> run = {"Parsing main module: app",
                                          "Parsing unit interface: u1",
                                          kWarn1,
                                          kConv,
                                          "=== Parsed 120 lines in 0.01 seconds (12000 lines/sec)",
                                          EndLine(2)};
    const std::uint64_t digest = Feed(run).Digest;
    // Timings, busy lines and the captions of the worker threads do not count.
    EXPECT_EQ(Feed({"Parsing main module: app", "Parsing unit interface: u1", "Analyzing expressions", kWarn1,
                    "Processing expression 12", kConv, "=== Parsed 120 lines in 3.50 seconds (34 lines/sec)",
                    EndLine(2)})
                  .Digest,
              digest);
    // Another finding order, a module more, another line count or another end do.
    const std::vector<std::vector<std::string>> others = {
        {"Parsing main module: app", "Parsing unit interface: u1", kConv, kWarn1,
         "=== Parsed 120 lines in 0.01 seconds (12000 lines/sec)", EndLine(2)},
        {"Parsing main module: app", "Parsing unit interface: u1", "Parsing unit interface: u2", kWarn1,
         kConv, "=== Parsed 120 lines in 0.01 seconds (12000 lines/sec)", EndLine(2)},
        {"Parsing main module: app", "Parsing unit interface: u1", kWarn1, kConv,
         "=== Parsed 121 lines in 0.01 seconds (12000 lines/sec)", EndLine(2)},
        {"Parsing main module: app", "Parsing unit interface: u1", kWarn1, kConv,
         "=== Parsed 120 lines in 0.01 seconds (12000 lines/sec)", ErrorLine("out of memory")},
    };
    // Each variant changes one thing, so the index in the message tells which change went
    // unnoticed.
    for (std::size_t i = 0; i < others.size(); ++i)
        EXPECT_NE(Feed(others[i]).Digest, digest) << i;
}

TEST(RunFindings, LongExamplesAreCut) {
    // Uncut, the example would have 1022 characters: 21 up to the opening bracket, 1000 for the
    // element and the closing bracket. The size must match the limit exactly, so the cut may not
    // drop more than needed.
    const std::string line = ElementIssueLine(2, std::string(1000, 'e'), "/p/a.pas", "WARN1", "t", 1, 0);
    const TCorpusResult r = Feed({line});
    ASSERT_EQ(r.Findings.size(), 1u);
    EXPECT_EQ(r.Findings[0].Example.size(), kMaxFindingExample);
}

} // namespace
} // namespace rux
