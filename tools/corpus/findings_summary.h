// What the analyser says about a corpus at a glance: for each check code its findings over every job of
// one check selection, the jobs and code bases that have them, and a few example lines from different
// jobs.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "tools/corpus/corpus_job.h"

namespace rux {

// Examples kept per code, each from a job of its own.
inline constexpr std::size_t kFindingExamples = 3;

struct TCodeBaseCount {
    std::string CodeBase;
    std::int64_t Count = 0;
};

struct TCodeSummary {
    std::string Code;
    std::int64_t Count = 0;
    std::size_t Jobs = 0;
    // The code bases with findings of the code, most findings first (equal counts by name).
    std::vector<TCodeBaseCount> CodeBases;
    std::vector<std::string> Examples;
};

struct TFindingsSummary {
    std::int64_t Findings = 0;
    std::size_t Jobs = 0; // of the selection
    std::size_t JobsWithFindings = 0;
    // Most findings first; equal counts by code.
    std::vector<TCodeSummary> Codes;
};

// The code base of a job's file: the first folder below the root (one of Roots) that holds it, or the
// root's own name when the file lies directly in it or is the root; the file's folder when no root
// holds it.
std::string CodeBaseOf(const std::string& Path, const std::vector<std::string>& Roots);

// The summary of the jobs run with selection Selection (their results in the order of Jobs).
TFindingsSummary SummarizeFindings(const std::vector<TCorpusJob>& Jobs,
                                   const std::vector<TCorpusResult>& Results, std::size_t Selection,
                                   const std::vector<std::string>& Roots);

// "findings with <Label>: N in J of K jobs", then one line per code (count, jobs, code bases) with its
// examples below it.
void WriteFindingsSummary(std::ostream& Out, const TFindingsSummary& Summary, const std::string& Label);

} // namespace rux
