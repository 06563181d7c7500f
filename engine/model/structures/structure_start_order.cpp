/*
 * Flattens one structure list into parallel arrays, grouped by module and sorted by start, so that
 * location questions become binary searches. One index addresses the same entry in the starts,
 * stops, largest stops and list positions, so the arrays must grow together. Build fills them from
 * scratch; before it, or after Clear, the module table is empty and each query finds nothing.
 */
#include "engine/model/structures/structure_start_order.h"

#include <algorithm>

#include "engine/model/structures/code_structures.h"

namespace rux {

void TStructureStartOrder::Clear() {
    FListCount = 0;
    FModuleFirst.clear();
    FStarts.clear();
    FStops.clear();
    FMaxStops.clear();
    FPositions.clear();
}

void TStructureStartOrder::Build(const std::vector<TLoc>& Starts, const std::vector<TLoc>& Stops,
                                 const std::vector<bool>& Present, const TStructIndexa& Indexa) {
    Clear();
    // Counts the whole list, including entries that Present leaves out.
    FListCount = Starts.size();
    const std::size_t modules = Indexa.Start.size();
    if (modules == 0) return;
    FModuleFirst.reserve(modules + 1);
    std::vector<std::int32_t> range;
    for (std::size_t m = 0; m < modules; ++m) {
        // Recorded before a module can be skipped, so that module numbers stay aligned: modules
        // with 2, 0 and 3 entries give 0, 2, 2 and the final 5.
        FModuleFirst.push_back(static_cast<std::uint32_t>(FStarts.size()));
        const std::int32_t start = Indexa.Start[m];
        const std::int32_t stop = std::min(Indexa.Stop[m], static_cast<std::int32_t>(Starts.size()) - 1);
        if (start < 0) continue;
        range.clear();
        for (std::int32_t i = start; i <= stop; ++i)
            if (Present[static_cast<std::size_t>(i)]) range.push_back(i);
        // The binary searches rely on this order; entries with equal starts keep their list order.
        std::stable_sort(range.begin(), range.end(), [&](std::int32_t a, std::int32_t b) {
            return Starts[static_cast<std::size_t>(a)] < Starts[static_cast<std::size_t>(b)];
        });
        for (std::size_t k = 0; k < range.size(); ++k) {
            const auto i = static_cast<std::size_t>(range[k]);
            FStarts.push_back(Starts[i]);
            FStops.push_back(Stops[i]);
            // A running maximum that restarts with each module: stops 50, 25 and 35 are stored as
            // 50, 50, 50.
            FMaxStops.push_back(k == 0 ? Stops[i] : std::max(FMaxStops.back(), Stops[i]));
            FPositions.push_back(range[k]);
        }
    }
    FModuleFirst.push_back(static_cast<std::uint32_t>(FStarts.size()));
}

bool TStructureStartOrder::AnyHolds(TLoc Loc) const {
    const TModuleIndex m = Loc.GetModule();
    // The table has one element more than there are modules: with three modules its size is 4, so
    // module 2 passes and module 3 is refused.
    if (m < 0 || static_cast<std::size_t>(m) + 1 >= FModuleFirst.size()) return false;
    const auto begin = FStarts.begin() + FModuleFirst[static_cast<std::size_t>(m)];
    const auto end = FStarts.begin() + FModuleFirst[static_cast<std::size_t>(m) + 1];
    // Every entry before the first that starts after Loc starts at or before it; one of them spans Loc
    // exactly when the largest of their stops is at or after it.
    const auto after = std::upper_bound(begin, end, Loc);
    if (after == begin) return false;
    return FMaxStops[static_cast<std::size_t>(after - FStarts.begin()) - 1] >= Loc;
}

void TStructureStartOrder::Holding(TLoc Loc, std::vector<std::int32_t>& Positions) const {
    Positions.clear();
    const TModuleIndex m = Loc.GetModule();
    if (m < 0 || static_cast<std::size_t>(m) + 1 >= FModuleFirst.size()) return;
    const std::size_t first = FModuleFirst[static_cast<std::size_t>(m)];
    const auto begin = FStarts.begin() + static_cast<std::ptrdiff_t>(first);
    const auto end = FStarts.begin() + FModuleFirst[static_cast<std::size_t>(m) + 1];
    // An index into the whole arrays, one past the last entry that starts at or before Loc.
    std::size_t k = static_cast<std::size_t>(std::upper_bound(begin, end, Loc) - FStarts.begin());
    // No entry at or before k - 1 reaches Loc once the largest stop up to it lies before Loc.
    while (k > first && FMaxStops[k - 1] >= Loc) {
        --k;
        if (Loc <= FStops[k]) Positions.push_back(FPositions[k]);
    }
    // The walk collects by descending start, while callers expect list order.
    std::sort(Positions.begin(), Positions.end());
}

void TStructureStartOrder::StartingBetween(TModuleIndex Module, TLoc Lo, TLoc Hi,
                                           std::vector<std::int32_t>& Positions) const {
    Positions.clear();
    if (Module < 0 || static_cast<std::size_t>(Module) + 1 >= FModuleFirst.size() || Hi < Lo) return;
    const auto begin = FStarts.begin() + FModuleFirst[static_cast<std::size_t>(Module)];
    const auto end = FStarts.begin() + FModuleFirst[static_cast<std::size_t>(Module) + 1];
    // lower_bound keeps entries that start exactly at Lo, and upper_bound below keeps those at Hi.
    const auto from = std::lower_bound(begin, end, Lo);
    const auto to = std::upper_bound(from, end, Hi);
    for (auto it = from; it != to; ++it)
        Positions.push_back(FPositions[static_cast<std::size_t>(it - FStarts.begin())]);
    std::sort(Positions.begin(), Positions.end());
}

} // namespace rux
