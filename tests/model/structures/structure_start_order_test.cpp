// The start order of a list of structures answers exactly what a walk over each module's index range
// answers (any entry that spans a location, the entries that span it, the entries that start between
// two locations, in list order), for nested, overlapping and one-line entries, entries without a
// location, ranges that hold entries of other modules, and entries left out.
#include "engine/model/structures/structure_start_order.h"

#include <gtest/gtest.h>

#include <random>

#include "engine/model/structures/code_structures.h"

namespace rux {
namespace {

struct TList {
    std::vector<TLoc> Starts, Stops;
    std::vector<bool> Present;
    std::vector<TModuleIndex> Modules;
};

// Entries in modules 0 .. 3, mostly in runs of one module, some of another module among them.
TList RandomList(std::mt19937& Random, int Count) {
    TList list;
    std::uniform_int_distribution<int> line(0, 60), length(0, 12), pick(0, 99);
    TModuleIndex module = 0;
    for (int i = 0; i < Count; ++i) {
        if (pick(Random) < 5) module = static_cast<TModuleIndex>(pick(Random) % 4);
        const TModuleIndex m = pick(Random) < 3 ? static_cast<TModuleIndex>(pick(Random) % 4) : module;
        const int start = line(Random);
        TLoc from = BuildLoc(m, start);
        TLoc to = BuildLoc(m, start + length(Random));
        if (pick(Random) < 3) from = TLoc{};
        if (pick(Random) < 3) to = TLoc{};
        list.Starts.push_back(from);
        list.Stops.push_back(to);
        list.Present.push_back(pick(Random) >= 4);
        list.Modules.push_back(from.IsDefined() ? from.GetModule() : -1);
    }
    return list;
}

TEST(StructureStartOrder, AnswersAsTheWalkOverTheModuleRangeDoes) {
    std::mt19937 random(47);
    for (int round = 0; round < 200; ++round) {
        const TList list = RandomList(random, 1 + round % 60);
        const TStructIndexa indexa = BuildStructIndexa(list.Modules);
        TStructureStartOrder order;
        order.Build(list.Starts, list.Stops, list.Present, indexa);
        EXPECT_EQ(order.ListCount(), list.Starts.size());
        // The walk: the present entries of the module's range, in list order.
        const auto walk = [&](TModuleIndex m, const auto& Take) {
            std::vector<std::int32_t> positions;
            if (m < 0 || static_cast<std::size_t>(m) >= indexa.Start.size() || indexa.Start[m] < 0)
                return positions;
            const std::int32_t last =
                std::min(indexa.Stop[m], static_cast<std::int32_t>(list.Starts.size()) - 1);
            for (std::int32_t i = indexa.Start[m]; i <= last; ++i)
                if (list.Present[i] && Take(i)) positions.push_back(i);
            return positions;
        };
        for (TModuleIndex m = -1; m <= 4; ++m)
            for (int l = -1; l <= 75; ++l) {
                const TLoc loc = l < 0 ? TLoc{} : BuildLoc(m < 0 ? 0 : m, l);
                const auto spans = [&](std::int32_t i) {
                    return LocBetween(loc, list.Starts[i], list.Stops[i]);
                };
                const std::vector<std::int32_t> holding = walk(loc.GetModule(), spans);
                std::vector<std::int32_t> found;
                order.Holding(loc, found);
                EXPECT_EQ(found, holding) << round << " " << m << ":" << l;
                EXPECT_EQ(order.AnyHolds(loc), !holding.empty()) << round << " " << m << ":" << l;
                const TLoc hi = BuildLoc(m < 0 ? 0 : m, l + 7);
                const auto startsIn = [&](std::int32_t i) { return LocBetween(list.Starts[i], loc, hi); };
                order.StartingBetween(m, loc, hi, found);
                EXPECT_EQ(found, walk(m, startsIn)) << round << " " << m << ":" << l;
            }
    }
}

TEST(StructureStartOrder, EmptyBeforeItIsBuilt) {
    TStructureStartOrder order;
    std::vector<std::int32_t> found{1};
    EXPECT_FALSE(order.AnyHolds(BuildLoc(0, 1)));
    order.Holding(BuildLoc(0, 1), found);
    EXPECT_TRUE(found.empty());
    order.StartingBetween(0, BuildLoc(0, 0), BuildLoc(0, 9), found);
    EXPECT_TRUE(found.empty());
}

} // namespace
} // namespace rux
