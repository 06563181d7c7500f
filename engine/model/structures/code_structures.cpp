/*
 * Holds the lifetime and lookup side of the code-structures record. Once the lists are filled,
 * LoadStructIndexa derives from them the position range of each module, the start orders and the
 * sorted call lines, and the lookup methods read only these derived tables. Sorted copies of
 * raises and loop jumps are made on first request instead and shared between threads under one
 * lock. Finalize empties lists, tables and copies together, and Initialize is the same reset, so
 * one record can serve several runs.
 */
#include "engine/model/structures/code_structures.h"

#include <algorithm>

#include "engine/model/references/ref_list.h"
#include "engine/model/services/element_facts.h"

namespace rux {

namespace {

// The result has one entry per structure in the same order, so the positions computed from it are
// valid indexes into the structure list.
template <class T> std::vector<TModuleIndex> ModulesOf(const std::vector<std::unique_ptr<T>>& list) {
    std::vector<TModuleIndex> modules;
    modules.reserve(list.size());
    for (const auto& s : list)
        modules.push_back(s->Module());
    return modules;
}

// Frees the structures from the last to the first, as the parser nested them.
template <class T> void FreeStructures(std::vector<std::unique_ptr<T>>& list) {
    while (!list.empty())
        list.pop_back();
}

} // namespace

// Gives each module the positions of its first and last entry. For modules 2, 2, 1, 2 it yields
// Start[2]=0, Stop[2]=3 and Start[1]=Stop[1]=2, while module 0 keeps -1 in both. A range can
// therefore include entries of other modules when a module's entries are not contiguous, as with
// position 2 here.
TStructIndexa BuildStructIndexa(const std::vector<TModuleIndex>& modules) {
    TStructIndexa indexa;
    TModuleIndex largest = -1;
    for (TModuleIndex m : modules)
        largest = std::max(largest, m);
    // With no entry of a real module both tables stay empty. This exit also ensures that the loop
    // sets previous, which is used as an index after it.
    if (largest < 0) return indexa;
    indexa.Start.assign(static_cast<std::size_t>(largest) + 1, -1);
    indexa.Stop.assign(static_cast<std::size_t>(largest) + 1, -1);
    TModuleIndex previous = -1;
    std::int32_t previousPos = -1;
    for (std::size_t i = 0; i < modules.size(); ++i) {
        const TModuleIndex m = modules[i];
        // Entries without a module are skipped but still take up a position, so modules 1, -1, 1
        // give Stop[1]=2.
        if (m < 0) continue;
        const auto pos = static_cast<std::int32_t>(i);
        const auto mi = static_cast<std::size_t>(m);
        if (indexa.Start[mi] == -1) indexa.Start[mi] = pos;
        // A module's stop is written when another module follows and overwritten if the module
        // comes back later; the last run has no follower and is closed after the loop.
        if (previous >= 0 && previous != m) indexa.Stop[static_cast<std::size_t>(previous)] = previousPos;
        previous = m;
        previousPos = pos;
    }
    indexa.Stop[static_cast<std::size_t>(previous)] = previousPos;
    return indexa;
}

void TCodeStructures::Initialize() {
    Finalize();
}

// Must run after the lists are filled and again after they change, since the derived tables are
// not updated by additions. The position ranges come first because the start orders are built from
// them.
void TCodeStructures::LoadStructIndexa() {
    CaseIndexa = BuildStructIndexa(ModulesOf(CaseStructures));
    ForIndexa = BuildStructIndexa(ModulesOf(ForStructures));
    IfIndexa = BuildStructIndexa(ModulesOf(IfStructures));
    RepeatIndexa = BuildStructIndexa(ModulesOf(RepeatStructures));
    TryIndexa = BuildStructIndexa(ModulesOf(TryStructures));
    WhileIndexa = BuildStructIndexa(ModulesOf(WhileStructures));
    FCaseStarts.BuildOfStructures(CaseStructures, CaseIndexa);
    FForStarts.BuildOfStructures(ForStructures, ForIndexa);
    FIfStarts.BuildOfStructures(IfStructures, IfIndexa);
    FRepeatStarts.BuildOfStructures(RepeatStructures, RepeatIndexa);
    FTryStarts.BuildOfStructures(TryStructures, TryIndexa);
    FWhileStarts.BuildOfStructures(WhileStructures, WhileIndexa);
    std::vector<TModuleIndex> exitModules;
    std::vector<TLoc> exitLocs;
    const TElementFacts& facts = ElementFacts();
    // Without the exit routine or its references both vectors stay empty, and the tables built
    // from them replace those of an earlier call.
    if (const TAbsElement* exitProc = facts.IntrinsicRoutine(TIntrinsicRoutineRole::rrExit))
        if (const TRefList* refs = facts.Refs(exitProc))
            for (const TRef& r : *refs) {
                exitModules.push_back(r.Loc.GetModule());
                exitLocs.push_back(r.Loc);
            }
    g_Exit_Indexa = BuildStructIndexa(exitModules);
    // An exit call is a point, not a range, so the same list is passed for both location
    // arguments.
    FExitOrder.Build(exitLocs, exitLocs, std::vector<bool>(exitLocs.size(), true), g_Exit_Indexa);
    // CallBetweenLines searches by halves and relies on this order. Dropping duplicates does not
    // change its answer, as it asks only whether a call exists.
    std::sort(CallLines.begin(), CallLines.end());
    CallLines.erase(std::unique(CallLines.begin(), CallLines.end()), CallLines.end());
}

bool TCodeStructures::CallBetweenLines(TLoc A, TLoc B) const {
    if (A.IsUndefined() || B.IsUndefined() || A.GetModule() != B.GetModule()) return false;
    if (B < A) std::swap(A, B);
    // The first call line after A is the nearest candidate; if it is not before B, no later one
    // is.
    const auto after = std::upper_bound(CallLines.begin(), CallLines.end(), A);
    return after != CallLines.end() && *after < B;
}

// The pointer refers to a member of this record: it stays valid as long as the record, but its
// content is replaced by LoadStructIndexa and emptied by Finalize. A new structure type needs a
// case here and in StartsOf.
const TStructIndexa* TCodeStructures::IndexaOf(TStructureType type) const {
    switch (type) {
    case TStructureType::stNone:
        return nullptr;
    case TStructureType::stCase:
        return &CaseIndexa;
    case TStructureType::stFor:
        return &ForIndexa;
    case TStructureType::stIf:
        return &IfIndexa;
    case TStructureType::stRepeat:
        return &RepeatIndexa;
    case TStructureType::stTry:
        return &TryIndexa;
    case TStructureType::stWhile:
        return &WhileIndexa;
    case TStructureType::st_g_Exit:
        return &g_Exit_Indexa;
    }
    return nullptr;
}

const TStructureStartOrder* TCodeStructures::StartsOf(TStructureType type) const {
    switch (type) {
    case TStructureType::stCase:
        return &FCaseStarts;
    case TStructureType::stFor:
        return &FForStarts;
    case TStructureType::stIf:
        return &FIfStarts;
    case TStructureType::stRepeat:
        return &FRepeatStarts;
    case TStructureType::stTry:
        return &FTryStarts;
    case TStructureType::stWhile:
        return &FWhileStarts;
    case TStructureType::st_g_Exit:
        return &FExitOrder;
    case TStructureType::stNone:
        break;
    }
    return nullptr;
}

// False means the module has no entry of that type. The outputs are then either both -1, for a
// module inside the table, or left unchanged, for a type without a table or a module outside it,
// so they may be read only after true.
bool TCodeStructures::GetStartStopIndexa(TModuleIndex moduleIndex, TStructureType structureType,
                                         std::int32_t& startIndex, std::int32_t& stopIndex) const {
    const TStructIndexa* indexa = IndexaOf(structureType);
    if (!indexa || moduleIndex < 0 || static_cast<std::size_t>(moduleIndex) >= indexa->Start.size())
        return false;
    startIndex = indexa->Start[static_cast<std::size_t>(moduleIndex)];
    stopIndex = indexa->Stop[static_cast<std::size_t>(moduleIndex)];
    return startIndex != -1;
}

// Leaves the record as empty as a new one; a list added to the record must be cleared here too, or
// its entries carry over into the next run.
void TCodeStructures::Finalize() {
    FreeStructures(WhileStructures);
    FreeStructures(TryStructures);
    FreeStructures(RepeatStructures);
    FreeStructures(IfStructures);
    FreeStructures(ForStructures);
    FreeStructures(CaseStructures);
    for (TStructIndexa* indexa :
         {&CaseIndexa, &ForIndexa, &g_Exit_Indexa, &IfIndexa, &RepeatIndexa, &TryIndexa, &WhileIndexa})
        *indexa = {};
    for (TStructureStartOrder* starts :
         {&FCaseStarts, &FForStarts, &FIfStarts, &FRepeatStarts, &FTryStarts, &FWhileStarts, &FExitOrder})
        starts->Clear();
    for (TLocList* list : {&AbsClassCreatedLoc,
                           &AmbiguousUnitRefLoc,
                           &AmbiguousWithLoc,
                           &AnonymousRaises,
                           &AnomalyInterfacedForward,
                           &AnomalyMissingParams,
                           &BadObjCreate,
                           &BoolCompare,
                           &DangerExits,
                           &DangerRaises,
                           &EmptyBlocks,
                           &EmptyExcept,
                           &EmptyFinally,
                           &EmptyFor,
                           &EmptyIf,
                           &EmptyOn,
                           &EmptyRepeat,
                           &EmptyWhile,
                           &LongCallEnds,
                           &LongCallStarts,
                           &LongRaiseEnds,
                           &LongRaiseStarts,
                           &LoopBreaks,
                           &LoopContinues,
                           &MultiWithVariables,
                           &NeverReturningCalls,
                           &WithStatements})
        list->Clear();
    CallLines.clear();
    AbsClassCreatedObj.clear();
    AmbiguousUnitRefObj.clear();
    AmbiguousUnitRefUnits.clear();
    AmbiguousWithObj.clear();
    BadCaseElements.Elements().clear();
    for (TStringLocArray* array :
         {&ConstLitStrings, &CodeLitNumbers, &CodeLitStrings, &Raises, &ResourceStringLocs})
        array->Clear();
    // The copies are dropped explicitly because they are checked by counts alone: a next run with
    // equally many entries would otherwise get the old locations. Callers that still hold a copy
    // keep it alive through their shared pointer. The lock covers only the copies, so no other
    // thread may use the lists during the reset.
    const std::lock_guard lock(FSortedLock);
    FSortedRaises.reset();
    FSortedLoopJumps.reset();
}

namespace {

// The shared copy in Cache when it was made at the counts of the record now, else a new one from Make,
// kept in Cache; under Lock, so that one thread makes it while the others wait for it.
template <class T, class Make>
std::shared_ptr<const T> SharedSorted(const TCodeStructures& Record, std::mutex& Lock,
                                      std::shared_ptr<const T>& Cache, Make&& make) {
    // The counts stand for the content: an added entry leads to a new copy, but an entry changed
    // in place does not. Filling must be finished before several threads ask.
    const typename T::TCounts counts = T::CountsOf(Record);
    const std::lock_guard lock(Lock);
    if (!Cache || Cache->Counts != counts) {
        auto sorted = std::make_shared<T>();
        // Set before make runs, which takes its sizes and the number of pairs from Counts.
        sorted->Counts = counts;
        make(*sorted);
        Cache = std::move(sorted);
    }
    return Cache;
}

} // namespace

// SortedRaises reads these by position: 0 for raises, 2 for long raises, 4 for long calls. Starts
// and ends are parallel lists, so the smaller count gives the complete pairs: 5 starts and 4 ends
// make 4, and the start still without an end is left out.
TSortedRaises::TCounts TSortedRaises::CountsOf(const TCodeStructures& Record) {
    return {
        static_cast<std::size_t>(Record.Raises.Count()),
        static_cast<std::size_t>(Record.AnonymousRaises.GetCount()),
        static_cast<std::size_t>(
            std::min(Record.LongRaiseStarts.GetCount(), Record.LongRaiseEnds.GetCount())),
        static_cast<std::size_t>(Record.NeverReturningCalls.GetCount()),
        static_cast<std::size_t>(std::min(Record.LongCallStarts.GetCount(), Record.LongCallEnds.GetCount()))};
}

TSortedLoopJumps::TCounts TSortedLoopJumps::CountsOf(const TCodeStructures& Record) {
    return {static_cast<std::size_t>(Record.LoopBreaks.GetCount()),
            static_cast<std::size_t>(Record.LoopContinues.GetCount())};
}

std::shared_ptr<const TSortedRaises> TCodeStructures::SortedRaises() const {
    return SharedSorted(*this, FSortedLock, FSortedRaises, [this](TSortedRaises& sorted) {
        // A raise in an anonymous method ends a path of that method when it is called, never one of the
        // routine that holds it.
        std::vector<TLoc> anonymous(AnonymousRaises.begin(), AnonymousRaises.end());
        // Needed by the binary search that filters the raises below.
        std::sort(anonymous.begin(), anonymous.end());
        sorted.Locations.reserve(sorted.Counts[0]);
        for (const TStringLoc& r : Raises.Strings())
            if (!std::binary_search(anonymous.begin(), anonymous.end(), r.Location))
                sorted.Locations.push_back(r.Location);
        std::sort(sorted.Locations.begin(), sorted.Locations.end());
        sorted.NeverReturning.assign(NeverReturningCalls.begin(), NeverReturningCalls.end());
        std::sort(sorted.NeverReturning.begin(), sorted.NeverReturning.end());
        sorted.Long.reserve(sorted.Counts[2]);
        for (std::size_t i = 0; i < sorted.Counts[2]; ++i)
            sorted.Long.emplace_back(LongRaiseStarts.GetLocation(static_cast<std::int32_t>(i)),
                                     LongRaiseEnds.GetLocation(static_cast<std::int32_t>(i)));
        // Pairs order by start and then by end, so a search by start location works on the result.
        std::sort(sorted.Long.begin(), sorted.Long.end());
        sorted.LongCalls.reserve(sorted.Counts[4]);
        for (std::size_t i = 0; i < sorted.Counts[4]; ++i)
            sorted.LongCalls.emplace_back(LongCallStarts.GetLocation(static_cast<std::int32_t>(i)),
                                          LongCallEnds.GetLocation(static_cast<std::int32_t>(i)));
        std::sort(sorted.LongCalls.begin(), sorted.LongCalls.end());
    });
}

std::shared_ptr<const TSortedLoopJumps> TCodeStructures::SortedLoopJumps() const {
    return SharedSorted(*this, FSortedLock, FSortedLoopJumps, [this](TSortedLoopJumps& sorted) {
        sorted.Jumps.reserve(sorted.Counts[0] + sorted.Counts[1]);
        for (const TLoc l : LoopBreaks)
            sorted.Jumps.emplace_back(l, true);
        for (const TLoc l : LoopContinues)
            sorted.Jumps.emplace_back(l, false);
        // At equal locations a continue comes before a break, because false orders before true.
        std::sort(sorted.Jumps.begin(), sorted.Jumps.end());
    });
}

} // namespace rux
