/*
 * Turns the jobs of a run and their results into totals, a tab-separated table, a list of failures
 * and a readable summary. The two lists run in parallel: result i belongs to job i. Summarize
 * condenses them into a TCorpusSummary, which WriteSummary prints, while WriteResultTable and
 * WriteFailures read the lists directly and stop at the shorter one. Output goes to the caller's
 * stream.
 */
#include "tools/corpus/corpus_report.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <ostream>

#include "tools/corpus/corpus_format.h"

namespace rux {

namespace {

// An error in another file reads "app.dpr -> unit.pas:12"; without an error file the line number
// follows the job's own path.
std::string Where(const TCorpusJob& Job, const TCorpusResult& Result) {
    std::string where = Job.Path;
    if (!Result.ErrorFile.empty() && Result.ErrorFile != Job.Path)
        where.append(" -> ").append(Result.ErrorFile);
    if (Result.ErrorLine > 0) where.append(":").append(std::to_string(Result.ErrorLine));
    return where;
}

} // namespace

std::string DigestText(std::uint64_t Digest) {
    // Sixteen hexadecimal digits and the terminating zero; the padding gives every digest the same
    // width.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(Digest));
    return text;
}

// These are the four outcomes that IsEngineFault names, so a change to one has to be made in both.
std::size_t TCorpusSummary::EngineFaults() const {
    return Count(TCorpusOutcome::Crash) + Count(TCorpusOutcome::Timeout) + Count(TCorpusOutcome::Leak) +
           Count(TCorpusOutcome::Sanitizer);
}

// A percentage: 3 ok of 4 jobs give 75. Without jobs it is 0 instead of a division by zero.
double TCorpusSummary::ParseRate() const {
    return Jobs == 0 ? 0.0
                     : 100.0 * static_cast<double>(Count(TCorpusOutcome::Ok)) / static_cast<double>(Jobs);
}

TCorpusSummary Summarize(const std::vector<TCorpusJob>& Jobs, const std::vector<TCorpusResult>& Results) {
    TCorpusSummary s;
    s.Jobs = Results.size();
    // allOwn can only fall from true to false, so anyOk is needed to keep a run without any ok job
    // from claiming own peaks.
    bool anyOk = false, allOwn = true;
    for (std::size_t i = 0; i < Results.size(); ++i) {
        const TCorpusResult& r = Results[i];
        // The outcome's numeric value is the index, so ByOutcome needs a slot for every
        // enumerator.
        ++s.ByOutcome[static_cast<std::size_t>(r.Outcome)];
        // Taken before the filters below, so that crashed and timed-out jobs count towards the
        // peak too.
        s.PeakRssKiB = std::max(s.PeakRssKiB, r.PeakRssKiB);
        // These jobs did not end by themselves, so their lines and time would distort the speed.
        // The other unsuccessful outcomes still enter the "all" totals, but not the "ok" ones.
        if (r.Outcome == TCorpusOutcome::Crash || r.Outcome == TCorpusOutcome::Timeout) continue;
        s.AllLines += r.CountedLines();
        s.AllWallSeconds += r.WallSeconds;
        if (r.Outcome != TCorpusOutcome::Ok) continue;
        s.OkLines += r.CountedLines();
        s.OkWallSeconds += r.WallSeconds;
        s.OkCpuSeconds += r.CpuSeconds;
        s.OkUnitLines += r.UnitLines;
        s.OkUnits += r.Units;
        s.OkUnitsNotFound += r.Units - r.UnitsFound;
        anyOk = true;
        allOwn = allOwn && r.OwnPeakRssKiB >= 0;
        const std::int64_t peak = r.OwnPeakRssKiB >= 0 ? r.OwnPeakRssKiB : r.PeakRssKiB;
        // On a tie the earlier job stays.
        if (r.CountedLines() > s.LargestLines) {
            s.LargestLines = r.CountedLines();
            s.LargestJob = i < Jobs.size() ? Jobs[i].Path : std::string();
            s.LargestPeakRssKiB = peak;
        }
        // In a short file the memory a worker needs anyway is spread over few lines: 20480 KiB
        // over 10 lines would give 2048 KiB per line and hide the large jobs that matter.
        if (r.CountedLines() >= kMemoryRatioMinLines) {
            const double ratio = static_cast<double>(peak) / static_cast<double>(r.CountedLines());
            if (ratio > s.WorstKiBPerLine) {
                s.WorstKiBPerLine = ratio;
                s.WorstMemoryJob = i < Jobs.size() ? Jobs[i].Path : std::string();
            }
        }
    }
    s.OwnPeaks = anyOk && allOwn;
    return s;
}

void WriteResultTable(std::ostream& Out, const std::vector<TCorpusJob>& Jobs,
                      const std::vector<TCorpusResult>& Results, const std::vector<std::string>& Selections) {
    // The column names must stay in step with the order of the values written below.
    Out << "outcome\tpath\terror_file\terror_line\tlines\twall_s\tcpu_s\tpeak_kib\tmessage\tmodules\tmodules_"
           "found\tmodule_lines\town_peak_kib\tchecks\tfindings\tdigest\n";
    for (std::size_t i = 0; i < Results.size() && i < Jobs.size(); ++i) {
        const TCorpusResult& r = Results[i];
        // Free text goes through Field, since a tab or line break in it would shift the columns. A
        // peak that was not measured and a selection index out of range leave their cells empty.
        Out << OutcomeWord(r.Outcome) << '\t' << Field(Jobs[i].Path) << '\t' << Field(r.ErrorFile) << '\t'
            << r.ErrorLine << '\t' << r.CountedLines() << '\t' << Fixed(r.WallSeconds, 4) << '\t'
            << Fixed(r.CpuSeconds, 4) << '\t' << r.PeakRssKiB << '\t' << Field(r.Message) << '\t' << r.Units
            << '\t' << r.UnitsFound << '\t' << r.UnitLines << '\t'
            << (r.OwnPeakRssKiB >= 0 ? std::to_string(r.OwnPeakRssKiB) : std::string()) << '\t'
            << (Jobs[i].Selection < Selections.size() ? Field(Selections[Jobs[i].Selection]) : std::string())
            << '\t' << r.Issues << '\t' << DigestText(r.Digest) << '\n';
    }
}

// Drops the details of a syntax error so that equal types are counted together: "Syntax error type
// #3 (near x)" becomes "Syntax error type #3". Other messages keep their whole text, with line
// breaks turned into blanks so that a kind fills one line.
std::string MessageKind(const std::string& Message) {
    std::string kind = Message;
    const std::size_t hash = kind.find("Syntax error type #");
    if (hash != std::string::npos) {
        const std::size_t open = kind.find(" (", hash);
        if (open != std::string::npos) kind.erase(open);
    }
    for (char& c : kind)
        if (c == '\r' || c == '\n') c = ' ';
    return kind;
}

void WriteFailures(std::ostream& Out, const std::vector<TCorpusJob>& Jobs,
                   const std::vector<TCorpusResult>& Results, bool EngineFaultsOnly) {
    // Sections appear in this order, engine faults first. Ok is absent, so successful jobs are not
    // listed; an outcome missing here would not be reported.
    static constexpr TCorpusOutcome kOrder[] = {TCorpusOutcome::Crash,   TCorpusOutcome::Sanitizer,
                                                TCorpusOutcome::Timeout, TCorpusOutcome::Leak,
                                                TCorpusOutcome::Failed,  TCorpusOutcome::SyntaxError};
    for (const TCorpusOutcome outcome : kOrder) {
        std::map<std::string, std::size_t> kinds;
        bool any = false;
        for (std::size_t i = 0; i < Results.size() && i < Jobs.size(); ++i) {
            const TCorpusResult& r = Results[i];
            if (r.Outcome != outcome) continue;
            // The heading waits for the first match, so an outcome without jobs leaves no empty
            // section.
            if (!any) Out << "\n== " << OutcomeWord(outcome) << '\n';
            any = true;
            // Counted before the next check, so that jobs not listed one by one still show up in
            // the table of kinds.
            ++kinds[MessageKind(r.Message)];
            if (EngineFaultsOnly && !IsEngineFault(outcome)) continue;
            Out << Where(Jobs[i], r) << ": " << Field(r.Message) << '\n';
            if (IsEngineFault(outcome) && !r.Diagnostics.empty()) {
                // Written raw because a report may span many lines; the line end is added only
                // where it is missing, to keep the next entry on its own line.
                Out << r.Diagnostics;
                if (r.Diagnostics.back() != '\n') Out << '\n';
            }
        }
        // A single kind needs no table when its jobs are listed above. When they were held back,
        // the table is the only trace of them and is written even for one kind.
        if (kinds.size() > 1 || (EngineFaultsOnly && !IsEngineFault(outcome) && any)) {
            std::vector<std::pair<std::size_t, std::string>> sorted;
            sorted.reserve(kinds.size());
            for (const auto& [kind, count] : kinds)
                sorted.emplace_back(count, kind);
            // Most frequent first; equal counts go by text, which keeps the order the same between
            // runs.
            std::sort(sorted.begin(), sorted.end(), [](const auto& A, const auto& B) {
                return A.first != B.first ? A.first > B.first : A.second < B.second;
            });
            Out << "-- by kind\n";
            for (const auto& [count, kind] : sorted)
                Out << "  " << count << "  " << kind << '\n';
        }
    }
}

void WriteSummary(std::ostream& Out, const TCorpusSummary& S) {
    Out << "\njobs " << S.Jobs << ": ok " << S.Count(TCorpusOutcome::Ok) << " (" << Fixed(S.ParseRate(), 2)
        << "%), syntax errors " << S.Count(TCorpusOutcome::SyntaxError) << ", failed "
        << S.Count(TCorpusOutcome::Failed) << ", crashes " << S.Count(TCorpusOutcome::Crash) << ", time-outs "
        << S.Count(TCorpusOutcome::Timeout) << ", leaks " << S.Count(TCorpusOutcome::Leak)
        << ", sanitizer errors " << S.Count(TCorpusOutcome::Sanitizer) << '\n';
    // " = <n> lines/s" when any time passed.
    auto rate = [&Out](std::int64_t Lines, double Seconds) {
        // Without measured time nothing is written, which also avoids dividing by zero, so the
        // text around each call must read well without the rate.
        if (Seconds > 0)
            Out << " = " << Grouped(static_cast<std::int64_t>(static_cast<double>(Lines) / Seconds))
                << " lines/s";
    };
    Out << "lines of the jobs that ended with their end line: " << Grouped(S.OkLines) << " in "
        << Fixed(S.OkWallSeconds, 2) << " s";
    rate(S.OkLines, S.OkWallSeconds);
    Out << " (processor " << Fixed(S.OkCpuSeconds, 2) << " s";
    rate(S.OkLines, S.OkCpuSeconds);
    Out << ")\n";
    if (S.OkUnits > 0) {
        Out << "their modules' own files, each counted once per job: " << Grouped(S.OkUnitLines) << " lines";
        rate(S.OkUnitLines, S.OkWallSeconds);
        Out << " (";
        // rate would write nothing here at zero seconds and leave the word "processor" without a
        // figure.
        if (S.OkCpuSeconds > 0) {
            Out << "processor";
            rate(S.OkUnitLines, S.OkCpuSeconds);
            Out << "; ";
        }
        Out << Grouped(S.OkUnits) << " modules, " << Grouped(S.OkUnitsNotFound) << " without a file found)\n";
    }
    if (S.AllWallSeconds > 0)
        Out << "all jobs that ended by themselves: " << Grouped(S.AllLines) << " lines, "
            << Grouped(static_cast<std::int64_t>(static_cast<double>(S.AllLines) / S.AllWallSeconds))
            << " lines/s\n";
    Out << "peak memory of a worker while a job ran (what it kept from earlier jobs included): "
        << Fixed(static_cast<double>(S.PeakRssKiB) / 1024.0, 1) << " MiB\n";
    // The figures of single jobs: their own peaks, or those of their workers.
    const char* const whose = S.OwnPeaks ? " (each job's own, in a worker of its own)"
                                         : " (of the job's worker; --memory measures each job alone)";
    // 51200 KiB over 200,000 lines are 50 MiB, shown as 250 MiB per million lines. The lower bound
    // of 1 keeps the divisor from being zero.
    if (!S.LargestJob.empty())
        Out << "largest job: " << S.LargestJob << ", " << Grouped(S.LargestLines) << " lines, peak "
            << Fixed(static_cast<double>(S.LargestPeakRssKiB) / 1024.0, 1) << " MiB = "
            << Fixed(static_cast<double>(S.LargestPeakRssKiB) / 1024.0 * 1e6 /
                         static_cast<double>(std::max<std::int64_t>(1, S.LargestLines)),
                     0)
            << " MiB per million lines" << whose << "\n";
    // The stored ratio is KiB per line, so 0.256 also comes out as 250 MiB per million lines and
    // can be compared with the figure above.
    if (!S.WorstMemoryJob.empty())
        Out << "most memory per line (jobs of " << Grouped(kMemoryRatioMinLines)
            << " lines or more): " << S.WorstMemoryJob << ", " << Fixed(S.WorstKiBPerLine * 1e6 / 1024.0, 0)
            << " MiB per million lines" << whose << "\n";
}

} // namespace rux
