// TElementGroups: the elements of one identifier list grouped by a key (a name key, an owner, a scoped
// name), each group in list order, in one array, found through one open-addressing map. The report
// passes make one per list and kind of key, once, and then ask it for nearly every element.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/parser/position_map.h"

namespace rux {

class TAbsElement;

template <class Key, class Hash> class TElementGroups {
public:
    // Groups the elements of Items for which KeyOf gives true and a key; the others are left out.
    template <class TItems, class TKeyOf> void Build(const TItems& Items, TKeyOf&& KeyOf) {
        std::vector<std::pair<TAbsElement*, std::int32_t>> grouped; // element, group
        Key key{};
        for (TAbsElement* e : Items) {
            if (!e || !KeyOf(e, key)) continue;
            const auto [group, made] = FGroups.TryEmplace(key, static_cast<std::int32_t>(FStarts.size()));
            if (made) FStarts.push_back(0);
            ++FStarts[static_cast<std::size_t>(*group)];
            grouped.emplace_back(e, *group);
        }
        // Counts become starts, and each group is filled in list order.
        std::int32_t start = 0;
        for (std::int32_t& s : FStarts) {
            const std::int32_t count = s;
            s = start;
            start += count;
        }
        FStarts.push_back(start);
        std::vector<std::int32_t> next(FStarts.begin(), FStarts.end() - 1);
        FElements.resize(grouped.size());
        for (const auto& [e, group] : grouped)
            FElements[static_cast<std::size_t>(next[static_cast<std::size_t>(group)]++)] = e;
    }

    std::span<TAbsElement* const> Find(const Key& K) const {
        const std::int32_t* group = FGroups.Find(K);
        if (!group) return {};
        const auto g = static_cast<std::size_t>(*group);
        return std::span<TAbsElement* const>(FElements.data() + FStarts[g],
                                             static_cast<std::size_t>(FStarts[g + 1] - FStarts[g]));
    }

private:
    mutable TPositionMap<Key, Hash> FGroups; // key -> group (finding needs no change of it)
    std::vector<std::int32_t> FStarts;       // per group its first position in FElements, and the end
    std::vector<TAbsElement*> FElements;
};

} // namespace rux
