/*
 * Looks through /proc for a process whose parent is this one and whose name marks it as a runner,
 * and takes its state from the same line of its stat file.
 */
#include "host/child_runner.h"

#include <dirent.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace rux {

std::optional<TChildRunner> FindChildRunner() {
    DIR* const proc = ::opendir("/proc");
    if (proc == nullptr) return std::nullopt;
    const pid_t self = ::getpid();
    std::optional<TChildRunner> found;
    while (const dirent* entry = ::readdir(proc)) {
        const char* name = entry->d_name;
        // Process folders are named by their number; this passes over entries such as "self" and
        // "net".
        if (*name < '1' || *name > '9') continue;
        std::ifstream file(std::string("/proc/") + name + "/stat");
        std::string stat;
        // A process may end between the listing and this read; it is then skipped.
        if (!std::getline(file, stat)) continue;
        // "pid (name) state ppid ...": the name may hold blanks and parentheses of its own.
        const std::size_t open = stat.find('(');
        // The last ")" closes the name, whatever the name holds. "4211 (RuxRunner64) T 4190 ..."
        // gives the name RuxRunner64, state T and parent 4190.
        const std::size_t close = stat.rfind(')');
        if (open == std::string::npos || close == std::string::npos || close < open) continue;
        std::istringstream rest(stat.substr(close + 1));
        char state = 0;
        long parent = 0;
        if (!(rest >> state >> parent) || parent != self) continue;
        const std::string command = stat.substr(open + 1, close - open - 1);
        if (!command.starts_with("RuxRunner")) continue;
        // T is a process stopped by a signal, t one stopped by a tracer.
        found = TChildRunner{static_cast<pid_t>(std::atol(name)), command, state == 'T' || state == 't'};
        break;
    }
    ::closedir(proc);
    return found;
}

} // namespace rux
