// What the corpus runner tells: a table with one line per job, the failures grouped by their cause,
// and the figures (parse rate, lines per second, peak memory).
#pragma once

#include <array>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "tools/corpus/corpus_job.h"

namespace rux {

struct TCorpusSummary {
    std::size_t Jobs = 0;
    std::array<std::size_t, kCorpusOutcomeCount> ByOutcome{};
    // Of the jobs that ended with their end line.
    std::int64_t OkLines = 0;
    double OkWallSeconds = 0;
    double OkCpuSeconds = 0;
    // Of the project jobs among them: the lines of the files of the modules they parsed, each file
    // once per job, and the modules whose files were not found.
    std::int64_t OkUnitLines = 0;
    std::int64_t OkUnits = 0;
    std::int64_t OkUnitsNotFound = 0;
    // Of every job that ended by itself (not crashed, not timed out).
    std::int64_t AllLines = 0;
    double AllWallSeconds = 0;
    // The most memory a worker held while a job ran (what a worker kept from earlier jobs included).
    std::int64_t PeakRssKiB = 0;
    // The job with the most counted lines among those that ended with their end line, and its peak:
    // its own where measured (OwnPeakRssKiB), else the one of its worker.
    std::string LargestJob;
    std::int64_t LargestLines = 0;
    std::int64_t LargestPeakRssKiB = 0;
    // The highest peak memory per counted line among the jobs of at least kMemoryRatioMinLines lines.
    std::string WorstMemoryJob;
    double WorstKiBPerLine = 0;
    // Every job that ended with its end line had its own peak measured.
    bool OwnPeaks = false;

    std::size_t Count(TCorpusOutcome Outcome) const { return ByOutcome[static_cast<std::size_t>(Outcome)]; }
    std::size_t EngineFaults() const;
    // Percentage of the jobs that parsed without a syntax error or failure.
    double ParseRate() const;
};

// Smaller jobs say more about the process's fixed cost than about the memory per line.
inline constexpr std::int64_t kMemoryRatioMinLines = 20000;

TCorpusSummary Summarize(const std::vector<TCorpusJob>& Jobs, const std::vector<TCorpusResult>& Results);

// Tab-separated, one line per job: outcome, path, error file, error line, counted lines, wall seconds,
// processor seconds, peak KiB (the worker's while the job ran), message, modules, modules found, their
// lines, the job's own peak KiB (empty when not measured), the job's check selection (its entry in
// Selections), its findings and the digest of its run. Tabs and line breaks inside fields become blanks.
void WriteResultTable(std::ostream& Out, const std::vector<TCorpusJob>& Jobs,
                      const std::vector<TCorpusResult>& Results,
                      const std::vector<std::string>& Selections = {});

// A run's digest as 16 hexadecimal digits.
std::string DigestText(std::uint64_t Digest);

// The engine faults with what the worker wrote to standard error, then the syntax errors and other
// failures, each group also counted by its message (the error's kind without its token). With
// EngineFaultsOnly, the syntax errors and failures are only counted by kind.
void WriteFailures(std::ostream& Out, const std::vector<TCorpusJob>& Jobs,
                   const std::vector<TCorpusResult>& Results, bool EngineFaultsOnly = false);

void WriteSummary(std::ostream& Out, const TCorpusSummary& Summary);

// A message without what varies between two occurrences of one fault: "Syntax error type #6 (end)"
// becomes "Syntax error type #6".
std::string MessageKind(const std::string& Message);

} // namespace rux
