/*
 * Builds lookup tables over the model's reference lists and subprogram ranges, so that repeated
 * questions by location need a binary search and no walk. A scoped object builds the index and
 * publishes it through one atomic pointer; while none is published, readers get null and search
 * the lists themselves. Tables for single reference lists are made on first request under a lock.
 * Tables remember the storage and length of the list they were built from, and are passed over
 * once these differ.
 */
#include "engine/model/frozen_model_index.h"

#include <algorithm>
#include <atomic>
#include <climits>

#include "engine/model/analysis_globals.h"
#include "engine/model/elements/abs_element.h"
#include "engine/model/elements/identifier_lists.h"
#include "engine/model/elements/subprogram.h"
#include "engine/model/references/ref_list.h"
#include "engine/model/services/element_facts.h"

namespace rux {

namespace {

// Published with release and read with acquire, so a thread that sees the pointer also sees the
// finished index behind it.
std::atomic<const TFrozenModelIndex*> GInstalled{nullptr};

// Null when the run knows no Exit routine; the location index then stays empty.
const TRefList* ExitRefsOfRun() {
    const TElementFacts& facts = ElementFacts();
    const TAbsElement* exitProc = facts.IntrinsicRoutine(TIntrinsicRoutineRole::rrExit);
    return exitProc ? facts.Refs(exitProc) : nullptr;
}

} // namespace

// Stores running maxima of the end and begin lines. They never fall, so they can be searched by
// halving even where ranges nest. For 10-50, 20-30 and 60-80 the ends become 50, 50, 80 and the
// begins 10, 20, 60.
TSubprogramRangeIndex::TSubprogramRangeIndex(std::span<const TSubprogramCodeRange> Ranges)
    : FData(Ranges.data()) {
    FEndsUpTo.reserve(Ranges.size());
    FBeginsUpTo.reserve(Ranges.size());
    for (const TSubprogramCodeRange& code : Ranges) {
        FEndsUpTo.push_back(FEndsUpTo.empty() ? code.Ends : std::max(FEndsUpTo.back(), code.Ends));
        FBeginsUpTo.push_back(FBeginsUpTo.empty() ? code.Begins : std::max(FBeginsUpTo.back(), code.Begins));
    }
    if (FEndsUpTo.empty() || FEndsUpTo.back() < 0) return;
    // Entry b holds the first position whose running end reaches the start of block b. The one
    // entry more than there are blocks equals the number of ranges, so Find can read block + 1 for
    // the last block too.
    const auto blocks = (static_cast<std::size_t>(FEndsUpTo.back()) >> kBlockShift) + 1;
    FBlockStarts.resize(blocks + 1);
    std::size_t at = 0;
    for (std::size_t b = 0; b <= blocks; ++b) {
        const auto first = static_cast<std::int64_t>(b << kBlockShift);
        while (at < FEndsUpTo.size() && FEndsUpTo[at] < first)
            ++at;
        FBlockStarts[b] = static_cast<std::uint32_t>(at);
    }
}

const TAbsSubprog* TSubprogramRangeIndex::Find(std::span<const TSubprogramCodeRange> Ranges,
                                               TExpandedLine Line) const {
    // The walk returns at the first range that ends at or after Line, unless it stopped before at the
    // first range that begins after Line.
    // The largest begin lines only grow, so the walk stopped before the range that holds Line exactly
    // when the largest begin line up to that range lies after Line.
    auto from = FEndsUpTo.begin(), to = FEndsUpTo.end();
    if (Line >= 0) {
        // Positions before the block's start end before it; the next block's start ends after Line.
        const auto block = static_cast<std::size_t>(Line) >> kBlockShift;
        if (block + 1 >= FBlockStarts.size()) return nullptr; // after the last end line
        // If no end in the block reaches Line, the search returns this bound, which is then the
        // right position itself, as its end lies beyond the block.
        to = from + FBlockStarts[block + 1];
        from += FBlockStarts[block];
    }
    const auto at = static_cast<std::size_t>(std::lower_bound(from, to, Line) - FEndsUpTo.begin());
    if (at >= FBeginsUpTo.size() || FBeginsUpTo[at] > Line) return nullptr;
    return Ranges[at].Sub;
}

TRefLocationIndex::TRefLocationIndex(const TRefList* Refs) : FRefs(Refs) {
    if (!Refs) return;
    FData = Refs->Items().data();
    FCount = Refs->Items().size();
    FSorted.reserve(FCount);
    for (std::size_t i = 0; i < FCount; ++i)
        FSorted.emplace_back((*Refs)[static_cast<int>(i)].Loc.ModuleLine, static_cast<std::int32_t>(i));
    std::sort(FSorted.begin(), FSorted.end());
}

bool TRefLocationIndex::Covers(const TRefList* Refs) const {
    return Refs != nullptr && Refs == FRefs && Refs->Items().data() == FData &&
           Refs->Items().size() == FCount;
}

bool TRefLocationIndex::Find(TLoc Lo, TLoc Hi, TLoc& Loc) const {
    auto it = std::lower_bound(FSorted.begin(), FSorted.end(),
                               std::pair<std::int64_t, std::int32_t>(Lo.ModuleLine, INT32_MIN));
    std::int32_t first = -1;
    for (; it != FSorted.end() && it->first <= Hi.ModuleLine; ++it)
        if (first < 0 || it->second < first) first = it->second;
    if (first < 0) return false;
    Loc = (*FRefs)[first].Loc;
    return true;
}

TRefAtLocIndex::TRefAtLocIndex(const TRefList& Refs)
    : FData(Refs.Items().data()), FCount(Refs.Items().size()) {
    FSorted.reserve(FCount);
    // Slot i holds the last set strictly before i, and the extra slot the last set of all. With
    // sets at 1 and 3 of five references the slots are -1, -1, 1, 1, 3, 3.
    FPrevSet.resize(FCount + 1);
    std::int32_t lastSet = -1;
    for (std::size_t i = 0; i < FCount; ++i) {
        const TRef& r = Refs[static_cast<int>(i)];
        const auto at = static_cast<std::int32_t>(i);
        FSorted.emplace_back(r.Loc.ModuleLine, at);
        // A local call can be found under both of its locations; the inequality keeps it from
        // being entered twice under the same one.
        if (r.IsCalledLocal() && r.OrgLoc != r.Loc) FSorted.emplace_back(r.OrgLoc.ModuleLine, at);
        FPrevSet[i] = lastSet;
        if (r.IsSet()) lastSet = at;
    }
    FPrevSet[FCount] = lastSet;
    std::sort(FSorted.begin(), FSorted.end());
}

bool TRefAtLocIndex::Covers(const TRefList& Refs) const {
    return Refs.Items().data() == FData && Refs.Items().size() == FCount;
}

int TRefAtLocIndex::FindAt(TLoc Loc) const {
    // Pairs sort by line and then by position, so the smallest possible second part lands on the
    // earliest reference of that line.
    const auto it = std::lower_bound(FSorted.begin(), FSorted.end(),
                                     std::pair<std::int64_t, std::int32_t>(Loc.ModuleLine, INT32_MIN));
    return it != FSorted.end() && it->first == Loc.ModuleLine ? it->second : -1;
}

int TRefAtLocIndex::PrevSet(int CurrIndex) const {
    if (CurrIndex <= 0) return -1;
    // An index past the end is treated as the end, giving the last set in the list.
    return FPrevSet[std::min(static_cast<std::size_t>(CurrIndex), FCount)];
}

const TRefAtLocIndex* TFrozenModelIndex::RefsAtLoc(const TRefList& Refs) const {
    // For short lists a plain search will do, and null tells the caller to make it.
    if (Refs.Count() < kMinIndexedRefs) return nullptr;
    const std::lock_guard lock(FRefIndexesLock);
    std::unique_ptr<TRefAtLocIndex>& index = FRefIndexes[&Refs];
    // The retired index is moved out, not destroyed, because another thread may still be using its
    // pointer. The move leaves the slot null, which makes the next step build a new one.
    if (index && !index->Covers(Refs)) {
        // The list changed: an index handed out before stays valid for the window.
        FRetiredRefIndexes.push_back(std::move(index));
    }
    if (!index) index = std::make_unique<TRefAtLocIndex>(Refs);
    return index.get();
}

TFrozenModelIndex::TFrozenModelIndex(TModuleIndex NumModules, const TRefList* ExitRefs)
    : FExitCalls(ExitRefs) {
    const TRunQueries& run = RunQueries();
    // A negative count would turn into a huge size when cast, hence the lower limit of 0.
    FModules.reserve(static_cast<std::size_t>(std::max<TModuleIndex>(NumModules, 0)));
    // One entry per module, in order and without gaps, since RangesOf uses the module number as
    // the position.
    for (TModuleIndex m = 0; m < NumModules; ++m)
        FModules.emplace_back(run.SubprogramsWithCode(m));
    const TAnalysisGlobals* g = AnalysisGlobals();
    if (g && g->AllIds().LabelsList)
        for (const TAbsElement* label : *g->AllIds().LabelsList)
            if (label && label->IsAbsBaseElementType())
                FLabelOwners.push_back(static_cast<const TAbsBaseElement*>(label)->SubProgOwner());
    // Sorted first because unique only drops equal neighbours; the result has each owner once and
    // in order.
    std::sort(FLabelOwners.begin(), FLabelOwners.end());
    FLabelOwners.erase(std::unique(FLabelOwners.begin(), FLabelOwners.end()), FLabelOwners.end());
}

// Null for a module number out of range or for ranges other than those indexed, so the caller must
// be able to search without an index.
const TSubprogramRangeIndex* TFrozenModelIndex::RangesOf(TModuleIndex Module,
                                                         std::span<const TSubprogramCodeRange> Ranges) const {
    if (Module < 0 || static_cast<std::size_t>(Module) >= FModules.size()) return nullptr;
    const TSubprogramRangeIndex& index = FModules[static_cast<std::size_t>(Module)];
    return index.Covers(Ranges) ? &index : nullptr;
}

const TFrozenModelIndex* FrozenModelIndex() {
    return GInstalled.load(std::memory_order_acquire);
}

// The index is complete before it is published. If one is already installed, the exchange fails,
// the earlier one stays in force and this object remembers that it installed nothing.
TScopedFrozenModelIndex::TScopedFrozenModelIndex(TModuleIndex NumModules)
    : FIndex(NumModules, ExitRefsOfRun()) {
    const TFrozenModelIndex* none = nullptr;
    FInstalled = GInstalled.compare_exchange_strong(none, &FIndex, std::memory_order_acq_rel);
}

// Only the object that installed its index takes it down, so a nested one can't remove the outer.
// Readers must be done by then, as the index dies with this object.
TScopedFrozenModelIndex::~TScopedFrozenModelIndex() {
    if (FInstalled) GInstalled.store(nullptr, std::memory_order_release);
}

} // namespace rux
