#include "tools/corpus/worker_pool.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "tools/corpus/process_usage.h"

// The sanitizers' allocators keep freed memory resident for a while (their quarantine), so that what
// the parent holds is more than its live data.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define RUX_HEAP_FREES_AT_ONCE 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define RUX_HEAP_FREES_AT_ONCE 0
#endif
#endif
#ifndef RUX_HEAP_FREES_AT_ONCE
#define RUX_HEAP_FREES_AT_ONCE 1
#endif

namespace rux {
namespace {

// The fake engine reads what to do from the job's path.
void FakeRun(const TCorpusJob& Job, TCorpusResult& Result) {
    const std::string& what = Job.Path;
    if (what == "crash") {
        std::fputs("fake report of the crash\n", stderr);
        std::fflush(stderr);
        std::raise(SIGKILL);
    }
    if (what == "exit") ::_exit(7);
    if (what == "hang")
        for (;;)
            ::pause();
    if (what == "throw") throw std::runtime_error("thrown");
    if (what == "noisy") std::fputs("a warning\n", stderr);
    if (what == "keep") {
        // 64 MiB touched and kept for the process's life, as an engine keeps a run's memory for the next.
        static std::vector<char> kept;
        kept.assign(std::size_t{64} << 20, 1);
    }
    if (what == "big") {
        // 64 MiB touched and given back before the job ends.
        const std::size_t size = std::size_t{64} << 20;
        void* block = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (block == MAP_FAILED) throw std::runtime_error("no memory for the big job");
        for (std::size_t i = 0; i < size; i += 4096)
            static_cast<volatile char*>(block)[i] = 1;
        ::munmap(block, size);
    }
    if (what == "bulky") {
        // A result of 12 MiB, which the parent holds until all jobs are done.
        Result.Findings = {{"WARN1", 1, std::string(std::size_t{12} << 20, 'x')}};
    }
    if (what == "sanitizer") std::fputs("unit.cpp:12:5: runtime error: signed integer overflow\n", stderr);
    if (what == "findings") {
        Result.Findings = {{"WARN1", 3, "a.pas:10: WARN1 Never set [X]"}, {"CONV2", 1, ""}};
        Result.Digest = 0x8000000000000001ull;
        Result.FindingsFile = "/tmp/findings-abc";
    }
    Result.Outcome = what == "syntax" ? TCorpusOutcome::SyntaxError : TCorpusOutcome::Ok;
    Result.Message = "pid " + std::to_string(::getpid());
    Result.FileLines = 10;
}

std::vector<TCorpusJob> Jobs(std::initializer_list<const char*> Names) {
    std::vector<TCorpusJob> jobs;
    for (const char* name : Names)
        jobs.push_back({TCorpusJobKind::Unit, name, {}});
    return jobs;
}

TEST(WorkerPool, CrashesHangsAndFailuresStayWithTheirJob) {
    const auto jobs = Jobs({"ok", "crash", "ok", "hang", "syntax", "exit", "throw", "noisy", "ok"});
    TWorkerPoolOptions options;
    options.TimeoutSeconds = 1;
    std::vector<std::size_t> order;
    const auto results = RunInWorkers(
        jobs, FakeRun, options, [&](std::size_t Index, const TCorpusResult&) { order.push_back(Index); });
    ASSERT_EQ(results.size(), jobs.size());
    const TCorpusOutcome expected[] = {
        TCorpusOutcome::Ok,      TCorpusOutcome::Crash,       TCorpusOutcome::Ok,
        TCorpusOutcome::Timeout, TCorpusOutcome::SyntaxError, TCorpusOutcome::Crash,
        TCorpusOutcome::Failed,  TCorpusOutcome::Ok,          TCorpusOutcome::Ok};
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        SCOPED_TRACE(jobs[i].Path);
        EXPECT_EQ(results[i].Outcome, expected[i]);
    }
    EXPECT_NE(results[1].Message.find("signal 9"), std::string::npos) << results[1].Message;
    EXPECT_NE(results[1].Diagnostics.find("fake report of the crash"), std::string::npos);
    EXPECT_NE(results[5].Message.find("exit code 7"), std::string::npos) << results[5].Message;
    EXPECT_NE(results[6].Message.find("thrown"), std::string::npos);
    EXPECT_EQ(results[7].Diagnostics, "a warning\n");
    EXPECT_EQ(results[8].Diagnostics, "");
    EXPECT_EQ(results[0].FileLines, 10);
    EXPECT_GT(results[0].PeakRssKiB, 0);
    EXPECT_EQ(order.size(), jobs.size());
    // One worker takes job after job until it dies.
    EXPECT_NE(results[0].Message, results[2].Message);
    EXPECT_EQ(results[4].Message.substr(0, 3), "pid");
}

TEST(WorkerPool, FindingsAndSanitizerReportsComeBackWithTheirJob) {
    const auto jobs = Jobs({"findings", "sanitizer", "ok"});
    const auto results = RunInWorkers(jobs, FakeRun, {});
    ASSERT_EQ(results.size(), 3u);
    ASSERT_EQ(results[0].Findings.size(), 2u);
    EXPECT_EQ(results[0].Findings[0].Code, "WARN1");
    EXPECT_EQ(results[0].Findings[0].Count, 3);
    EXPECT_EQ(results[0].Findings[0].Example, "a.pas:10: WARN1 Never set [X]");
    EXPECT_EQ(results[0].Findings[1].Code, "CONV2");
    EXPECT_EQ(results[0].Digest, 0x8000000000000001ull);
    EXPECT_EQ(results[0].FindingsFile, "/tmp/findings-abc");
    // A sanitizer's report makes an error of a job that otherwise went well; the next job is clean.
    EXPECT_EQ(results[1].Outcome, TCorpusOutcome::Sanitizer);
    EXPECT_TRUE(IsEngineFault(results[1].Outcome));
    EXPECT_EQ(results[2].Outcome, TCorpusOutcome::Ok);
    EXPECT_TRUE(results[2].Findings.empty());
}

TEST(WorkerPool, OneWorkerServesManyJobsUnlessFresh) {
    const auto jobs = Jobs({"ok", "ok", "ok", "ok"});
    TWorkerPoolOptions options;
    std::set<std::string> pids;
    for (const auto& r : RunInWorkers(jobs, FakeRun, options))
        pids.insert(r.Message);
    EXPECT_EQ(pids.size(), 1u);

    options.FreshWorkerPerJob = true;
    pids.clear();
    for (const auto& r : RunInWorkers(jobs, FakeRun, options))
        pids.insert(r.Message);
    EXPECT_EQ(pids.size(), jobs.size());
}

// A worker that serves job after job measures the most it held while each job ran, not the largest
// peak of all the jobs before it.
TEST(WorkerPool, EachJobHasThePeakOfItsOwnTime) {
    if (!ResetPeakRss()) GTEST_SKIP() << "this system does not let a process lower its peak memory";
    const auto jobs = Jobs({"big", "ok"});
    const auto inWorker = RunInWorkers(jobs, FakeRun, TWorkerPoolOptions{});
    const auto inProcess = RunInProcess(jobs, FakeRun);
    for (const auto* results : {&inWorker, &inProcess}) {
        ASSERT_EQ(results->size(), 2u);
        EXPECT_EQ((*results)[0].Message, (*results)[1].Message) << "one process ran both jobs";
        EXPECT_GE((*results)[0].PeakRssKiB, 64 * 1024);
        EXPECT_LT((*results)[1].PeakRssKiB, (*results)[0].PeakRssKiB - std::int64_t{32} * 1024);
    }
}

// What a job keeps counts for the jobs after it in the same worker; a job's own peak comes from a worker
// that ran it alone.
TEST(WorkerPool, OwnPeaksComeFromWorkersOfTheirOwn) {
    if (!ResetPeakRss()) GTEST_SKIP() << "this system does not let a process lower its peak memory";
    const auto jobs = Jobs({"keep", "ok", "crash"});
    auto results = RunInWorkers(jobs, FakeRun, TWorkerPoolOptions{});
    ASSERT_EQ(results.size(), 3u);
    EXPECT_GE(results[1].PeakRssKiB, 64 * 1024) << "the kept memory counts in the warm worker";
    EXPECT_EQ(results[1].OwnPeakRssKiB, -1);
    MeasureOwnPeaks(jobs, FakeRun, TWorkerPoolOptions{}, results);
    EXPECT_GE(results[0].OwnPeakRssKiB, 64 * 1024);
    EXPECT_GT(results[1].OwnPeakRssKiB, 0);
    EXPECT_LT(results[1].OwnPeakRssKiB, 32 * 1024);
    EXPECT_EQ(results[2].OwnPeakRssKiB, -1) << "a crashed job is not run again";
    // In a worker of its own the timed figure is the job's own.
    TWorkerPoolOptions fresh;
    fresh.FreshWorkerPerJob = true;
    const auto alone = RunInWorkers(Jobs({"keep", "ok"}), FakeRun, fresh);
    EXPECT_EQ(alone[1].OwnPeakRssKiB, alone[1].PeakRssKiB);
    EXPECT_LT(alone[1].OwnPeakRssKiB, 32 * 1024);
}

// The results that the parent gathers from earlier jobs do not count in the peak of a later job's
// worker, which is a fork of the parent.
TEST(WorkerPool, WorkersDoNotInheritTheResultsGatheredBefore) {
    if (!ResetPeakRss()) GTEST_SKIP() << "this system does not let a process lower its peak memory";
    if (!RUX_HEAP_FREES_AT_ONCE) GTEST_SKIP() << "the sanitizer's allocator keeps freed memory resident";
    TWorkerPoolOptions fresh;
    fresh.FreshWorkerPerJob = true;
    const auto alone = RunInWorkers(Jobs({"ok"}), FakeRun, fresh);
    {
        const auto results = RunInWorkers(Jobs({"bulky", "ok", "bulky", "ok"}), FakeRun, fresh);
        ASSERT_EQ(results.size(), 4u);
        for (const std::size_t i : {0u, 2u}) {
            ASSERT_EQ(results[i].Findings.size(), 1u);
            EXPECT_EQ(results[i].Findings[0].Example.size(), std::size_t{12} << 20);
        }
        for (const std::size_t i : {1u, 3u}) {
            SCOPED_TRACE(i);
            EXPECT_LT(results[i].PeakRssKiB, alone[0].PeakRssKiB + std::int64_t{6} * 1024);
            EXPECT_EQ(results[i].OwnPeakRssKiB, results[i].PeakRssKiB);
        }
    }
    // Nor do the results that the measurement of own peaks holds while it runs the jobs again.
    const auto jobs = Jobs({"bulky", "ok", "noisy"});
    auto warm = RunInWorkers(jobs, FakeRun, TWorkerPoolOptions{});
    MeasureOwnPeaks(jobs, FakeRun, TWorkerPoolOptions{}, warm);
    ASSERT_EQ(warm.size(), 3u);
    EXPECT_EQ(warm[0].Findings.at(0).Example.size(), std::size_t{12} << 20);
    EXPECT_EQ(warm[2].Diagnostics, "a warning\n");
    EXPECT_LT(warm[1].OwnPeakRssKiB, alone[0].PeakRssKiB + std::int64_t{6} * 1024);
}

TEST(WorkerPool, SeveralWorkersAtOnce) {
    const auto jobs = Jobs({"hang", "hang", "ok", "ok", "crash", "ok", "ok", "ok"});
    TWorkerPoolOptions options;
    options.Workers = 3;
    options.TimeoutSeconds = 1;
    const auto results = RunInWorkers(jobs, FakeRun, options);
    ASSERT_EQ(results.size(), jobs.size());
    std::size_t ok = 0;
    for (const auto& r : results)
        ok += r.Outcome == TCorpusOutcome::Ok;
    EXPECT_EQ(ok, 5u);
    EXPECT_EQ(results[0].Outcome, TCorpusOutcome::Timeout);
    EXPECT_EQ(results[1].Outcome, TCorpusOutcome::Timeout);
    EXPECT_EQ(results[4].Outcome, TCorpusOutcome::Crash);
}

// Without workers the jobs run here, in order, and a failure still stays with its job.
TEST(WorkerPool, InProcessJobsRunHereInOrder) {
    const auto jobs = Jobs({"ok", "throw", "syntax", "ok"});
    std::vector<std::size_t> order;
    const auto results =
        RunInProcess(jobs, FakeRun, [&](std::size_t Index, const TCorpusResult&) { order.push_back(Index); });
    ASSERT_EQ(results.size(), jobs.size());
    EXPECT_EQ(results[0].Outcome, TCorpusOutcome::Ok);
    EXPECT_EQ(results[1].Outcome, TCorpusOutcome::Failed);
    EXPECT_NE(results[1].Message.find("thrown"), std::string::npos);
    EXPECT_EQ(results[2].Outcome, TCorpusOutcome::SyntaxError);
    EXPECT_EQ(results[3].Message, "pid " + std::to_string(::getpid()));
    EXPECT_GT(results[3].PeakRssKiB, 0);
    EXPECT_EQ(order, (std::vector<std::size_t>{0, 1, 2, 3}));
}

TEST(WorkerPool, NoJobsNoWorkers) {
    EXPECT_TRUE(RunInWorkers({}, FakeRun, TWorkerPoolOptions{}).empty());
}

} // namespace
} // namespace rux
