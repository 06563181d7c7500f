// TExprManager (unit PExprManager): the recorded expressions of one analysis. It collects the token
// texts of the expression being parsed and makes the expression object, owns every recorded
// expression, folds constant declarations while parsing goes on, and after parsing processes and
// checks all other expressions in parallel over module ranges; the remarks stay in its bag for the
// reporting pass.
//
// Threads and why they are safe:
// - While parsing, the parser changes elements and their reference lists without locks. Constant
//   declarations are therefore folded on the analysis thread itself, one record behind: when the
//   parser makes expression N+1 it can no longer bind late into expression N, and folding N reads
//   elements between two parser steps. The expression thread (expr_thread.h) reads no element while
//   parsing goes on: it only marks the last argument of each call, from fields that MakeExpression
//   writes before it publishes an expression. Once the run manager sets AllAdded (after parsing and
//   its post-parse passes, while it waits for the thread) elements no longer change, and the thread
//   folds the constants still open.
// - Expressions are published through an append-only list: entries never move, and the count is
//   stored with release and read with acquire, so a reader sees complete entries only.
// - ProcessAll hands each worker whole ranges of positions that are disjoint by construction (each
//   position belongs to exactly one module part), first the interface parts, then after a barrier
//   the implementation parts, so that values read across ranges (default parameters, constants) are
//   final before any implementation expression reads them. Each worker has its own code-paths
//   handler; the values that workers read of other expressions are published in one atomic step.
// - Remarks go through the bag's locks and are sorted into a fixed order at the end, so the output
//   does not depend on scheduling. Progress captions reach the host one at a time.
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/model/expressions/expr_comment.h"
#include "engine/model/expressions/expr_node_arena.h"
#include "engine/model/expressions/expr_report.h"
#include "engine/model/expressions/expression.h"
#include "engine/model/references/ref_expression_store.h"
#include "foundation/string_table.h"

namespace rux {

class TExprManager;
using IExprManager = std::shared_ptr<TExprManager>;

class TExprManager {
public:
    TExprManager();
    ~TExprManager();
    TExprManager(const TExprManager&) = delete;
    TExprManager& operator=(const TExprManager&) = delete;

    static IExprManager Create() { return std::make_shared<TExprManager>(); }

    // --- recording (analysis thread)
    // Appends S when it is not empty.
    void AddString(std::string_view S) { AddEntry(S, -1); }
    // The same for a text that names no element (a literal, a number, an operator): SetObject passes
    // over it without looking it up.
    void AddNamelessString(std::string_view S) { AddEntry(S, kNameless); }
    // Appends each character of S as an entry of its own.
    void AddOneCharStrings(std::string_view S);
    // Binds Obj to the last entry whose text equals Obj's name ignoring case.
    void SetObject(TAbsElement* Obj);
    void DeleteLastAdded();
    // The name key of the text with key TextKey, -1 when the name table has no such name (see KeyOfName).
    // NameCount is the name table's number of names now. A key once found is kept (a name, once given
    // its key, keeps it); that a text is no name holds until the name table grows.
    std::int32_t NameKeyOfText(std::int32_t TextKey, std::int32_t NameCount) {
        // Inline for a text whose answer is known, which nearly every question finds.
        if (TextKey <= 0 || NameTable() == nullptr) return -1;
        const auto at = static_cast<std::size_t>(TextKey);
        if (at < FNameKeysOfTexts.size()) {
            const std::int32_t known = FNameKeysOfTexts[at];
            if (known >= 0) return known;
            if (known == -2 - NameCount) return -1;
        }
        return LookUpNameKeyOfText(TextKey, NameCount);
    }
    const std::vector<TRecordedToken>& AddedStrings() const { return FAddedStrings; }
    // Rebinds the entry at Index (nothing outside the entries), as when an overloaded call resolves
    // to another routine.
    void SetAddedObject(std::int32_t Index, TAbsElement* Obj) {
        if (Index >= 0 && static_cast<std::size_t>(Index) < FAddedStrings.size())
            FAddedStrings[static_cast<std::size_t>(Index)].Obj = Obj;
    }
    // Makes the expression of the recorded entries, appends it and empties the entries; nil when there
    // are no entries.
    TBaseExpression* MakeExpression(TLoc Loc, TExprType Typ, std::int32_t ParamIndex, TAbsElement* ObjBefore,
                                    bool IsReported);

    // --- the recorded expressions (safe from every thread)
    std::int32_t Count() const { return FCount.load(std::memory_order_acquire); }
    // The expression at a position below Count (nil for any other).
    TBaseExpression* RawExpression(std::int32_t Index) const {
        if (Index < 0 || Index >= Count()) return nullptr;
        const auto u = static_cast<std::size_t>(Index);
        return (*FChunks[u >> kChunkBits])[u & (kChunkSize - 1)];
    }

    // --- queries
    // The first expression of the structure's module (outside its interface part) whose Structure is
    // Struct; nil before the ranges are built and for modules without expressions.
    TBaseExpression* GetExpressionForStructure(const TStructure* Struct) const;
    // Appends every expression whose location lies in LocStart .. LocStop, in list order.
    void GetRawExpressionsByLoc(TLoc LocStart, TLoc LocStop, std::vector<TBaseExpression*>& L) const;
    // A copy of the bag, addressing the same lists.
    TCommentsBag CommentsBag() const { return FCommentsBag; }
    std::int32_t NumCommentsByType(TExprCommentType Typ) const { return FCommentsBag.Count(Typ); }
    std::int32_t NumCommentsByTypeAndLoc(TExprCommentType Typ, TLoc LocStart, TLoc LocStop) const {
        return FCommentsBag.CountByLoc(Typ, LocStart, LocStop);
    }
    TExprSelectedReports SelectedReports() const { return FSelectedReports; }
    void SetSelectedReports(TExprSelectedReports Value) { FSelectedReports = Value; }

    // Sends a progress caption to the host, one caption at a time whatever thread sends it.
    void UpdateProgress(std::string_view Caption);
    // Where captions go; without one they go to the analysis globals' caption callback.
    void SetProgressSink(std::function<void(std::string_view)> Sink) { FProgressSink = std::move(Sink); }

    // Removes every recorded expression from the list and clears the bag. The removed expressions stay
    // alive until the manager is destroyed, since elements and references may still point to them.
    void Clear();

    // --- processing
    // Processes and checks every recorded expression that is not finished, in parallel over module
    // ranges on NumWorkers threads (0: as many as the machine has cores, at most 8), then looks for
    // common subexpressions and sorts the remarks. An exception that processing one expression raises
    // is dropped; cancellation raised by a progress caption ends the pass and is raised here.
    void ProcessAll(int NumWorkers = 0);

    // The ranges that ProcessAll built: per range the positions it holds, in list order.
    const std::vector<std::vector<std::int32_t>>& ModuleRanges() const { return FRanges; }
    std::int32_t NumInterfaceRanges() const { return FNumInterfaceRanges; }
    // Builds the ranges (ProcessAll does this first).
    void BuildModuleRanges();

    // The interned expression triples of the references that link more than one expression.
    TRefExpressionStore& RefExpressions() { return FRefExpressions; }

    // --- the expression thread's side (expr_thread.h)
    // Set by the run manager after parsing; the thread then folds the constants still open and ends.
    void SetAllAdded();
    bool AllAdded() const { return FAllAdded.load(std::memory_order_acquire); }
    // Waits until the count differs from Seen, AllAdded is set, or Stop is requested.
    void WaitForMore(std::int32_t Seen, std::stop_token Stop);
    // Positions below this were folded on the analysis thread (valid once AllAdded is set).
    std::int32_t ConstantsFoldedUpTo() const { return FConstFoldedUpTo.load(std::memory_order_acquire); }

private:
    // Folds the constant declarations recorded so far (analysis thread, during parsing).
    void FoldClosedConstants();
    // Publishes E, a node of FRoots.
    void Append(TBaseExpression* E);
    // One range on the calling worker, with code paths of its own (TFlowQueries::NewFlowPaths).
    void ProcessRange(const std::vector<std::int32_t>& Positions);
    void RunRanges(std::int32_t First, std::int32_t Last, int NumWorkers);
    void FindCommonSubexpressions();
    void ReportCommonInGroup(const std::vector<const TExpression*>& Group);

    // Append-only storage: chunks never move once made.
    static constexpr std::size_t kChunkBits = 12;
    static constexpr std::size_t kChunkSize = std::size_t{1} << kChunkBits;
    // How many appended expressions wake the expression thread once.
    static constexpr std::size_t kWakeBatch = 1024;
    static constexpr std::size_t kMaxChunks = 16384;
    // The recorded expressions are made in FRoots (on the analysis thread only) and destroyed by the
    // manager; their children are owned by their parents.
    TExprNodeArena FRoots;
    using TChunk = std::array<TBaseExpression*, kChunkSize>;
    std::vector<std::unique_ptr<TChunk>> FChunks; // reserved to kMaxChunks, so it never reallocates
    std::atomic<std::int32_t> FCount{0};
    std::vector<TBaseExpression*> FRetired;
    TRefExpressionStore FRefExpressions;

    std::vector<TRecordedToken> FAddedStrings;
    // Per entry its name key once looked up (-1: not yet, or not in the name table then; kNameless: an
    // entry that names no element).
    static constexpr std::int32_t kNameless = -2;
    std::vector<std::int32_t> FAddedNameKeys;
    // Appends S (when not empty) with what is known of its name key.
    void AddEntry(std::string_view S, std::int32_t NameKey);
    // Per text key its name key once found, or -2 - the name table's number of names when the text was
    // looked up and found to be no name (-1: not looked up yet).
    std::vector<std::int32_t> FNameKeysOfTexts;
    // NameKeyOfText for a text not looked up yet, or looked up before the name table last grew.
    std::int32_t LookUpNameKeyOfText(std::int32_t TextKey, std::int32_t NameCount);
    TCommentsBag FCommentsBag;
    TExprSelectedReports FSelectedReports;

    // The expressions of the predefined module (the values of predefined constants), which no range
    // holds; counted by BuildModuleRanges.
    std::int32_t FNumPredefined = 0;
    std::vector<std::int32_t> FStartIndexByAllModules;
    std::vector<std::int32_t> FStopIndexByAllModules;
    std::vector<std::int32_t> FStartIndexByModule;
    std::vector<std::int32_t> FStopIndexByModule;
    std::vector<std::vector<std::int32_t>> FRanges;
    // GetExpressionForStructure's answers, built with the ranges.
    std::unordered_map<const TStructure*, std::int32_t> FFirstByStructure;
    std::int32_t FNumInterfaceRanges = 0;
    bool FRangesBuilt = false;

    std::atomic<std::int32_t> FConstFoldedUpTo{0};
    std::atomic<bool> FAllAdded{false};
    std::mutex FWakeLock;
    std::condition_variable_any FWake;

    std::mutex FProgressLock;
    std::function<void(std::string_view)> FProgressSink;
    // ProcessAll's loop state.
    std::string FNumRawExprStr;
    std::int32_t FModValue = 0;
    std::atomic<std::int32_t> FNumDone{0};
};

} // namespace rux
