// TPositionMap: a hash map from small keys (numbers, pointers, pairs of them) to positions in a list,
// held in one array with linear probing. The list indexes fill such maps with one entry per element
// they index; a node-based map would allocate once per entry and free as often when the run ends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace rux {

// Hash is a function object whose result is spread over all 64 bits (HashBits mixes a number so).
template <class Key, class Hash> class TPositionMap {
public:
    // The position stored under Key; nil when there is none.
    int32_t* Find(const Key& K) {
        if (FCount == 0) return nullptr;
        for (std::size_t i = SlotOf(K);; i = (i + 1) & FMask) {
            TSlot& s = FSlots[i];
            if (s.Position < 0) return nullptr;
            if (s.K == K) return &s.Position;
        }
    }
    // The position stored under Key, after storing Position there if there was none; whether it was
    // stored now. Positions are zero or more.
    std::pair<int32_t*, bool> TryEmplace(const Key& K, int32_t Position) {
        if (2 * (FCount + 1) > FSlots.size()) Grow();
        for (std::size_t i = SlotOf(K);; i = (i + 1) & FMask) {
            TSlot& s = FSlots[i];
            if (s.Position < 0) {
                s.K = K;
                s.Position = Position;
                ++FCount;
                return {&s.Position, true};
            }
            if (s.K == K) return {&s.Position, false};
        }
    }
    void Clear() {
        FSlots.clear();
        FMask = 0;
        FCount = 0;
    }
    std::size_t Size() const { return FCount; }

private:
    struct TSlot {
        Key K{};
        int32_t Position = -1; // -1: a free slot
    };
    std::size_t SlotOf(const Key& K) const { return static_cast<std::size_t>(Hash()(K) >> FShift) & FMask; }
    void Grow() {
        std::vector<TSlot> old = std::move(FSlots);
        const std::size_t size = old.empty() ? 16 : old.size() * 2;
        FSlots.assign(size, TSlot{});
        FMask = size - 1;
        FShift = 64;
        for (std::size_t n = size; n > 1; n >>= 1)
            --FShift;
        FCount = 0;
        for (const TSlot& s : old)
            if (s.Position >= 0) TryEmplace(s.K, s.Position);
    }

    std::vector<TSlot> FSlots;
    std::size_t FMask = 0;
    int FShift = 64; // the hash's top bits pick the slot
    std::size_t FCount = 0;
};

// Spreads a number over 64 bits (Fibonacci hashing: the top bits depend on every bit of X).
inline uint64_t HashBits(uint64_t X) {
    return X * 0x9E3779B97F4A7C15ull;
}

} // namespace rux
