/*
 * Checks the comparison of two runs from their result tables. Table writes rows through the
 * runner's own WriteResultTable, and Compare reads two such texts back, so the tests cover the
 * format from writing to reading. Jobs are matched by path and selection, not by position. A table
 * that lacks a needed column gives an Error instead of differences.
 */
#include "tools/corpus/run_comparison.h"

#include <gtest/gtest.h>

#include <sstream>

#include "tools/corpus/corpus_report.h"

namespace rux {
namespace {

// A result table as the runner writes it, from rows of path, selection, outcome, findings, digest and
// wall time.
struct TRowData {
    const char* Path;
    std::size_t Selection;
    TCorpusOutcome Outcome;
    std::int64_t Findings;
    std::uint64_t Digest;
    double Seconds;
};

// The peak memory is derived from the seconds, 0.5 giving 500 KiB, so rows with other times also
// differ in memory.
std::string Table(const std::vector<TRowData>& Rows) {
    std::vector<TCorpusJob> jobs;
    std::vector<TCorpusResult> results;
    for (const TRowData& row : Rows) {
        jobs.push_back({TCorpusJobKind::Project, row.Path, {}, row.Selection});
        TCorpusResult r;
        r.Outcome = row.Outcome;
        r.Issues = row.Findings;
        r.Digest = row.Digest;
        r.WallSeconds = row.Seconds;
        r.PeakRssKiB = static_cast<std::int64_t>(row.Seconds * 1000);
        results.push_back(r);
    }
    std::ostringstream out;
    // The names are indexed by a row's Selection: 0 is "front end" and 1 is "--checks all", the
    // name that appears in the differences.
    WriteResultTable(out, jobs, results, {"front end", "--checks all"});
    return out.str();
}

TRunComparison Compare(const std::string& A, const std::string& B) {
    std::istringstream a(A), b(B);
    return CompareResultTables(a, b);
}

constexpr auto kOk = TCorpusOutcome::Ok;

TEST(RunComparison, SameRunsInAnotherOrderAndOtherTimesAreTheSame) {
    // The path /a.dproj occurs twice with different selections, so the path alone could not tell
    // its two jobs apart.
    const std::string first = Table({{"/a.dproj", 0, kOk, 0, 1, 0.5},
                                     {"/a.dproj", 1, kOk, 4, 2, 0.9},
                                     {"/b.dproj", 1, TCorpusOutcome::SyntaxError, 0, 3, 0.1}});
    const std::string second = Table({{"/b.dproj", 1, TCorpusOutcome::SyntaxError, 0, 3, 0.3},
                                      {"/a.dproj", 1, kOk, 4, 2, 2.0},
                                      {"/a.dproj", 0, kOk, 0, 1, 0.1}});
    const TRunComparison c = Compare(first, second);
    EXPECT_EQ(c.Error, "");
    EXPECT_EQ(c.Jobs, 3u);
    EXPECT_EQ(c.Same, 3u);
    EXPECT_TRUE(c.Differences.empty());
}

TEST(RunComparison, NamesEveryDifferenceAndTheJobsOfOneRunAlone) {
    const std::string first = Table({{"/a.dproj", 1, kOk, 4, 0xabc, 0.5},
                                     {"/b.dproj", 1, kOk, 1, 7, 0.5},
                                     {"/c.dproj", 1, kOk, 0, 9, 0.5},
                                     {"/d.dproj", 0, kOk, 0, 5, 0.5}});
    const std::string second = Table({{"/a.dproj", 1, kOk, 5, 0xabd, 0.5},
                                      {"/b.dproj", 1, TCorpusOutcome::Crash, 1, 7, 0.5},
                                      {"/d.dproj", 0, kOk, 0, 5, 0.5},
                                      {"/e.dproj", 1, kOk, 0, 1, 0.5}});
    const TRunComparison c = Compare(first, second);
    // Each table has 4 jobs, although the two together name 5 different ones. Only /d.dproj is
    // equal in both.
    EXPECT_EQ(c.Jobs, 4u);
    EXPECT_EQ(c.Same, 1u);
    // A difference names just the fields that differ: both findings and digest for /a.dproj, but
    // the outcome alone for /b.dproj. Digests are padded to 16 hex digits.
    EXPECT_EQ(
        c.Differences,
        (std::vector<std::string>{
            "/a.dproj [--checks all]: findings 4 / 5, digest 0000000000000abc / 0000000000000abd",
            "/b.dproj [--checks all]: outcome ok / crash", "/c.dproj [--checks all]: only in the first run",
            "/e.dproj [--checks all]: only in the second run"}));
    std::ostringstream text;
    WriteRunComparison(text, c);
    // Only the closing count is looked for, and the whole text is printed if it is not there.
    EXPECT_NE(text.str().find("\n1 of 4 jobs the same\n"), std::string::npos) << text.str();
}

TEST(RunComparison, TablesWithoutTheColumnsAreRefused) {
    const std::string good = Table({{"/a.dproj", 0, kOk, 0, 1, 0.5}});
    EXPECT_EQ(Compare("", good).Error, "the first table is empty");
    // This header has the outcome and the path, but a header without error_file is refused as
    // well. The first table is good, so the error must name the second.
    EXPECT_EQ(Compare(good, "outcome\tpath\n").Error, "the second table has no column error_file");
    EXPECT_EQ(Compare("path\n", good).Error, "the first table has no column outcome");
}

} // namespace
} // namespace rux
