// The runner that the plug-in started from this process, as the host finds it among its children: the
// host itself cannot tell a runner that computes from one that was stopped (SIGSTOP, Ctrl-Z of its own
// group) and will never send a line, but the system can.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

namespace rux {

struct TChildRunner {
    pid_t Pid = -1;
    std::string Name; // RuxRunner64 or RuxRunner32
    bool Stopped = false;
};

// The first child of this process whose name starts with "RuxRunner"; nullopt when there is none.
std::optional<TChildRunner> FindChildRunner();

} // namespace rux
