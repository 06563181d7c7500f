// Name keys of the identifiers met lately on this thread, by a hash of their lower-case text: code
// repeats its identifiers, within a module and across the modules of a project, and this look-up costs
// a fraction of the name table's (a hash under a shared lock). The cache outlives the analyses, so it
// remembers the name table's generation and starts afresh when the table was reset.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace rux {

struct TNameKeySlot {
    static constexpr std::size_t kWords = 8;
    static constexpr std::size_t kMaxLength = kWords * 8;
    std::uint64_t Words[kWords]; // the text as written, zero bytes after its end
    std::int32_t Key = -1;
    std::uint8_t Length = 0;
};

// This thread's cache, emptied first when the name table was reset since the cache was filled. Valid
// on this thread until the name table is reset again.
TNameKeySlot* ThreadNameKeys();

// The key that InternName gives Text with its ASCII letters in lower case, answered from Slots (a
// thread's cache, or nullptr for none) when it holds the text.
std::int32_t CachedNameKey(TNameKeySlot* Slots, std::string_view Text);
// The same for a text followed by at least eight readable bytes (the parser's names, read where they
// stand in the module text).
std::int32_t CachedNameKeyPadded(TNameKeySlot* Slots, std::string_view Text);

} // namespace rux
