#include "engine/checks/seen_keys.h"

#include <functional>

namespace rux {

bool TSeenKeys::Insert(std::string_view Key) {
    if ((FEntries.size() + 1) * 2 > FSlots.size()) Grow();
    const std::size_t hash = std::hash<std::string_view>{}(Key);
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

void TSeenKeys::Grow() {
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
