/*
 * Finds a program on a search path and starts it with one argument, keeping the process ids of its
 * children. Open resolves the program through ProgramPath, spawns it and adds the pid to
 * FChildren; OpenAndWatch calls Open and then polls that newest pid for a limited time. Reap
 * clears ended children without blocking, at the start of Open and in the destructor. FChildren
 * has no lock, so calls on one instance, such as the shared one of DesktopOpener, must not
 * overlap.
 */
#include "plugin/shell_open.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <thread>

extern char** environ;

namespace rux {
namespace {

// The regular-file test is needed because a folder can pass the X_OK check too; stat follows
// links, so a link to a program counts.
bool IsExecutableFile(const std::string& Path) {
    struct stat info {};
    return ::stat(Path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(Path.c_str(), X_OK) == 0;
}

} // namespace

TShellOpener::TShellOpener(std::string Program, std::string SearchPath)
    : FProgram(std::move(Program)), FSearchPath(std::move(SearchPath)) {}

TShellOpener::~TShellOpener() {
    Reap();
}

std::string TShellOpener::ProgramPath() const {
    if (FProgram.find('/') != std::string::npos) return IsExecutableFile(FProgram) ? FProgram : std::string();
    std::string path = FSearchPath;
    if (path.empty()) {
        const char* env = std::getenv("PATH");
        path = env != nullptr && *env != '\0' ? env : "/usr/local/bin:/usr/bin:/bin";
    }
    std::size_t start = 0;
    // With "/a:/b" (size 5) start goes 0, 3, 6: the last folder ends at the text's end, and the
    // next start lies past it and ends the loop.
    while (start <= path.size()) {
        std::size_t end = path.find_first_of(":;", start);
        if (end == std::string::npos) end = path.size();
        const std::string_view folder(path.data() + start, end - start);
        // An empty folder, as in "/a::/b", is skipped and not read as the current directory.
        if (!folder.empty()) {
            std::string candidate(folder);
            if (candidate.back() != '/') candidate += '/';
            candidate += FProgram;
            if (IsExecutableFile(candidate)) return candidate;
        }
        start = end + 1;
    }
    return {};
}

void TShellOpener::Reap() {
    std::erase_if(FChildren, [](pid_t pid) {
        int status = 0;
        // waitpid gives 0 only while the child still runs; a child reaped just now and an error
        // such as "no such child" both drop the entry.
        return ::waitpid(pid, &status, WNOHANG) != 0;
    });
}

void TShellOpener::Open(const std::string& Target) {
    Reap();
    if (Target.empty() || Target[0] == '-') throw EShellOpenError("cannot open \"" + Target + "\"");
    const std::string program = ProgramPath();
    if (program.empty()) throw EShellOpenError("no program " + FProgram + " to open " + Target);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    // The actions run in the order they were added, so descriptor 2 becomes a copy of the 1 that
    // already points to /dev/null.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    // In a session of its own, a browser that the opener starts outlives a Ctrl-C of the host.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    std::string argument0 = FProgram;
    std::string argument1 = Target;
    char* argv[] = {argument0.data(), argument1.data(), nullptr};
    pid_t pid = -1;
    const int error = ::posix_spawn(&pid, program.c_str(), &actions, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns the error number itself, so errno is not consulted.
    if (error != 0) throw EShellOpenError("cannot start " + program + ": " + std::strerror(error));
    FChildren.push_back(pid);
}

bool TShellOpener::OpenAndWatch(const std::string& Target, std::chrono::milliseconds Patience) {
    Open(Target);
    const pid_t pid = FChildren.back();
    const auto deadline = std::chrono::steady_clock::now() + Patience;
    for (;;) {
        int status = 0;
        const pid_t ended = ::waitpid(pid, &status, WNOHANG);
        if (ended == pid) {
            // The pid has been reaped here and must leave the list, since the system may give the
            // same number to a later process.
            std::erase(FChildren, pid);
            return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        }
        if (ended < 0 || std::chrono::steady_clock::now() >= deadline) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

TShellOpener& DesktopOpener() {
    static TShellOpener opener;
    return opener;
}

} // namespace rux
