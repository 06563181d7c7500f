// One piece of work of the corpus runner and what came of it: a unit analysed alone in quick mode, a
// unit analysed in quick mode with the settings of a project that lists it, or a whole project.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rux {

enum class TCorpusJobKind : std::uint8_t {
    Unit,    // Path is a source file, analysed alone (quick analysis)
    Project, // Path is a project file, analysed whole
};

struct TCorpusJob {
    TCorpusJobKind Kind = TCorpusJobKind::Unit;
    std::string Path;
    // For a unit: the project whose settings (defines, search path, namespaces) apply, or empty. The
    // run then starts from Path inside that project and parses Path alone.
    std::string Project;
    // Which of the run's check selections the job runs with (0 when the run has one).
    std::size_t Selection = 0;
};

enum class TCorpusOutcome : std::uint8_t {
    Ok,          // the run ended with its end line
    SyntaxError, // the parser refused the code
    Failed,      // the run ended with an error that is not a syntax error
    Crash,       // the worker process died
    Timeout,     // the run took longer than its bound
    Leak,        // the run left memory behind (builds with the leak sanitizer)
    Sanitizer,   // a sanitizer reported an error (whether the worker went on or died of it)
};
inline constexpr int kCorpusOutcomeCount = 7;

// "ok", "syntax", "failed", "crash", "timeout", "leak", "sanitizer": the word of the report files.
std::string_view OutcomeWord(TCorpusOutcome Outcome);
// Crash, time-out, leak and sanitizer error are faults of the engine whatever the input; the others may
// be the input's.
bool IsEngineFault(TCorpusOutcome Outcome);

// The findings of one check in one job: how many, and the first of them as one line
// ("file:line: CODE text [element]").
struct TCodeFindings {
    std::string Code;
    std::int64_t Count = 0;
    std::string Example;
};

struct TCorpusResult {
    TCorpusOutcome Outcome = TCorpusOutcome::Failed;
    // Of a syntax error or a failure: its file (may differ from the job's: an include file or, in a
    // project, another unit), its line (1-based, 0 when none) and the engine's text.
    std::string ErrorFile;
    std::int64_t ErrorLine = 0;
    std::string Message;
    // The engine's count of parsed lines ("===Parsed N lines"), -1 when the run sent none.
    std::int64_t ParsedLines = -1;
    // The lines of the job's own file, counted only when the run sent no count of parsed lines (0 then).
    std::int64_t FileLines = 0;
    // Of a project run: the modules that the run announced, those of them whose files were found, and
    // the lines of those files, each file counted once.
    std::int64_t Units = 0;
    std::int64_t UnitsFound = 0;
    std::int64_t UnitLines = 0;
    // Issue lines that the run sent, and per check code (in the order of the codes' first findings).
    std::int64_t Issues = 0;
    std::vector<TCodeFindings> Findings;
    // A hash of every line of the run that does not depend on timing or threads (findings, errors,
    // modules, parsed lines, end line), for comparing two runs; 0 when the run sent nothing.
    std::uint64_t Digest = 0;
    // Where the worker wrote the job's findings one per line, when asked to (see TFindingsTable).
    std::string FindingsFile;
    double WallSeconds = 0;
    // Processor time of the whole worker process during the run (all its threads).
    double CpuSeconds = 0;
    // The most resident memory the worker held while the job ran, in KiB: in a worker that served jobs
    // before, what they left counts too.
    std::int64_t PeakRssKiB = 0;
    // The job's own peak, measured in a new worker that ran this job alone; -1 when not measured.
    std::int64_t OwnPeakRssKiB = -1;
    // What the worker wrote to standard error during the job (a sanitizer's report, for example).
    std::string Diagnostics;

    // The lines that speed figures count: the engine's when it gave them, else the file's.
    std::int64_t CountedLines() const { return ParsedLines >= 0 ? ParsedLines : FileLines; }
};

} // namespace rux
