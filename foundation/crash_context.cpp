#include "foundation/crash_context.h"

#include <cstring>

namespace rux {

namespace {

// 1,023 characters of up to four UTF-8 bytes each. Zero at thread start, so both texts start empty.
struct TCrashText {
    char Text[kCrashContextChars * 4];
    std::size_t Size;
    // Set by SetThreadErrorCode: the text is then Code, not Text.
    const char* Code;
    std::size_t CodeSize;
    const void* Subject;
    bool FullText;
};

thread_local TCrashText tContext;
thread_local TCrashText tDetail;

void Store(TCrashText& into, std::string_view text) {
    into.Code = nullptr;
    into.Subject = nullptr;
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

void SetThreadErrorContext(std::string_view Text) noexcept {
    Store(tContext, Text);
}
void SetThreadErrorDetail(std::string_view Text) noexcept {
    Store(tDetail, Text);
}

void SetThreadErrorCode(std::string_view Code, const void* Subject, bool FullText) noexcept {
    TCrashText& context = tContext;
    // A code never holds more than the text keeps; bytes bound the characters.
    context.Code = Code.data() != nullptr ? Code.data() : "";
    context.CodeSize = Code.size() < kCrashContextChars ? Code.size() : kCrashContextChars;
    context.Subject = Subject;
    context.FullText = FullText;
}

TThreadErrorSubject TakeThreadErrorSubject() noexcept {
    TCrashText& context = tContext;
    if (!context.Code || !context.Subject) return {};
    const TThreadErrorSubject subject{{context.Code, context.CodeSize}, context.Subject, context.FullText};
    context.Subject = nullptr;
    return subject;
}

std::string_view ThreadErrorContext() noexcept {
    const TCrashText& context = tContext;
    if (context.Code) return {context.Code, context.CodeSize};
    return {context.Text, context.Size};
}
std::string_view ThreadErrorDetail() noexcept {
    return {tDetail.Text, tDetail.Size};
}

} // namespace rux
