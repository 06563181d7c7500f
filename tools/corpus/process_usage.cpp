#include "tools/corpus/process_usage.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <ctime>

namespace rux {

double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

std::int64_t PeakRssKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

bool ResetPeakRss() {
    // Linux: writing 5 to clear_refs sets the peak resident set size to the current one. The file stays
    // open for the process's next jobs; a worker forked from it opens its own, because the descriptor
    // that it inherits names the parent's file.
    static int fd = -1;
    static pid_t opener = 0;
    if (const pid_t self = ::getpid(); opener != self) {
        if (fd >= 0) ::close(fd);
        fd = ::open("/proc/self/clear_refs", O_WRONLY | O_CLOEXEC);
        opener = self;
    }
    return fd >= 0 && ::write(fd, "5", 1) == 1;
}

} // namespace rux
