#include "plugin/runner_process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

extern char** environ;

namespace rux {

namespace {

int StatusCode(int Status) {
    if (WIFEXITED(Status)) return WEXITSTATUS(Status);
    if (WIFSIGNALED(Status)) return 128 + WTERMSIG(Status);
    return -1;
}

} // namespace

TRunnerProcess::TRunnerProcess(TRunnerProcess&& Other) noexcept
    : FPid(std::exchange(Other.FPid, -1)), FStatus(std::exchange(Other.FStatus, std::nullopt)) {}

TRunnerProcess& TRunnerProcess::operator=(TRunnerProcess&& Other) noexcept {
    if (this != &Other) {
        Terminate();
        FPid = std::exchange(Other.FPid, -1);
        FStatus = std::exchange(Other.FStatus, std::nullopt);
    }
    return *this;
}

TRunnerProcess TRunnerProcess::Start(const std::filesystem::path& Program, const std::string& RunId) {
    std::string program = Program.string();
    std::string runId = RunId;
    std::vector<char*> argv{program.data()};
    if (!runId.empty()) argv.push_back(runId.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int error = ::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
    if (error != 0)
        throw ERunnerStartError("Unable to run " + program + ": " + std::strerror(error) + " (error " +
                                std::to_string(error) + ")");
    return TRunnerProcess(pid);
}

std::optional<int> TRunnerProcess::TryWait() {
    if (FStatus || FPid <= 0) return FStatus;
    int status = 0;
    pid_t done;
    do {
        done = ::waitpid(FPid, &status, WNOHANG);
    } while (done < 0 && errno == EINTR);
    if (done == 0) return std::nullopt;
    FStatus = done == FPid ? StatusCode(status) : -1;
    return FStatus;
}

int TRunnerProcess::Wait() {
    if (FStatus || FPid <= 0) return FStatus.value_or(-1);
    int status = 0;
    pid_t done;
    do {
        done = ::waitpid(FPid, &status, 0);
    } while (done < 0 && errno == EINTR);
    FStatus = done == FPid ? StatusCode(status) : -1;
    return *FStatus;
}

void TRunnerProcess::Terminate() noexcept {
    if (FPid <= 0 || FStatus) return;
    if (TryWait()) return;
    ::kill(FPid, SIGKILL);
    Wait();
}

std::filesystem::path RunnerProgramPath(const std::filesystem::path& Folder, int Bitness) {
    return Folder / (Bitness == 32 ? "RuxRunner32" : "RuxRunner64");
}

} // namespace rux
