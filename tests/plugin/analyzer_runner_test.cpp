// The analysis runner through the runner program, with the script engine beside it in a plug-in folder
// of the test's own: the same entries as in process in every running mode and with both runners, long
// lines, and what happens when the runner crashes, hangs, is missing or still writes when the next run
// starts. No run leaves a runner process or a shared-memory block behind.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "plugin/custom_message.h"
#include "plugin/engine_library.h"
#include "plugin/rux_analyzer.h"
#include "tests/plugin/fake_ide.h"
#include "tests/plugin/plugin_folder.h"
#include "tests/runner/script_engine/script_texts.h"

namespace rux {
namespace {

using testing::BlockLeft;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using testing::ProcessGone;
using ::testing::StartsWith;
using testing::TFakeIde;
using testing::TPluginFolder;
using testing::TScopedUserFolders;

// The running mode of a bitness's runner, and the runner's name.
constexpr TRuxRunningMode RunnerMode(int Bits) {
    return Bits == 64 ? TRuxRunningMode::rmExternal64Always : TRuxRunningMode::rmExternal32Always;
}
std::string RunnerName(int Bits) {
    return "RuxRunner" + std::to_string(Bits);
}
const std::string kThisRunner = RunnerName(testing::kThisBits);

// One analyzer of a fake IDE over a plug-in folder, with the ready calls counted and what each run
// leaves behind checked.
class TRunnerBench {
public:
    explicit TRunnerBench(TPluginFolder::TContents Contents = {}, const TIdeBuild& Build = DefaultIdeBuild(),
                          int Bits = testing::kThisBits)
        : Folder(Contents), Analyzer(Ide, Build, Settings(Folder)), Mode(RunnerMode(Bits)) {
        Analyzer.CallbackOnReady = [this](TRuxAnalyzer&) { ++Ready; };
        Analyzer.Options.RunningMode = Mode;
    }
    static TAnalyzerSettings Settings(const TPluginFolder& Folder) {
        TAnalyzerSettings settings;
        settings.PluginFolder = Folder.Str();
        settings.StopBound = std::chrono::milliseconds(400);
        settings.PollInterval = std::chrono::milliseconds(5);
        return settings;
    }

    // Runs Script and reads the ring until the run has ended; notes the runner and the blocks.
    void Run(const std::string& Script) { Run(Script, Mode); }
    void Run(const std::string& Script, TRuxRunningMode RunMode) {
        Analyzer.Options.RunningMode = RunMode;
        Ide.OpenProject(Script);
        Analyzer.Run();
        Note();
        EXPECT_TRUE(Ide.PollWhileTimerEnabled()) << Script << ": the run did not end";
    }
    void Note() {
        ++Runs;
        if (const TRunnerProcess* runner = Analyzer.RunnerProcess()) Pids.push_back(runner->Pid());
        if (!Analyzer.BlockNames().Messages.empty()) Names.push_back(Analyzer.BlockNames());
    }
    // Nothing of any run is left: no runner process (not even a zombie) and no block.
    void ExpectNothingLeft() {
        EXPECT_EQ(Analyzer.RunnerProcess(), nullptr);
        for (const pid_t pid : Pids)
            EXPECT_TRUE(ProcessGone(pid)) << "runner " << pid << " is still there";
        for (const TSharedBlockNames& names : Names) {
            EXPECT_FALSE(BlockLeft(names.Params)) << names.Params;
            EXPECT_FALSE(BlockLeft(names.Messages)) << names.Messages;
        }
    }
    std::vector<std::string> Texts() { return Ide.EntryTexts(); }
    // Starts Script and reads the ring until Count entries are in, leaving the run open.
    void Start(const std::string& Script, std::size_t Count) {
        Analyzer.Options.RunningMode = Mode;
        Ide.OpenProject(Script);
        Analyzer.Run();
        Note();
        WaitForEntries(Count);
    }
    // Reads the ring until Count entries are in (or the run has ended).
    void WaitForEntries(std::size_t Count) {
        while (Ide.Entries().size() < Count && Analyzer.RunnerRunOpen()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            Ide.FireTimers();
        }
    }

    TScopedUserFolders Folders;
    TPluginFolder Folder;
    TFakeIde Ide;
    TRuxAnalyzer Analyzer;
    TRuxRunningMode Mode;
    int Ready = 0;
    int Runs = 0;
    std::vector<pid_t> Pids;
    std::vector<TSharedBlockNames> Names;
};

// The runs of the script engine through the runner of each bitness: this build's, and the other's when
// that build is at hand.
class RunnerOfEachBitnessThreaded : public ::testing::TestWithParam<int> {
protected:
    static bool Available(const TRunnerBench& Bench) {
        return GetParam() == testing::kThisBits || Bench.Folder.HasOtherBitness();
    }
    static constexpr const char* kNoOtherBitness =
        "RUX_OTHER_BITNESS_BUILD names no build of the other bitness";
};
INSTANTIATE_TEST_SUITE_P(Bitness, RunnerOfEachBitnessThreaded,
                         ::testing::Values(testing::kThisBits, testing::kOtherBits));

struct TEntry {
    std::string Text, File;
    int Line, Help, Kind;
    friend bool operator==(const TEntry&, const TEntry&) = default;
};
std::vector<TEntry> Entries(TFakeIde& Ide) {
    std::vector<TEntry> entries;
    for (const auto& e : Ide.Entries()) {
        const auto* entry = dynamic_cast<const TRuxCustomMessage*>(e.get());
        entries.push_back(TEntry{entry->GetLineText(), entry->GetFileName(), entry->GetLineNumber(),
                                 entry->HelpContext(), entry->MessageKind()});
    }
    return entries;
}

// The sample script gives the same entries in every running mode, with and without a quick analysis,
// and through the runner of the other bitness when that build is at hand.
TEST(AnalyzerThroughTheRunnerThreaded, EveryRunningModeGivesTheSameEntries) {
    TRunnerBench bench;
    OpenEngineLibraryAt(RUX_SCRIPT_ENGINE);
    bench.Run("sample", TRuxRunningMode::rmDLL);
    const std::vector<TEntry> inProcess = Entries(bench.Ide);
    ASSERT_EQ(inProcess.size(), 8u);
    for (const TRuxRunningMode mode :
         {TRuxRunningMode::rmExternal32IfNonQuick, TRuxRunningMode::rmExternal64IfNonQuick,
          TRuxRunningMode::rmExternal32Always, TRuxRunningMode::rmExternal64Always}) {
        const bool thirtyTwo =
            mode == TRuxRunningMode::rmExternal32IfNonQuick || mode == TRuxRunningMode::rmExternal32Always;
        if (thirtyTwo != (testing::kThisBits == 32) && !bench.Folder.HasOtherBitness()) continue;
        for (const bool quick : {false, true}) {
            bench.Analyzer.QuickAnalysis = quick;
            bench.Run("sample", mode);
            EXPECT_EQ(Entries(bench.Ide), inProcess) << static_cast<int>(mode) << (quick ? " quick" : "");
        }
    }
    CloseEngineLibrary();
    EXPECT_EQ(bench.Ready, bench.Runs);
    bench.ExpectNothingLeft();
    if (!bench.Folder.HasOtherBitness())
        GTEST_SKIP() << "RUX_OTHER_BITNESS_BUILD names no build: one bitness only";
}

TEST(AnalyzerThroughTheRunnerThreaded, TheRequestReachesTheEngine) {
    TRunnerBench bench;
    bench.Analyzer.CurrentModuleOnly = true;
    bench.Analyzer.QuickAnalysis = true;
    bench.Ide.Module = "/src/Unit1.pas";
    bench.Ide.Project = TIdeProject{"echo", "Delphi.Personality", "OSXARM64", "Release"};
    bench.Analyzer.Run();
    bench.Note();
    ASSERT_TRUE(bench.Ide.PollWhileTimerEnabled());
    EXPECT_THAT(bench.Texts(),
                ElementsAre("Parsing started for /src/Unit1.pas (OSXARM64)", "Configuration: Release",
                            "compiler=117", "path=echo", "config=Release", "module=/src/Unit1.pas", "quick=1",
                            StartsWith("options="), "lengths=7,4,14", "Analysis completed",
                            "Found 0 issues"));
    bench.ExpectNothingLeft();
}

TEST_P(RunnerOfEachBitnessThreaded, SyntaxErrorEndsTheRunOnce) {
    TRunnerBench bench({}, DefaultIdeBuild(), GetParam());
    if (!Available(bench)) GTEST_SKIP() << kNoOtherBitness;
    bench.Run("syntax");
    EXPECT_EQ(bench.Ready, 1);
    EXPECT_EQ(bench.Texts().back(), "/src/Bad.pas:5: [Ruleguard] Bad.pas(5): Syntax error type #130 (end)");
    bench.ExpectNothingLeft();
}

// The ring keeps 256 characters of a line: a finding loses part of its text, never its line or help
// number.
TEST_P(RunnerOfEachBitnessThreaded, LongLinesAreCutInTheirText) {
    TRunnerBench bench({}, DefaultIdeBuild(), GetParam());
    if (!Available(bench)) GTEST_SKIP() << kNoOtherBitness;
    bench.Run("long");
    const std::vector<TEntry> entries = Entries(bench.Ide);
    ASSERT_EQ(entries.size(), 5u);
    const TEntry& finding = entries[2];
    EXPECT_EQ(finding.File, "/src/Long.pas");
    EXPECT_EQ(finding.Line, 77);
    EXPECT_EQ(finding.Help, 1234);
    const std::string head = "[Ruleguard] WARN1: E in Long.pas(77): ";
    EXPECT_THAT(finding.Text, StartsWith(head + "tttt"));
    EXPECT_EQ(finding.Text.size(),
              head.size() + 256 - std::string("@1;E;/src/Long.pas;WARN1;;77;1234").size());
    EXPECT_EQ(bench.Texts().back(), "Found 1 issues");
    bench.ExpectNothingLeft();
}

// A runner that dies before its last line is noticed: an error entry says what happened, the run ends,
// and the runner is reaped.
TEST_P(RunnerOfEachBitnessThreaded, ACrashingRunnerEndsTheRunWithAnErrorEntry) {
    TRunnerBench bench({}, DefaultIdeBuild(), GetParam());
    if (!Available(bench)) GTEST_SKIP() << kNoOtherBitness;
    bench.Run("crash");
    EXPECT_EQ(bench.Ready, 1);
    const std::vector<TEntry> entries = Entries(bench.Ide);
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries.back().Kind, 0);
    EXPECT_THAT(entries.back().Text,
                StartsWith("[Ruleguard]  The runner " + bench.Folder.Str() + RunnerName(GetParam()) +
                           " ended without finishing the analysis: "));
    EXPECT_THAT(bench.Texts(), ::testing::Contains("Parsing main module:  Crash"));
    bench.ExpectNothingLeft();
}

TEST_P(RunnerOfEachBitnessThreaded, AKilledRunnerEndsTheRunWithItsSignal) {
    TRunnerBench bench({}, DefaultIdeBuild(), GetParam());
    if (!Available(bench)) GTEST_SKIP() << kNoOtherBitness;
    bench.Start("hang", 3); // the runner is at work once its first line is in
    ::kill(bench.Pids.back(), SIGKILL);
    ASSERT_TRUE(bench.Ide.PollWhileTimerEnabled());
    EXPECT_EQ(bench.Texts().back(),
              "[Ruleguard]  The runner " + bench.Folder.Str() + RunnerName(GetParam()) +
                  " ended without finishing the analysis: it was killed by signal 9 (Killed)");
    EXPECT_EQ(bench.Ready, 1);
    bench.ExpectNothingLeft();
}

// A runner whose engine hangs never looks at the cancel flag again: after the stop bound it is ended.
TEST_P(RunnerOfEachBitnessThreaded, AHangingRunnerIsEndedAfterTheStopBound) {
    TRunnerBench bench({}, DefaultIdeBuild(), GetParam());
    if (!Available(bench)) GTEST_SKIP() << kNoOtherBitness;
    bench.Start("hang", 3); // the engine's one line is in: it hangs now
    bench.Analyzer.Stop();
    EXPECT_EQ(bench.Ready, 0); // the runner is asked; the run ends when it answers or is ended
    ASSERT_TRUE(bench.Ide.PollWhileTimerEnabled());
    EXPECT_EQ(bench.Ready, 1);
    EXPECT_EQ(bench.Texts().back(), "[Ruleguard]  The runner " + bench.Folder.Str() + RunnerName(GetParam()) +
                                        " did not answer the request to stop within 400 ms and was ended");
    bench.ExpectNothingLeft();
}

TEST_P(RunnerOfEachBitnessThreaded, StopIsAnsweredByTheCancelLine) {
    TRunnerBench bench({}, DefaultIdeBuild(), GetParam());
    if (!Available(bench)) GTEST_SKIP() << kNoOtherBitness;
    testing::TTempFolder marker;
    bench.Start("cancel:" + marker.Str() + "/cancelled", 20);
    bench.Analyzer.Stop();
    ASSERT_TRUE(bench.Ide.PollWhileTimerEnabled());
    EXPECT_EQ(bench.Ready, 1);
    EXPECT_EQ(bench.Texts().back(), "[Ruleguard]  Cancelled by user");
    EXPECT_TRUE(std::filesystem::exists(marker.Path() / "cancelled"));
    bench.ExpectNothingLeft();
}

// A new run while the runner of a stopped run still runs: the old one is stopped and reaped first, and
// the new run has blocks of its own.
TEST_P(RunnerOfEachBitnessThreaded, ANewRunEndsTheRunnerThatStillWrites) {
    TRunnerBench bench({}, DefaultIdeBuild(), GetParam());
    if (!Available(bench)) GTEST_SKIP() << kNoOtherBitness;
    bench.Start("hang", 3);
    bench.Analyzer.Stop();
    const pid_t old = bench.Pids.back();
    bench.Run("sample");
    EXPECT_TRUE(ProcessGone(old));
    EXPECT_NE(bench.Names[0].Messages, bench.Names[1].Messages);
    EXPECT_EQ(bench.Texts().back(), "Found 4 issues");
    EXPECT_EQ(bench.Ready, 1); // the stopped run made the wizard idle itself
    bench.ExpectNothingLeft();
}

// Closing the plug-in during a run ends the runner and removes the blocks.
TEST(AnalyzerThroughTheRunnerThreaded, ClosingDuringARunLeavesNothing) {
    pid_t pid = -1;
    TSharedBlockNames names;
    {
        TRunnerBench bench;
        bench.Ide.OpenProject("hang");
        bench.Analyzer.Run();
        ASSERT_NE(bench.Analyzer.RunnerProcess(), nullptr);
        pid = bench.Analyzer.RunnerProcess()->Pid();
        names = bench.Analyzer.BlockNames();
        EXPECT_TRUE(BlockLeft(names.Messages));
    }
    EXPECT_TRUE(ProcessGone(pid));
    EXPECT_FALSE(BlockLeft(names.Params));
    EXPECT_FALSE(BlockLeft(names.Messages));
}

TEST(AnalyzerThroughTheRunnerThreaded, AMissingRunnerOrEngine) {
    {
        TRunnerBench bench(TPluginFolder::TContents{true, false, false});
        bench.Run("sample");
        EXPECT_EQ(bench.Ide.BoxTexts(), (std::vector<std::string>{"Information: Unable to run " +
                                                                  bench.Folder.Str() + kThisRunner}));
        EXPECT_EQ(bench.Ready, 1);
        EXPECT_FALSE(bench.Analyzer.RunnerRunOpen());
        EXPECT_EQ(bench.Texts().size(), 2u); // the header lines stay
        bench.ExpectNothingLeft();
    }
    {
        TRunnerBench bench(TPluginFolder::TContents{false, true, false});
        bench.Run("sample");
        EXPECT_THAT(bench.Texts().back(),
                    StartsWith("[Ruleguard]  Error, could not find " + bench.Folder.Str() +
                               "Torvane.Zolcore" + std::to_string(testing::kThisBits) + ".so ("));
        EXPECT_EQ(bench.Ready, 1);
        bench.ExpectNothingLeft();
    }
}

// A path the parameter block cannot hold whole is refused before the runner starts.
TEST(AnalyzerThroughTheRunnerThreaded, APathTooLongForTheRunnerIsRefused) {
    TRunnerBench bench;
    const std::string path = "/src/" + std::string(260, 'p') + ".dproj";
    bench.Run(path);
    EXPECT_EQ(bench.Ready, 1);
    ASSERT_EQ(bench.Ide.Boxes.size(), 1u);
    EXPECT_EQ(bench.Ide.Boxes[0].Caption, "Message");
    EXPECT_THAT(bench.Ide.Boxes[0].Text,
                StartsWith("The project path " + path + " has more than 256 characters"));
    EXPECT_TRUE(bench.Pids.empty());
    bench.Analyzer.CurrentModuleOnly = true;
    bench.Ide.Module = path;
    bench.Run("sample");
    EXPECT_THAT(bench.Ide.Boxes.back().Text, StartsWith("The module path "));
    EXPECT_TRUE(bench.Pids.empty());
}

TEST_P(RunnerOfEachBitnessThreaded, AMalformedLineEndsTheRun) {
    TRunnerBench bench({}, DefaultIdeBuild(), GetParam());
    if (!Available(bench)) GTEST_SKIP() << kNoOtherBitness;
    bench.Run("badcount");
    EXPECT_EQ(bench.Ready, 1);
    EXPECT_EQ(bench.Texts().back(), "[Ruleguard]  The engine's end line \"#many\" carries no issue count");
    bench.Run("badkind");
    EXPECT_EQ(bench.Ready, 2);
    EXPECT_THAT(bench.Texts().back(), HasSubstr("not understood: @x;"));
    bench.ExpectNothingLeft();
}

// The old builds pass their one target and no configuration through the runner too.
TEST(AnalyzerThroughTheRunnerThreaded, AnOldBuildPassesItsTarget) {
    TRunnerBench bench({}, *IdeBuildByName("2010"));
    bench.Run("echo");
    EXPECT_THAT(bench.Texts(),
                ::testing::IsSupersetOf({"Parsing started for echo", "compiler=16", "config="}));
    bench.ExpectNothingLeft();
}

} // namespace
} // namespace rux
