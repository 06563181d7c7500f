// The crash context (unit Torvane.ErrorHandler): two short texts per thread that the analysis
// overwrites as it goes, what is being checked and which operand is being evaluated, so that an
// exception report can say where in the analysis a failure happened. Each thread has its own pair, so
// the analysis thread, the expression thread and the pool workers never overwrite each other's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace rux {

// At most this many characters (code points) are kept of each text.
inline constexpr std::size_t kCrashContextChars = 1023;

// Replace the calling thread's context (detail) text with the first 1,023 characters of Text (UTF-8;
// a character is never cut in half). Cheap enough to call before every check; never allocates.
void SetThreadErrorContext(std::string_view Text) noexcept;
void SetThreadErrorDetail(std::string_view Text) noexcept;

// Appends to Text (which holds the code) what Subject is, when a failure needs the full context text.
using TErrorSubjectDescriber = void (*)(const void* Subject, std::string& Text);

// The pending code of SetThreadErrorCode or SetThreadErrorSubject, the calling thread's own.
namespace crash_context_detail {
// How the text of a pending subject is made: the element's one-line description, its full text, or
// what the record's describer appends.
enum : std::uint8_t { kLineText = 0, kFullText = 1, kDescribed = 2 };
struct TPendingCode {
    const char* Code;
    std::size_t CodeSize;
    const void* Subject;
    TErrorSubjectDescriber Describe; // read only when Form is kDescribed
    std::uint8_t Form;
};
extern constinit thread_local TPendingCode tPendingCode;

inline void StorePending(std::string_view Code, const void* Subject, std::uint8_t Form) noexcept {
    // A code never holds more than the text keeps; bytes bound the characters. The record is named directly,
    // not through a reference: the sanitizer's null check misreads a thread-local's address in another file.
    tPendingCode.Code = Code.data() != nullptr ? Code.data() : "";
    tPendingCode.CodeSize = Code.size() < kCrashContextChars ? Code.size() : kCrashContextChars;
    tPendingCode.Subject = Subject;
    tPendingCode.Form = Form;
}
} // namespace crash_context_detail

// A context whose full text is made only when a failure needs it, set before every check of every
// element: the context text reads Code (kept as given, not copied: a literal, or a text that outlives
// the next store on this thread) until the next store, and Subject is what the text would describe,
// for TakeThreadErrorSubject. One thread-local access and no copy, inline in the check.
inline void SetThreadErrorCode(std::string_view Code, const void* Subject, bool FullText) noexcept {
    using namespace crash_context_detail;
    StorePending(Code, Subject, FullText ? kFullText : kLineText);
}
// The same for a subject that is not an element: its text is Code followed by what Describe appends for
// it, made when a failure needs it (while the subject still exists).
inline void SetThreadErrorSubject(std::string_view Code, const void* Subject,
                                  TErrorSubjectDescriber Describe) noexcept {
    using namespace crash_context_detail;
    tPendingCode.Describe = Describe;
    StorePending(Code, Subject, kDescribed);
}
// The code, subject and flag of the last SetThreadErrorCode on this thread, or with Describe those of the
// last SetThreadErrorSubject; nil Subject when none is pending. Taking it leaves no subject pending (the
// code stays the context text).
struct TThreadErrorSubject {
    std::string_view Code;
    const void* Subject = nullptr;
    bool FullText = false;
    TErrorSubjectDescriber Describe = nullptr;
};
TThreadErrorSubject TakeThreadErrorSubject() noexcept;

// The calling thread's texts, empty until set; valid until the next store on this thread.
std::string_view ThreadErrorContext() noexcept;
std::string_view ThreadErrorDetail() noexcept;

} // namespace rux
