// TCodeStructures (unit PCodeStructures): the per-run record of what the parser collects about statement
// code besides elements: every if, case, for, repeat, try and while structure, with per-module index
// ranges into those lists, and the locations and texts recorded for particular checks. The run manager
// owns one; the parser fills it; after LoadStructIndexa it is only read, also by worker threads.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/model/elements/bad_case_elements.h"
#include "engine/model/loc_list.h"
#include "engine/model/string_loc_array.h"
#include "engine/model/structures/case_structure.h"
#include "engine/model/structures/structure.h"
#include "engine/model/structures/structure_start_order.h"

namespace rux {

enum class TStructureType : std::uint8_t {
    stNone,
    stCase,
    stFor,
    stIf,
    stRepeat,
    stTry,
    stWhile,
    st_g_Exit, // the references of the intrinsic procedure Exit
};

// Per module index: the first and the last position of the module's entries in a list, -1 for none.
struct TStructIndexa {
    std::vector<std::int32_t> Start;
    std::vector<std::int32_t> Stop;
};

class TCodeStructures;

// The raise statements of a record outside anonymous methods, sorted, and those of them that go on past
// their first line with the location of their last line, sorted by start; the calls that never return,
// sorted. Made from the record's lists at the counts given.
struct TSortedRaises {
    using TCounts = std::array<std::size_t, 5>;
    // The counts of the lists it is made of: raises, raises of anonymous methods, long raises, calls
    // that never return, long calls.
    static TCounts CountsOf(const TCodeStructures& Record);

    std::vector<TLoc> Locations;
    std::vector<std::pair<TLoc, TLoc>> Long;
    std::vector<TLoc> NeverReturning;
    // The call statements that go on past the line of the routine's name, with their last lines, sorted.
    std::vector<std::pair<TLoc, TLoc>> LongCalls;
    TCounts Counts{};
};

// The Break (true) and Continue (false) statements of a record, sorted by location; made from the
// record's lists at the counts given.
struct TSortedLoopJumps {
    using TCounts = std::array<std::size_t, 2>;
    // The counts of the lists it is made of: breaks, continues.
    static TCounts CountsOf(const TCodeStructures& Record);

    std::vector<std::pair<TLoc, bool>> Jumps;
    TCounts Counts{};
};

class TCodeStructures {
public:
    TCodeStructures() { Initialize(); }
    ~TCodeStructures() { Finalize(); }
    TCodeStructures(const TCodeStructures&) = delete;
    TCodeStructures& operator=(const TCodeStructures&) = delete;

    // Empties every list and array (for a new run); the index arrays stay empty until LoadStructIndexa.
    void Initialize();
    // Rebuilds all index arrays; once after parsing, before the checks.
    void LoadStructIndexa();
    // The range of a module's entries for a structure type; false for stNone, a negative or unknown
    // module, or a module without entries. Callers still test each entry's location: a range may hold
    // entries of other modules.
    bool GetStartStopIndexa(TModuleIndex moduleIndex, TStructureType structureType, std::int32_t& startIndex,
                            std::int32_t& stopIndex) const;
    // Frees every structure (lists while, try, repeat, if, for, case, each from its last entry) and
    // empties every field.
    void Finalize();

    // Creates a structure of one of the six listed classes and appends it to its list.
    template <class T> T* New(TLoc loc, TStructure* parentStructure) {
        auto owned = std::make_unique<T>(loc, parentStructure);
        T* s = owned.get();
        ListOf<T>().push_back(std::move(owned));
        return s;
    }

    // Locations where an abstract class is instantiated, and the classes, parallel.
    TLocList AbsClassCreatedLoc{64, 64};
    std::vector<TAbsElement*> AbsClassCreatedObj;
    // Ambiguous unit references: locations, elements and unit names, parallel.
    TLocList AmbiguousUnitRefLoc{16, 16};
    std::vector<TAbsElement*> AmbiguousUnitRefObj;
    std::vector<std::string> AmbiguousUnitRefUnits;
    // Ambiguous references inside with statements, and the elements, parallel.
    TLocList AnonymousRaises{64, 64}; // the raise statements of Raises that anonymous methods hold
    TLocList AmbiguousWithLoc{8, 8};
    std::vector<TAbsElement*> AmbiguousWithObj;
    TLocList AnomalyInterfacedForward{64, 64};
    TLocList AnomalyMissingParams{64, 64};
    TBadCaseElements BadCaseElements;
    TLocList BadObjCreate{64, 64};
    TLocList BoolCompare{64, 64};
    std::vector<std::unique_ptr<TCaseStructure>> CaseStructures;
    TStructIndexa CaseIndexa;
    TStringLocArray ConstLitStrings;
    TStringLocArray CodeLitNumbers;
    TStringLocArray CodeLitStrings;
    TLocList DangerExits{64, 64};
    TLocList DangerRaises{64, 64};
    TLocList EmptyBlocks{64, 64};
    TLocList EmptyExcept{64, 64};
    TLocList EmptyFinally{64, 64};
    TLocList EmptyFor{64, 64};
    TLocList EmptyIf{64, 64};
    TLocList EmptyOn{64, 64};
    TLocList EmptyRepeat{64, 64};
    TLocList EmptyWhile{64, 64};
    std::vector<std::unique_ptr<TForStructure>> ForStructures;
    TStructIndexa ForIndexa;
    TStructIndexa g_Exit_Indexa; // positions in the reference list of the intrinsic Exit
    std::vector<std::unique_ptr<TIfStructure>> IfStructures; // case labels are not in it
    TStructIndexa IfIndexa;
    TLocList MultiWithVariables{64, 64};
    // Calls of run-time library routines that never return (Abort, RaiseLastOSError), named where no
    // declaration of the analysed code answers the name: the paths end there as at a raise.
    TLocList NeverReturningCalls{16, 16};
    TStringLocArray Raises;
    // The raise statements of Raises whose text goes on past their first line, and where each ends (its
    // last line), parallel.
    TLocList LongRaiseStarts{16, 16};
    TLocList LongRaiseEnds{16, 16};
    // The statements that call a routine of the analysed code with arguments that go on past the line of
    // its name, at the name, and the last line of each, parallel.
    TLocList LongCallStarts{64, 64};
    TLocList LongCallEnds{64, 64};
    std::vector<std::unique_ptr<TRepeatStructure>> RepeatStructures;
    TStructIndexa RepeatIndexa;
    TStringLocArray ResourceStringLocs;
    // The statements Break and Continue outside anonymous methods, each at its name, in source order.
    TLocList LoopBreaks{64, 64};
    TLocList LoopContinues{64, 64};
    std::vector<std::unique_ptr<TTryStructure>> TryStructures;
    TStructIndexa TryIndexa;
    std::vector<std::unique_ptr<TWhileStructure>> WhileStructures;
    TStructIndexa WhileIndexa;
    TLocList WithStatements{64, 64};
    // The lines of reported code that call a routine other than an intrinsic one (the routines of units
    // not found included): in parse order while parsing, sorted and without repeats after
    // LoadStructIndexa.
    std::vector<TLoc> CallLines;

    // Notes a call at Loc while parsing.
    void AddCallLine(TLoc Loc) {
        if (CallLines.empty() || CallLines.back() != Loc) CallLines.push_back(Loc);
    }
    // Some call lies on a line strictly between A's and B's, in one module (after LoadStructIndexa).
    bool CallBetweenLines(TLoc A, TLoc B) const;

    // The entries of a structure type's list (for st_g_Exit the references of Exit, as they were then)
    // ordered by start within each module's range, made with the index arrays (LoadStructIndexa); null
    // for stNone.
    const TStructureStartOrder* StartsOf(TStructureType type) const;

    // The sorted raise statements and loop jumps of the lists as they are now: each made by the first
    // caller and shared by all threads until its lists change (any thread may ask).
    std::shared_ptr<const TSortedRaises> SortedRaises() const;
    std::shared_ptr<const TSortedLoopJumps> SortedLoopJumps() const;

private:
    template <class T> std::vector<std::unique_ptr<T>>& ListOf();

    TStructureStartOrder FCaseStarts, FForStarts, FIfStarts, FRepeatStarts, FTryStarts, FWhileStarts,
        FExitOrder;
    mutable std::mutex FSortedLock;
    mutable std::shared_ptr<const TSortedRaises> FSortedRaises;
    mutable std::shared_ptr<const TSortedLoopJumps> FSortedLoopJumps;
    const TStructIndexa* IndexaOf(TStructureType type) const;
};

template <> inline std::vector<std::unique_ptr<TCaseStructure>>& TCodeStructures::ListOf<TCaseStructure>() {
    return CaseStructures;
}
template <> inline std::vector<std::unique_ptr<TForStructure>>& TCodeStructures::ListOf<TForStructure>() {
    return ForStructures;
}
template <> inline std::vector<std::unique_ptr<TIfStructure>>& TCodeStructures::ListOf<TIfStructure>() {
    return IfStructures;
}
template <>
inline std::vector<std::unique_ptr<TRepeatStructure>>& TCodeStructures::ListOf<TRepeatStructure>() {
    return RepeatStructures;
}
template <> inline std::vector<std::unique_ptr<TTryStructure>>& TCodeStructures::ListOf<TTryStructure>() {
    return TryStructures;
}
template <> inline std::vector<std::unique_ptr<TWhileStructure>>& TCodeStructures::ListOf<TWhileStructure>() {
    return WhileStructures;
}

// Builds one pair of index arrays from the modules of a list's entries, in list order; entries of no
// module (negative index) take no part.
TStructIndexa BuildStructIndexa(const std::vector<TModuleIndex>& modules);

} // namespace rux
