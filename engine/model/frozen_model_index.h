// Indexes of lookups that the parallel expression pass makes for almost every expression: the
// subprogram whose code holds a location, whether some Exit call lies between two locations, and a
// variable's reference at an expression with the set before it. They walk lists that keep changing
// while the parser runs, so the indexes are built only for the window in which the model is frozen:
// the expression manager installs them (TScopedFrozenModelIndex) before its workers start and drops
// them after they end. Outside that window, and for any list that is not the one indexed, the lookups
// walk the lists as before; with or without an index the answers are the same.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/model/model_forward.h"
#include "engine/model/services/run_queries.h"
#include "engine/model/source_location.h"

namespace rux {

// The subprogram code ranges of one module, in their list order. Find answers what a walk in list
// order answers: the first range that holds the line, unless a range that begins after the line comes
// before it.
class TSubprogramRangeIndex {
public:
    TSubprogramRangeIndex() = default;
    explicit TSubprogramRangeIndex(std::span<const TSubprogramCodeRange> Ranges);

    // The index was built from exactly this list.
    bool Covers(std::span<const TSubprogramCodeRange> Ranges) const {
        return Ranges.data() == FData && Ranges.size() == FEndsUpTo.size();
    }
    const TAbsSubprog* Find(std::span<const TSubprogramCodeRange> Ranges, TExpandedLine Line) const;

private:
    const TSubprogramCodeRange* FData = nullptr;
    // Per position the largest end line and the largest begin line up to it: both only grow, so the
    // first position whose range ends at or after a line, and the first that a walk stops at, are
    // found by binary search.
    std::vector<TExpandedLine> FEndsUpTo;
    std::vector<TExpandedLine> FBeginsUpTo;
    // Per block of lines from line 0 on, the first position whose largest end line reaches the block's
    // first line, and one more for the end: the search for a line stays within its block's positions.
    static constexpr int kBlockShift = 6;
    std::vector<std::uint32_t> FBlockStarts;
};

// The locations of one reference list, sorted, each with its position. Find answers what a walk in list
// order answers: the first entry whose location lies in Lo .. Hi.
class TRefLocationIndex {
public:
    TRefLocationIndex() = default;
    explicit TRefLocationIndex(const TRefList* Refs);

    bool Covers(const TRefList* Refs) const;
    bool Find(TLoc Lo, TLoc Hi, TLoc& Loc) const;

private:
    const TRefList* FRefs = nullptr;
    const void* FData = nullptr;
    std::size_t FCount = 0;
    std::vector<std::pair<std::int64_t, std::int32_t>> FSorted; // location, position
};

// The positions of one reference list by location, for the expression pass's question of the reference
// at an expression and the set before it. FindAt answers as TRefList::FindRefIndexAtLoc (the first entry
// at the location, or moved from it by a local call), PrevSet as TAbsBaseElement::GetPrevSet on the list.
class TRefAtLocIndex {
public:
    explicit TRefAtLocIndex(const TRefList& Refs);

    bool Covers(const TRefList& Refs) const;
    int FindAt(TLoc Loc) const;
    int PrevSet(int CurrIndex) const;

private:
    const void* FData = nullptr;
    std::size_t FCount = 0;
    std::vector<std::pair<std::int64_t, std::int32_t>> FSorted; // location, position
    std::vector<std::int32_t> FPrevSet; // per position, the last set before it (-1: none)
};

class TFrozenModelIndex {
public:
    // Indexes the code ranges of modules 0 .. NumModules - 1 and the references of ExitRefs (may be nil).
    TFrozenModelIndex(TModuleIndex NumModules, const TRefList* ExitRefs);

    // Null when the module's list is not the one indexed.
    const TSubprogramRangeIndex* RangesOf(TModuleIndex Module,
                                          std::span<const TSubprogramCodeRange> Ranges) const;
    const TRefLocationIndex* ExitCalls(const TRefList* Refs) const {
        return FExitCalls.Covers(Refs) ? &FExitCalls : nullptr;
    }
    // The index of a list long enough that walking it costs more than the index, made at the first
    // question (and made anew when the list changed); nil for a shorter list. Safe from any thread.
    const TRefAtLocIndex* RefsAtLoc(const TRefList& Refs) const;
    static constexpr int kMinIndexedRefs = 64;
    // Some label of the run's identifier lists belongs to Sub.
    bool DeclaresLabel(const TAbsElement* Sub) const {
        return std::binary_search(FLabelOwners.begin(), FLabelOwners.end(), Sub);
    }

private:
    std::vector<TSubprogramRangeIndex> FModules;
    TRefLocationIndex FExitCalls;
    std::vector<const TAbsElement*> FLabelOwners; // sorted
    mutable std::mutex FRefIndexesLock;
    mutable std::unordered_map<const TRefList*, std::unique_ptr<TRefAtLocIndex>> FRefIndexes;
    mutable std::vector<std::unique_ptr<TRefAtLocIndex>> FRetiredRefIndexes;
};

// The installed index, or nil outside the frozen window.
const TFrozenModelIndex* FrozenModelIndex();

// Builds and installs an index for its lifetime. Make it before the threads that read it start, and let
// it go after they end. Like the run's other services the index is one per process: a scope made while
// another is installed installs nothing, and its lookups walk the lists.
class TScopedFrozenModelIndex {
public:
    explicit TScopedFrozenModelIndex(TModuleIndex NumModules);
    ~TScopedFrozenModelIndex();
    TScopedFrozenModelIndex(const TScopedFrozenModelIndex&) = delete;
    TScopedFrozenModelIndex& operator=(const TScopedFrozenModelIndex&) = delete;

private:
    TFrozenModelIndex FIndex;
    bool FInstalled = false;
};

} // namespace rux
