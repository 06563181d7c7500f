// The crash context (unit Torvane.ErrorHandler): two short texts per thread that the analysis
// overwrites as it goes, what is being checked and which operand is being evaluated, so that an
// exception report can say where in the analysis a failure happened. Each thread has its own pair, so
// the analysis thread, the expression thread and the pool workers never overwrite each other's.
#pragma once

#include <cstddef>
#include <string_view>

namespace rux {

// At most this many characters (code points) are kept of each text.
inline constexpr std::size_t kCrashContextChars = 1023;

// Replace the calling thread's context (detail) text with the first 1,023 characters of Text (UTF-8;
// a character is never cut in half). Cheap enough to call before every check; never allocates.
void SetThreadErrorContext(std::string_view Text) noexcept;
void SetThreadErrorDetail(std::string_view Text) noexcept;

// The pending code of SetThreadErrorCode, the calling thread's own.
namespace crash_context_detail {
struct TPendingCode {
    const char* Code;
    std::size_t CodeSize;
    const void* Subject;
    bool FullText;
};
extern constinit thread_local TPendingCode tPendingCode;
} // namespace crash_context_detail

// A context whose full text is made only when a failure needs it, set before every check of every
// element: the context text reads Code (kept as given, not copied: a literal, or a text that outlives
// the next store on this thread) until the next store, and Subject is what the text would describe,
// for TakeThreadErrorSubject. One thread-local access and no copy, inline in the check.
inline void SetThreadErrorCode(std::string_view Code, const void* Subject, bool FullText) noexcept {
    // A code never holds more than the text keeps; bytes bound the characters. The record is named directly,
    // not through a reference: the sanitizer's null check misreads a thread-local's address in another file.
    using crash_context_detail::tPendingCode;
    tPendingCode.Code = Code.data() != nullptr ? Code.data() : "";
    tPendingCode.CodeSize = Code.size() < kCrashContextChars ? Code.size() : kCrashContextChars;
    tPendingCode.Subject = Subject;
    tPendingCode.FullText = FullText;
}
// The code, subject and flag of the last SetThreadErrorCode on this thread; nil Subject when none is
// pending. Taking it leaves no subject pending (the code stays the context text).
struct TThreadErrorSubject {
    std::string_view Code;
    const void* Subject = nullptr;
    bool FullText = false;
};
TThreadErrorSubject TakeThreadErrorSubject() noexcept;

// The calling thread's texts, empty until set; valid until the next store on this thread.
std::string_view ThreadErrorContext() noexcept;
std::string_view ThreadErrorDetail() noexcept;

} // namespace rux
