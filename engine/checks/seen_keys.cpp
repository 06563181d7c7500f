#include "engine/checks/seen_keys.h"

#include <algorithm>
#include <cstring>

namespace rux {

// Eight bytes at a time, the last word padded with zero bytes, the length mixed in: the keys are short
// bit masks and status bytes, and an equal hash is always checked against the bytes.
std::size_t SeenKeyHash(std::string_view Key) {
    constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;
    std::uint64_t hash = Key.size() * kMultiplier;
    const char* p = Key.data();
    std::size_t left = Key.size();
    for (; left >= 8; p += 8, left -= 8) {
        std::uint64_t word;
        std::memcpy(&word, p, 8);
        hash = (hash ^ word) * kMultiplier;
    }
    if (left != 0) {
        std::uint64_t word = 0;
        std::memcpy(&word, p, left);
        hash = (hash ^ word) * kMultiplier;
    }
    // The table takes the low bits: the high bits, which the multiplications mixed best, are folded in.
    hash ^= hash >> 33;
    hash *= 0xFF51AFD7ED558CCDull;
    return static_cast<std::size_t>(hash ^ (hash >> 33));
}

bool TSeenKeys::Insert(std::string_view Key) {
    if ((FEntries.size() + 1) * 2 > FSlots.size()) Grow();
    const std::size_t hash = SeenKeyHash(Key);
    const std::size_t mask = FSlots.size() - 1;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
        const std::uint32_t slot = FSlots[at];
        if (slot == 0) {
            FEntries.push_back({FBytes.size(), Key.size(), hash});
            FBytes.append(Key);
            FSlots[at] = static_cast<std::uint32_t>(FEntries.size());
            return true;
        }
        const TEntry& e = FEntries[slot - 1];
        if (e.Hash == hash && std::string_view(FBytes).substr(e.Offset, e.Size) == Key) return false;
    }
}

void TSeenKeys::Clear() {
    FBytes.clear();
    FEntries.clear();
    // Clearing a large table for every small set after it would cost more than allocating anew.
    constexpr std::size_t kKeptSlots = 1024;
    if (FSlots.size() > kKeptSlots)
        FSlots = {};
    else
        std::fill(FSlots.begin(), FSlots.end(), 0);
}

void TSeenKeys::Grow() {
    if (FSlots.empty()) {
        // Most sets of a question hold a few keys of a few bytes: one allocation each for them.
        FEntries.reserve(8);
        FBytes.reserve(128);
    }
    FSlots.assign(FSlots.empty() ? 16 : FSlots.size() * 2, 0);
    const std::size_t mask = FSlots.size() - 1;
    for (std::size_t i = 0; i < FEntries.size(); ++i) {
        std::size_t at = FEntries[i].Hash & mask;
        while (FSlots[at] != 0)
            at = (at + 1) & mask;
        FSlots[at] = static_cast<std::uint32_t>(i + 1);
    }
}

} // namespace rux
