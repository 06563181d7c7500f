// TRunnerProcess: the runner program started by a host for one run. It owns the child: destroying a
// process object that still runs ends the runner and reaps it, so no run leaves a zombie or a runner
// behind.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>

#include "foundation/exceptions.h"

namespace rux {

// The runner program could not be started; the message names it and the system's reason.
class ERunnerStartError : public ERuxError {
public:
    using ERuxError::ERuxError;
};

class TRunnerProcess {
public:
    TRunnerProcess() = default;
    TRunnerProcess(TRunnerProcess&& Other) noexcept;
    TRunnerProcess& operator=(TRunnerProcess&& Other) noexcept;
    TRunnerProcess(const TRunnerProcess&) = delete;
    TRunnerProcess& operator=(const TRunnerProcess&) = delete;
    ~TRunnerProcess() { Terminate(); }

    // Starts Program with the run identifier as its one argument (none when RunId is empty), with this
    // process's environment and no descriptors beyond the standard three that it did not mark to close.
    static TRunnerProcess Start(const std::filesystem::path& Program, const std::string& RunId);

    // The exit status once the runner has ended (128 + the signal's number when a signal ended it);
    // nullopt while it runs. Reaps the runner.
    std::optional<int> TryWait();
    // Waits for the end of the runner and returns its exit status.
    int Wait();
    // Ends a runner that still runs (SIGKILL) and reaps it; nothing when it has ended.
    void Terminate() noexcept;

    pid_t Pid() const { return FPid; }
    bool Started() const { return FPid > 0; }

private:
    explicit TRunnerProcess(pid_t Pid) : FPid(Pid) {}

    pid_t FPid = -1;
    std::optional<int> FStatus;
};

// The runner program of a bitness (32 or 64) beside a host's module: Folder + "RuxRunner32"/"RuxRunner64".
std::filesystem::path RunnerProgramPath(const std::filesystem::path& Folder, int Bitness);

} // namespace rux
