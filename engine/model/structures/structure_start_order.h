// TStructureStartOrder: the entries of one of the run's lists (the case, for, if, repeat, try or while
// statements, or the references of the intrinsic Exit) ordered by where they start, within each
// module's index range (TStructIndexa). A question about one location ("does a loop hold it?", "which
// try statements start in this subprogram?") is answered with a binary search instead of a walk over
// every entry of the module, which made the checks of a unit with tens of thousands of routines cost the
// square of their number. The answers are those of the walk over the range, in list order.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/model/source_location.h"

namespace rux {

struct TStructIndexa;

class TStructureStartOrder {
public:
    // Entry I spans Starts[I] .. Stops[I] (an entry without extent has its start as its stop); Present[I]
    // false leaves it out.
    void Build(const std::vector<TLoc>& Starts, const std::vector<TLoc>& Stops,
               const std::vector<bool>& Present, const TStructIndexa& Indexa);
    // The structures of a list, each spanning its start to its stop location.
    template <class T>
    void BuildOfStructures(const std::vector<std::unique_ptr<T>>& List, const TStructIndexa& Indexa) {
        std::vector<TLoc> starts, stops;
        std::vector<bool> present;
        starts.reserve(List.size());
        stops.reserve(List.size());
        present.reserve(List.size());
        for (const auto& s : List) {
            starts.push_back(s ? s->StartLoc() : TLoc{});
            stops.push_back(s ? s->StopLoc() : TLoc{});
            present.push_back(s != nullptr);
        }
        Build(starts, stops, present, Indexa);
    }
    void Clear();

    // The number of entries of the list it was made from.
    std::size_t ListCount() const { return FListCount; }
    // Whether an entry in Loc's module range spans Loc (start <= Loc <= stop).
    bool AnyHolds(TLoc Loc) const;
    // The list positions, ascending, of the entries in Loc's module range that span Loc. The walk goes
    // back from Loc only as far as an entry that starts earlier may still reach it.
    void Holding(TLoc Loc, std::vector<std::int32_t>& Positions) const;
    // The list positions, ascending, of the entries in Module's range that start in Lo .. Hi.
    void StartingBetween(TModuleIndex Module, TLoc Lo, TLoc Hi, std::vector<std::int32_t>& Positions) const;

private:
    std::size_t FListCount = 0;
    // Per module, where its entries begin in the arrays below (one more than modules, the last the end).
    std::vector<std::uint32_t> FModuleFirst;
    // Per module, its entries ordered by start, with their stops; the largest stop of the module's
    // entries up to each one; and each one's position in the list.
    std::vector<TLoc> FStarts;
    std::vector<TLoc> FStops;
    std::vector<TLoc> FMaxStops;
    std::vector<std::int32_t> FPositions;
};

} // namespace rux
