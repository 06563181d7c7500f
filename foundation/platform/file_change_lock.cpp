/*
 * Takes an exclusive flock on the folder of the file's resolved path, polling until the deadline,
 * and holds it through the open descriptor until destruction. Changes to different files in one
 * folder therefore also wait for each other, as do two lock objects within one process.
 */
#include "foundation/platform/file_change_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>
#include <thread>

#include "foundation/platform/host_files.h"

namespace rux {

namespace {

std::string ErrnoText(int Error) {
    return std::error_code(Error, std::generic_category()).message();
}

} // namespace

TFileChangeLock::TFileChangeLock(std::string_view HostPath, std::chrono::milliseconds Patience) {
    std::error_code error;
    std::filesystem::path file = std::filesystem::absolute(std::filesystem::path(HostPath), error);
    if (error) file = std::filesystem::path(HostPath);
    // Links are followed so that a link and its target lead to the same lock; the file itself need
    // not exist yet.
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(file, error);
    const std::filesystem::path folder = (error ? file : resolved).parent_path();
    FFd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (FFd < 0) {
        const int e = errno;
        throw EFileError("Cannot lock the folder \"" + folder.string() + "\" for a change of \"" +
                         std::string(HostPath) + "\". " + ErrnoText(e));
    }
    const auto deadline = std::chrono::steady_clock::now() + Patience;
    for (;;) {
        // Non-blocking, since a blocking flock could outlast Patience; even with zero Patience one
        // attempt is made.
        if (::flock(FFd, LOCK_EX | LOCK_NB) == 0) return;
        const int e = errno;
        if ((e != EWOULDBLOCK && e != EINTR) || std::chrono::steady_clock::now() >= deadline) {
            ::close(FFd);
            // The destructor does not run when the constructor throws, so the descriptor is closed
            // here.
            FFd = -1;
            throw EFileError(
                "Cannot change \"" + std::string(HostPath) +
                "\": " + (e == EWOULDBLOCK ? std::string("another process is changing it") : ErrnoText(e)));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

TFileChangeLock::~TFileChangeLock() {
    if (FFd >= 0) ::close(FFd); // closing lets the lock go
}

} // namespace rux
