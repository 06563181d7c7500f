// Expression remarks (unit PExprComment): each finding of the expression checks becomes a remark with
// a location and two texts, filed by kind in one of seven thread-safe lists that the reporting pass
// reads after all expression processing has ended.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/model/source_location.h"

namespace rux {

enum class TExprCommentType : std::uint8_t {
    ctNone,                   // no remark; has no list
    ctCommonSubExpr,          // REDU20
    ctConstant,               // WARN60
    ctFloatCompare,           // WARN59
    ctInconsistentConditions, // REDU22
    ctRedundantParens,        // REDU19
    ctUnneededDefaultParams,  // REDU21
    ctMixedOps,               // WARN58
};
inline constexpr int kTExprCommentTypeCount = 8;
static_assert(static_cast<int>(TExprCommentType::ctMixedOps) == kTExprCommentTypeCount - 1);

struct TExprComment {
    TLoc Loc;
    // The text the finding quotes: the source line at Loc, or the subexpression for ctCommonSubExpr.
    std::string Msg;
    // A detail that tells apart remarks on the same line; compared, never printed.
    std::string Msg2;
    TExprCommentType Typ = TExprCommentType::ctNone;
};

// One kind's remarks, in filing order, under a lock of its own; owns its remarks. A unit with tens of
// thousands of remarks of a kind files each one at a constant cost: the remarks are indexed by a hash of
// what makes two of them the same, and a replaced one leaves a gap that is closed when gaps are many.
class TCommentList {
public:
    TCommentList() = default;
    ~TCommentList();
    TCommentList(const TCommentList&) = delete;
    TCommentList& operator=(const TCommentList&) = delete;

    // Removes every remark with the same location whose Msg and Msg2 equal Cmt's ignoring case, then
    // appends Cmt: one critical section, so concurrent adds of equal remarks leave exactly one.
    void AddReplacingDuplicates(std::unique_ptr<TExprComment> Cmt);
    std::int32_t Count() const;
    // Remarks whose location lies in LocStart .. LocStop (both included); 0 when LocStart is after LocStop.
    std::int32_t CountByLoc(TLoc LocStart, TLoc LocStop) const;
    // Puts the remarks into a fixed order (location, then Msg, then Msg2), so that the order in which
    // worker threads filed them does not show in the reports.
    void Sort();
    // Copies of the remarks in list order.
    std::vector<TExprComment> Snapshot() const;
    // Calls Fn for each remark in list order while holding the lock.
    void ForEach(const std::function<void(const TExprComment&)>& Fn) const;

    // How many remarks filing has compared with another one so far: the work that the index saves.
    std::uint64_t Comparisons() const;

private:
    static std::size_t KeyOf(const TExprComment& Cmt);
    // Closes the gaps and indexes the remarks anew. Under the lock.
    void Compact();

    // Re-entrant for the holding thread, as the reporting pass may ask for counts inside ForEach.
    mutable std::recursive_mutex FLock;
    // In filing order; null where a remark was replaced by a later one of the same location and texts.
    std::vector<std::unique_ptr<TExprComment>> FItems;
    // KeyOf of every remark of FItems, to its position there.
    std::unordered_multimap<std::size_t, std::size_t> FIndex;
    std::size_t FLive = 0;
    std::uint64_t FComparisons = 0;
};

using ICommentList = std::shared_ptr<TCommentList>;

// The seven lists. Copies address the same lists; the expression manager hands out such copies.
struct TCommentsBag {
    ICommentList CommonSubExpr;
    ICommentList ConstantValue;
    ICommentList FloatCompare;
    ICommentList InconsistentConditions;
    ICommentList RedundantParens;
    ICommentList UnneededDefaultParams;
    ICommentList MixedOps;

    // Creates the seven empty lists.
    void InitializeMe();
    // Drops this bag's references (MixedOps first, CommonSubExpr last); a list is freed, with its
    // remarks, when its last holder lets go.
    void FinalizeMe();
    void Clear();

    // The list of a kind; nil for ctNone and before InitializeMe.
    TCommentList* GetList(TExprCommentType Typ) const;
    // Files a remark in the list of its kind (see TCommentList::AddReplacingDuplicates); a remark of
    // kind ctNone, or one filed before InitializeMe, is dropped.
    void AddTheComment(std::unique_ptr<TExprComment> Cmt) const;
    std::int32_t Count(TExprCommentType Typ) const;
    std::int32_t CountByLoc(TExprCommentType Typ, TLoc LocStart, TLoc LocStop) const;
    // Sorts every list into the fixed order.
    void SortAll() const;
};

} // namespace rux
