#include "foundation/crash_context.h"

#include <cstring>

namespace rux {

namespace {

// 1,023 characters of up to four UTF-8 bytes each. Zero at thread start, so both texts start empty.
struct TCrashText {
    char Text[kCrashContextChars * 4];
    std::size_t Size;
};

thread_local TCrashText tContext;
thread_local TCrashText tDetail;

void Store(TCrashText& into, std::string_view text) {
    // The usual short text has no more characters than bytes, so it fits whole without counting.
    if (text.size() <= kCrashContextChars) {
        if (!text.empty()) std::memcpy(into.Text, text.data(), text.size());
        into.Size = text.size();
        return;
    }
    // Count characters by their lead bytes; a continuation byte (10xxxxxx) never starts one.
    std::size_t chars = 0;
    std::size_t end = 0;
    while (end < text.size()) {
        if ((static_cast<unsigned char>(text[end]) & 0xC0) != 0x80) {
            if (chars == kCrashContextChars) break;
            ++chars;
        }
        ++end;
    }
    // Malformed UTF-8 could hold more than four continuation bytes per character: the buffer still bounds it.
    if (end > sizeof into.Text) end = sizeof into.Text;
    if (end != 0) std::memcpy(into.Text, text.data(), end);
    into.Size = end;
}

} // namespace

// Set by SetThreadErrorCode and SetThreadErrorSubject: the context text is then its Code, not the
// context's Text.
constinit thread_local crash_context_detail::TPendingCode crash_context_detail::tPendingCode{};

void SetThreadErrorContext(std::string_view Text) noexcept {
    crash_context_detail::tPendingCode.Code = nullptr;
    crash_context_detail::tPendingCode.Subject = nullptr;
    Store(tContext, Text);
}
void SetThreadErrorDetail(std::string_view Text) noexcept {
    Store(tDetail, Text);
}

TThreadErrorSubject TakeThreadErrorSubject() noexcept {
    crash_context_detail::TPendingCode& context = crash_context_detail::tPendingCode;
    if (!context.Code || !context.Subject) return {};
    const bool described = context.Form == crash_context_detail::kDescribed;
    const TThreadErrorSubject subject{{context.Code, context.CodeSize},
                                      context.Subject,
                                      context.Form == crash_context_detail::kFullText,
                                      described ? context.Describe : nullptr};
    context.Subject = nullptr;
    return subject;
}

std::string_view ThreadErrorContext() noexcept {
    const crash_context_detail::TPendingCode& pending = crash_context_detail::tPendingCode;
    if (pending.Code) return {pending.Code, pending.CodeSize};
    const TCrashText& context = tContext;
    return {context.Text, context.Size};
}
std::string_view ThreadErrorDetail() noexcept {
    return {tDetail.Text, tDetail.Size};
}

} // namespace rux
