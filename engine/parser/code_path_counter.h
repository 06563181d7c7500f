// The code-path counters of the subprogram body being parsed: one count per nesting level of the
// structured statements. A branch opens a level; closing it folds its count into the level below,
// added for alternatives (the branches of an if with else, the labels of a case) or multiplied for a
// statement that may or may not run its body. The count of level 0 is the subprogram's number of code
// paths when the body ends.
//
// Levels grow with nesting and with the number of case labels (each label nests one level deeper), so
// the counters grow on demand: a case statement with thousands of labels is counted, not cut short.
// Counts saturate: once either of two counts to fold has reached 65,535 the lower one stays as it is.
#pragma once

#include <cstdint>
#include <vector>

namespace rux {

class TCodePathCounter {
public:
    static constexpr uint64_t kSaturation = 65535;

    TCodePathCounter() { Reset(); }

    // A new body: level 0 with one path.
    void Reset();
    // Level := Level + 1 with one path.
    void OpenLevel();
    // Folds the current level into the one below: N(L) + N(L+1) when Add, else N(L) * (1 + N(L+1));
    // nothing at level 0.
    void CloseLevel(bool Add);
    // One path fewer on the current level (a loop known to run its body).
    void DropOnePath();

    uint32_t Level() const { return FLevel; }
    uint64_t CountAt(uint32_t Level) const { return Level < FCounts.size() ? FCounts[Level] : 0; }
    // The body's paths so far (level 0).
    uint64_t Total() const { return FCounts[0]; }

private:
    std::vector<uint64_t> FCounts;
    uint32_t FLevel = 0;
};

} // namespace rux
