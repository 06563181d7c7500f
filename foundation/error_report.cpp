#include "foundation/error_report.h"

#include "foundation/crash_context.h"
#include "foundation/platform/call_stack.h"
#include "foundation/time_stamp.h"

#include <cerrno>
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

// The exception object that the calling thread is handling, by the address its handler sees; null
// outside a handler. Rethrowing an exception_ptr throws the same object, so the address matches the
// one that the exception's constructor noted.
const void* HandledExceptionObject() noexcept {
    const std::exception_ptr current = std::current_exception();
    if (!current) return nullptr;
    try {
        std::rethrow_exception(current);
    } catch (const std::exception& e) {
        return &e;
    } catch (...) {
    }
    return nullptr;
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
        file.Write("\n");
    }
    file.Write("\n");
    for (const std::string& line : CallStackLines(Stack)) {
        file.Write(line);
        file.Write("\n");
    }
    return file.Close();
}

// Taken before anything else so that the report writer's own frames stay out of the stack.
RUX_OWN_FRAME TCallStack ReportCallStack() noexcept {
    TCallStack stack;
    if (ThrowCallStackOf(HandledExceptionObject(), stack)) return stack;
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

std::string WriteErrorReportInFolder(std::string_view Folder, std::string_view Message,
                                     std::chrono::system_clock::time_point Time) noexcept {
    const TCallStack stack = ReportCallStack();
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

} // namespace rux
