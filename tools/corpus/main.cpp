// rux_corpus: runs the engine over real code. Every unit below the given folders is analysed alone
// in quick mode (or, with --projects, every project whole), each job in a worker process with a time
// bound, with the front end alone or with each check selection given, and the outcome of each file is
// reported with the figures (parse rate, lines per second, peak memory) and the findings per check.
// The exit code is 1 when the engine crashed, hung or leaked on any input.
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "host/target_names.h"
#include "plugin/analyzer_option_defaults.h"
#include "plugin/check_selection.h"
#include "plugin/fill_analyzer_options.h"
#include "plugin/ide_builds.h"
#include "tools/corpus/corpus_files.h"
#include "tools/corpus/corpus_report.h"
#include "tools/corpus/engine_job.h"
#include "tools/corpus/findings_summary.h"
#include "tools/corpus/run_comparison.h"
#include "tools/corpus/run_findings.h"
#include "tools/corpus/worker_pool.h"

namespace {

using namespace rux;

// Scripts see these values. --compare reuses 1 for tables that differ, and 2 also covers a run
// that could not start: no jobs, no engine library or no folder for the findings.
constexpr int kExitClean = 0;
constexpr int kExitEngineFault = 1;
constexpr int kExitUsage = 2;

const char* const kUsage =
    "usage: rux_corpus [options] <folder or file>...\n"
    "       rux_corpus --compare FIRST.tsv SECOND.tsv\n"
    "\n"
    "Analyses every unit below the folders alone, in quick mode, each in a worker process with a time\n"
    "bound, and reports per file: ok, syntax error (with its line), failed, crash, time-out, leak or\n"
    "sanitizer error; then the parse rate, lines per second and peak memory, and the findings per check.\n"
    "--compare lists the jobs whose outcome, findings or digest differ between two --out tables.\n"
    "\n"
    "  --projects          analyse every .dproj below the folders, whole, each in a new worker\n"
    "  --with-projects     read each unit with the settings of a .dproj below the folders that lists it\n"
    "  --target NAME       target compiler (default D12Win64; rux --targets lists them)\n"
    "  --config NAME       configuration of project runs (default: the project's own)\n"
    "  --checks LIST       run every job with the checks of LIST selected (the host's form: all,\n"
    "                      default, none, a section or a code, \"-\" in front to take it out, comma-\n"
    "                      separated: default,-CONV); repeatable, each job then runs once per list\n"
    "  --front-end         also run every job with every report off (the default without --checks)\n"
    "  --ext LIST          unit extensions (default .pas,.pp,.dpr,.dpk)\n"
    "  --marker TEXT       only units whose text holds TEXT (alternatives separated by |)\n"
    "  --exclude TEXT      leave out files whose path holds TEXT (repeatable)\n"
    "  --sample N          at most N units, spread evenly over the sorted list\n"
    "  --jobs N            workers at the same time (default 1)\n"
    "  --timeout SECONDS   bound of one job (default 30)\n"
    "  --cpu N             run worker i on processor N+i only\n"
    "  --fresh             a new worker for every job (the default with --projects): each job's peak\n"
    "                      memory is then its own\n"
    "  --memory            after the timed jobs, run each one again alone in a new worker to measure its\n"
    "                      own peak memory (the timed jobs' workers keep what earlier jobs left)\n"
    "  --in-process        run the jobs in this process, one after another, without workers, time\n"
    "                      bound or crash protection (for profilers)\n"
    "  --no-leak-check     do not ask the leak sanitizer after every job\n"
    "  --engine PATH       the engine library (default: the one of this build)\n"
    "  --out FILE          write one tab-separated line per job to FILE\n"
    "  --findings FILE     write every finding as one tab-separated line to FILE\n"
    "  --list              print the jobs and stop\n"
    "  --faults-only       list crashes, time-outs and leaks; count the other failures by kind\n"
    "  --no-findings       leave out the findings per check\n"
    "  --quiet             no progress on standard error\n";

// What the command line asked for, with the defaults for whatever it left out. ParseArguments
// fills it, and afterwards main and its helpers only read it.
struct TArguments {
    std::vector<std::string> Roots;
    bool Projects = false;
    bool WithProjects = false;
    TCompilerVersion Target = TCompilerVersion::D12Win64;
    std::string Configuration;
    TFileSelection Selection;
    TWorkerPoolOptions Pool;
    std::string Engine;
    std::string Out;
    std::string FindingsOut;
    // The --checks lists in their order; FrontEnd adds the run with every report off in front of them.
    std::vector<std::string> Checks;
    bool FrontEnd = false;
    bool NoFindings = false;
    std::vector<std::string> Compare;
    bool List = false;
    bool Quiet = false;
    bool FaultsOnly = false;
    bool InProcess = false;
    bool Memory = false;
};

// Brings an extension list to the form of the defaults: ".PAS,pp," becomes ".pas" and ".pp". Empty
// items are dropped, so an empty text gives an empty list, and only ASCII letters are lowered.
std::vector<std::string> SplitList(const std::string& Text) {
    std::vector<std::string> items;
    std::size_t start = 0;
    while (start <= Text.size()) {
        const std::size_t comma = Text.find(',', start);
        std::string item = Text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (!item.empty()) {
            if (item[0] != '.') item.insert(item.begin(), '.');
            for (char& c : item)
                if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            items.push_back(item);
        }
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return items;
}

// Takes a whole decimal number of at least Min. "10s" is refused because strtol stops at the "s".
// The empty text needs its own test: strtol would return 0 with end at the terminator, which looks
// like a valid zero.
std::optional<long> Number(const std::string& Text, long Min) {
    char* end = nullptr;
    const long value = std::strtol(Text.c_str(), &end, 10);
    if (Text.empty() || *end != '\0' || value < Min) return std::nullopt;
    return value;
}

// Reads the options from left to right; for options that hold a single value the last one wins,
// while roots, --checks and --exclude pile up. False with a text in Error is a usage error, false
// with an empty Error is a request for help. Rules that span several options are tested after the
// loop, so their order on the command line does not matter.
bool ParseArguments(int argc, char** argv, TArguments& A, std::string& Error) {
    A.Selection.Extensions = {".pas", ".pp", ".dpr", ".dpk"};
#ifdef RUX_ENGINE_LIBRARY
    // The build may name its own engine library; --engine replaces it, and with neither main stops
    // before any job runs.
    A.Engine = RUX_ENGINE_LIBRARY;
#endif
    bool fresh = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the next argument whatever it looks like, even one that starts with "-", which
        // --checks needs for lists such as "-CONV". It moves the loop's own i, so the value is not
        // read again as an option or a folder.
        auto value = [&](std::string& Out) {
            if (i + 1 >= argc) {
                Error = arg + " needs a value";
                return false;
            }
            Out = argv[++i];
            return true;
        };
        std::string v;
        if (arg == "--projects") {
            A.Projects = true;
        } else if (arg == "--with-projects") {
            A.WithProjects = true;
        } else if (arg == "--target") {
            if (!value(v)) return false;
            const auto target = TargetByName(v);
            if (!target) {
                Error = "unknown target " + v;
                return false;
            }
            A.Target = *target;
        } else if (arg == "--config") {
            if (!value(A.Configuration)) return false;
        } else if (arg == "--checks") {
            if (!value(v)) return false;
            // A trial run on options that are thrown away: a misspelt list ends the program here,
            // and MakeCheckRuns can apply the same text later without looking at the error.
            TRuxOptions probe;
            if (!ApplyCheckSelection(v, probe, Error)) return false;
            A.Checks.push_back(v);
        } else if (arg == "--front-end") {
            A.FrontEnd = true;
        } else if (arg == "--findings") {
            if (!value(A.FindingsOut)) return false;
        } else if (arg == "--no-findings") {
            A.NoFindings = true;
        } else if (arg == "--compare") {
            std::string first, second;
            // The || fixes the order: the first name is taken before the second, and a missing one
            // stops with the error already set.
            if (!value(first) || !value(second)) return false;
            A.Compare = {first, second};
        } else if (arg == "--ext") {
            if (!value(v)) return false;
            // Replaces the default extensions instead of adding to them.
            A.Selection.Extensions = SplitList(v);
        } else if (arg == "--marker") {
            if (!value(A.Selection.Marker)) return false;
        } else if (arg == "--exclude") {
            if (!value(v)) return false;
            A.Selection.Excluded.push_back(v);
        } else if (arg == "--sample" || arg == "--jobs" || arg == "--cpu" || arg == "--timeout") {
            if (!value(v)) return false;
            // Processors are numbered from 0, whereas a sample, a worker count or a time bound of
            // 0 would make no sense.
            const auto n = Number(v, arg == "--cpu" ? 0 : 1);
            if (!n) {
                Error = arg + " needs a number" + (arg == "--cpu" ? "" : " above 0");
                return false;
            }
            if (arg == "--sample") A.Selection.Sample = static_cast<std::size_t>(*n);
            // Limited to 256 while still a long, so that the cast to int cannot cut off a huge
            // number.
            if (arg == "--jobs") A.Pool.Workers = static_cast<int>(std::min(*n, 256L));
            if (arg == "--cpu") A.Pool.FirstCpu = static_cast<int>(*n);
            if (arg == "--timeout") A.Pool.TimeoutSeconds = static_cast<double>(*n);
        } else if (arg == "--fresh") {
            fresh = true;
        } else if (arg == "--in-process") {
            A.InProcess = true;
        } else if (arg == "--memory") {
            A.Memory = true;
        } else if (arg == "--no-leak-check") {
            A.Pool.LeakCheckPerJob = false;
        } else if (arg == "--engine") {
            if (!value(A.Engine)) return false;
        } else if (arg == "--out") {
            if (!value(A.Out)) return false;
        } else if (arg == "--list") {
            A.List = true;
        } else if (arg == "--faults-only") {
            A.FaultsOnly = true;
        } else if (arg == "--quiet") {
            A.Quiet = true;
        } else if (arg == "--help" || arg == "-h") {
            // An empty error tells main that help was asked for, which exits with 0 rather than 2.
            Error.clear();
            return false;
        } else if (!arg.empty() && arg[0] == '-') {
            // A file whose name starts with "-" has to be given as "./-name", since it would end
            // up here; a lone "-" does too.
            Error = "unknown option " + arg;
            return false;
        } else {
            A.Roots.push_back(arg);
        }
    }
    // A comparison reads two tables and runs no engine, so it needs no folder and the checks below
    // do not apply to it.
    if (!A.Compare.empty()) return true;
    if (A.Roots.empty()) {
        Error = "no folder given";
        return false;
    }
    // The extra memory runs each need a process of their own, which --in-process rules out.
    if (A.Memory && A.InProcess) {
        Error = "--memory needs workers, not --in-process";
        return false;
    }
    // Set after the loop because --projects may come before or after --fresh; either one is
    // enough.
    A.Pool.FreshWorkerPerJob = fresh || A.Projects;
    return true;
}

// The selections of the run: its label (the front end alone, or the --checks list) and the engine's
// options for it.
struct TCheckRun {
    // Shown in the reports and written in front of each line of the findings table.
    std::string Label;
    TRuxAnalyzerOptions Options{};
};

// Also a marker: main compares labels with it to skip the findings summary of this run. Labels of
// --checks runs start with "--checks ", so no list can collide with it.
constexpr const char* kFrontEndLabel = "front end";

// Gives the runs in the order that numbers the selections: a run's position here is the Selection
// of its jobs and the index into main's settings and labels. "--front-end --checks all --checks
// none" gives three runs, with the front end as 0; with neither option the front end is the only
// one, so the list is never empty.
std::vector<TCheckRun> MakeCheckRuns(const TArguments& A) {
    std::vector<TCheckRun> runs;
    if (A.FrontEnd || A.Checks.empty()) runs.push_back({kFrontEndLabel, {}});
    for (const std::string& list : A.Checks) {
        // Every list starts from fresh defaults, so one list never carries over into the next.
        TRuxOptions options = DefaultOptions(DefaultIdeBuild());
        std::string error;
        ApplyCheckSelection(list, options, error); // checked when the arguments were read
        TCheckRun run{"--checks " + list, {}};
        FillAnalyzerOptions(options, run.Options);
        runs.push_back(std::move(run));
    }
    return runs;
}

// Each file's jobs, one per selection, follow one another.
std::vector<TCorpusJob> PerSelection(std::vector<TCorpusJob> Jobs, std::size_t Selections) {
    if (Selections <= 1) return Jobs;
    std::vector<TCorpusJob> all;
    all.reserve(Jobs.size() * Selections);
    for (TCorpusJob& job : Jobs)
        for (std::size_t s = 0; s < Selections; ++s) {
            // Two files and two selections give a/0, a/1, b/0, b/1. The job is copied, not moved,
            // because the next selection needs it again.
            all.push_back(job);
            all.back().Selection = s;
        }
    return all;
}

// Turns the folders into jobs: either one per project file or one per unit, never both. With
// --projects the unit options (extensions, marker, --with-projects) have no effect, while
// --exclude and --sample then apply to the projects.
std::vector<TCorpusJob> MakeJobs(const TArguments& A) {
    std::vector<TCorpusJob> jobs;
    TFileSelection projects;
    projects.Extensions = {".dproj"};
    projects.Excluded = A.Selection.Excluded;
    if (A.Projects) {
        // Only sampled when the projects are the jobs themselves. For --with-projects the full
        // list is searched, as a sample would leave units without the project that lists them.
        projects.Sample = A.Selection.Sample;
        for (std::string& path : CollectFiles(A.Roots, projects))
            jobs.push_back({TCorpusJobKind::Project, std::move(path), {}});
        return jobs;
    }
    std::map<std::string, std::string> owners;
    // --exclude holds for this search too, so a project left out lends its settings to no unit.
    if (A.WithProjects) owners = ProjectsOfUnits(CollectFiles(A.Roots, projects));
    for (std::string& path : CollectFiles(A.Roots, A.Selection)) {
        std::string project;
        // Looked up by UnitKey instead of the bare path, to match the keys of the owners map. A
        // unit that no project lists keeps an empty project and is analysed alone.
        if (!owners.empty())
            if (const auto it = owners.find(UnitKey(path)); it != owners.end()) project = it->second;
        jobs.push_back({TCorpusJobKind::Unit, std::move(path), std::move(project)});
    }
    return jobs;
}

} // namespace

// The whole of --compare: prints how two result tables differ and turns that into an exit code.
int Compare(const std::string& First, const std::string& Second) {
    std::ifstream a(First), b(Second);
    if (!a || !b) {
        std::cerr << "rux_corpus: cannot read " << (!a ? First : Second) << '\n';
        return kExitUsage;
    }
    const TRunComparison comparison = CompareResultTables(a, b);
    WriteRunComparison(std::cout, comparison);
    // Tested before the differences: tables that could not be compared must not pass as equal just
    // because the list of differences is empty.
    if (!comparison.Error.empty()) return kExitUsage;
    return comparison.Differences.empty() ? kExitClean : kExitEngineFault;
}

// Every job's findings file, in the order of the jobs, as one table with the selection in front; the
// files and their folder go.
void GatherFindings(const std::string& Path, const std::string& Dir, const std::vector<TCorpusJob>& Jobs,
                    const std::vector<TCorpusResult>& Results, const std::vector<TCheckRun>& Runs) {
    // Runs in the parent after the jobs have ended. Each job wrote to a file of its own, so
    // parallel workers never mix their lines, and reading the files by job index gives the same
    // order however the jobs were spread over the workers.
    std::ofstream out(Path, std::ios::binary);
    // Puts the extra column in front of the header, matching the label and tab put in front of
    // each line below.
    out << "checks\t" << kFindingsTableHeader;
    for (std::size_t i = 0; i < Jobs.size() && i < Results.size(); ++i) {
        // An empty name means that this result came back without a findings file to read.
        if (Results[i].FindingsFile.empty()) continue;
        std::ifstream in(Results[i].FindingsFile, std::ios::binary);
        std::string line;
        while (std::getline(in, line))
            out << Runs[Jobs[i].Selection].Label << '\t' << line << '\n';
    }
    if (!out) std::cerr << "rux_corpus: cannot write " << Path << '\n';
    // The overload with an error code does not throw, so a folder that cannot be removed does not
    // cost the user the reports that follow.
    std::error_code ignored;
    std::filesystem::remove_all(Dir, ignored);
}

// When the jobs run in process or in reused workers, a process serves job after job, each of which
// builds and drops a model of a few megabytes. By default the heap gives its free top back to the
// system once it passes a limit that a freed large block raises, and maps large blocks afresh: the
// next job then faults the same memory in again, page by page. Here the heap keeps what a job freed
// for the next one, and blocks up to the larger limit come from the heap.
void KeepFreedMemoryForTheNextJob() {
#ifdef __GLIBC__
    // Blocks below 16 MiB come from the heap, and up to 64 MiB of free memory at its top stays
    // with the process. Setting these values also stops glibc from adjusting the limits by itself.
    constexpr int kMiB = 1024 * 1024;
    mallopt(M_MMAP_THRESHOLD, 16 * kMiB);
    mallopt(M_TRIM_THRESHOLD, 64 * kMiB);
#endif
}

// Prepares everything in this process first and runs the jobs after that. Heap limits,
// environment, engine library, settings and findings folder must all be in place before the first
// worker is forked, since a worker sees only what existed at that moment. The reports come last,
// from results that line up with jobs by index.
int main(int argc, char** argv) {
    TArguments args;
    std::string error;
    if (!ParseArguments(argc, argv, args, error)) {
        if (!error.empty()) std::cerr << "rux_corpus: " << error << "\n\n";
        std::cerr << kUsage;
        return error.empty() ? kExitClean : kExitUsage;
    }
    if (!args.Compare.empty()) return Compare(args.Compare[0], args.Compare[1]);
    // Both parts are needed: --projects sets FreshWorkerPerJob even together with --in-process,
    // where one process still serves all the jobs.
    const bool workerPerJob = !args.InProcess && args.Pool.FreshWorkerPerJob;
    // A worker of its own per job measures the job's own peak: memory the heap kept would count in it.
    if (!workerPerJob) KeepFreedMemoryForTheNextJob();
    // Such a worker runs one analysis: its engine keeps nothing for a later one (unless the environment
    // says otherwise).
    if (workerPerJob) ::setenv("RUX_ONE_ANALYSIS", "1", 0);
    const std::vector<TCheckRun> checkRuns = MakeCheckRuns(args);
    const std::vector<TCorpusJob> jobs = PerSelection(MakeJobs(args), checkRuns.size());
    // Comes before the tests for jobs and engine, so listing works without an engine library and
    // an empty list counts as success. With several selections each path appears once per
    // selection.
    if (args.List) {
        for (const TCorpusJob& job : jobs)
            std::cout << job.Path << (job.Project.empty() ? "" : "\t" + job.Project) << '\n';
        return kExitClean;
    }
    if (jobs.empty()) {
        std::cerr << "rux_corpus: nothing to analyse below the folders given\n";
        return kExitUsage;
    }
    if (args.Engine.empty()) {
        std::cerr << "rux_corpus: no engine library; name one with --engine\n";
        return kExitUsage;
    }
    // Loaded once here: every worker is a fork of this process and inherits it.
    const TEngineLibrary engine(args.Engine);
    if (!engine.Error().empty()) {
        std::cerr << "rux_corpus: " << engine.Error() << '\n';
        return kExitUsage;
    }
    // Same order and length as checkRuns, so a job's Selection picks its settings directly.
    std::vector<TEngineRunSettings> settings(checkRuns.size());
    for (std::size_t s = 0; s < checkRuns.size(); ++s) {
        settings[s].Target = args.Target;
        settings[s].Configuration = args.Configuration;
        settings[s].Options = checkRuns[s].Options;
    }
    std::string findingsDir;
    if (!args.FindingsOut.empty()) {
        // mkdtemp replaces the X's in place, so dir must be a writable string, and after success
        // it holds the real name of the folder.
        std::string dir = (std::filesystem::temp_directory_path() / "rux-corpus-XXXXXX").string();
        if (::mkdtemp(dir.data()) == nullptr) {
            std::cerr << "rux_corpus: cannot make a folder for the findings in " << dir << '\n';
            return kExitUsage;
        }
        findingsDir = dir;
        for (TEngineRunSettings& s : settings)
            s.FindingsDir = findingsDir;
    }

    // A counter that rewrites its own line is only useful on a terminal; engine faults are still
    // reported when standard error goes to a file.
    const bool progress = !args.Quiet && isatty(STDERR_FILENO) == 1;
    std::size_t finished = 0;
    // Holds references to engine and settings, so both must outlive the runs. In a worker it
    // executes in the forked copy: apart from Result, nothing it changes in memory can be expected
    // to reach this process.
    const TJobFunction run = [&](const TCorpusJob& Job, TCorpusResult& Result) {
        RunEngineJob(engine, settings[Job.Selection], Job, Result);
    };
    // Index is the job's place in jobs, not a count of finished ones; with several workers jobs
    // can end in another order, hence the separate counter.
    const TResultSink done = [&](std::size_t Index, const TCorpusResult& Result) {
        ++finished;
        // The leading line break moves the message off the progress line, which ends without one.
        if (IsEngineFault(Result.Outcome) && !args.Quiet)
            std::cerr << '\n' << OutcomeWord(Result.Outcome) << ": " << jobs[Index].Path << '\n';
        if (progress) std::cerr << "\r" << finished << "/" << jobs.size() << std::flush;
    };
    // Both ways take the same two functions, and everything below treats the results alike:
    // results[i] belongs to jobs[i].
    auto results = args.InProcess ? RunInProcess(jobs, run, done) : RunInWorkers(jobs, run, args.Pool, done);
    if (progress) std::cerr << '\n';
    // Runs after the timed jobs so that measuring memory does not disturb their times.
    // ParseArguments has already refused it together with --in-process.
    if (args.Memory) MeasureOwnPeaks(jobs, run, args.Pool, results);

    // Built in the order of the selections, because the table looks a label up by the job's
    // Selection.
    std::vector<std::string> labels;
    labels.reserve(checkRuns.size());
    for (const TCheckRun& run : checkRuns)
        labels.push_back(run.Label);
    if (!args.Out.empty()) {
        std::ofstream out(args.Out);
        WriteResultTable(out, jobs, results, labels);
        // Reported but not fatal: the results are still in memory, so the reports on standard
        // output follow anyway.
        if (!out) std::cerr << "rux_corpus: cannot write " << args.Out << '\n';
    }
    // The folder is deleted in this call, so nothing after it may open a job's findings file.
    if (!findingsDir.empty()) GatherFindings(args.FindingsOut, findingsDir, jobs, results, checkRuns);
    WriteFailures(std::cout, jobs, results, args.FaultsOnly);
    // The front end run has every report off, so a findings summary would tell nothing about it.
    // The others get one each, as adding up two selections would count the same finding twice.
    if (!args.NoFindings)
        for (std::size_t s = 0; s < checkRuns.size(); ++s)
            if (checkRuns[s].Label != kFrontEndLabel)
                WriteFindingsSummary(std::cout, SummarizeFindings(jobs, results, s, args.Roots),
                                     checkRuns[s].Label);
    std::size_t faults = 0;
    // One summary per selection: the same files take a different time under each list, and mixed
    // figures would describe neither.
    for (std::size_t s = 0; s < checkRuns.size(); ++s) {
        std::vector<TCorpusJob> ownJobs;
        std::vector<TCorpusResult> ownResults;
        for (std::size_t i = 0; i < jobs.size(); ++i)
            if (jobs[i].Selection == s) {
                // Jobs and results are copied in step, because Summarize pairs them by position.
                ownJobs.push_back(jobs[i]);
                ownResults.push_back(results[i]);
            }
        const TCorpusSummary summary = Summarize(ownJobs, ownResults);
        // With a single selection there is nothing to tell apart, so the heading is left out.
        if (checkRuns.size() > 1) std::cout << "\n== " << checkRuns[s].Label;
        WriteSummary(std::cout, summary);
        // Added up over the selections, so a fault under any one list sets the exit code. Syntax
        // errors alone leave it at 0, since real code may hold them without the engine being at
        // fault.
        faults += summary.EngineFaults();
    }
    return faults > 0 ? kExitEngineFault : kExitClean;
}
