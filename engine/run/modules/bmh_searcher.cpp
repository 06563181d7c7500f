/*
 * Slides a window over a copy of the text, moving by a shift looked up from the byte under the
 * pattern's last position. FindFirst must run after SetPattern and SetSearched and before
 * FindNext, because it places the window.
 */
#include "engine/run/modules/bmh_searcher.h"

#include <cstring>

namespace rux {

void TBmhSearcher::SetPattern(std::string_view pattern) {
    if (pattern.empty() || pattern == FPattern) return;
    FPattern.assign(pattern);
    const std::size_t m = FPattern.size();
    FShift.fill(m);
    for (std::size_t i = 0; i + 1 < m; ++i)
        FShift[static_cast<unsigned char>(FPattern[i])] = m - 1 - i;
    const auto last = static_cast<unsigned char>(FPattern[m - 1]);
    // For "abcab" the last byte b keeps jump 3, the distance to the earlier b, while its table
    // entry becomes 0, which tells Scan to compare.
    FJumpShift = FShift[last];
    FShift[last] = 0;
}

void TBmhSearcher::SetSearched(std::string_view searched) {
    FSearched.assign(searched);
    FPos = 0;
}

std::int64_t TBmhSearcher::FindFirst() {
    const std::size_t m = FPattern.size();
    if (m == 0 || m > FSearched.size()) {
        // Parked at the end, so FindNext also returns -1.
        FPos = FSearched.size();
        return -1;
    }
    FPos = m - 1;
    return Scan();
}

std::int64_t TBmhSearcher::FindNext() {
    if (FPattern.empty() || FPos >= FSearched.size()) return -1;
    return Scan();
}

std::int64_t TBmhSearcher::Scan() {
    const std::size_t m = FPattern.size();
    const char* text = FSearched.data();
    const std::size_t end = FSearched.size();
    while (FPos < end) {
        const std::size_t s = FShift[static_cast<unsigned char>(text[FPos])];
        if (s != 0) {
            FPos += s;
            continue;
        }
        const std::size_t start = FPos + 1 - m;
        // A zero shift already proves the last byte equal, leaving m - 1 to compare.
        if (std::memcmp(text + start, FPattern.data(), m - 1) == 0) {
            FPos += m;
            return static_cast<std::int64_t>(start);
        }
        FPos += FJumpShift;
    }
    return -1;
}

} // namespace rux
