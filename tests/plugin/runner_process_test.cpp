/*
 * Starts real system programs through TRunnerProcess and checks that their exit status is
 * collected, that no child outlives its owner, and that a failed start raises an error naming the
 * program and the cause.
 */
#include "plugin/runner_process.h"

#include <signal.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace rux {
namespace {

// Signal 0 only probes the pid. A zombie still answers, so false means the child was also reaped.
bool Alive(pid_t Pid) {
    return ::kill(Pid, 0) == 0;
}

TEST(RunnerProcess, ExitStatusAndReaping) {
    TRunnerProcess fails = TRunnerProcess::Start("/bin/false", "");
    EXPECT_EQ(fails.Wait(), 1);
    // The status is kept after Wait has reaped the child.
    EXPECT_EQ(fails.TryWait(), 1);
    EXPECT_FALSE(Alive(fails.Pid())); // reaped: not even a zombie is left

    TRunnerProcess sleeper = TRunnerProcess::Start("/bin/sleep", "30");
    EXPECT_FALSE(sleeper.TryWait());
    const pid_t pid = sleeper.Pid();
    sleeper.Terminate();
    // A killed child reports 128 plus the signal, here 137, and does so directly after Terminate.
    EXPECT_EQ(sleeper.TryWait(), 128 + SIGKILL);
    EXPECT_FALSE(Alive(pid));
}

TEST(RunnerProcess, DestroyingEndsARunnerThatStillRuns) {
    pid_t pid;
    {
        TRunnerProcess sleeper = TRunnerProcess::Start("/bin/sleep", "30");
        pid = sleeper.Pid();
        // Ownership moves here, so the end of the block must kill the child through moved.
        TRunnerProcess moved = std::move(sleeper);
        // NOLINTNEXTLINE(bugprone-use-after-move): the moved-from process is what is checked
        EXPECT_FALSE(sleeper.Started());
    }
    EXPECT_FALSE(Alive(pid));
}

TEST(RunnerProcess, MissingProgramIsAClearError) {
    try {
        TRunnerProcess::Start("/nonexistent/RuxRunner64", "");
        FAIL();
    } catch (const ERunnerStartError& e) {
        EXPECT_STREQ(e.what(), "Unable to run /nonexistent/RuxRunner64: No such file or directory (error 2)");
    }
    EXPECT_EQ(RunnerProgramPath("/opt/rux", 32), "/opt/rux/RuxRunner32");
    EXPECT_EQ(RunnerProgramPath("/opt/rux", 64), "/opt/rux/RuxRunner64");
}

} // namespace
} // namespace rux
