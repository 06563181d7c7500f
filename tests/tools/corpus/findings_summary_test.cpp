/*
 * Checks that the findings of many jobs are grouped by code and by code base, and that the summary
 * prints them in a fixed layout. Jobs and results travel in two parallel lists, where the result
 * at an index belongs to the job at that index. CodeBaseOf turns a path into the name of its
 * group, SummarizeFindings counts the jobs of one selection, and WriteFindingsSummary prints what
 * that returns.
 */
#include "tools/corpus/findings_summary.h"

#include <gtest/gtest.h>

#include <sstream>

namespace rux {
namespace {

TEST(FindingsSummary, CodeBaseIsTheFirstFolderBelowItsRoot) {
    // The roots differ in shape: one ends in a slash, one lies inside another and one is a file.
    // For a path below two roots the deeper one decides, and a path below none takes the name of
    // its own folder.
    const std::vector<std::string> roots = {"/work/corpus/", "/work/corpus/Big+Lib/Packages",
                                            "/src/one.dproj"};
    const struct {
        const char* Path;
        const char* CodeBase;
    } cases[] = {
        {"/work/corpus/SynEdit+SynEdit/Packages/A.dproj", "SynEdit+SynEdit"},
        {"/work/corpus/Top.dproj", "corpus"},                 // directly in the root
        {"/work/corpus/Big+Lib/Packages/D11/P.dproj", "D11"}, // the inner of two roots
        {"/work/corpusx/A/B.dproj", "A"},                     // not below /work/corpus: its folder
        {"/src/one.dproj", "one.dproj"},                      // the root is the file
        {"/elsewhere/deep/x.pas", "deep"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CodeBaseOf(c.Path, roots), c.CodeBase) << c.Path;
}

TCorpusResult WithFindings(std::vector<TCodeFindings> Findings) {
    TCorpusResult r;
    r.Outcome = TCorpusOutcome::Ok;
    r.Findings = std::move(Findings);
    return r;
}

TEST(FindingsSummary, CountsPerCodeJobAndCodeBaseWithExamplesFromDifferentJobs) {
    std::vector<TCorpusJob> jobs;
    std::vector<TCorpusResult> results;
    // Job and result are pushed together, which keeps the two lists aligned by index.
    auto add = [&](const char* Path, std::size_t Selection, std::vector<TCodeFindings> Findings) {
        jobs.push_back({TCorpusJobKind::Project, Path, {}, Selection});
        results.push_back(WithFindings(std::move(Findings)));
    };
    add("/c/A/p1.dproj", 1, {{"WARN1", 2, "p1 warn"}, {"CONV2", 1, "p1 conv"}});
    add("/c/A/p1.dproj", 0, {{"WARN1", 50, "other selection"}});
    add("/c/B/p2.dproj", 1, {{"WARN1", 5, "p2 warn"}});
    add("/c/B/p3.dproj", 1, {});
    for (int i = 0; i < 4; ++i)
        add("/c/C/p.dproj", 1, {{"CONV2", 1, "conv " + std::to_string(i)}});

    // Only selection 1 counts, so the 50 findings of the second job stay out: 7 jobs remain, 6 of
    // them with findings, and 2 + 1 + 5 + 4 makes 12.
    const TFindingsSummary s = SummarizeFindings(jobs, results, 1, {"/c"});
    EXPECT_EQ(s.Jobs, 7u);
    EXPECT_EQ(s.JobsWithFindings, 6u);
    EXPECT_EQ(s.Findings, 12);
    ASSERT_EQ(s.Codes.size(), 2u);
    const TCodeSummary& warn = s.Codes[0];
    EXPECT_EQ(warn.Code, "WARN1");
    EXPECT_EQ(warn.Count, 7);
    EXPECT_EQ(warn.Jobs, 2u);
    ASSERT_EQ(warn.CodeBases.size(), 2u);
    EXPECT_EQ(warn.CodeBases[0].CodeBase, "B");
    EXPECT_EQ(warn.CodeBases[0].Count, 5);
    EXPECT_EQ(warn.CodeBases[1].CodeBase, "A");
    // Examples follow job order while code bases sort by count, so the text from A comes first
    // here although B leads with 5.
    EXPECT_EQ(warn.Examples, (std::vector<std::string>{"p1 warn", "p2 warn"}));
    const TCodeSummary& conv = s.Codes[1];
    EXPECT_EQ(conv.Count, 5);
    EXPECT_EQ(conv.Examples.size(), kFindingExamples);
    EXPECT_EQ(conv.CodeBases[0].CodeBase, "C");

    std::ostringstream text;
    WriteFindingsSummary(text, s, "--checks all");
    EXPECT_EQ(text.str(), "\nfindings with --checks all: 12 in 6 of 7 jobs, 2 codes\n"
                          "  WARN1  7 in 2 jobs: B 5, A 2\n"
                          "      p1 warn\n"
                          "      p2 warn\n"
                          "  CONV2  5 in 5 jobs: C 4, A 1\n"
                          "      p1 conv\n"
                          "      conv 0\n"
                          "      conv 1\n");
}

TEST(FindingsSummary, EqualCountsSortByCode) {
    const std::vector<TCorpusJob> jobs = {{TCorpusJobKind::Unit, "/r/x/u.pas", {}}};
    const std::vector<TCorpusResult> results = {WithFindings({{"WARN9", 1, "w"}, {"CONV1", 1, "c"}})};
    const TFindingsSummary s = SummarizeFindings(jobs, results, 0, {"/r"});
    // WARN9 comes first in the input, so this order can only come from the tie-break on the code,
    // not from arrival.
    ASSERT_EQ(s.Codes.size(), 2u);
    EXPECT_EQ(s.Codes[0].Code, "CONV1");
    EXPECT_EQ(s.Codes[1].Code, "WARN9");
    EXPECT_EQ(s.Codes[0].Jobs, 1u);
}

} // namespace
} // namespace rux
