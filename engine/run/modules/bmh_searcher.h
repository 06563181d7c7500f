// TBmhSearcher (unit PBmhSearch): finds every occurrence of a byte pattern in a byte string with the
// Boyer-Moore-Horspool method. The source loader uses one per searched string to look for it in the
// raw lines of every reported file.
//
// Occurrences do not overlap: after a match the next search starts behind it ("aa" in "aaaa" is found
// at 0 and 2). Results are 0-based byte offsets, -1 when there is no further match.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace rux {

class TBmhSearcher {
public:
    // An empty pattern, or the pattern already set, changes nothing.
    void SetPattern(std::string_view pattern);
    const std::string& Pattern() const { return FPattern; }

    // The text is copied, so the caller's buffer may go away; the copy reuses its capacity, so
    // setting one line after another allocates only when a line is longer than any before.
    void SetSearched(std::string_view searched);
    const std::string& Searched() const { return FSearched; }

    std::int64_t FindFirst();
    std::int64_t FindNext();

private:
    std::int64_t Scan();

    std::string FPattern;
    std::string FSearched;
    // A shift per byte value. Shifts are as wide as a pattern can be long, so patterns of 256 bytes
    // and more (which do not fit the classic one-byte table) are searched correctly too.
    std::array<std::size_t, 256> FShift{};
    std::size_t FJumpShift = 0;
    std::size_t FPos = 0; // index in FSearched of the byte compared with the pattern's last byte
};
using IBmhSearcher = std::shared_ptr<TBmhSearcher>;

} // namespace rux
