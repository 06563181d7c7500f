// The runner program in a process of its own, driven through the shared blocks as a host drives it, with
// the script engine standing in for the engine library.
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "foundation/compiler_version.h"
#include "plugin/analyzer_option_defaults.h"
#include "plugin/engine_library.h"
#include "plugin/message_ring.h"
#include "plugin/runner_process.h"
#include "plugin/shared_data.h"
#include "runner/rux_runner.h"
#include "tests/runner/script_engine/script_texts.h"

extern char** environ;

namespace rux {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

std::u16string Wide(const std::string& Text) {
    return std::u16string(Text.begin(), Text.end());
}
std::string Narrow(const std::u16string& Text) {
    std::string text;
    for (const char16_t c : Text)
        text += static_cast<char>(c < 128 ? c : '?');
    return text;
}

// A folder laid out as an installation: the runner and, unless left out, the engine beside it.
class TRunnerFolder {
public:
    TRunnerFolder(const fs::path& Runner, const fs::path& Engine) {
        char name[] = "/tmp/rux-runner-XXXXXX";
        FPath = ::mkdtemp(name);
        FRunner = FPath / Runner.filename();
        fs::copy_file(Runner, FRunner);
        fs::permissions(FRunner, fs::perms::owner_all, fs::perm_options::add);
        if (!Engine.empty()) fs::copy_file(Engine, FPath / Engine.filename());
    }
    ~TRunnerFolder() {
        std::error_code ignored;
        fs::remove_all(FPath, ignored);
    }
    const fs::path& Path() const { return FPath; }
    const fs::path& Runner() const { return FRunner; }

private:
    fs::path FPath;
    fs::path FRunner;
};

TRunnerFolder ThisBuildsFolder(bool WithEngine = true) {
    return TRunnerFolder(RUX_RUNNER_PROGRAM, WithEngine ? fs::path(RUX_SCRIPT_ENGINE) : fs::path());
}

bool BlockLeft(const std::string& Name) {
    return fs::exists("/dev/shm" + Name);
}

TSharedParams Request(const std::string& Script, std::uint8_t Compiler = 117) {
    TRuxAnalyzerOptions options{};
    return MakeSharedParams(Compiler, u"Debug", Wide(Script), u"", options, false);
}

bool IsLastLine(const std::u16string& Line) {
    return (!Line.empty() && Line[0] == u'#') || Line.rfind(u"@0;", 0) == 0;
}

// How the host reads: Batch messages per tick of Tick; optionally not before the ring is full, with a
// cancel or a kill after some lines.
struct TReadPlan {
    std::size_t Batch = SIZE_MAX;
    std::chrono::milliseconds Tick{1};
    bool WaitForFullRing = false;
    std::size_t CancelAfter = SIZE_MAX;
    std::size_t KillAfter = SIZE_MAX;
    std::string RunId = NewRunId(); // empty: the fixed names
};

struct TRunResult {
    std::vector<std::u16string> Lines;
    std::uint32_t MostUnread = 0;
    int ExitCode = -1;
    bool Corrupt = false;
    bool LeftBehind = false; // a block's name outlived the run
    bool Zombie = false;
};

// One run as a host makes it: both blocks, the runner started, the ring read on a timer until the end
// line or an error line arrives or the runner is gone; then both blocks closed.
TRunResult RunThroughRunner(const fs::path& Runner, const TSharedParams& Params, const TReadPlan& Plan = {}) {
    TRunResult result;
    const TSharedBlockNames names = SharedBlockNames(Plan.RunId);
    pid_t pid = -1;
    {
        TSharedMessagesBlock messages = CreateSharedMessages(names);
        const TSharedBlock params = CreateSharedParams(names, Params);
        TRunnerProcess runner = TRunnerProcess::Start(Runner, Plan.RunId);
        pid = runner.Pid();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(3);
        if (Plan.WaitForFullRing)
            while (RingUnread(*messages) < kRingRoom && !runner.TryWait() &&
                   std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        bool ended = false;
        while (!ended) {
            if (std::chrono::steady_clock::now() > deadline) {
                ADD_FAILURE() << "the run did not end";
                break;
            }
            result.MostUnread = std::max(result.MostUnread, RingUnread(*messages));
            std::u16string text;
            std::size_t taken = 0;
            TRingTake take = TRingTake::rtEmpty;
            while (taken < Plan.Batch && (take = TakeFromRing(*messages, text)) == TRingTake::rtMessage) {
                ++taken;
                result.Lines.push_back(text);
                if (result.Lines.size() == Plan.CancelAfter) RequestCancel(*messages);
                if (result.Lines.size() == Plan.KillAfter) runner.Terminate();
                if (IsLastLine(text)) {
                    ended = true;
                    break;
                }
            }
            if (take == TRingTake::rtCorrupt) {
                result.Corrupt = true;
                break;
            }
            if (!ended && take == TRingTake::rtEmpty && runner.TryWait() && RingUnread(*messages) == 0) break;
            std::this_thread::sleep_for(Plan.Tick);
        }
        result.ExitCode = runner.Wait();
        result.MostUnread = std::max(result.MostUnread, RingUnread(*messages));
        // Nothing follows the last line.
        std::u16string extra;
        if (TakeFromRing(*messages, extra) == TRingTake::rtMessage) result.Lines.push_back(extra);
    }
    result.Zombie = ::kill(pid, 0) == 0;
    result.LeftBehind = BlockLeft(names.Params) || BlockLeft(names.Messages);
    return result;
}

// Each numbered message once and in its thread's order, each cut to 256, the end line last.
void ExpectFlood(const TRunResult& Run) {
    ASSERT_EQ(Run.Lines.size(), static_cast<std::size_t>(kFloodTotal) + 1);
    EXPECT_EQ(Run.Lines.back(), Wide("#" + std::to_string(kFloodTotal)));
    std::vector<int> nextWorker(kFloodWorkers, 0);
    int nextMain = 0;
    for (std::size_t i = 0; i + 1 < Run.Lines.size(); ++i) {
        const std::u16string& line = Run.Lines[i];
        if (!line.empty() && line[0] == u'W') {
            const int thread = line[1] - u'0';
            ASSERT_TRUE(thread >= 0 && thread < kFloodWorkers) << Narrow(line);
            ASSERT_EQ(line, FloodWorkerText(thread, nextWorker[thread]).substr(0, 256)) << "line " << i;
            ++nextWorker[thread];
        } else {
            ASSERT_EQ(line, FloodMainText(nextMain).substr(0, 256)) << "line " << i;
            ++nextMain;
        }
    }
    EXPECT_EQ(nextMain, kFloodMainMessages);
    for (const int n : nextWorker)
        EXPECT_EQ(n, kFloodWorkerMessages);
}

void ExpectCleanEnd(const TRunResult& Run, int ExitCode) {
    EXPECT_EQ(Run.ExitCode, ExitCode);
    EXPECT_FALSE(Run.Zombie);
    EXPECT_FALSE(Run.LeftBehind);
    EXPECT_FALSE(Run.Corrupt);
    EXPECT_LE(Run.MostUnread, kRingMostUnread);
}

TEST(RunnerExchangeThreaded, FloodFromSeveralThreadsReadSlowly) {
    const TRunnerFolder folder = ThisBuildsFolder();
    TReadPlan plan;
    plan.WaitForFullRing = true;
    plan.Batch = 700;
    plan.Tick = std::chrono::milliseconds(2);
    const TRunResult run = RunThroughRunner(folder.Runner(), Request("flood"), plan);
    ExpectFlood(run);
    ExpectCleanEnd(run, 0);
    EXPECT_EQ(run.MostUnread, kRingRoom); // the ring was full, and never fuller
}

TEST(RunnerExchangeThreaded, RequestReachesTheEngineWithTextsCut) {
    const TRunnerFolder folder = ThisBuildsFolder();
    TRuxAnalyzerOptions options{};
    SetRuxText(options.IFExpressions, u"Defined(X)");
    options.ConvReportSections = 0x123456789ABCDEF;
    options.ThreadPriority = TRuxThreadPriority::tHighest;
    const std::u16string path = u"echo" + std::u16string(300, u'p');
    const TSharedParams params =
        MakeSharedParams(117, std::u16string(300, u'c'), path, u"C:\\src\\Unit1.pas", options, true);
    const TRunResult run = RunThroughRunner(folder.Runner(), params);
    // The lines themselves are cut to 256 in the ring; the lengths show the request's texts were cut.
    EXPECT_THAT(run.Lines,
                ElementsAre(u"compiler=117", (u"path=" + path).substr(0, 256),
                            (u"config=" + std::u16string(256, u'c')).substr(0, 256),
                            u"module=C:\\src\\Unit1.pas", u"quick=1",
                            Wide("options=" + OptionsChecksum(options)), u"lengths=256,256,16", u"#0"));
    ExpectCleanEnd(run, 0);
}

TEST(RunnerExchangeThreaded, FixedNamesWithoutARunIdentifier) {
    const TSharedBlockNames fixed = SharedBlockNames();
    if (BlockLeft(fixed.Params) || BlockLeft(fixed.Messages))
        GTEST_SKIP() << "another run uses the fixed names";
    const TRunnerFolder folder = ThisBuildsFolder();
    TReadPlan plan;
    plan.RunId.clear();
    const TRunResult run = RunThroughRunner(folder.Runner(), Request("echo"), plan);
    ASSERT_FALSE(run.Lines.empty());
    EXPECT_EQ(run.Lines.back(), u"#0");
    ExpectCleanEnd(run, 0);
}

TEST(RunnerExchangeThreaded, BadRequestGivesAnErrorLine) {
    const TRunnerFolder folder = ThisBuildsFolder();
    TSharedParams raw = Request("echo", 200);
    raw.Path.fill(u'x'); // no terminator: read as 256 units, not beyond
    const TRunResult run = RunThroughRunner(folder.Runner(), raw);
    EXPECT_THAT(run.Lines, ElementsAre(u"@0;;;;Unknown target compiler 200;0;0"));
    ExpectCleanEnd(run, 1);
}

TEST(RunnerExchangeThreaded, CancelInTheMiddle) {
    const TRunnerFolder folder = ThisBuildsFolder();
    const fs::path marker = folder.Path() / "cancelled";
    TReadPlan plan;
    plan.CancelAfter = 50;
    const TRunResult run = RunThroughRunner(folder.Runner(), Request("cancel:" + marker.string()), plan);
    ASSERT_GE(run.Lines.size(), 51u);
    EXPECT_EQ(run.Lines.back(), kCancelLine);
    for (std::size_t i = 0; i + 1 < run.Lines.size(); ++i)
        ASSERT_EQ(run.Lines[i], Wide("line " + std::to_string(i)));
    EXPECT_TRUE(fs::exists(marker)) << "the engine's Cancel was not called";
    ExpectCleanEnd(run, 0);
}

TEST(RunnerExchangeThreaded, EngineErrorLineEndsTheRun) {
    const TRunnerFolder folder = ThisBuildsFolder();
    const TRunResult run = RunThroughRunner(folder.Runner(), Request("error"));
    EXPECT_THAT(run.Lines, ElementsAre(u"one", u"two", u"@0;;;;Boom;0;0"));
    ExpectCleanEnd(run, 0);
}

TEST(RunnerExchangeThreaded, RunnerKilledDuringTheRun) {
    const TRunnerFolder folder = ThisBuildsFolder();
    TReadPlan plan;
    plan.KillAfter = 20;
    const TRunResult run =
        RunThroughRunner(folder.Runner(), Request("cancel:" + (folder.Path() / "marker").string()), plan);
    EXPECT_GE(run.Lines.size(), 20u);
    EXPECT_EQ(run.ExitCode, 128 + SIGKILL);
    EXPECT_FALSE(run.Zombie);
    EXPECT_FALSE(run.LeftBehind);
    for (std::size_t i = 0; i < run.Lines.size(); ++i)
        ASSERT_EQ(run.Lines[i], Wide("line " + std::to_string(i)));
}

TEST(RunnerExchangeThreaded, EngineLibraryMissing) {
    const TRunnerFolder folder = ThisBuildsFolder(false);
    const TRunResult run = RunThroughRunner(folder.Runner(), Request("echo"));
    ASSERT_EQ(run.Lines.size(), 1u);
    const std::string line = Narrow(run.Lines[0]);
    EXPECT_THAT(
        line,
        StartsWith(
            "@0;;;;Error, could not find " +
            (folder.Path() / ("Torvane.Zolcore" + std::to_string(sizeof(void*) * 8) + ".so")).string()));
    EXPECT_THAT(line, testing::EndsWith(";0;0"));
    ExpectCleanEnd(run, 1);
}

TEST(RunnerExchangeThreaded, MissingBlocksOrBadArgumentsEndTheRunnerAtOnce) {
    const TRunnerFolder folder = ThisBuildsFolder();
    TRunnerProcess noBlocks = TRunnerProcess::Start(folder.Runner(), NewRunId());
    EXPECT_EQ(noBlocks.Wait(), 1);
    TRunnerProcess badId = TRunnerProcess::Start(folder.Runner(), "no/such id");
    EXPECT_EQ(badId.Wait(), 2);
}

// The host dies while the ring is full: the runner notices, removes the blocks of its run, which nobody
// else will remove now, and ends.
TEST(RunnerExchangeThreaded, RunnerGivesUpWhenItsHostDies) {
    const TRunnerFolder folder = ThisBuildsFolder();
    const std::string runId = NewRunId();
    const TSharedBlockNames names = SharedBlockNames(runId);
    TSharedMessagesBlock messages = CreateSharedMessages(names);
    const TSharedBlock params = CreateSharedParams(names, Request("full:30000"));

    // This process adopts the orphaned runner, so that it can reap it.
    ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    std::string program = folder.Runner().string();
    std::string argument = runId;
    char* argv[] = {program.data(), argument.data(), nullptr};
    const pid_t host = ::fork();
    if (host == 0) {
        // The stand-in host: starts the runner, waits until it is at work, and dies.
        pid_t runner = -1;
        if (::posix_spawn(&runner, argv[0], nullptr, nullptr, argv, environ) != 0) ::_exit(1);
        if (::write(pipeFds[1], &runner, sizeof runner) != sizeof runner) ::_exit(1);
        while (RingUnread(*messages) == 0)
            ::usleep(1000);
        ::_exit(0);
    }
    ASSERT_GT(host, 0);
    pid_t runner = -1;
    ASSERT_EQ(::read(pipeFds[0], &runner, sizeof runner), static_cast<ssize_t>(sizeof runner));
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
    int status = 0;
    ASSERT_EQ(::waitpid(host, &status, 0), host);
    ASSERT_EQ(::waitpid(runner, &status, 0), runner);
    ::prctl(PR_SET_CHILD_SUBREAPER, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3);
    EXPECT_LE(RingUnread(*messages), kRingRoom);
    EXPECT_FALSE(BlockLeft(names.Params));
    EXPECT_FALSE(BlockLeft(names.Messages));
}

// The host dies, by its own end or by SIGKILL, while the engine computes without a word (the ring
// empty, so that the runner never waits for room) or while the ring is full: the runner notices within
// about a second, removes the blocks of its run and ends; it never goes on to the end of the analysis.
TEST(RunnerExchangeThreaded, RunnerEndsSoonAfterItsHostDiesWhateverTheEngineDoes) {
    const TRunnerFolder folder = ThisBuildsFolder();
    for (const std::string script : {"hang", "full:30000"})
        for (const bool killed : {false, true}) {
            const std::string runId = NewRunId();
            const TSharedBlockNames names = SharedBlockNames(runId);
            TSharedMessagesBlock messages = CreateSharedMessages(names);
            const TSharedBlock params = CreateSharedParams(names, Request(script));
            ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
            int pipeFds[2];
            ASSERT_EQ(::pipe(pipeFds), 0);
            std::string program = folder.Runner().string();
            std::string argument = runId;
            char* argv[] = {program.data(), argument.data(), nullptr};
            const pid_t host = ::fork();
            if (host == 0) {
                pid_t runner = -1;
                if (::posix_spawn(&runner, argv[0], nullptr, nullptr, argv, environ) != 0) ::_exit(1);
                if (::write(pipeFds[1], &runner, sizeof runner) != sizeof runner) ::_exit(1);
                while (RingUnread(*messages) == 0)
                    ::usleep(1000);
                if (killed) ::raise(SIGKILL);
                ::_exit(0);
            }
            ASSERT_GT(host, 0);
            pid_t runner = -1;
            ASSERT_EQ(::read(pipeFds[0], &runner, sizeof runner), static_cast<ssize_t>(sizeof runner));
            ::close(pipeFds[0]);
            ::close(pipeFds[1]);
            int status = 0;
            ASSERT_EQ(::waitpid(host, &status, 0), host);
            const auto hostGone = std::chrono::steady_clock::now();
            // A generous bound: the runner looks five times a second, and a loaded machine is slow.
            pid_t ended = 0;
            while ((ended = ::waitpid(runner, &status, WNOHANG)) == 0 &&
                   std::chrono::steady_clock::now() - hostGone < std::chrono::seconds(10))
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (ended == 0) {
                ::kill(runner, SIGKILL);
                ::waitpid(runner, &status, 0);
                ADD_FAILURE() << script << (killed ? ", killed" : "")
                              << ": the runner went on without its host";
            } else {
                ASSERT_TRUE(WIFEXITED(status)) << script;
                EXPECT_EQ(WEXITSTATUS(status), 3) << script;
            }
            ::prctl(PR_SET_CHILD_SUBREAPER, 0);
            EXPECT_FALSE(BlockLeft(names.Params)) << script;
            EXPECT_FALSE(BlockLeft(names.Messages)) << script;
        }
}

// The real engine on the sample project: what the runner passes on is what the engine tells a host in
// its own process, line for line (cut to the ring's 256 characters; the statistics line's timing aside).
std::vector<std::u16string> Comparable(std::vector<std::u16string> Lines) {
    for (std::u16string& line : Lines) {
        line.resize(RuxTextCutLength(line, kRingMessageChars));
        // "===Parsed 15 lines in 0.004 seconds (3750 lines/sec)": the times and the rate vary.
        const std::size_t in = line.find(u" in ");
        if (line.rfind(u"===", 0) == 0 && in != std::u16string::npos)
            line.replace(in, std::u16string::npos, u" in <time>");
    }
    return Lines;
}

void CollectLine(void* Data, const char16_t* P) {
    static_cast<std::vector<std::u16string>*>(Data)->push_back(P);
    if (const TFreeStringProc freeString = BoundFreeString()) freeString(const_cast<char16_t*>(P));
}

// The sample project as the plug-in would ask for it on a first start.
TSharedParams SampleRequest() {
    const std::string project = std::string(RUX_SAMPLES_DIR) + "/Demo/Demo.dproj";
    return MakeSharedParams(static_cast<std::uint8_t>(TCompilerVersion::D12Win64), u"Debug",
                            std::u16string(project.begin(), project.end()), u"", DefaultAnalyzerOptions(),
                            false);
}

// The lines of the sample project from this build's engine, called in this process.
std::vector<std::u16string> SampleLinesInProcess() {
    const TSharedParams request = SampleRequest();
    OpenEngineLibraryAt(RUX_ENGINE_LIBRARY);
    std::vector<std::u16string> lines;
    if (const TAnalyzeProc analyze = BoundAnalyze())
        analyze(&request.Options, TParserCallback{&CollectLine, &lines}, request.Compiler,
                request.Configuration.data(), request.Path.data(), request.OnlyReportedPath.data(), 0);
    else
        ADD_FAILURE() << EngineLibraryLoadError();
    CloseEngineLibrary();
    return lines;
}

TEST(RunnerExchangeThreaded, SampleProjectThroughTheRealEngineAsInProcess) {
    const std::vector<std::u16string> inProcess = SampleLinesInProcess();
    ASSERT_FALSE(inProcess.empty());
    ASSERT_EQ(inProcess.back().substr(0, 1), u"#");

    const TRunnerFolder folder(RUX_RUNNER_PROGRAM, RUX_ENGINE_LIBRARY);
    const TRunResult run = RunThroughRunner(folder.Runner(), SampleRequest());
    ExpectCleanEnd(run, 0);
    EXPECT_EQ(Comparable(run.Lines), Comparable(inProcess));
}

// The other bitness's runner with the script engine and with the real engine, when the build of that
// bitness is at hand: a 64-bit host with a 32-bit runner, or the other way round, share one layout, and
// the engines of both bitnesses report the same.
TEST(RunnerExchangeThreaded, OtherBitnessRunner) {
    const char* other = std::getenv("RUX_OTHER_BITNESS_BUILD");
    if (other == nullptr || *other == 0) GTEST_SKIP() << "RUX_OTHER_BITNESS_BUILD names no build folder";
    const int bits = sizeof(void*) == 8 ? 32 : 64;
    const fs::path build = other;
    const TRunnerFolder folder(build / "host" / ("RuxRunner" + std::to_string(bits)),
                               build / "tests" / "script_engine" /
                                   ("Torvane.Zolcore" + std::to_string(bits) + ".so"));
    TReadPlan plan;
    plan.WaitForFullRing = true;
    plan.Batch = 700;
    plan.Tick = std::chrono::milliseconds(2);
    const TRunResult flood = RunThroughRunner(folder.Runner(), Request("flood"), plan);
    ExpectFlood(flood);
    ExpectCleanEnd(flood, 0);

    TRuxAnalyzerOptions options{};
    options.SWarnReportSections = std::int64_t{1} << 62;
    SetRuxText(options.PrefixCONV27, u"F");
    const TRunResult echo =
        RunThroughRunner(folder.Runner(), MakeSharedParams(42, u"Release", u"echo", u"", options, false));
    EXPECT_THAT(echo.Lines,
                ElementsAre(u"compiler=42", u"path=echo", u"config=Release", u"module=", u"quick=0",
                            Wide("options=" + OptionsChecksum(options)), u"lengths=7,4,0", u"#0"));
    ExpectCleanEnd(echo, 0);

    const TRunnerFolder real(build / "host" / ("RuxRunner" + std::to_string(bits)),
                             build / "host" / ("Torvane.Zolcore" + std::to_string(bits) + ".so"));
    const TRunResult sample = RunThroughRunner(real.Runner(), SampleRequest());
    ExpectCleanEnd(sample, 0);
    EXPECT_EQ(Comparable(sample.Lines), Comparable(SampleLinesInProcess()));
}

} // namespace
} // namespace rux
