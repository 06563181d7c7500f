#include "foundation/platform/call_stack.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>

namespace rux {

namespace {

struct TNotedStack {
    const void* Object = nullptr;
    TCallStack Stack;
};

// Trivially constructible, so that no thread pays for it before its first throw.
thread_local TNotedStack tNoted;

std::string FrameLine(void* address) {
    char head[64];
    std::snprintf(head, sizeof head, "[%016jX] ",
                  static_cast<std::uintmax_t>(reinterpret_cast<std::uintptr_t>(address)));
    std::string line = head;
    Dl_info info{};
    if (dladdr(address, &info) == 0 || info.dli_fname == nullptr) {
        line += "??";
        return line;
    }
    std::string module = info.dli_fname;
    if (const auto slash = module.find_last_of('/'); slash != std::string::npos) module.erase(0, slash + 1);
    line += module;
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    char offset[64];
    std::snprintf(offset, sizeof offset, " +0x%jx",
                  static_cast<std::uintmax_t>(at - reinterpret_cast<std::uintptr_t>(info.dli_fbase)));
    line += offset;
    if (info.dli_sname != nullptr) {
        int status = 0;
        char* demangled = abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, &status);
        line += ' ';
        line += (status == 0 && demangled != nullptr) ? demangled : info.dli_sname;
        std::free(demangled);
        std::snprintf(offset, sizeof offset, " + 0x%jx",
                      static_cast<std::uintmax_t>(at - reinterpret_cast<std::uintptr_t>(info.dli_saddr)));
        line += offset;
    }
    return line;
}

} // namespace

__attribute__((noinline)) TCallStack CaptureCallStack(std::size_t SkipFrames) noexcept {
    TCallStack raw;
    const int n = backtrace(raw.Frames.data(), static_cast<int>(raw.Frames.size()));
    TCallStack result;
    const std::size_t skip = SkipFrames + 1; // this routine's own frame
    for (std::size_t i = skip; i < static_cast<std::size_t>(n > 0 ? n : 0); ++i)
        result.Frames[result.Count++] = raw.Frames[i];
    return result;
}

std::vector<std::string> CallStackLines(const TCallStack& Stack) noexcept {
    std::vector<std::string> lines;
    try {
        lines.reserve(Stack.Count);
        for (std::size_t i = 0; i < Stack.Count && i < Stack.Frames.size(); ++i)
            lines.push_back(FrameLine(Stack.Frames[i]));
    } catch (...) {
        // Out of memory while reporting another failure: what was made so far is all there is.
    }
    return lines;
}

__attribute__((noinline)) void NoteThrowCallStack(const void* ExceptionObject) noexcept {
    tNoted.Object = ExceptionObject;
    tNoted.Stack = CaptureCallStack(1);
}

bool ThrowCallStackOf(const void* ExceptionObject, TCallStack& Stack) noexcept {
    if (ExceptionObject == nullptr || tNoted.Object != ExceptionObject) return false;
    Stack = tNoted.Stack;
    return true;
}

} // namespace rux
