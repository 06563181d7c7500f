// The buffers of the message lines that the engine hands to its host: each line is a new zero-terminated
// UTF-16 buffer that the host owns from then on and may give back through FreeString.
#pragma once

#include <string_view>

namespace rux {

// A new buffer holding Text (UTF-8, converted; invalid bytes read as U+FFFD) and its terminator.
// Raises std::bad_alloc when memory runs out.
char16_t* NewMessageText(std::string_view Text);
char16_t* NewMessageText(std::u16string_view Text);

// Releases a buffer made by NewMessageText; null is ignored.
void FreeMessageText(char16_t* P) noexcept;

} // namespace rux
