// The position map answers as a node-based map does, through its growth, for keys that differ only in
// their high bits or only in their low ones, and after it is cleared.
#include "engine/parser/position_map.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <unordered_map>

namespace rux {
namespace {

struct TKeyHash {
    uint64_t operator()(uint64_t K) const { return HashBits(K); }
};

TEST(PositionMap, AnswersAsANodeMap) {
    // Steps of 1 (numbers), 8 (aligned pointers) and 2^32 (a module index above a name key).
    for (const uint64_t step : {uint64_t{1}, uint64_t{8}, uint64_t{1} << 32}) {
        TPositionMap<uint64_t, TKeyHash> map;
        std::unordered_map<uint64_t, int32_t> reference;
        for (int32_t round = 0; round < 2; ++round) {
            for (int32_t i = 0; i < 3000; ++i) {
                const uint64_t key = static_cast<uint64_t>(i % 1000) * step;
                const auto [position, fresh] = map.TryEmplace(key, i);
                const auto [it, referenceFresh] = reference.try_emplace(key, i);
                ASSERT_EQ(fresh, referenceFresh) << step << " " << i;
                ASSERT_EQ(*position, it->second) << step << " " << i;
                if (i % 7 == 0) *position = it->second = i + 1;
            }
            EXPECT_EQ(map.Size(), reference.size());
            for (uint64_t k = 0; k < 1100; ++k) {
                const int32_t* found = map.Find(k * step);
                const auto it = reference.find(k * step);
                ASSERT_EQ(found != nullptr, it != reference.end()) << step << " " << k;
                if (found) {
                    EXPECT_EQ(*found, it->second);
                }
            }
            map.Clear();
            reference.clear();
            EXPECT_EQ(map.Find(0), nullptr);
        }
    }
}

} // namespace
} // namespace rux
