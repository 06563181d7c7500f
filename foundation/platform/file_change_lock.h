// TFileChangeLock: held by a process while it reads, changes and writes back a file that several
// processes may change at once (the options file, which "rux options set" and "rux checks enable" in
// parallel each read whole and write whole). Whoever takes the lock for the same file waits until it is
// let go, and then reads the file afresh.
//
// The lock is on the folder that holds the file (where a symbolic link leads), not on the file: a
// write puts a new file in the old one's place, and a lock on the old one would guard nothing after it.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace rux {

class TFileChangeLock {
public:
    // Waits at most Patience for the lock. Raises EFileError when the folder cannot be opened, or when
    // another process still holds the lock after that time.
    explicit TFileChangeLock(std::string_view HostPath,
                             std::chrono::milliseconds Patience = std::chrono::seconds(30));
    ~TFileChangeLock();
    TFileChangeLock(const TFileChangeLock&) = delete;
    TFileChangeLock& operator=(const TFileChangeLock&) = delete;

private:
    int FFd = -1;
};

} // namespace rux
