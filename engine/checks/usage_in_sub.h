// TUsageInSubAnalyzer (unit PUsedInSub): how a variable (local, parameter, field, field instance or
// global) is used along each execution path of a subprogram, as one reference list per distinct path.
// Beyond the literal references: var arguments count as read and/or set as the called routine uses its
// parameter, buffer arguments of library routines count as set, calls of local subprograms and of
// methods on the same object contribute the references inside them at the call, conditions that follow
// from the last assignment drop the branch that cannot run, and paths around a case statement that
// covers every value and uses the variable in every label are dropped.
//
// An analyzer answers one question (it remembers the pairs it has analysed and answers a pair asked
// again with false) and is used by one thread, with that thread's code-paths handler.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/checks/list_of_ref_lists.h"
#include "engine/model/model_forward.h"

namespace rux {

class TAbsPascalVariable;
class TAbsSubprog;
class TCodeHandler;
class TCodePathsHandler;
class TCodeStructures;
class TRefListBitmap;
struct TRef;

// A (variable, subprogram) pair that an analyzer has started to analyse.
struct TObjSub {
    const TAbsPascalVariable* Obj;
    const TAbsSubprog* Sub;
    friend bool operator<(const TObjSub& a, const TObjSub& b) {
        return std::pair(a.Obj, a.Sub) < std::pair(b.Obj, b.Sub);
    }
};

class TUsageInSubAnalyzer {
public:
    // CH is the run manager (opaque here); the code-paths handler belongs to the caller and outlives
    // the analyzer.
    TUsageInSubAnalyzer(TCodeHandler* CH, TCodePathsHandler& CodePathsHandler);

    // Appends to ResultList one reference list per kept path of Sub and returns true when Obj has a
    // reference in Sub (directly, through a local call or through a method call in Sub). False at once,
    // adding nothing, for a subprogram without body or a pair this analyzer has analysed before.
    // IncludeEmpty also keeps the (empty) lists of paths without a reference of Obj.
    //
    // The calls of local subprograms multiply the lists (each call once per path of the routine it
    // calls, each list merged with every other): when one subprogram's merge would hold more than
    // kMaxCombinedLists lists, the question is not answered. UsedInSub then returns false with nothing
    // added, and TooComplex answers true.
    bool UsedInSub(TListOfRefLists& ResultList, const TAbsPascalVariable* Obj, const TAbsSubprog* Sub,
                   bool IncludeEmpty);
    static constexpr int kMaxCombinedLists = 100;
    // The last question was given up (see UsedInSub).
    bool TooComplex() const { return FTooComplex; }
    // The paths of some subprogram of the last question were cut at a limit (TCodePathsHandler::PathsCut):
    // what holds on every list need not hold on every path.
    bool PathsCut() const { return FPathsCut; }

    TCodeHandler* CodeHandler() const { return FCodeHandler; }

    // Whether the routine that R, a var argument of Obj in Sub, hands Obj to may read the value it is
    // given: an intrinsic routine that reads or updates its first argument, or a routine whose code
    // reads the parameter first on some path, or calls a method of its record or takes its address
    // first, unless it gives the address to a buffer that a library routine fills.
    bool VarArgumentMayBeRead(const TRef& R, const TAbsPascalVariable* Obj, const TAbsSubprog* Sub);

    // A condition folded with a variable's assigned value: the only thing an answer reads of the
    // expressions that the expression pass evaluates as it goes. Value is what the fold gave (1 true,
    // 0 false, -1 not folded); an answer stays the same while each of its folds gives the same again.
    struct TFoldRead {
        const TBaseExpression* Condition;
        const TBaseExpression* Assigned;
        const TAbsPascalVariable* Obj;
        const TAbsSubprog* Sub;
        int Value;
    };
    // Notes the folds of the following questions in Reads (nil: none are noted).
    void RecordFoldsInto(std::vector<TFoldRead>* Reads) { FFoldReads = Reads; }
    // What the fold gives now.
    static int FoldedConditionValue(const TFoldRead& Fold);

private:
    // A finished analysis of a pair inside this question, kept so that a second call site of the same
    // local subprogram, or a second argument passed to the same routine, gets the same answer.
    struct TDoneAnalysis {
        bool Used = false;
        std::vector<IRefList> Lists;
    };

    bool BuildUsageLists(TListOfRefLists& ResultList, const TAbsPascalVariable* Obj, const TAbsSubprog* Sub,
                         bool IncludeEmpty, bool Nested);
    // Combined gets the lists of Refs with each call of a local subprogram replaced by the lists of the
    // routine it calls, one per path there; false when the merge grows too large (FTooComplex).
    bool ExpandLocalCalls(const IRefList& Refs, const TAbsPascalVariable* Obj, const TAbsSubprog* Sub,
                          TListOfRefLists& Combined);
    // Adds to ResultList one list per distinct path of Sub through the combined lists.
    void AddListsOfPaths(TListOfRefLists& ResultList, TListOfRefLists& Combined,
                         const TAbsPascalVariable* Obj, const TAbsSubprog* Sub, bool IncludeEmpty);
    struct TPathWalk;
    // How the routine that an argument reference R of Obj in Sub goes to uses what it is given.
    // AnyAddressMayRead: the parameter's address handed to a routine that is not known to fill it
    // counts as taken through the address, not as setting it.
    // auUnknown: the routine hands it first to a routine that cannot be seen, itself or through a chain
    // of routines that forward it.
    enum class TArgUse { auNone, auRead, auReadAndSet, auThroughAddress, auSet, auUnknown };
    TArgUse ArgumentUse(const TRef& R, const TAbsPascalVariable* Obj, const TAbsSubprog* Sub,
                        bool AnyAddressMayRead);
    bool CollectRefsInSub(const TRefList* ObjRefs, TRefList& Target, const TAbsPascalVariable* Obj,
                          const TAbsSubprog* Sub);
    // How a routine uses its parameter P, analysed once per question: 0 unknown, 1 read, 2 read and set,
    // 3 its address taken first (@P, or a method of its record called), which may read or set it, 4
    // handed first to a routine that cannot be seen.
    int ParamUsage(const TAbsPascalVariable* P, const TAbsSubprog* O, bool AnyAddressMayRead);
    // Some subprogram reachable from Sub through calls of local subprograms (and, for a field instance,
    // of methods called on its owner) has a reference of Obj in its code.
    bool UsedInLocalCalls(const TAbsPascalVariable* Obj, const TAbsSubprog* Sub) const;
    void FoldKnownIfConditions(TRefList& List, const TAbsPascalVariable* Obj, const TAbsSubprog* Sub,
                               TRefListBitmap& Bitmap) const;
    void FoldIfCondition(TRefList& List, int I, const TAbsPascalVariable* Obj, const TAbsSubprog* Sub,
                         TRefListBitmap& Bitmap) const;
    void RemoveImpossibleCasePaths(TListOfRefLists& ResultList, const TAbsPascalVariable* Obj,
                                   const TAbsSubprog* Sub);
    const TCodeStructures* Structures() const;

    TCodeHandler* FCodeHandler;
    TCodePathsHandler& FCodePathsHandler;
    bool FTooComplex = false;
    bool FPathsCut = false;
    // Every pair this analyzer has started: pushed and never popped, it stops the recursion through
    // routines that call each other.
    std::vector<TObjSub> FStack;
    std::map<TObjSub, TDoneAnalysis> FDone;
    // The parameters whose var arguments ParamUsage is following on to the routines they go to.
    std::vector<const TAbsPascalVariable*> FForwarded;
    // What FoldIfCondition worked out, asked again for every path list of a question: the value of a
    // condition with a variable's assigned value put in (-1: none), and the conditional statement at a
    // location (nil: none). Neither changes while one question is answered.
    struct TFoldedCondition {
        const TBaseExpression* Condition;
        const TAbsPascalVariable* Obj;
        const TBaseExpression* Assigned;
        int Value;
    };
    mutable std::vector<TFoldedCondition> FFoldedConditions;
    mutable std::unordered_map<std::int64_t, TStructure*> FCondStructureAt;
    std::vector<TFoldRead>* FFoldReads = nullptr;
};

using IUsageInSubAnalyzer = std::shared_ptr<TUsageInSubAnalyzer>;

} // namespace rux
