// The host with the plug-in end to end, in an installation folder of the test's own: the sample project
// in every running mode gives the same output, the older IDE versions run without a 32-bit runner, a
// newer version found during a run is told at its end, and a run stopped by a signal, a runner that
// crashes and an engine that hangs all end with a clear line and an exit status of 2, leaving no runner
// process and no shared-memory block behind.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "host/host_run.h"
#include "plugin/loopback_http_server.h"

extern char** environ;

namespace rux {
namespace {

namespace fs = std::filesystem;
using testing::ReadAll;
using testing::RunHost;
using testing::TRun;
using testing::TTempFolder;

const fs::path kBuilt = fs::path(RUX_HOST_PROGRAM).parent_path();
const std::string kDemo = std::string(RUX_SAMPLES_DIR) + "/Demo";

fs::path OtherBitnessBuild() {
    const char* other = std::getenv("RUX_OTHER_BITNESS_BUILD");
    return other == nullptr ? fs::path() : fs::path(other);
}

// The host, its plug-in libraries (Rux12 and those named) and the runner of this build in one folder,
// with the real engine or the script engine; the 32-bit runner and engine too when the x86 build is at
// hand and With32 asks for them.
class TInstallation {
public:
    explicit TInstallation(bool ScriptEngine, std::vector<std::string> Plugins = {}, bool With32 = true) {
        Plugins.emplace_back("Rux12");
        for (const std::string& plugin : Plugins)
            Copy(kBuilt / (plugin + ".so"), plugin + ".so");
        for (const char* name : {"rux", "RuxRunner64"})
            Copy(kBuilt / name, name);
        Copy(ScriptEngine ? fs::path(RUX_SCRIPT_ENGINE) : kBuilt / "Torvane.Zolcore64.so",
             "Torvane.Zolcore64.so");
        const fs::path other = OtherBitnessBuild();
        const fs::path engine32 = ScriptEngine ? other / "tests" / "script_engine" / "Torvane.Zolcore32.so"
                                               : other / "host" / "Torvane.Zolcore32.so";
        if (With32 && !other.empty() && fs::exists(other / "host" / "RuxRunner32") && fs::exists(engine32)) {
            Copy(other / "host" / "RuxRunner32", "RuxRunner32");
            Copy(engine32, "Torvane.Zolcore32.so");
            F32 = true;
        }
    }
    std::string Host() const { return (FFolder.Path() / "rux").string(); }
    const TTempFolder& Folder() const { return FFolder; }
    bool Has32() const { return F32; }
    // An options file with a running mode.
    std::string Options(int Mode) const {
        const std::string mode = std::to_string(Mode);
        return FFolder.Write(std::string("mode").append(mode).append(".ini"),
                             std::string("[General]\r\nRunningMode=").append(mode).append("\r\n"));
    }
    // The runners of this installation that run now.
    int RunningRunners() const { return static_cast<int>(RunnerPids().size()); }
    std::vector<pid_t> RunnerPids() const {
        std::vector<pid_t> pids;
        for (const auto& entry : fs::directory_iterator("/proc")) {
            std::error_code error;
            const fs::path exe = fs::read_symlink(entry.path() / "exe", error);
            // A runner that has ended but is not reaped yet has no program any more.
            if (!error && exe.parent_path() == FFolder.Path() &&
                exe.filename().string().starts_with("RuxRunner"))
                pids.push_back(static_cast<pid_t>(std::stol(entry.path().filename().string())));
        }
        return pids;
    }
    // Ends what a failed test left running.
    void EndRunners() const {
        for (const pid_t pid : RunnerPids())
            ::kill(pid, SIGKILL);
    }

private:
    void Copy(const fs::path& From, const std::string& To) {
        fs::copy_file(From, FFolder.Path() / To);
        fs::permissions(FFolder.Path() / To, fs::perms::owner_all, fs::perm_options::add);
    }
    TTempFolder FFolder;
    bool F32 = false;
};

// The run's blocks carry the host's process number in their names: none of them is left.
bool BlocksOfProcessLeft(pid_t Pid) {
    for (const auto& entry : fs::directory_iterator("/dev/shm")) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("TorvaneRux") &&
            name.find(std::string("-").append(std::to_string(Pid)).append("-")) != std::string::npos)
            return true;
    }
    return false;
}

std::string MaskTime(std::string Text) {
    for (std::size_t at = Text.find(" lines in "); at != std::string::npos;
         at = Text.find(" lines in ", at + 1)) {
        const std::size_t end = Text.find('\n', at);
        Text.replace(at, end - at, " lines in <time>");
    }
    return Text;
}

// The number of findings that a golden file of the sample's runs holds: its "Found N issues" line, or
// the end line "#N" of the engine's own lines.
std::string FoundLineOfGolden(const std::string& Name) {
    const std::string text = ReadAll(std::filesystem::path(RUX_FIXTURES_DIR) / "host" / Name);
    const std::size_t found = text.rfind("Found ");
    if (found != std::string::npos) return text.substr(found, text.find('\n', found) - found);
    const std::size_t end = text.rfind("\n#");
    if (end == std::string::npos) return "no end line in " + Name;
    return "Found " + text.substr(end + 2, text.find('\n', end + 2) - end - 2) + " issues";
}

TEST(HostPluginThreaded, TheSampleInEveryRunningMode) {
    const TInstallation installation(false);
    const struct {
        std::string Args;
        std::string Last;
    } analyses[] = {
        {"Demo.dproj", FoundLineOfGolden("demo.golden")},
        {"--module CustomerImport.pas --quick Demo.dproj", FoundLineOfGolden("demo_module_raw.golden")}};
    for (const auto& analysis : analyses) {
        std::string first;
        for (int mode = 0; mode <= 4; ++mode) {
            if ((mode == 1 || mode == 3) && !installation.Has32()) continue;
            const TRun run = RunHost(installation.Host(), kDemo,
                                     "--options " + installation.Options(mode) + " " + analysis.Args,
                                     installation.Folder().Str());
            EXPECT_EQ(run.Exit, 1) << mode << ": " << run.Err;
            EXPECT_EQ(run.Err, "") << mode;
            EXPECT_TRUE(run.Out.ends_with(analysis.Last + "\n")) << mode << ": " << run.Out;
            if (first.empty())
                first = MaskTime(run.Out);
            else
                EXPECT_EQ(MaskTime(run.Out), first) << "running mode " << mode << ", " << analysis.Args;
        }
    }
    EXPECT_EQ(installation.RunningRunners(), 0);
    if (!installation.Has32())
        GTEST_SKIP() << "RUX_OTHER_BITNESS_BUILD names no x86 build: modes 1 and 3 left out";
}

// The IDE versions before XE2 start the 32-bit runner by default: where the build made none, their
// analyses run through the 64-bit one, which the host says once; where both are there, nothing changes.
TEST(HostPluginThreaded, OlderIdeVersionsRunThroughThe64BitRunnerWhereThe32BitOneIsMissing) {
    for (const bool with32 : {false, true}) {
        const TInstallation installation(false, {"Rux2007", "RuxXE"}, with32);
        if (with32 && !installation.Has32()) continue;
        for (const std::string ide : {"2007", "XE"}) {
            const TRun run = RunHost(installation.Host(), kDemo, "--ide " + ide + " Demo.dproj",
                                     installation.Folder().Str());
            EXPECT_EQ(run.Exit, 1) << ide << ": " << run.Err;
            EXPECT_EQ(run.Err, with32 ? ""
                                      : "rux: RuxRunner32 is not installed beside rux: the analysis runs "
                                        "through RuxRunner64\n")
                << ide;
            EXPECT_NE(run.Out.find("\nFound "), std::string::npos) << ide << ": " << run.Out;
        }
        // A run in process needs no runner, and the 64-bit one is the default of the later versions.
        for (const std::string& args :
             {"--ide XE --options " + installation.Options(0), std::string("--ide 12")}) {
            const TRun run =
                RunHost(installation.Host(), kDemo, args + " Demo.dproj", installation.Folder().Str());
            EXPECT_EQ(run.Exit, 1) << args;
            EXPECT_EQ(run.Err, "") << args;
        }
        EXPECT_EQ(installation.RunningRunners(), 0);
    }
}

// A newer version that the online check finds while the analysis runs is told once the run has ended,
// once: the options then record it as told, and a later run that finds it again says nothing. With the
// check switched off, the version page is not asked.
TEST(HostPluginThreaded, ANewerVersionFoundDuringTheRunIsToldAtItsEnd) {
    const TInstallation installation(false);
    testing::TLoopbackHttpServer server({testing::TLoopbackHttpServer::Answer(200, "9.12.11")});
    const std::string site = "RUX_VERSION_SITE=" + server.Site();
    const std::string options = installation.Folder().Write("v.ini", "[General]\r\nInformNewVersions=1\r\n");
    const auto run = [&] {
        return RunHost(installation.Host(), kDemo, "--options " + options + " Demo.dproj",
                       installation.Folder().Str(), site);
    };
    TRun first = run();
    EXPECT_EQ(first.Exit, 1) << first.Err;
    EXPECT_EQ(first.Err, "rux: Information: There is a newer version 9.12.11 available at our web site.\r\n"
                         "Your current version is 9.12.10.0\n");
    EXPECT_TRUE(first.Out.ends_with(FoundLineOfGolden("demo.golden") + "\n")) << first.Out;
    EXPECT_EQ(server.Requests(), 1);
    EXPECT_EQ(server.RequestLines(), std::vector<std::string>{"GET /RuxV2.htm HTTP/1.1"});
    EXPECT_NE(ReadAll(options).find("LastInformedVersion=9.12.11\r\n"), std::string::npos)
        << ReadAll(options);

    const TRun again = run();
    EXPECT_EQ(again.Exit, 1);
    EXPECT_EQ(again.Err, "");
    EXPECT_EQ(server.Requests(), 2);

    std::ofstream(options, std::ios::binary) << "[General]\r\nInformNewVersions=0\r\n";
    const TRun off = run();
    EXPECT_EQ(off.Exit, 1);
    EXPECT_EQ(off.Err, "");
    EXPECT_EQ(server.Requests(), 2);
}

// A host started in the background on a project whose file names a script of the script engine.
class THostProcess {
public:
    THostProcess(const TInstallation& Installation, const std::string& Script, int Mode) {
        const std::string project = Installation.Folder().Write("P.dproj", Script + "\n");
        FOut = Installation.Folder().Str() + "/out";
        FErr = Installation.Folder().Str() + "/err";
        std::vector<std::string> args{Installation.Host(), "--options", Installation.Options(Mode), project};
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, FOut.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, 2, FErr.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // The user's folders lie in the installation's folder.
        const std::string home = Installation.Folder().Str();
        std::vector<std::string> variables{"HOME=" + home, "XDG_DATA_HOME=" + home,
                                           "XDG_CONFIG_HOME=" + home};
        for (char** v = environ; *v != nullptr; ++v)
            if (!std::string_view(*v).starts_with("HOME=") && !std::string_view(*v).starts_with("XDG_"))
                variables.emplace_back(*v);
        std::vector<char*> envp;
        for (std::string& v : variables)
            envp.push_back(v.data());
        envp.push_back(nullptr);
        EXPECT_EQ(::posix_spawn(&FPid, argv[0], &actions, nullptr, argv.data(), envp.data()), 0);
        posix_spawn_file_actions_destroy(&actions);
    }
    void Signal(int Number) const { ::kill(FPid, Number); }
    // The exit status, or -1 when a signal ended the host.
    int Wait() const {
        int status = 0;
        ::waitpid(FPid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    pid_t Pid() const { return FPid; }
    std::string Out() const { return ReadAll(FOut); }
    std::string Err() const { return ReadAll(FErr); }

private:
    pid_t FPid = -1;
    std::string FOut;
    std::string FErr;
};

void WaitUntil(const std::function<bool()>& Condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!Condition() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

// SIGTERM chooses "Stop analysis": the runner answers with the cancellation, which ends the view.
TEST(HostPluginThreaded, ASignalStopsTheRunThroughTheRunner) {
    const TInstallation installation(true);
    const std::string marker = installation.Folder().Str() + "/cancelled";
    THostProcess host(installation, "cancel:" + marker, 4);
    WaitUntil([&] { return installation.RunningRunners() == 1; });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    host.Signal(SIGTERM);
    EXPECT_EQ(host.Wait(), 2);
    EXPECT_TRUE(host.Out().ends_with("[Ruleguard]  Cancelled by user\n")) << host.Out();
    EXPECT_EQ(host.Err(), "");
    EXPECT_TRUE(fs::exists(marker));
    EXPECT_EQ(installation.RunningRunners(), 0);
    EXPECT_FALSE(BlocksOfProcessLeft(host.Pid()));
}

// A runner that does not answer: the second interrupt closes the plug-in at once, which ends the runner.
TEST(HostPluginThreaded, ASecondInterruptEndsAHangingRun) {
    for (const int mode : {4, 0}) {
        const TInstallation installation(true);
        THostProcess host(installation, "hang", mode);
        if (mode == 4) WaitUntil([&] { return installation.RunningRunners() == 1; });
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        host.Signal(SIGINT);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        host.Signal(SIGINT);
        EXPECT_EQ(host.Wait(), 2) << mode;
        EXPECT_EQ(host.Err(), "rux: interrupted\n") << mode;
        EXPECT_EQ(installation.RunningRunners(), 0) << mode;
        EXPECT_FALSE(BlocksOfProcessLeft(host.Pid())) << mode;
    }
}

// A terminal that closes (SIGHUP) stops the run as SIGTERM does: the runner answers with the
// cancellation and goes, and so do its blocks.
TEST(HostPluginThreaded, AClosedTerminalStopsTheRunThroughTheRunner) {
    const TInstallation installation(true);
    const std::string marker = installation.Folder().Str() + "/cancelled";
    THostProcess host(installation, "cancel:" + marker, 4);
    WaitUntil([&] { return installation.RunningRunners() == 1; });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    host.Signal(SIGHUP);
    EXPECT_EQ(host.Wait(), 2);
    EXPECT_TRUE(host.Out().ends_with("[Ruleguard]  Cancelled by user\n")) << host.Out();
    EXPECT_TRUE(fs::exists(marker));
    EXPECT_EQ(installation.RunningRunners(), 0);
    EXPECT_FALSE(BlocksOfProcessLeft(host.Pid()));
}

// A host killed outright (SIGKILL, or a closed terminal that takes the whole group) cannot end its
// runner: the runner notices within about a second, removes the run's two blocks from /dev/shm and
// ends, also while its engine computes without a word.
TEST(HostPluginThreaded, ARunnerWhoseHostIsKilledEndsAndLeavesNoBlocks) {
    const TInstallation installation(true);
    THostProcess host(installation, "hang", 4);
    WaitUntil([&] { return installation.RunningRunners() == 1; });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    host.Signal(SIGKILL);
    EXPECT_EQ(host.Wait(), -1);
    WaitUntil([&] { return installation.RunningRunners() == 0; }); // at most 30 s, a second as a rule
    EXPECT_EQ(installation.RunningRunners(), 0);
    EXPECT_FALSE(BlocksOfProcessLeft(host.Pid()));
    installation.EndRunners();
}

// A runner that was stopped (SIGSTOP) sends nothing and answers nothing: after a few seconds the host
// says so on standard error, with how to let it go on and how to stop the analysis; Ctrl-C then ends
// the run, the runner and its blocks.
TEST(HostPluginThreaded, AStoppedRunnerIsNamedWithWhatEndsTheWait) {
    const TInstallation installation(true);
    THostProcess host(installation, "hang", 4);
    WaitUntil([&] { return installation.RunningRunners() == 1; });
    const pid_t runner = installation.RunnerPids().at(0);
    ::kill(runner, SIGSTOP);
    const std::string pid = std::to_string(runner);
    const std::string told = "rux: the runner RuxRunner64 (process " + pid +
                             ") is stopped and does not answer: \"kill -CONT " + pid +
                             "\" lets it go on, Ctrl-C stops the analysis\n";
    WaitUntil([&] { return host.Err() == told; });
    EXPECT_EQ(host.Err(), told);
    host.Signal(SIGINT);
    EXPECT_EQ(host.Wait(), 2);
    EXPECT_EQ(installation.RunningRunners(), 0);
    EXPECT_FALSE(BlocksOfProcessLeft(host.Pid()));
    installation.EndRunners();
}

TEST(HostPluginThreaded, ACrashingRunnerEndsTheRunWithItsCause) {
    const TInstallation installation(true);
    THostProcess host(installation, "crash", 4);
    EXPECT_EQ(host.Wait(), 2);
    const std::string out = host.Out();
    EXPECT_NE(out.find("Parsing main module:  Crash\n[Ruleguard]  The runner " + installation.Folder().Str() +
                       "/RuxRunner64 ended without finishing the analysis: "),
              std::string::npos)
        << out;
    EXPECT_EQ(installation.RunningRunners(), 0);
    EXPECT_FALSE(BlocksOfProcessLeft(host.Pid()));
}

} // namespace
} // namespace rux
