// TRefList (unit PRefList): the references of one element, or of one code path of the flow analysis, in
// recording (= location) order, with the questions the checks ask of an element's history; and the
// three comparers used to sort and search such lists.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/model/model_forward.h"
#include "engine/model/references/ref_entries.h"
#include "engine/model/references/reference.h"

namespace rux {

enum class TRefListFlag : std::uint8_t {
    rfHasExit,
    rfHasHalt,
    rfHasRaise,
    rfHandled,
    // Only paths that the enumeration left unfinished at its limit made the list.
    rfUnfinishedOnly,
};

// A set of TRefListFlag in one byte; bit n is value n.
struct TRefListFlags {
    std::uint8_t Bits = 0;
    bool Contains(TRefListFlag f) const { return (Bits >> static_cast<int>(f)) & 1u; }
    void Set(TRefListFlag f, bool on) {
        const auto bit = static_cast<std::uint8_t>(1u << static_cast<int>(f));
        Bits = static_cast<std::uint8_t>(on ? (Bits | bit) : (Bits & ~bit));
    }
    friend bool operator==(TRefListFlags, TRefListFlags) = default;
};

// Three-way comparers of references; stateless, so one instance of each is shared process-wide.
// operator() is the strict "less" that sorting and binary search take.
struct TRefComparerByLoc {
    static int Compare(const TRef& l, const TRef& r) { return l.Loc < r.Loc ? -1 : (r.Loc < l.Loc ? 1 : 0); }
    bool operator()(const TRef& l, const TRef& r) const { return l.Loc < r.Loc; }
};
struct TRefComparerByIndex {
    static int Compare(const TRef& l, const TRef& r) {
        return l.IndexInList < r.IndexInList ? -1 : (r.IndexInList < l.IndexInList ? 1 : 0);
    }
    bool operator()(const TRef& l, const TRef& r) const { return l.IndexInList < r.IndexInList; }
};
struct TRefComparerByLocIndex {
    static int Compare(const TRef& l, const TRef& r) {
        const int c = TRefComparerByLoc::Compare(l, r);
        return c != 0 ? c : TRefComparerByIndex::Compare(l, r);
    }
    bool operator()(const TRef& l, const TRef& r) const { return Compare(l, r) < 0; }
};
inline constexpr TRefComparerByLoc RefComparerByLoc{};
inline constexpr TRefComparerByIndex RefComparerByIndex{};
inline constexpr TRefComparerByLocIndex RefComparerByLocIndex{};

// Index arguments are preconditions of the callers, as in every container of the model; the range
// queries ("between", "next", "prev") clip their ranges to the list, so a stale index finds nothing
// instead of reading past the end.
class TRefList {
public:
    // Elements use initial size 8 and ID 0; the flow analysis 8 or 4 and the path number. Nothing is
    // allocated before the first add, and short lists stay short (see GrowIfFull).
    explicit TRefList(int initialSize = 8, std::uint16_t id = 0);
    // An element's list: its blocks come from the run's arena while the parser records (ref_block_arena.h).
    struct TElementList {};
    explicit TRefList(TElementList);

    static IRefList Create(int initialSize = 8, std::uint16_t id = 0) {
        return std::make_shared<TRefList>(initialSize, id);
    }

    // Storage.
    int Count() const { return static_cast<int>(FList.size()); }
    int GetCount() const { return Count(); }
    bool AnyItems() const { return !FList.empty(); }
    int Capacity() const { return static_cast<int>(FList.capacity()); }
    int InitialSize() const { return FInitialSize; }
    // The entries themselves (not a copy).
    std::span<const TRef> Items() const { return FList; }
    std::span<TRef> GetList() { return FList; }
    auto begin() const { return FList.begin(); }
    auto end() const { return FList.end(); }

    const TRef& operator[](int index) const { return FList[static_cast<std::size_t>(index)]; }
    TRef GetItem(int index) const { return (*this)[index]; }
    TRef GetLocation(int index) const { return (*this)[index]; }
    TKindSet GetKind(int index) const { return (*this)[index].Kind; }
    TExpandedLine GetLine(int index) const { return (*this)[index].Loc.GetLine(); }
    TModuleIndex GetModule(int index) const { return (*this)[index].Loc.GetModule(); }
    void SetLocation(int index, const TRef& r) { At(index) = r; }
    void SetKind(int index, TKindSet kind) { At(index).Kind = kind; }
    void SetLine(int index, TExpandedLine value) { At(index).Loc.SetLine(value); }
    void SetModule(int index, TModuleIndex value) { At(index).Loc.SetModule(value); }

    // Flags and ID.
    TRefListFlags GetFlags() const { return FFlags; }
    void SetFlags(TRefListFlags value) { FFlags = value; }
    bool GetHandled() const { return FFlags.Contains(TRefListFlag::rfHandled); }
    void SetHandled(bool value) { FFlags.Set(TRefListFlag::rfHandled, value); }
    bool HasExit() const { return FFlags.Contains(TRefListFlag::rfHasExit); }
    bool HasHalt() const { return FFlags.Contains(TRefListFlag::rfHasHalt); }
    bool HasRaise() const { return FFlags.Contains(TRefListFlag::rfHasRaise); }
    void SetHasExit(bool value) { FFlags.Set(TRefListFlag::rfHasExit, value); }
    void SetHasHalt(bool value) { FFlags.Set(TRefListFlag::rfHasHalt, value); }
    void SetHasRaise(bool value) { FFlags.Set(TRefListFlag::rfHasRaise, value); }
    std::uint16_t GetID() const { return FID; }
    void SetID(std::uint16_t value) { FID = value; }

    // Changes.
    void Add(const TRef& r);
    void AddIfNew(const TRef& r);
    // Appends a recorded reference (IndexInList 0, OrgLoc undefined, no second and third expression);
    // a function referenced in an if, repeat or while condition is marked as called as a function.
    void FinalAddReference(TAbsElement* obj, TLoc loc, TKindSet kind, TBaseExpression* expression1,
                           TAbsElement* tag1, TAbsElement* tag2, TAbsElement* tag3, TAbsElement* tag4);
    void Insert(const TRef& r, int index);
    void InsertFirst(const TRef& r) { Insert(r, 0); }
    // Inserts after every entry at or before R's location; returns the position used.
    int InsertByLine(const TRef& r);
    void MergeList(const TRefList* source);
    void MergeList(const IRefList& source) { MergeList(source.get()); }
    void Delete(int index);
    void DeleteLast();
    void DeleteLastRead();
    void Clear();
    // Room for at least N references (the storage never shrinks).
    void Reserve(std::size_t N) { FList.reserve(N); }
    // Takes Entries as the list's entries; flags and ID stay.
    void Assign(const std::vector<TRef>& Entries) { FList.assign(Entries.data(), Entries.size()); }
    // Takes Source's entries, flags and ID (the initial size stays); nothing for nil.
    void Clone(const TRefList* source);
    void Clone(const IRefList& source) { Clone(source.get()); }
    void ForceLastSet();
    void ForceLoc(TLoc loc);
    void ForceTag1(TAbsElement* tag1);
    void RemoveUndefined();
    // Numbers every entry still marked kMagicRefIndex after the largest number in use.
    void ReplaceMagic();
    // Sorts by location, then by IndexInList, and cuts the storage to Count.
    void SortByLocIndex();

    // Searches by location.
    int FindRefIndexAtLoc(TLoc loc) const;
    int FindRefIndexAfterLoc(TLoc loc) const;
    int FirstIndexOfByLoc(const TRef& r) const;
    int IndexOfByIndex(const TRef& r) const;
    bool HasRefAtLoc(TLoc loc) const;
    bool HasRefAtOrgLoc(TLoc loc) const;
    TRef FirstReadAfterLoc(TLoc startLoc) const;

    // First, last, next and previous entries of a kind; EmptyRef and index -1 when none.
    TRef FirstCreated(int& index) const;
    TRef FirstFreed(int& index) const;
    TRef FirstInIfCondition(int& index) const;
    TRef FirstRead(int& index) const;
    TRef FirstSet(int& index) const;
    TRef FirstUnsafeRead(int& index) const;
    TRef LastRead(int& index) const;
    TRef LastRead_Except(int& index) const;
    TRef LastRead_NotExcept(int& index) const;
    TRef LastSet(int& index) const;
    TRef LastSet_Except(int& index) const;
    TRef LastSet_NotExcept(int& index) const;
    TRef NextCreated(int lowIdx, int& index) const;
    TRef NextFreed(int lowIdx, int& index) const;
    TRef NextInIfCondition(int lowIdx, int& index) const;
    TRef NextRead(int lowIdx, int& index) const;
    TRef NextRead_NotExcept(int lowIdx, int& index) const;
    TRef NextSet(int lowIdx, int& index) const;
    TRef PrevRead(int highIdx, int& index) const;
    TRef PrevSet(int highIdx, int& index) const;
    int GetIndexPrevSet(int highIdx, const TAbsElement* obj) const;
    // Some entry strictly between the two is an argument of a routine whose parameters are not known
    // (kfUnkParam) or takes the element's address (kfAfterAt): the element may have been set there.
    bool PassedToUnknownBetween(int lowIdx, int highIdx) const;
    int GetIndexNextCallSite(int lowIdx, const TAbsElement* calledSub, TRef& callR) const;
    int LastIndexCallSite(const TAbsElement* calledSub, TRef& callR) const;

    // Counts.
    int GetNumCreated() const;
    int GetNumFreed() const;
    int GetNumOutParam() const;
    int GetNumReads() const;
    int GetNumSet() const;
    int GetNumSetPure() const;

    // Whole-list questions.
    bool AnyMethodCalled() const;
    bool CreatedFreedInEvents() const;
    bool CreatedWithOwner() const;
    bool HasCallsLocal() const;
    bool HasCalledLocal() const;
    bool HasCallsOrCalledLocal() const;
    bool HasVarParam() const;
    bool IsFreed() const;
    bool IsRead() const;
    bool IsSet() const;
    bool IsUnsafeRead() const;
    bool IsReadAtIndex(int index) const { return (*this)[index].IsRead(); }
    bool IsOnlyOutOrVarParam() const;
    bool IsOnlySafeRead() const;
    bool IsOnlyReadInLoops() const;
    bool IsOnlyRefImplicitly() const;
    bool IsOnlySet() const;
    bool IsReadFirst() const;
    bool IsReadNotWritten() const;
    bool IsReadWithSafeReadBeforeWritten() const;
    bool IsSetAndPassedOut(int& index) const;
    bool IsSetBeforeRead(int& index) const;
    bool IsSetBeforeUnsafeRead(int& index) const;
    bool IsUnkParamBeforeWritten(int& index) const;
    bool IsUnsafeReadBeforeWritten(const TAbsElement* obj, int& index) const;
    bool IsConsideredSet(int index, const TAbsElement* obj) const;
    bool SameList(const TRefList* l) const;
    bool SameList(const IRefList& l) const { return SameList(l.get()); }

    // Questions about the entries strictly between two indexes.
    bool IsCheckForNilBetween(int index1, int index2, const TAbsElement* obj) const;
    bool IsCheckForNotNilBetween(int index1, int index2, const TAbsElement* obj) const;
    bool IsFreedBetween(int index1, int index2) const;
    bool IsReadBetween(int index1, int index2) const;
    bool IsReadUnsafeBetween(int index1, int index2, TRef& readR) const;
    bool SetBetween(int index1, int index2) const;

private:
    TRef& At(int index) { return FList[static_cast<std::size_t>(index)]; }
    // A reference is added for nearly every identifier the parser resolves; the list has room for it
    // far more often than not, so only growing is out of line.
    void GrowIfFull() {
        if (FList.size() == FList.capacity()) Grow();
    }
    void Grow();

    TRefEntries FList; // size() is Count; capacity() is the storage length
    TRefListFlags FFlags;
    std::uint16_t FID;
    std::uint16_t FInitialSize;
};

} // namespace rux
