#include "foundation/platform/call_stack.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <dlfcn.h>
#include <unwind.h>

// The frame counts skipped below rely on these routines keeping frames of their own: no inlining, and
// no cloning or splitting into parts either, which GCC otherwise does at -O2.
#if defined(__clang__)
#define RUX_OWN_FRAME __attribute__((noinline))
#else
#define RUX_OWN_FRAME __attribute__((noinline, noipa))
#endif

namespace rux {

namespace {

struct TNotedStack {
    std::uint64_t Note = 0;
    TCallStack Stack;
};

// A few notes per thread: a handler may make and swallow other exceptions before it writes its report.
// Trivially constructible, so that no thread pays for it before its first throw.
constexpr std::size_t kKeptNotes = 4;
thread_local std::array<TNotedStack, kKeptNotes> tNotes;
thread_local std::size_t tNextNote = 0;

std::atomic<std::uint64_t> gNoteCounter{0};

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

RUX_OWN_FRAME TCallStack CaptureCallStack(std::size_t SkipFrames) noexcept {
    // The unwinder directly rather than backtrace(): the sanitizers intercept backtrace() and add a frame
    // of their own, and the unwinder never loads anything at run time.
    struct TWalk {
        TCallStack Stack;
        std::size_t Skip;
    } walk{{}, SkipFrames + 1}; // + this routine's own frame
    _Unwind_Backtrace(
        [](_Unwind_Context* context, void* data) -> _Unwind_Reason_Code {
            auto& w = *static_cast<TWalk*>(data);
            if (w.Skip > 0) {
                --w.Skip;
                return _URC_NO_REASON;
            }
            const _Unwind_Ptr ip = _Unwind_GetIP(context);
            if (ip == 0) return _URC_END_OF_STACK;
            w.Stack.Frames[w.Stack.Count++] = reinterpret_cast<void*>(ip);
            return w.Stack.Count == w.Stack.Frames.size() ? _URC_END_OF_STACK : _URC_NO_REASON;
        },
        &walk);
    return walk.Stack;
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

RUX_OWN_FRAME std::uint64_t NoteThrowCallStack() noexcept {
    const std::uint64_t note = gNoteCounter.fetch_add(1, std::memory_order_relaxed) + 1;
    TNotedStack& slot = tNotes[tNextNote];
    tNextNote = (tNextNote + 1) % kKeptNotes;
    slot.Note = note;
    slot.Stack = CaptureCallStack(1);
    return note;
}

bool NotedCallStack(std::uint64_t Note, TCallStack& Stack) noexcept {
    if (Note == 0) return false;
    for (const TNotedStack& slot : tNotes) {
        if (slot.Note == Note) {
            Stack = slot.Stack;
            return true;
        }
    }
    return false;
}

} // namespace rux
