#include "foundation/error_report.h"

#include "foundation/crash_context.h"
#include "foundation/exceptions.h"
#include "foundation/folder_utils.h"
#include "foundation/platform/call_stack.h"
#include "foundation/time_stamp.h"

#include <cerrno>
#include <cstdlib>
#include <exception>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

#if defined(__clang__)
#define RUX_OWN_FRAME __attribute__((noinline))
#else
#define RUX_OWN_FRAME __attribute__((noinline, noipa))
#endif

namespace rux {

namespace {

// The call-stack note of the engine exception that the calling thread is handling; 0 outside a handler
// and for exceptions of other kinds, which note nothing.
std::uint64_t HandledThrowNote() noexcept {
    const std::exception_ptr current = std::current_exception();
    if (!current) return 0;
    try {
        std::rethrow_exception(current);
    } catch (const ERuxError& e) {
        return e.ThrowNote();
    } catch (...) {
    }
    return 0;
}

class TReportFile {
public:
    explicit TReportFile(int fd) : FFd(fd) {}
    TReportFile(const TReportFile&) = delete;
    TReportFile& operator=(const TReportFile&) = delete;
    ~TReportFile() {
        if (FFd >= 0) ::close(FFd);
    }

    bool Opened() const { return FFd >= 0; }

    void Write(std::string_view text) {
        while (FOk && !text.empty()) {
            const ssize_t n = ::write(FFd, text.data(), text.size());
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                FOk = false;
                return;
            }
            text.remove_prefix(static_cast<std::size_t>(n));
        }
    }

    bool Close() {
        const int fd = FFd;
        FFd = -1;
        return ::close(fd) == 0 && FOk;
    }

private:
    int FFd;
    bool FOk = true;
};

// The string list's line break: inside the first line, the message and the context texts stay apart by
// single line feeds.
constexpr std::string_view kLineBreak = "\r\n";

// Writes the report's lines in order, so that the message and the crash context reach the file even
// when memory runs out before the call stack can be made into text.
bool WriteReportTo(int fd, std::string_view Message, const TCallStack& Stack) noexcept {
    TReportFile file(fd);
    if (!file.Opened()) return false;
    if (!Message.empty()) {
        file.Write(Message);
        file.Write("\n");
        file.Write(ThreadErrorContext());
        file.Write("\n");
        file.Write(ThreadErrorDetail());
        file.Write(kLineBreak);
    }
    file.Write(kLineBreak);
    for (const std::string& line : CallStackLines(Stack)) {
        file.Write(line);
        file.Write(kLineBreak);
    }
    return file.Close();
}

// Taken before anything else so that the report writer's own frames stay out of the stack.
RUX_OWN_FRAME TCallStack ReportCallStack() noexcept {
    TCallStack stack;
    if (NotedCallStack(HandledThrowNote(), stack)) return stack;
    return CaptureCallStack(2); // this routine and the public writer that called it
}

} // namespace

bool WriteErrorReport(std::string_view Path, std::string_view Message) noexcept {
    const TCallStack stack = ReportCallStack();
    try {
        const std::string path(Path);
        return WriteReportTo(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644), Message,
                             stack);
    } catch (...) {
        return false;
    }
}

std::string ErrorReportFileName(std::chrono::system_clock::time_point Time) {
    return "RUX" + TimeStampText(Time) + ".txt";
}

namespace {

std::string WriteInFolder(std::string_view Folder, std::string_view Message,
                          std::chrono::system_clock::time_point Time, const TCallStack& stack) noexcept {
    try {
        std::string prefix(Folder);
        if (!prefix.empty() && prefix.back() != '/') prefix += '/';
        prefix += "RUX" + TimeStampText(Time);
        // O_EXCL claims a name atomically, also against other processes writing reports this second.
        constexpr int kMaxAttempts = 1000;
        for (int attempt = 1; attempt <= kMaxAttempts; ++attempt) {
            const std::string path =
                attempt == 1 ? prefix + ".txt" : prefix + "_" + std::to_string(attempt) + ".txt";
            const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            if (fd < 0 && errno == EEXIST) continue;
            if (fd < 0) return {};
            return WriteReportTo(fd, Message, stack) ? path : std::string();
        }
    } catch (...) {
    }
    return {};
}

} // namespace

std::string WriteErrorReportInFolder(std::string_view Folder, std::string_view Message,
                                     std::chrono::system_clock::time_point Time) noexcept {
    return WriteInFolder(Folder, Message, Time, ReportCallStack());
}

std::string WriteUserErrorReport(std::string_view Message) noexcept {
    const TCallStack stack = ReportCallStack();
    const auto now = std::chrono::system_clock::now();
    std::string folder;
    try {
        PrepareUserFolders(kMakerFolderName, kProductFolderName, "");
        folder = UserDataFolder();
    } catch (...) {
        // A folder that cannot be made: the temporary folder below.
    }
    if (!folder.empty()) {
        std::string path = WriteInFolder(folder, Message, now, stack);
        if (!path.empty()) return path;
    }
    const char* tmp = std::getenv("TMPDIR");
    return WriteInFolder(tmp != nullptr && *tmp != 0 ? tmp : "/tmp", Message, now, stack);
}

} // namespace rux
