/*
 * Checks the figures and texts of a corpus report against results made by hand, so no engine runs.
 * Jobs and results are parallel lists: the result at an index belongs to the job at the same
 * index. The summary test changes its results step by step and summarizes them again, so its later
 * expectations build on the values set earlier. Texts are matched by exact wording, spacing and
 * digit grouping, so a change of output format has to be made here too. Only the line count test
 * touches the disk.
 */
#include "tools/corpus/corpus_report.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>

#include "tools/corpus/engine_job.h"

namespace rux {
namespace {

// Sets just the fields that most tests vary; the others keep their defaults, which the summary
// takes as not measured for processor time and a job's own peak.
TCorpusResult Result(TCorpusOutcome Outcome, std::int64_t Lines, double Seconds, std::int64_t PeakKiB) {
    TCorpusResult r;
    r.Outcome = Outcome;
    r.FileLines = Lines;
    r.WallSeconds = Seconds;
    r.PeakRssKiB = PeakKiB;
    return r;
}

TEST(CorpusReport, Summary) {
    const std::vector<TCorpusJob> jobs = {{TCorpusJobKind::Unit, "/a", {}},
                                          {TCorpusJobKind::Unit, "/b", {}},
                                          {TCorpusJobKind::Unit, "/c", {}},
                                          {TCorpusJobKind::Unit, "/d", {}}};
    std::vector<TCorpusResult> results = {
        Result(TCorpusOutcome::Ok, 30000, 0.1, 60000), Result(TCorpusOutcome::Ok, 10000, 0.1, 90000),
        Result(TCorpusOutcome::SyntaxError, 100, 0.5, 1000), Result(TCorpusOutcome::Crash, 5, 9, 0)};
    results[1].ParsedLines = 50000; // the engine's count wins over the file's
    results[1].Units = 3;
    results[1].UnitsFound = 2;
    results[1].UnitLines = 20000;
    const TCorpusSummary s = Summarize(jobs, results);
    EXPECT_EQ(s.Jobs, 4u);
    EXPECT_EQ(s.Count(TCorpusOutcome::Ok), 2u);
    EXPECT_EQ(s.EngineFaults(), 1u);
    // Two of the four jobs ended Ok.
    EXPECT_DOUBLE_EQ(s.ParseRate(), 50.0);
    // 30,000 lines of the file of /a plus the 50,000 that the engine parsed for /b.
    EXPECT_EQ(s.OkLines, 80000);
    EXPECT_DOUBLE_EQ(s.OkWallSeconds, 0.2);
    // Adds the 100 lines of the syntax error, but not the 5 of the crashed job.
    EXPECT_EQ(s.AllLines, 80100);
    EXPECT_EQ(s.PeakRssKiB, 90000);
    EXPECT_EQ(s.LargestJob, "/b");
    EXPECT_EQ(s.LargestLines, 50000);
    EXPECT_EQ(s.WorstMemoryJob, "/a");
    // /a needs 60,000 / 30,000 = 2.0 KiB per line and /b 90,000 / 50,000 = 1.8, so the worst job
    // is not the one with the highest peak. The failed /c, with 1,000 / 100 = 10, is left out.
    EXPECT_DOUBLE_EQ(s.WorstKiBPerLine, 2.0);
    EXPECT_FALSE(s.OwnPeaks);

    std::ostringstream text;
    WriteSummary(text, s);
    EXPECT_NE(text.str().find("80,000 in 0.20 s = 400,000 lines/s"), std::string::npos) << text.str();
    EXPECT_EQ(s.OkUnitLines, 20000);
    EXPECT_EQ(s.OkUnitsNotFound, 1);
    // The rate is 20,000 unit lines over the same 0.2 s, and 3 units less 2 found leave 1 without
    // a file.
    EXPECT_NE(text.str().find("20,000 lines = 100,000 lines/s (3 modules, 1 without a file found)"),
              std::string::npos)
        << text.str();

    // With processor time measured, both figures also give the rate per processor second.
    results[0].CpuSeconds = 0.05;
    // Together 0.10 s of processor time, half the wall time, so both rates double: 80,000 / 0.10 =
    // 800,000 and 20,000 / 0.10 = 200,000.
    results[1].CpuSeconds = 0.05;
    std::ostringstream timed;
    WriteSummary(timed, Summarize(jobs, results));
    EXPECT_NE(timed.str().find("(processor 0.10 s = 800,000 lines/s)"), std::string::npos) << timed.str();
    EXPECT_NE(timed.str().find("(processor = 200,000 lines/s; 3 modules"), std::string::npos) << timed.str();
    EXPECT_NE(timed.str().find("of the job's worker; --memory measures each job alone"), std::string::npos);

    // A job's own peak wins over its worker's in the figures of single jobs.
    results[0].OwnPeakRssKiB = 30000;
    results[1].OwnPeakRssKiB = 40000;
    const TCorpusSummary own = Summarize(jobs, results);
    EXPECT_TRUE(own.OwnPeaks);
    EXPECT_EQ(own.PeakRssKiB, 90000) << "the workers' figure stays";
    EXPECT_EQ(own.LargestPeakRssKiB, 40000);
    // /a now gives 30,000 / 30,000 = 1.0, still above the 40,000 / 50,000 = 0.8 of /b.
    EXPECT_DOUBLE_EQ(own.WorstKiBPerLine, 1.0);
    std::ostringstream ownText;
    WriteSummary(ownText, own);
    EXPECT_NE(ownText.str().find("(each job's own, in a worker of its own)"), std::string::npos)
        << ownText.str();
}

TEST(CorpusReport, TableFieldsKeepToOneLine) {
    TCorpusResult r = Result(TCorpusOutcome::Failed, 3, 0, 0);
    // The carriage return, the line feed and the tab each become one blank, hence the two blanks
    // after "x." in the row. A raw one would split the row or shift its fields.
    r.Message = "Error loading module x.\r\nCheck\tthat";
    r.Issues = 2;
    r.Digest = 0x1f;
    std::ostringstream out;
    WriteResultTable(out, {{TCorpusJobKind::Unit, "/x.pas", {}, 1}}, {r}, {"front end", "--checks\tall"});
    // Cuts off the heading line, so that only the job's row is compared.
    EXPECT_EQ(
        out.str().substr(out.str().find('\n') + 1),
        "failed\t/x.pas\t\t0\t3\t0.0000\t0.0000\t0\tError loading module x.  Check that\t0\t0\t0\t\t--checks "
        "all\t2\t000000000000001f\n");
    r.OwnPeakRssKiB = 1200;
    std::ostringstream own;
    // The own peak fills a field that stays empty while it is not measured.
    WriteResultTable(own, {{TCorpusJobKind::Unit, "/x.pas", {}}}, {r});
    EXPECT_TRUE(own.str().ends_with("\t0\t0\t0\t1200\t\t2\t000000000000001f\n")) << own.str();
}

TEST(CorpusReport, FailuresGroupedByKind) {
    TCorpusResult a = Result(TCorpusOutcome::SyntaxError, 1, 0, 0);
    a.Message = "Syntax error type #6 (end)";
    a.ErrorFile = "/inc.inc";
    a.ErrorLine = 4;
    TCorpusResult b = a;
    b.Message = "Syntax error type #6 (begin)";
    // The error lies in the job's own file, so the path is printed once; /a.pas fails in another
    // file and gets the arrow form.
    b.ErrorFile = "/b.pas";
    TCorpusResult c = a;
    c.Message = "Syntax error type #9 (x)";
    TCorpusResult crash = Result(TCorpusOutcome::Crash, 1, 0, 0);
    crash.Message = "the worker died of signal 6 (Aborted)";
    crash.Diagnostics = "==1==ERROR: AddressSanitizer";
    std::ostringstream out;
    WriteFailures(out,
                  {{TCorpusJobKind::Unit, "/a.pas", {}},
                   {TCorpusJobKind::Unit, "/b.pas", {}},
                   {TCorpusJobKind::Unit, "/c.pas", {}},
                   {TCorpusJobKind::Unit, "/d.pas", {}}},
                  {a, b, c, crash});
    const std::string text = out.str();
    // The crash is the last result given, yet its group is written first.
    EXPECT_LT(text.find("== crash"), text.find("== syntax"));
    EXPECT_NE(text.find("==1==ERROR: AddressSanitizer\n"), std::string::npos);
    EXPECT_NE(text.find("/a.pas -> /inc.inc:4: Syntax error type #6 (end)\n"), std::string::npos);
    EXPECT_NE(text.find("/b.pas:4: Syntax error type #6 (begin)\n"), std::string::npos);
    // The detail in parentheses is dropped before counting, so (end) and (begin) both count as
    // type #6.
    EXPECT_NE(text.find("  2  Syntax error type #6\n  1  Syntax error type #9\n"), std::string::npos) << text;
}

TEST(CorpusReport, EngineFaultsOnlyCountsTheRest) {
    TCorpusResult a = Result(TCorpusOutcome::SyntaxError, 1, 0, 0);
    a.Message = "Syntax error type #6 (end)";
    TCorpusResult hang = Result(TCorpusOutcome::Timeout, 1, 0, 0);
    hang.Message = "no result within 60 s";
    std::ostringstream out;
    WriteFailures(out, {{TCorpusJobKind::Unit, "/a.pas", {}}, {TCorpusJobKind::Unit, "/b.pas", {}}},
                  {a, hang}, true);
    // With the last argument true, the timeout is still listed by job, while the syntax error
    // appears only in the count by kind. The whole text is compared, blank lines included.
    EXPECT_EQ(out.str(), "\n== timeout\n/b.pas: no result within 60 s\n\n== syntax\n-- by kind\n"
                         "  1  Syntax error type #6\n");
}

TEST(CorpusReport, MessageKind) {
    EXPECT_EQ(MessageKind("Syntax error type #12 (;)"), "Syntax error type #12");
    EXPECT_EQ(MessageKind("Cannot find x"), "Cannot find x");
    EXPECT_EQ(MessageKind("a\r\nb"), "a  b");
}

TEST(CorpusReport, CountFileLines) {
    const std::string path = ::testing::TempDir() + "rux_corpus_lines.txt";
    struct TCase {
        std::string Text;
        std::int64_t Lines;
    };
    // The file is read 64 KiB at a time: texts that end on, or break a line across, that boundary.
    const std::string block(65536, 'a');
    // A last line without a line break counts, and "\r\n" is one break. The block fills one read
    // exactly: with "b\nc" added, a line runs on into the second read, and with its first
    // character dropped, the break is the last byte of the first read.
    const TCase cases[] = {{"", 0},
                           {"a", 1},
                           {"a\n", 1},
                           {"a\nb", 2},
                           {"a\r\nb\r\n", 2},
                           {"\n\n", 2},
                           {block, 1},
                           {block + "\n", 1},
                           {block + "b\nc", 2},
                           {block.substr(1) + "\n", 1},
                           {block.substr(1) + "\nb", 2}};
    for (const TCase& c : cases) {
        {
            std::FILE* f = std::fopen(path.c_str(), "wb");
            std::fwrite(c.Text.data(), 1, c.Text.size(), f);
            // Closing writes out what is still buffered; the count opens the file by its path and
            // would miss it otherwise.
            std::fclose(f);
        }
        EXPECT_EQ(CountFileLines(path), c.Lines) << c.Text.size() << " bytes";
    }
    std::remove(path.c_str());
    // A file that is gone counts as 0 lines, the same as an empty one.
    EXPECT_EQ(CountFileLines(path), 0);
}

} // namespace
} // namespace rux
