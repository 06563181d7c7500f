/*
 * Keeps the path counts in a vector indexed by nesting level, whose slots are reused rather than
 * removed when a level closes.
 */
#include "engine/parser/code_path_counter.h"

namespace rux {

void TCodePathCounter::Reset() {
    if (FCounts.empty()) FCounts.reserve(64);
    FCounts.assign(1, 1);
    FLevel = 0;
}

void TCodePathCounter::OpenLevel() {
    ++FLevel;
    if (FLevel >= FCounts.size())
        FCounts.push_back(1);
    else
        FCounts[FLevel] = 1;
}

void TCodePathCounter::CloseLevel(bool Add) {
    if (FLevel == 0) return;
    --FLevel;
    uint64_t& Outer = FCounts[FLevel];
    uint64_t& Inner = FCounts[FLevel + 1];
    // With 3 outside and 2 inside, Add gives 5, otherwise 3 + 3 * 2 = 9.
    if (Outer < kSaturation && Inner < kSaturation) Outer = Add ? Outer + Inner : Outer + Outer * Inner;
    Inner = 0;
}

void TCodePathCounter::DropOnePath() {
    if (FCounts[FLevel] > 0) --FCounts[FLevel];
}

} // namespace rux
