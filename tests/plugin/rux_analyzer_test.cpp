// The analysis runner in the IDE's process: how each message line becomes entries, ends the run and
// calls the ready callback; where a run goes by its running mode; and whole runs of the script engine
// called in this process, from several threads, stopped, failing and crashing.
#include "plugin/rux_analyzer.h"

#include <dlfcn.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include "plugin/custom_message.h"
#include "plugin/engine_library.h"
#include "tests/plugin/fake_ide.h"
#include "tests/plugin/plugin_folder.h"
#include "tests/runner/script_engine/script_texts.h"

namespace rux {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using testing::TFakeIde;
using testing::TScopedUserFolders;

std::u16string Wide(const std::string& Text) {
    return std::u16string(Text.begin(), Text.end());
}

// The script engine bound as the process's engine for one test.
class TScriptEngineBound {
public:
    TScriptEngineBound() { OpenEngineLibraryAt(RUX_SCRIPT_ENGINE); }
    ~TScriptEngineBound() { CloseEngineLibrary(); }
    TScriptEngineBound(const TScriptEngineBound&) = delete;
    TScriptEngineBound& operator=(const TScriptEngineBound&) = delete;
    // The engine's texts not yet given back.
    static long Outstanding() {
        void* library = ::dlopen(RUX_SCRIPT_ENGINE, RTLD_NOW | RTLD_NOLOAD);
        if (library == nullptr) return -1;
        const auto outstanding = reinterpret_cast<long (*)()>(::dlsym(library, "ScriptOutstanding"));
        const long n = outstanding ? outstanding() : -1;
        ::dlclose(library);
        return n;
    }
};

class AnalyzerInProcess : public ::testing::Test {
protected:
    AnalyzerInProcess() : Analyzer(Ide, DefaultIdeBuild(), Settings()) {
        Analyzer.Options.RunningMode = TRuxRunningMode::rmDLL;
        Analyzer.CallbackOnReady = [this](TRuxAnalyzer&) { ++Ready; };
    }
    static TAnalyzerSettings Settings() {
        TAnalyzerSettings settings;
        settings.PluginFolder = "/nowhere/";
        settings.StopBound = std::chrono::milliseconds(300);
        return settings;
    }
    // A run of Script in process.
    void Run(const std::string& Script) {
        Ide.OpenProject(Script, Platform);
        Analyzer.Run();
    }
    void Line(const std::string& Text) { Analyzer.HandleMessage(Wide(Text).c_str(), false); }
    std::vector<std::string> Texts() { return Ide.EntryTexts(); }

    TScopedUserFolders Folders;
    TScriptEngineBound Engine;
    TFakeIde Ide;
    std::string Platform = "Win64";
    TRuxAnalyzer Analyzer;
    int Ready = 0;
};

// A run that sends nothing opens the group; the lines of each case are then handed in one by one.
TEST_F(AnalyzerInProcess, EachKindOfLine) {
    const struct {
        std::string Name;
        std::vector<std::string> Lines;
        std::vector<std::string> Entries; // after the two header lines
        int Ready;
        std::int32_t NumIssues;
    } cases[] = {
        {"end line", {"#12"}, {"Analysis completed", "Found 12 issues, last run found 9 issues"}, 1, 12},
        {"end line with more",
         {"#13;x"},
         {"Analysis completed", "Found 13 issues, last run found 9 issues"},
         1,
         13},
        // The count stays as the last end line with a count left it.
        {"end line alone", {"#"}, {}, 1, 13},
        {"error line", {"@0;;;;Cancelled by user;0;0"}, {"[Ruleguard]  Cancelled by user"}, 1, 13},
        // A syntax error names its file; the run ends with the end line that follows it, once.
        {"syntax error",
         {"@0;;/src/Bad.pas;;Syntax error type #130 (end);5;0 for Delphi 12 (Win64)", "#"},
         {"/src/Bad.pas:5: [Ruleguard] Bad.pas(5): Syntax error type #130 (end)"},
         1,
         13},
        {"finding with few fields",
         {"@2;E;/src/U.pas;CONV1"},
         {"/src/U.pas:-1: [Ruleguard] CONV1: E in U.pas(): "},
         0,
         13},
        {"text with semicolons",
         {"@1;E;/src/U.pas;WARN7;Read; never; set;12;3107"},
         {"/src/U.pas:12: [Ruleguard] WARN7: E in U.pas(12): Read; never; set"},
         0,
         13},
        {"plain lines once", {"Parsing x", "Parsing x", "", "Parsing y"}, {"Parsing x", "Parsing y"}, 0, 13},
        // An entry is one line: the engine's own line break shows as a blank, one of another text stays.
        {"module loading error",
         {"Error loading module U.\r\nCheck that the file format is ANSI or UTF8.", "#", "Two\r\nlines"},
         {"Error loading module U. Check that the file format is ANSI or UTF8.", "Two\r\nlines"},
         1,
         13},
        // A kind or count that is no number ends the run as an error.
        {"kind not a number",
         {"@x;E;/src/U.pas;WARN1;T;1;2"},
         {"[Ruleguard]  The engine sent a message line that is not understood: @x;E;/src/U.pas;WARN1;T;1;2"},
         1,
         13},
        {"count not a number",
         {"#lots"},
         {"[Ruleguard]  The engine's end line \"#lots\" carries no issue count"},
         1,
         13},
    };
    for (const auto& c : cases) {
        Ready = 0;
        Analyzer.LastNumIssues = 9;
        Run("silent-" + c.Name); // a header of its own, so that no plain line equals the last case's
        const std::size_t header = Ide.Entries().size();
        ASSERT_EQ(header, 2u) << c.Name;
        for (const std::string& line : c.Lines)
            Line(line);
        std::vector<std::string> entries = Texts();
        entries.erase(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(header));
        EXPECT_EQ(entries, c.Entries) << c.Name;
        EXPECT_EQ(Ready, c.Ready) << c.Name;
        EXPECT_EQ(Analyzer.NumIssues(), c.NumIssues) << c.Name;
    }
}

TEST_F(AnalyzerInProcess, TheIssueLinesFields) {
    Analyzer.Options.Alert.ForeColor = 0x123456;
    Run("silent");
    Line("@1;TStock.Count;/src/Stock.pas;WARN7;Read but never set;12;3107");
    Line("@4;;/src/U.pas;REDU1;T;x;y");
    Line("@0;;;;Boom;0;0");
    const auto& entries = Ide.Entries();
    ASSERT_EQ(entries.size(), 5u);
    const auto* alert = dynamic_cast<const TRuxCustomMessage*>(entries[2].get());
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->GetFileName(), "/src/Stock.pas");
    EXPECT_EQ(alert->GetLineNumber(), 12);
    EXPECT_EQ(alert->HelpContext(), 3107);
    EXPECT_EQ(alert->MessageKind(), 1);
    EXPECT_EQ(alert->ForeColor(), 0x123456);
    const auto* unnumbered = dynamic_cast<const TRuxCustomMessage*>(entries[3].get());
    EXPECT_EQ(unnumbered->GetLineNumber(), -1);
    EXPECT_EQ(unnumbered->HelpContext(), -1);
    const auto* error = dynamic_cast<const TRuxCustomMessage*>(entries[4].get());
    EXPECT_EQ(error->GetFileName(), "");
    EXPECT_EQ(error->HelpContext(), 0);
    EXPECT_EQ(error->ForeColor(), 255);
    EXPECT_EQ(error->MessageKind(), 0);
    const auto* plain = dynamic_cast<const TRuxCustomMessage*>(entries[0].get());
    EXPECT_EQ(plain->HelpContext(), -1);
    EXPECT_EQ(plain->MessageKind(), kNoMessageKind);
}

TEST_F(AnalyzerInProcess, SectionLineClearsTheProgressAndNamesWhatIsReported) {
    Run("silent");
    Line("Parsing unit interface:  U");
    Line("===Parsed 3 lines");
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Parsed 3 lines", "Reported issues for silent:"}));
    EXPECT_EQ(Ide.GetGroup("Ruleguard")->Clears, 2); // at the start of the run and at the section line

    Analyzer.Options.RemoveParserMessages = false;
    Analyzer.CurrentModuleOnly = true;
    Ide.Module = "/src/Unit1.pas";
    Run("silent2");
    Line("===Parsed 4 lines");
    EXPECT_EQ(Texts(),
              (std::vector<std::string>{"Parsing started for /src/Unit1.pas (Win64)", "Configuration: Debug",
                                        "Parsed 4 lines", "Reported issues for /src/Unit1.pas:"}));
}

TEST_F(AnalyzerInProcess, MessageLoopAfterIssueAndPlainLinesOnly) {
    Run("silent");
    const int before = Ide.ProcessCount;
    Line("Progress");
    Line("@1;E;/f.pas;C;T;1;2");
    Line("");
    Line("===S");
    Line("#0");
    EXPECT_EQ(Ide.ProcessCount - before, 3);
}

TEST_F(AnalyzerInProcess, WhereARunGoes) {
    const struct {
        TRuxRunningMode Mode;
        bool ExternalQuick, External;
    } cases[] = {
        {TRuxRunningMode::rmDLL, false, false},
        {TRuxRunningMode::rmExternal32IfNonQuick, false, true},
        {TRuxRunningMode::rmExternal64IfNonQuick, false, true},
        {TRuxRunningMode::rmExternal32Always, true, true},
        {TRuxRunningMode::rmExternal64Always, true, true},
    };
    for (const auto& c : cases) {
        Analyzer.Options.RunningMode = c.Mode;
        Analyzer.QuickAnalysis = true;
        EXPECT_EQ(Analyzer.RunsExternally(), c.ExternalQuick) << static_cast<int>(c.Mode);
        Analyzer.QuickAnalysis = false;
        EXPECT_EQ(Analyzer.RunsExternally(), c.External) << static_cast<int>(c.Mode);
    }
    // The runner's bitness follows the mode on a 64-bit system; the builds from XE2 on take the 32-bit
    // runner on a 32-bit one, the older builds the mode's in any case.
    TAnalyzerSettings settings;
    settings.PluginFolder = "/p/";
    settings.Windows64 = false;
    const TRuxAnalyzer on32(Ide, DefaultIdeBuild(), settings);
    const TRuxAnalyzer xeOn32(Ide, *IdeBuildByName("XE"), settings);
    EXPECT_EQ(Analyzer.RunnerPath(TRuxRunningMode::rmExternal64Always), "/nowhere/RuxRunner64");
    EXPECT_EQ(Analyzer.RunnerPath(TRuxRunningMode::rmExternal32IfNonQuick), "/nowhere/RuxRunner32");
    EXPECT_EQ(on32.RunnerPath(TRuxRunningMode::rmExternal64Always), "/p/RuxRunner32");
    EXPECT_EQ(xeOn32.RunnerPath(TRuxRunningMode::rmExternal64Always), "/p/RuxRunner64");
}

TEST_F(AnalyzerInProcess, ASampleRunGivesEveryTextBack) {
    Analyzer.LastNumIssues = 3;
    Run("sample");
    EXPECT_EQ(Ready, 1);
    EXPECT_EQ(Analyzer.NumIssues(), 4);
    EXPECT_THAT(
        Texts(),
        ElementsAre(
            "Parsed 42 lines in 0.01 seconds", "Reported issues for sample:",
            "/src/Stock.pas:12: [Ruleguard] WARN7: TStock.Count in Stock.pas(12): Variable is read but "
            "never set",
            "/src/Stock.pas:20: [Ruleguard] CONV30: FName : string in Stock.pas(20): Private can be "
            "changed to strict private",
            "/src/Stock.pas:3: [Ruleguard] OPTI1: Stock.pas(3): Unit can be removed from uses",
            "/src/Sample.dpr:0: [Ruleguard] REDU1: Unused : Integer in Sample.dpr Identifiers never used",
            "Analysis completed", "Found 4 issues, last run found 3 issues"));
    // Every text of the engine is given back, the end line too.
    EXPECT_EQ(TScriptEngineBound::Outstanding(), 0);
    EXPECT_FALSE(Analyzer.InProcessRunOpen());
}

TEST_F(AnalyzerInProcess, WhatTheEngineIsAskedFor) {
    Platform = "android64";
    Analyzer.CurrentModuleOnly = true;
    Analyzer.QuickAnalysis = true;
    Ide.Module = "/src/Unit1.pas";
    Ide.Project = TIdeProject{"echo", "Delphi.Personality", "Android64", "Release"};
    Analyzer.Run();
    EXPECT_THAT(Texts(), ElementsAre("Parsing started for /src/Unit1.pas (Android64)",
                                     "Configuration: Release", "compiler=114", "path=echo", "config=Release",
                                     "module=/src/Unit1.pas", "quick=1", ::testing::StartsWith("options="),
                                     "lengths=7,4,14", "Analysis completed", "Found 0 issues"));
    EXPECT_EQ(Ready, 1);
}

TEST_F(AnalyzerInProcess, APlatformTheBuildDoesNotKnowEndsTheRun) {
    Platform = "iOSDevice";
    Run("echo");
    EXPECT_EQ(Texts().back(),
              "[Ruleguard]  The platform \"iOSDevice\" is not one of Delphi 12: there is no target "
              "to analyse for");
    EXPECT_EQ(Texts().size(), 3u); // the engine was not asked
    EXPECT_EQ(Ready, 1);
}

TEST_F(AnalyzerInProcess, NoProjectNoRun) {
    Ide.Project.reset();
    Analyzer.Run();
    EXPECT_TRUE(Texts().empty());
    EXPECT_EQ(Ready, 0);
    EXPECT_EQ(Ide.GetGroup("Ruleguard")->Clears, 1);
}

TEST_F(AnalyzerInProcess, SyntaxErrorEndsTheRunOnce) {
    Run("syntax");
    EXPECT_EQ(Ready, 1);
    EXPECT_EQ(Texts().back(), "/src/Bad.pas:5: [Ruleguard] Bad.pas(5): Syntax error type #130 (end)");
}

TEST_F(AnalyzerInProcess, LongLinesStayWholeInProcess) {
    Run("long");
    const std::vector<std::string> texts = Texts();
    ASSERT_EQ(texts.size(), 5u);
    EXPECT_EQ(texts[2], "/src/Long.pas:77: [Ruleguard] WARN1: E in Long.pas(77): " + LongFindingText());
}

// The engine's own threads send progress texts while the calling thread waits: each is shown on the main
// thread (the fake fails an entry added elsewhere), every thread's in its order, before what follows.
TEST_F(AnalyzerInProcess, ThreadedLinesOfTheEnginesThreadsReachTheMainThreadInOrder) {
    Analyzer.Options.RemoveParserMessages = false;
    Run("threads");
    const std::vector<std::string> texts = Texts();
    std::vector<int> next(kThreadsWorkers, 0);
    std::size_t section = 0;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (texts[i] == "Parsed 1 lines in 0.01 seconds") section = i;
        for (int t = 0; t < kThreadsWorkers; ++t)
            if (texts[i] == ThreadsWorkerText(t, next[t])) {
                ++next[t];
                EXPECT_EQ(section, 0u) << "a thread's line after the section line";
            }
    }
    EXPECT_THAT(next, ::testing::Each(kThreadsWorkerLines));
    EXPECT_EQ(Ready, 1);
    EXPECT_EQ(TScriptEngineBound::Outstanding(), 0);
}

// "Stop analysis" in process runs inside the message loop after a line: the engine is cancelled, the
// wizard hears at once, and again when the engine's cancellation line arrives.
TEST_F(AnalyzerInProcess, StopCallsTheReadyCallbackAtOnceAndAtTheCancellationLine) {
    testing::TTempFolder folder;
    const std::string marker = folder.Str() + "/cancelled";
    int readyAtStop = -1;
    Ide.OnProcessMessages = [&] {
        if (Ide.Entries().size() == 10 && readyAtStop < 0) {
            Analyzer.Stop();
            readyAtStop = Ready;
        }
    };
    Run("cancel:" + marker);
    EXPECT_EQ(readyAtStop, 1);
    EXPECT_EQ(Ready, 2);
    EXPECT_TRUE(std::filesystem::exists(marker)) << "the engine's Cancel was not called";
    EXPECT_EQ(Texts().back(), "[Ruleguard]  Cancelled by user");
    EXPECT_EQ(TScriptEngineBound::Outstanding(), 0);
}

// A line the run cannot take ends it; the engine is told to stop, and what it still sends is given back
// but not shown.
TEST_F(AnalyzerInProcess, AMalformedLineEndsTheRunOnce) {
    Run("badkind");
    EXPECT_EQ(Ready, 1);
    EXPECT_EQ(
        Texts().back(),
        "[Ruleguard]  The engine sent a message line that is not understood: @x;E;/src/U.pas;WARN1;T;1;2");
    EXPECT_EQ(TScriptEngineBound::Outstanding(), 0);
}

TEST_F(AnalyzerInProcess, WithoutTheEngineTheRunRaisesAndIsReported) {
    CloseEngineLibrary();
    EXPECT_THROW(Run("sample"), ERuxError);
    EXPECT_EQ(Ready, 0);
    EXPECT_EQ(Folders.Reports(), 1);
    // Nothing of the engine is called: Stop only tells the wizard.
    Analyzer.Stop();
    EXPECT_EQ(Ready, 1);
}

// The Delphi 2007 build calls the 8-bit entry point, with its one target and no configuration.
TEST_F(AnalyzerInProcess, TheDelphi2007BuildCallsAnalyzeAnsi) {
    OpenEngineLibraryAt(RUX_SCRIPT_ENGINE, true);
    TRuxAnalyzer analyzer(Ide, *IdeBuildByName("2007"), Settings());
    analyzer.Options.RunningMode = TRuxRunningMode::rmDLL;
    analyzer.CurrentModuleOnly = true;
    Ide.Module = "/src/Unit1.pas";
    Ide.OpenProject("echo", "Win64", "Debug");
    analyzer.Run();
    EXPECT_THAT(Texts(), ::testing::IsSupersetOf({"Parsing started for /src/Unit1.pas", "compiler=13",
                                                  "config=", "module=/src/Unit1.pas", "path=echo"}));
    EXPECT_EQ(TScriptEngineBound::Outstanding(), 0);
}

// An engine that lacks FreeString (or Cancel) is never called through the missing entry point.
TEST_F(AnalyzerInProcess, EntryPointsThatAreNotBoundAreNotCalled) {
    OpenEngineLibraryAt(RUX_PARTIAL_ENGINE_LIBRARY);
    ASSERT_EQ(BoundFreeString(), nullptr);
    Run("partial"); // its Analyze sends nothing
    const std::u16string line = u"Progress";
    Analyzer.HandleMessage(line.c_str(), true);
    EXPECT_EQ(Texts().back(), "Progress");
    CloseEngineLibrary();
    Analyzer.HandleMessage(u"#1", true);
    Analyzer.Stop();
    EXPECT_EQ(Ready, 2);
}

// An engine that crashes in the IDE's process takes the process with it: that is what running in
// process means, and what the runner is the default for.
TEST_F(AnalyzerInProcess, ACrashInProcessEndsTheProcess) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Killed by the signal, or ended by a sanitizer that caught it.
    const auto crashed = [](int Status) {
        return WIFSIGNALED(Status) || (WIFEXITED(Status) && WEXITSTATUS(Status) != 0);
    };
    EXPECT_EXIT(Run("crash"), crashed, "");
}

} // namespace
} // namespace rux
