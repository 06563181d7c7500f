// The host with the plug-in end to end, in an installation folder of the test's own: the sample project
// in every running mode gives the same output, and a run stopped by a signal, a runner that crashes and
// an engine that hangs all end with a clear line and an exit status of 2, leaving no runner process and
// no shared-memory block behind.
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

// The host, its plug-in libraries and the runner of this build in one folder, with the real engine or
// the script engine; the 32-bit runner and engine too when the x86 build is at hand.
class TInstallation {
public:
    explicit TInstallation(bool ScriptEngine) {
        for (const char* name : {"rux", "Rux12.so", "RuxRunner64"})
            Copy(kBuilt / name, name);
        Copy(ScriptEngine ? fs::path(RUX_SCRIPT_ENGINE) : kBuilt / "Torvane.Zolcore64.so",
             "Torvane.Zolcore64.so");
        const fs::path other = OtherBitnessBuild();
        const fs::path engine32 = ScriptEngine ? other / "tests" / "script_engine" / "Torvane.Zolcore32.so"
                                               : other / "host" / "Torvane.Zolcore32.so";
        if (!other.empty() && fs::exists(other / "host" / "RuxRunner32") && fs::exists(engine32)) {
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
    int RunningRunners() const {
        int n = 0;
        for (const auto& entry : fs::directory_iterator("/proc")) {
            std::error_code error;
            const fs::path exe = fs::read_symlink(entry.path() / "exe", error);
            if (!error && exe.parent_path() == FFolder.Path() &&
                exe.filename().string().starts_with("RuxRunner"))
                ++n;
        }
        return n;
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

TEST(HostPluginThreaded, TheSampleInEveryRunningMode) {
    const TInstallation installation(false);
    const struct {
        std::string Args;
        std::string Last;
    } analyses[] = {{"Demo.dproj", "Found 10 issues"},
                    {"--module Inventory.pas --quick Demo.dproj", "Found 4 issues"}};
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
        std::vector<std::string> variables{"HOME=" + home, "XDG_DATA_HOME=" + home, "XDG_CONFIG_HOME=" + home};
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
