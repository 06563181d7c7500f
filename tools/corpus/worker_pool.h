// Runs the corpus runner's jobs in worker processes, so that a crash or a hang of the engine on one
// input costs that input alone: each worker is a fork of this process that takes job after job; one
// that dies is reported as a crash of its job and replaced, one that overruns the time bound is killed
// and reported as a time-out. What a worker writes to standard error during a job (a sanitizer's
// report) travels with the job's result.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "tools/corpus/corpus_job.h"

namespace rux {

struct TWorkerPoolOptions {
    // Workers running at the same time.
    int Workers = 1;
    // The bound of one job, in seconds of wall time.
    double TimeoutSeconds = 30;
    // A new worker for every job: its peak memory is then the job's own.
    bool FreshWorkerPerJob = false;
    // When >= 0, worker i runs on processor FirstCpu + i only.
    int FirstCpu = -1;
    // Ask the leak sanitizer, when the build has it, after every job.
    bool LeakCheckPerJob = true;
};

// Runs inside a worker: analyses one job and fills the outcome, error place, message and line counts.
// The pool measures time and memory itself, unless the function measured its time. An exception it throws
// makes the job's outcome Failed.
using TJobFunction = std::function<void(const TCorpusJob& Job, TCorpusResult& Result)>;
// Called in the parent, in the order in which jobs finish.
using TResultSink = std::function<void(std::size_t Index, const TCorpusResult& Result)>;

// Runs every job and returns their results in the order of Jobs. Must be called while this process
// runs no other thread (the workers are forks of it).
std::vector<TCorpusResult> RunInWorkers(const std::vector<TCorpusJob>& Jobs, const TJobFunction& Run,
                                        const TWorkerPoolOptions& Options, const TResultSink& OnResult = {});

// Runs the jobs again, each in a new worker of its own (untimed, without the leak check), and gives each
// result whose job ended by itself that run's peak as its own (OwnPeakRssKiB). The timed jobs run in
// workers that keep what earlier jobs left, which a job's own figure must not count, and trimming the
// heap before every timed job would cost the jobs their speed.
void MeasureOwnPeaks(const std::vector<TCorpusJob>& Jobs, const TJobFunction& Run, TWorkerPoolOptions Options,
                     std::vector<TCorpusResult>& Results);

// Runs every job in this process, one after another, with neither a time bound nor protection from a
// crash: for profilers, which then see the engine's work in the process they started. Each job's peak
// memory is the most the process held while it ran (ResetPeakRss).
std::vector<TCorpusResult> RunInProcess(const std::vector<TCorpusJob>& Jobs, const TJobFunction& Run,
                                        const TResultSink& OnResult = {});

} // namespace rux
