// TCodePathsHandler (unit PCodePaths): enumerates the execution paths through the body of a subprogram
// from the structures the parser recorded (if statements, case labels, loops that may not run, try
// blocks) and from the places of Exit, Halt and raise, and caches them per subprogram for its own life.
// A loop body is either entered or skipped, and runs once; Break and Continue end that run, so the rest
// of the body does not run after them on the path. Where the except part of a try block runs, a jump in
// its try part ends only the try part: the exception may have come before it; and a raise there (or a
// call that never returns) goes on in the except part. A goto goes on at its label.
//
// A handler is used only by the thread that made it: the report passes have one, and the expression
// pass makes one per unit of parallel work.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/checks/code_path.h"
#include "engine/checks/same_conditions.h"
#include "engine/model/model_forward.h"
#include "engine/model/services/flow_queries.h"

namespace rux {

class TAbsSubprog;
class TCodeHandler;
class TCodeStructures;
struct TSortedLoopJumps;
struct TSortedRaises;
class TCondStructure;
class TLoopStructure;
class TTryStructure;
struct TRef;
class TKeptUsages;
class TUsageAnswers;
struct TUsageScratch;

// The code model holds a handler as the flow analysis's TFlowPaths.
class TCodePathsHandler final : public TFlowPaths {
public:
    // The enumeration of branches stops when it holds more than this many paths (then 101).
    static constexpr std::size_t kMaxEnumeratedPaths = 100;
    // The twins made for try/except blocks are not counted against the enumeration's limit, so their
    // number is bounded on its own: with them a subprogram has at most this many paths.
    static constexpr std::size_t kMaxPaths = 1000;
    // And the masks of one subprogram take at most this many bytes together (fewer paths for very long
    // bodies), so that a huge generated routine cannot exhaust memory.
    static constexpr std::size_t kMaxMaskBytes = std::size_t{32} << 20;
    // A body longer than this is cut: its later lines count as outside the code range.
    static constexpr std::size_t kMaxLines = std::size_t{1} << 22;
    // How deep a chain of calls of routines that never return is followed (NeverReturns).
    static constexpr std::size_t kMaxJudgedCalls = 8;

    // CH is the run manager; the structures are its record. Without Structures the handler reads the
    // run's (RunQueries) whenever it prepares a subprogram.
    explicit TCodePathsHandler(TCodeHandler* CH, const TCodeStructures* Structures = nullptr);
    ~TCodePathsHandler() override;
    TCodePathsHandler(const TCodePathsHandler&) = delete;
    TCodePathsHandler& operator=(const TCodePathsHandler&) = delete;

    // The paths of Sub, built on the first request and cached for the handler's life; the list stays
    // valid as long as the handler. A subprogram without body has no paths.
    const TCodePathList& Process(const TAbsSubprog* Sub);
    // The cached paths of Sub, nil when it has not been built.
    const TCodePathList* CachedPathsOf(const TAbsSubprog* Sub) const;
    // Building the paths of Sub reached a limit (of paths or of mask bytes): some of its paths are left
    // out, so what holds on every path built need not hold on every path. False before Sub is built.
    bool PathsCut(const TAbsSubprog* Sub) const { return FCut.contains(Sub); }
    bool PathsCutOf(const TAbsElement* Sub) const override;

    TCodeHandler* CodeHandler() const { return FCodeHandler; }
    // The structures record that the handler reads now: the one given to it, else the run's; nil
    // without a run.
    const TCodeStructures* Structures() const;
    // The paths of the last subprogram built (or being built).
    const TCodePathList& Paths() const { return FLastPaths ? *FLastPaths : FPaths; }
    const TAbsSubprog* Sub() const { return FSub; }
    // The branching structures of the current subprogram in ID order (source order, outer first).
    const std::vector<const TCondStructure*>& BranchingStructures() const { return FStructures; }

    // What the checks of the report passes have asked the usage analysis about the element under test,
    // kept for the other checks of that element (path_ref_lists.h); made on first use.
    TUsageAnswers& UsageAnswers();
    // The usage analysis's working storage (usage_scratch.h), made on first use.
    TUsageScratch& UsageScratch();
    // The usage answers of the expression pass's possible values, kept per subprogram (kept_usages.h).
    TKeptUsages& KeptUsages();

    // Every path of C's body ends at a raise, at a call that never returns or at Halt, so that a call of
    // C never returns either; false for a routine that an override may replace. Judged once per handler,
    // on C's own paths: it builds them, so it is never asked while another build is under way.
    bool NeverReturns(const TAbsSubprog* C);

    // The steps of Process.
    void Prepare(const TAbsSubprog* Sub);
    void BuildPaths();
    void CacheCurrentPaths();

private:
    // Per class of the same conditions (same_conditions.h), the branch a path took where it met one of
    // them: 0 none yet, 1 the class's condition held, -1 it did not.
    using TDecisions = std::vector<std::int8_t>;
    // One step of the enumeration; false once the limit has been reached, which ends it everywhere.
    bool AddPathsFrom(const TCondStructure* Parent, std::size_t StartIndex, std::int32_t Level,
                      TValidLinesArray Lines, TDecisions Decisions);
    // The paths that turned out to take opposite branches of the same condition go (AddPathsFrom).
    void RemoveInfeasiblePaths();
    bool RoomForAnotherPath() const;
    // The index of Loc's line into the masks of the subprogram being built; -1 for an undefined
    // location. The same for every path: found once where all paths are asked.
    std::int64_t MaskIndexOf(TLoc Loc) const {
        return Loc.IsDefined() && Loc.GetLine() >= 0 ? static_cast<std::int64_t>(Loc.GetLine()) - FFirstLine
                                                     : -1;
    }
    // False when the limit of paths left twins out.
    bool SplitTryExceptPaths(const std::vector<TTryStructure*>& Trys);
    // The finally parts of the try blocks that a path enters run on it, also after an Exit or a raise in
    // their try parts; true when a block has a finally part.
    bool MarkFinallyParts(const std::vector<TTryStructure*>& Trys);
    // The steps of BuildPaths that end paths: at Exit, at Halt, at raise and at calls that never return.
    // True when they changed a path. FinallyTrys are the try blocks when one has a finally part.
    bool EndPathsAtExits(const std::vector<TTryStructure*>* FinallyTrys,
                         const std::vector<TTryStructure*>& Trys);
    bool EndPathsAtHalts();
    bool EndPathsAtRaises(const std::vector<TTryStructure*>* FinallyTrys,
                          const std::vector<TTryStructure*>& Trys);
    // The finally parts of try blocks that the path never entered do not run on it.
    void AdjustFinallyParts(TCodePath& P, const std::vector<TTryStructure*>& Trys) const;
    // The path ends at Loc (Exit, Halt or raise): the lines after it (after LastLine, the last line of
    // the statement, when it is given) do not run.
    enum class TPathEnd : std::uint8_t { peExit, peHalt, peRaise };
    // Trys, when given, are the try blocks of the body: on a path on which the except part of one of them
    // runs, an Exit in its try part ends only the try part (ExceptionBeforeJump), and a raise there goes
    // on in the except part, which catches it, and after the block.
    bool EndPathsAt(TLoc Loc, TPathEnd End, const std::vector<TTryStructure*>* FinallyTrys,
                    TExpandedLine LastLine = -1, const std::vector<TTryStructure*>* Trys = nullptr);
    // On P, the except part of a try block runs: the exception may have come before a jump at Loc in its
    // try part (or is the one a raise there makes), and the path goes on in the except part. The innermost
    // such block that starts at or after From (the body of the loop a Break leaves; undefined for Exit),
    // nil when none. The rest of its try part, after LastLine when the statement at Loc goes on to it,
    // does not run on P.
    const TTryStructure* ExceptionBeforeJump(TCodePath& P, TLoc Loc, TLoc From,
                                             const std::vector<TTryStructure*>& Trys,
                                             TExpandedLine LastLine = -1) const;
    // Break (or Continue, when Break is false) at Loc ends the run of its innermost loop's body.
    bool EndLoopRunAt(TLoc Loc, bool Break, const std::vector<TTryStructure*>& Trys);
    // The innermost loop of the body (of FLoops) whose own body holds Loc; nil when none.
    const TLoopStructure* InnermostLoopAt(TLoc Loc) const;
    // A goto to a label further down skips the lines in between; one to a label behind it or in a branch
    // that the path does not take goes on at the label.
    bool FollowGotos(const std::vector<TTryStructure*>& Trys);
    // P jumps at the line Jump to the label on the line Target and runs on from there; false when the run
    // comes back to the jump (a loop).
    bool ContinueAtLabel(TCodePath& P, TExpandedLine Jump, TExpandedLine Target,
                         const std::vector<TTryStructure*>& Trys) const;
    // A path that runs through the body of a loop that only Break, Exit or a raise leaves (while True,
    // repeat ... until False) without leaving it never goes on after the loop: it never ends normally.
    void EndPathsInEndlessLoops();
    void RemoveDuplicatePaths();
    // The conditions of the run's if statements by line, made on first use (and again when the run's
    // expressions changed); nil without expressions.
    const TIfConditions* IfConditions();
    // The Break and Continue statements of the structures record (true for Break), sorted once per record
    // and run.
    const std::vector<std::pair<TLoc, bool>>& SortedLoopJumps();
    // Where the call of R, a reference of a routine that never returns, ends the paths through it.
    TLoc CallLoc(const TRef& R) const;
    // The last line of the call statement on the line of Loc whose arguments go on past that line; -1
    // when none does.
    TExpandedLine CallLastLine(TLoc Loc) const;
    // The raise locations of the structures record, sorted once per record and run.
    const std::vector<TLoc>& SortedRaises();
    // The last line of the raise statement at Loc (a location of SortedRaises).
    TExpandedLine RaiseLastLine(TLoc Loc) const;

    std::unordered_map<const TAbsSubprog*, TCodePathList> FSubCache;
    std::unordered_set<const TAbsSubprog*> FCut;
    // The answers of NeverReturns, and the routines being judged, outermost first.
    std::unordered_map<const TAbsSubprog*, bool> FNeverReturns;
    std::vector<const TAbsSubprog*> FJudging;
    // How many times NeverReturns answered "returns" for a routine it could not judge (NeverReturns).
    std::size_t FUnsettled = 0;
    TCodeHandler* FCodeHandler;
    const TCodeStructures* FExplicitStructures;
    const TCodeStructures* FStructuresRecord = nullptr;
    std::uint16_t FCurrPathID = 0;
    const TAbsSubprog* FSub = nullptr;
    TCodePathList FPaths;
    const TCodePathList* FLastPaths = nullptr;
    std::vector<const TCondStructure*> FStructures;
    // The classes of the conditions of FStructures that test the same (Prepare).
    TSameConditions FSame;
    // The paths of the enumeration dropped for taking the other branch of a condition met before.
    std::vector<const TCodePath*> FInfeasible;
    // The for, while and repeat loops of the body (Prepare).
    std::vector<const TLoopStructure*> FLoops;
    std::size_t FEnumerationLimit = kMaxEnumeratedPaths;
    std::size_t FPathLimit = kMaxPaths;
    std::size_t FNumLines = 0;
    // The line of the code's beginning of the subprogram being built (BuildPaths).
    std::int64_t FFirstLine = 0;
    const TCodeStructures* FRaisesRecord = nullptr;
    std::shared_ptr<const TSortedRaises> FSortedRaises;
    const TCodeStructures* FJumpsRecord = nullptr;
    std::shared_ptr<const TSortedLoopJumps> FSortedJumps;
    std::unique_ptr<TUsageAnswers> FUsageAnswers;
    std::unique_ptr<TUsageScratch> FUsageScratch;
    // RemoveDuplicatePaths's table of path indexes + 1 and the paths' mask hashes, kept between calls.
    std::vector<std::uint32_t> FDuplicateSlots;
    std::vector<std::size_t> FDuplicateHashes;
    std::unique_ptr<TKeptUsages> FKeptUsages;
    std::unique_ptr<TIfConditions> FIfConditions;
    // Per kind of structure and module of the record FOrderRecord: whether the module's structures of
    // the kind, as many as Size, lie in the order of their starts (Prepare).
    struct TStartOrder {
        std::size_t Size = 0;
        bool Ordered = false;
    };
    std::unordered_map<std::uint64_t, TStartOrder> FStartsInOrder;
    const TCodeStructures* FOrderRecord = nullptr;
};

using ICodePathsHandler = std::shared_ptr<TCodePathsHandler>;

} // namespace rux
