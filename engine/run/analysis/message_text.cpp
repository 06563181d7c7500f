#include "engine/run/analysis/message_text.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "foundation/platform/text_encoding.h"

namespace rux {

char16_t* NewMessageText(std::u16string_view Text) {
    // malloc rather than new[]: the buffer crosses the C ABI and comes back as a bare pointer.
    void* raw = std::malloc((Text.size() + 1) * sizeof(char16_t));
    if (raw == nullptr) throw std::bad_alloc();
    auto* p = static_cast<char16_t*>(raw);
    if (!Text.empty()) std::memcpy(p, Text.data(), Text.size() * sizeof(char16_t));
    p[Text.size()] = 0;
    return p;
}

char16_t* NewMessageText(std::string_view Text) {
    if (!IsAsciiText(Text)) return NewMessageText(std::u16string_view(Utf8ToUtf16(Text)));
    // Most lines are ASCII: each byte is its code unit, without a text in between.
    void* raw = std::malloc((Text.size() + 1) * sizeof(char16_t));
    if (raw == nullptr) throw std::bad_alloc();
    auto* p = static_cast<char16_t*>(raw);
    for (std::size_t i = 0; i < Text.size(); ++i)
        p[i] = static_cast<char16_t>(static_cast<unsigned char>(Text[i]));
    p[Text.size()] = 0;
    return p;
}

void FreeMessageText(char16_t* P) noexcept {
    std::free(P);
}

} // namespace rux
