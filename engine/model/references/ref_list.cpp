/*
 * Keeps an ordered list of references and answers questions about what happened to an element
 * along that order. Recording appends at the end through the growth policy, while merging inserts
 * by location, so the position of an entry stands for its place in the history. The queries are
 * largely linear scans that pass a predicate to the small templates at the top; the two binary
 * searches additionally need the list to be sorted first. Indexes returned by one query can be fed
 * to the next, but stay valid only until an entry is inserted, removed or sorted. Questions about
 * names, types and routines go to the shared fact and flow services, and the list itself stores
 * just the references, flags and an ID.
 */
#include "engine/model/references/ref_list.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <string>

#include "engine/model/services/element_facts.h"
#include "engine/model/services/expression_facts.h"
#include "engine/model/services/flow_queries.h"
#include "engine/model/well_known_names.h"

namespace rux {

namespace {

using enum TKindType;

// lowIdx itself is included and a negative value starts at 0. The index is written on both
// outcomes, so callers may pass an uninitialised variable. To walk on, pass index + 1, but test
// for -1 first: -1 + 1 is 0 and would restart the walk at the beginning.
template <class Pred> TRef FirstFrom(std::span<const TRef> list, int lowIdx, int& index, Pred pred) {
    const int count = static_cast<int>(list.size());
    for (int i = std::max(lowIdx, 0); i < count; ++i) {
        if (pred(list[static_cast<std::size_t>(i)])) {
            index = i;
            return list[static_cast<std::size_t>(i)];
        }
    }
    index = -1;
    return EmptyRef;
}

// Mirror of FirstFrom: highIdx is included and a value past the end is cut to the last entry. For
// an empty list the start is min(highIdx, -1), so the loop never runs and the result is EmptyRef
// with -1.
template <class Pred> TRef LastFrom(std::span<const TRef> list, int highIdx, int& index, Pred pred) {
    for (int i = std::min(highIdx, static_cast<int>(list.size()) - 1); i >= 0; --i) {
        if (pred(list[static_cast<std::size_t>(i)])) {
            index = i;
            return list[static_cast<std::size_t>(i)];
        }
    }
    index = -1;
    return EmptyRef;
}

// Some entry strictly between the two indexes satisfies Pred; the range is clipped to the list.
template <class Pred> int FirstBetween(std::span<const TRef> list, int index1, int index2, Pred pred) {
    // Both bounds are exclusive: indexes 2 and 5 examine entries 3 and 4, while 2 and 3 give lo 3
    // and hi 2, an empty range. Passing -1 as index1 starts at entry 0.
    const int lo = std::max(index1 + 1, 0);
    const int hi = std::min(index2 - 1, static_cast<int>(list.size()) - 1);
    for (int i = lo; i <= hi; ++i)
        if (pred(list[static_cast<std::size_t>(i)])) return i;
    return -1;
}

template <class Pred> int CountIf(std::span<const TRef> list, Pred pred) {
    return static_cast<int>(std::count_if(list.begin(), list.end(), pred));
}

template <class Pred> bool AnyOf(std::span<const TRef> list, Pred pred) {
    return std::any_of(list.begin(), list.end(), pred);
}

// Only the haystack is lowered, so the needle must already be in lower case to match. It is taken
// by value because it is lowered in place.
bool ContainsText(std::string haystack, std::string_view needle) {
    // The cast to unsigned char is required: std::tolower is undefined for negative values other
    // than EOF, which a plain char above 127 may be.
    for (char& c : haystack)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return haystack.find(needle) != std::string::npos;
}

} // namespace

// The clamp keeps the 16-bit cast from wrapping and guarantees a size of at least 1. With 0, Grow
// would reserve nothing for an empty list and the unchecked append after it would have no room.
TRefList::TRefList(int initialSize, std::uint16_t id)
    : FID(id), FInitialSize(static_cast<std::uint16_t>(std::clamp(initialSize, 1, 0xFFFF))) {}

TRefList::TRefList(TElementList) : FList(true), FID(0), FInitialSize(8) {}

// Most elements have a handful of references, a few have hundreds of thousands. The storage therefore
// starts at two entries and doubles up to the creator's initial size (an element with three references
// costs four entries, not eight); beyond it, it grows by the initial size or by half its length,
// whichever is more, because a fixed step alone makes appending quadratic for the hot elements.
void TRefList::Grow() {
    // Each branch yields a value above the current capacity, which the unchecked appends rely on.
    // With an initial size of 8 the requests run 2, 4, 8, 16, 24, 36, 54: the step is 8 until half
    // the capacity exceeds it, as in 24 + 12.
    const std::size_t cap = FList.capacity();
    const std::size_t initial = FInitialSize;
    std::size_t next;
    if (cap == 0)
        next = std::min<std::size_t>(initial, 2);
    else if (cap < initial)
        next = std::min(cap * 2, initial);
    else
        next = cap + std::max(initial, cap / 2);
    FList.reserve(next);
}

// Add and Insert copy R before growing: it may be an entry of this list, which growing moves.
void TRefList::Add(const TRef& r) {
    // With room left no entry moves, so R can be appended directly even when it refers to an entry
    // of this list; the copy is paid for only when growing.
    if (FList.size() < FList.capacity()) {
        FList.push_back_unchecked(r);
        return;
    }
    const TRef copy = r;
    Grow();
    FList.push_back_unchecked(copy);
}

// Compares with the equality of TRef over the whole list, so it needs no sorting but costs a full
// scan for each new entry.
void TRefList::AddIfNew(const TRef& r) {
    if (std::find(FList.begin(), FList.end(), r) == FList.end()) Add(r);
}

void TRefList::FinalAddReference(TAbsElement* obj, TLoc loc, TKindSet kind, TBaseExpression* expression1,
                                 TAbsElement* tag1, TAbsElement* tag2, TAbsElement* tag3, TAbsElement* tag4) {
    // The fact service is asked only for references inside such a condition, which keeps the usual
    // path short; a null obj is recorded without marking anything.
    if (obj && kind.ContainsAny({kfInIfCondition, kfInRepeatCondition, kfInWhileCondition})) {
        const TElementFacts& facts = ElementFacts();
        if (facts.IsFunction(obj)) facts.SetCalledAsFunc(obj);
    }
    // Must come before the unchecked append, which does not grow the storage itself.
    GrowIfFull();
    TRef& r = FList.emplace_back_unchecked();
    r.Loc = loc;
    r.Kind = kind;
    r.SetExpression1(expression1);
    r.Tag1 = tag1;
    r.Tag2 = tag2;
    r.Tag3 = tag3;
    r.Tag4 = tag4;
}

void TRefList::Insert(const TRef& r, int index) {
    // The copy matters even when there is room, because opening a slot shifts the entries behind
    // it and R may be one of them.
    const TRef copy = r;
    GrowIfFull();
    // Out-of-range positions are clamped: a negative index inserts at the front and anything above
    // Count appends.
    const auto pos = static_cast<std::size_t>(std::clamp(index, 0, Count()));
    FList.insert_unchecked(pos, copy);
}

// Expects a list already ordered by location. Scanning from the end makes the common late
// insertion cheap and puts R behind its equals: for locations 10, 20, 20, 30 and a new 20 the scan
// stops at j = 3, between the second 20 and the 30.
int TRefList::InsertByLine(const TRef& r) {
    int j = Count();
    while (j > 0 && !((*this)[j - 1].Loc <= r.Loc))
        --j;
    Insert(r, j);
    return j;
}

void TRefList::MergeList(const TRefList* source) {
    if (!source) return;
    // Inserting into the list being iterated would move its entries under the loop, so merging
    // with itself works from a snapshot. Duplicates are kept, hence every entry ends up twice.
    if (source == this) {
        const std::vector<TRef> copy(FList.begin(), FList.end());
        for (const TRef& r : copy)
            InsertByLine(r);
        return;
    }
    // At equal locations the source's entries land behind the existing ones and keep their own
    // order. Flags and ID of the source are not merged.
    for (const TRef& r : source->FList)
        InsertByLine(r);
}

void TRefList::Delete(int index) {
    if (index < 0 || index >= Count()) return;
    FList.erase(static_cast<std::size_t>(index));
}

void TRefList::DeleteLast() {
    if (!FList.empty()) FList.pop_back();
}

// Removes the last read even if sets follow it; those entries move down by one, so indexes held
// beyond it are stale afterwards.
void TRefList::DeleteLastRead() {
    int index;
    LastRead(index);
    if (index >= 0) Delete(index);
}

void TRefList::Clear() {
    FList.release();
}

void TRefList::Clone(const TRefList* source) {
    // The self check is essential: releasing the storage below would destroy the very entries to
    // be copied.
    if (!source || source == this) return;
    FList.release();
    // Reserves the source's capacity instead of its count, so the copy has the same headroom for
    // further appends.
    FList.reserve(source->FList.capacity());
    FList.assign(source->FList.data(), source->FList.size());
    FFlags = source->FFlags;
    FID = source->FID;
}

// Swaps read for set on the newest entry and leaves its other kinds alone. An empty list has no
// back entry, hence the early return.
void TRefList::ForceLastSet() {
    if (FList.empty()) return;
    TRef& r = FList.back();
    r.Kind.Exclude(kfRead);
    r.Kind.Include(kfSet);
}

// Only Loc is overwritten; OrgLoc stays, so HasRefAtOrgLoc still answers by the original places.
void TRefList::ForceLoc(TLoc loc) {
    for (TRef& r : FList)
        r.Loc = loc;
}

void TRefList::ForceTag1(TAbsElement* tag1) {
    for (TRef& r : FList)
        r.Tag1 = tag1;
}

// A module index of -1 marks an undefined location. The survivors keep their order and are packed
// at the front; with two undefined entries out of five, kept points at position 3, which becomes
// the new count.
void TRefList::RemoveUndefined() {
    const TRef* kept =
        std::remove_if(FList.begin(), FList.end(), [](const TRef& r) { return r.Loc.GetModule() == -1; });
    FList.truncate(static_cast<std::size_t>(kept - FList.begin()));
}

// Two passes are needed because the largest number may stand behind a marked entry. Numbers 3,
// marked, 7, marked become 3, 8, 7, 9; if all entries are marked, numbering starts at 1.
void TRefList::ReplaceMagic() {
    std::uint16_t largest = 0;
    for (const TRef& r : FList)
        if (r.IndexInList != kMagicRefIndex) largest = std::max(largest, r.IndexInList);
    for (TRef& r : FList)
        if (r.IndexInList == kMagicRefIndex) r.IndexInList = ++largest;
}

void TRefList::SortByLocIndex() {
    FList.shrink_to_fit();
    // Stable: entries with the same place and number keep their recorded order (a read before a set).
    std::stable_sort(FList.begin(), FList.end(), RefComparerByLocIndex);
}

// Also finds a called-local entry through its original location, which HasRefAtLoc does not, so
// the two can disagree about the same place.
int TRefList::FindRefIndexAtLoc(TLoc loc) const {
    for (int i = 0; i < Count(); ++i) {
        const TRef& r = (*this)[i];
        if (r.Loc == loc || (r.IsCalledLocal() && r.OrgLoc == loc)) return i;
    }
    return -1;
}

// Looks from the end for the last entry before loc and returns the one behind it, which may lie
// exactly at loc. With locations 10, 20, 30, asking for 20 gives index 1. The result is -1 when
// the last entry lies before loc, and also when no entry does.
int TRefList::FindRefIndexAfterLoc(TLoc loc) const {
    for (int i = Count() - 1; i >= 0; --i) {
        if ((*this)[i].Loc < loc) return i == Count() - 1 ? -1 : i + 1;
    }
    return -1;
}

// Needs the order made by SortByLocIndex. Location and IndexInList must both match an entry, but
// the result is the first entry at that location: with numbers 1, 2, 5 at one place, asking for 5
// gives the position of 1, and asking for 3 gives -1.
int TRefList::FirstIndexOfByLoc(const TRef& r) const {
    const auto it = std::lower_bound(FList.begin(), FList.end(), r, RefComparerByLocIndex);
    if (it == FList.end() || TRefComparerByLocIndex::Compare(*it, r) != 0) return -1;
    int i = static_cast<int>(it - FList.begin());
    while (i > 0 && !((*this)[i - 1].Loc < r.Loc))
        --i;
    return i;
}

// Needs the entries in ascending IndexInList order, which sorting by location does not ensure.
// Several entries can share a number, for instance the 0 that FinalAddReference leaves, so the
// scan goes on from the first match until a fully equal entry turns up.
int TRefList::IndexOfByIndex(const TRef& r) const {
    auto it = std::lower_bound(FList.begin(), FList.end(), r, RefComparerByIndex);
    if (it == FList.end() || it->IndexInList != r.IndexInList) return -1;
    for (; it != FList.end(); ++it)
        if (*it == r) return static_cast<int>(it - FList.begin());
    return -1;
}

bool TRefList::HasRefAtLoc(TLoc loc) const {
    return AnyOf(FList, [&](const TRef& r) { return r.Loc == loc; });
}

bool TRefList::HasRefAtOrgLoc(TLoc loc) const {
    return AnyOf(FList, [&](const TRef& r) { return r.OrgLoc == loc; });
}

// The comparison is strict, so a read at startLoc itself does not count. The result is the first
// in list order, which is the nearest one only while the list is ordered by location.
TRef TRefList::FirstReadAfterLoc(TLoc startLoc) const {
    int index;
    return FirstFrom(FList, 0, index, [&](const TRef& r) { return r.IsRead() && startLoc < r.Loc; });
}

TRef TRefList::FirstCreated(int& index) const {
    return NextCreated(0, index);
}
TRef TRefList::FirstFreed(int& index) const {
    return NextFreed(0, index);
}
TRef TRefList::FirstInIfCondition(int& index) const {
    return NextInIfCondition(0, index);
}
TRef TRefList::FirstRead(int& index) const {
    return NextRead(0, index);
}
TRef TRefList::FirstSet(int& index) const {
    return NextSet(0, index);
}
// Unsafe here means read and not safe, whereas IsUnsafeRead and IsUnsafeReadBeforeWritten ask the
// reference's own IsUnsafeRead. Check that both tests agree before exchanging one for the other.
TRef TRefList::FirstUnsafeRead(int& index) const {
    return FirstFrom(FList, 0, index, [](const TRef& r) { return r.IsRead() && !r.IsSafeRead(); });
}

TRef TRefList::LastRead(int& index) const {
    return PrevRead(Count() - 1, index);
}
TRef TRefList::LastRead_Except(int& index) const {
    return LastFrom(FList, Count() - 1, index, [](const TRef& r) { return r.IsRead() && r.InExcept(); });
}
TRef TRefList::LastRead_NotExcept(int& index) const {
    return LastFrom(FList, Count() - 1, index, [](const TRef& r) { return r.IsRead() && !r.InExcept(); });
}
TRef TRefList::LastSet(int& index) const {
    return PrevSet(Count() - 1, index);
}
TRef TRefList::LastSet_Except(int& index) const {
    return LastFrom(FList, Count() - 1, index, [](const TRef& r) { return r.IsSet() && r.InExcept(); });
}
TRef TRefList::LastSet_NotExcept(int& index) const {
    return LastFrom(FList, Count() - 1, index, [](const TRef& r) { return r.IsSet() && !r.InExcept(); });
}

TRef TRefList::NextCreated(int lowIdx, int& index) const {
    return FirstFrom(FList, lowIdx, index, [](const TRef& r) { return r.IsCreated(); });
}
TRef TRefList::NextFreed(int lowIdx, int& index) const {
    return FirstFrom(FList, lowIdx, index, [](const TRef& r) { return r.IsFreed(); });
}
TRef TRefList::NextInIfCondition(int lowIdx, int& index) const {
    return FirstFrom(FList, lowIdx, index, [](const TRef& r) { return r.InIfCondition(); });
}
TRef TRefList::NextRead(int lowIdx, int& index) const {
    return FirstFrom(FList, lowIdx, index, [](const TRef& r) { return r.IsRead(); });
}
TRef TRefList::NextRead_NotExcept(int lowIdx, int& index) const {
    return FirstFrom(FList, lowIdx, index, [](const TRef& r) { return r.IsRead() && !r.InExcept(); });
}
TRef TRefList::NextSet(int lowIdx, int& index) const {
    return FirstFrom(FList, lowIdx, index, [](const TRef& r) { return r.IsSet(); });
}
TRef TRefList::PrevRead(int highIdx, int& index) const {
    return LastFrom(FList, highIdx, index, [](const TRef& r) { return r.IsRead(); });
}
TRef TRefList::PrevSet(int highIdx, int& index) const {
    return LastFrom(FList, highIdx, index, [](const TRef& r) { return r.IsSet(); });
}

// Includes highIdx itself; pass one less to look strictly before a known entry.
int TRefList::GetIndexPrevSet(int highIdx, const TAbsElement*) const {
    int index;
    PrevSet(highIdx, index);
    return index;
}

bool TRefList::PassedToUnknownBetween(int lowIdx, int highIdx) const {
    for (int i = std::max(lowIdx + 1, 0); i < highIdx && i < Count(); ++i)
        if ((*this)[i].IsUnkParam() || (*this)[i].IsAfterAt()) return true;
    return false;
}

// Call sites are recognised by Tag1 being the called routine. lowIdx is included, and callR is
// overwritten even without a match, then with EmptyRef. A null calledSub matches entries that have
// no Tag1.
int TRefList::GetIndexNextCallSite(int lowIdx, const TAbsElement* calledSub, TRef& callR) const {
    int index;
    callR = FirstFrom(FList, lowIdx, index, [&](const TRef& r) { return r.Tag1 == calledSub; });
    return index;
}

int TRefList::LastIndexCallSite(const TAbsElement* calledSub, TRef& callR) const {
    int index;
    callR = LastFrom(FList, Count() - 1, index, [&](const TRef& r) { return r.Tag1 == calledSub; });
    return index;
}

int TRefList::GetNumCreated() const {
    return CountIf(FList, [](const TRef& r) { return r.IsCreated(); });
}
int TRefList::GetNumFreed() const {
    return CountIf(FList, [](const TRef& r) { return r.IsFreed(); });
}
int TRefList::GetNumOutParam() const {
    return CountIf(FList, [](const TRef& r) { return r.IsOutParam(); });
}
int TRefList::GetNumReads() const {
    return CountIf(FList, [](const TRef& r) { return r.IsRead(); });
}
int TRefList::GetNumSet() const {
    return CountIf(FList, [](const TRef& r) { return r.IsSet(); });
}
// Leaves out sets that are creations, so it can be 0 while GetNumSet is not.
int TRefList::GetNumSetPure() const {
    return CountIf(FList, [](const TRef& r) { return r.IsSet() && !r.IsCreated(); });
}

// Here Tag2 is the accessed member; it may be null, which must be ruled out before the fact
// service is asked about it.
bool TRefList::AnyMethodCalled() const {
    const TElementFacts& facts = ElementFacts();
    return AnyOf(FList,
                 [&](const TRef& r) { return r.IsAlsoMemberAccess() && r.Tag2 && facts.IsSubprog(r.Tag2); });
}

// True when some creation lies in a routine named AfterConstruction and some freeing in one named
// BeforeDestruction. Only the routine names are compared, and the order of the two entries in the
// list plays no part.
bool TRefList::CreatedFreedInEvents() const {
    const TFlowQueries& flow = FlowQueries();
    const TElementFacts& facts = ElementFacts();
    auto inSubNamed = [&](const TRef& r, TWellKnownName name) {
        // A location outside any routine yields null and counts as no match.
        const TAbsElement* sub = flow.SubprogramAtLoc(r.Loc);
        return sub && facts.NameKey(sub) == WellKnownNameKey(name);
    };
    const bool created = AnyOf(FList, [&](const TRef& r) {
        return r.IsSet() && r.IsCreated() && inSubNamed(r, TWellKnownName::wnAfterConstruction);
    });
    return created && AnyOf(FList, [&](const TRef& r) {
               return r.IsRead() && r.IsFreed() && inSubNamed(r, TWellKnownName::wnBeforeDestruction);
           });
}

// Looks for a creation that hands over an owner: the constructor has a TComponent parameter with
// "owner" in its name, and the first child of the recorded expression is not nil. With a parameter
// AOwner, Create(Self) qualifies and Create(nil) does not.
bool TRefList::CreatedWithOwner() const {
    const TElementFacts& facts = ElementFacts();
    const TExpressionFacts& exprs = ExpressionFacts();
    const std::int32_t componentKey = WellKnownNameKey(TWellKnownName::wnTComponent);
    for (const TRef& r : FList) {
        if (!(r.IsSet() && r.IsCreated() && r.Tag2 && facts.IsConstructor(r.Tag2))) continue;
        // A broken declaration must not end the whole question; the next creation is looked at.
        try {
            for (const TAbsElement* param : facts.Params(r.Tag2)) {
                const TAbsElement* type = facts.PasType(param);
                if (type && facts.NameKey(type) == componentKey && ContainsText(facts.Name(param), "owner") &&
                    r.Expression1() && exprs.FirstChildIsNotNil(r.Expression1()))
                    return true;
            }
        } catch (const std::exception&) {
        }
    }
    return false;
}

bool TRefList::HasCallsLocal() const {
    return AnyOf(FList, [](const TRef& r) { return r.IsCallsLocal(); });
}
bool TRefList::HasCalledLocal() const {
    return AnyOf(FList, [](const TRef& r) { return r.IsCalledLocal(); });
}
bool TRefList::HasCallsOrCalledLocal() const {
    return AnyOf(FList, [](const TRef& r) { return r.IsCallsLocal() || r.IsCalledLocal(); });
}
bool TRefList::HasVarParam() const {
    return AnyOf(FList, [](const TRef& r) { return r.IsVarParam(); });
}
bool TRefList::IsFreed() const {
    return AnyOf(FList, [](const TRef& r) { return r.IsFreed(); });
}
bool TRefList::IsRead() const {
    return AnyOf(FList, [](const TRef& r) { return r.IsRead(); });
}
bool TRefList::IsSet() const {
    return AnyOf(FList, [](const TRef& r) { return r.IsSet(); });
}
bool TRefList::IsUnsafeRead() const {
    return AnyOf(FList, [](const TRef& r) { return r.IsUnsafeRead(); });
}

// The AnyItems test is needed because all_of is true for an empty list; an element without
// references must answer false here, as in the two similar queries below.
bool TRefList::IsOnlyOutOrVarParam() const {
    return AnyItems() && std::all_of(FList.begin(), FList.end(),
                                     [](const TRef& r) { return r.IsOutParam() || r.IsVarParam(); });
}
// Unlike its neighbours this is true for a list with no reads at all, including an empty one.
// Combine it with IsRead when at least one read is required.
bool TRefList::IsOnlySafeRead() const {
    return !AnyOf(FList, [](const TRef& r) { return r.IsRead() && !r.IsSafeRead(); });
}
// Sets outside loops do not matter; only reads are examined, and at least one must exist.
bool TRefList::IsOnlyReadInLoops() const {
    return IsRead() && !AnyOf(FList, [](const TRef& r) { return r.IsRead() && !r.InLoop(); });
}
bool TRefList::IsOnlyRefImplicitly() const {
    return AnyItems() &&
           std::all_of(FList.begin(), FList.end(), [](const TRef& r) { return r.IsImplicit(); });
}
bool TRefList::IsOnlySet() const {
    return AnyItems() && std::all_of(FList.begin(), FList.end(), [](const TRef& r) { return r.IsSet(); });
}

// The first entry that reads or sets decides. An entry that does both counts as a read here but as
// a set in IsSetBeforeRead, so both can be true for one list and neither is the negation of the
// other.
bool TRefList::IsReadFirst() const {
    for (const TRef& r : FList) {
        if (r.IsRead()) return true;
        if (r.IsSet()) return false;
    }
    return false;
}

bool TRefList::IsReadNotWritten() const {
    return IsRead() && !IsSet();
}

// Every read up to the first set must be safe, and there must be at least one. Safe read then set
// gives true; a leading set, an unsafe read on the way, or reads without any later set give false.
// Reads are tested before sets so that an entry doing both contributes its own read.
bool TRefList::IsReadWithSafeReadBeforeWritten() const {
    bool safeRead = false;
    for (const TRef& r : FList) {
        if (r.IsRead()) {
            if (!r.IsSafeRead()) return false;
            safeRead = true;
        }
        if (r.IsSet()) return safeRead;
    }
    return false;
}

// Finds the first whole-element out argument after an ordinary set; accesses to an element or
// member of it are skipped, and reads in between do not matter.
bool TRefList::IsSetAndPassedOut(int& index) const {
    bool setSeen = false;
    for (int i = 0; i < Count(); ++i) {
        const TRef& r = (*this)[i];
        if (setSeen && r.IsOutParam() && !r.IsElementFollows() && !r.IsAlsoMemberAccess()) {
            index = i;
            return true;
        }
        // Updated after the test, and never by an out argument, so passing the element out cannot
        // serve as its own earlier set. A set followed by an out argument gives index 1; the
        // reverse order gives false.
        if (r.IsSet() && !r.IsOutParam()) setSeen = true;
    }
    index = -1;
    return false;
}

bool TRefList::IsSetBeforeRead(int& index) const {
    index = -1;
    for (const TRef& r : FList) {
        if (r.IsSet()) return true;
        if (r.IsRead()) return false;
    }
    return false;
}

// Same scan as IsSetBeforeRead, except that safe reads are passed over instead of ending it.
bool TRefList::IsSetBeforeUnsafeRead(int& index) const {
    index = -1;
    for (const TRef& r : FList) {
        if (r.IsSet()) return true;
        if (r.IsUnsafeRead()) return false;
    }
    return false;
}

bool TRefList::IsUnkParamBeforeWritten(int& index) const {
    for (int i = 0; i < Count(); ++i) {
        const TRef& r = (*this)[i];
        // Tested before the set, so an entry that is both still counts as the unknown argument.
        if (r.IsUnkParam()) {
            index = i;
            return true;
        }
        if (r.IsSet()) break;
    }
    index = -1;
    return false;
}

bool TRefList::IsUnsafeReadBeforeWritten(const TAbsElement* obj, int& index) const {
    for (int i = 0; i < Count(); ++i) {
        // The set test comes first here, so an entry that counts as a set ends the search even if
        // it also reads. It uses the wider notion of IsConsideredSet, which is why obj is needed.
        if (IsConsideredSet(i, obj)) break;
        const TRef& r = (*this)[i];
        if (r.IsUnsafeRead() && !r.IsUnkParam()) {
            index = i;
            return true;
        }
    }
    index = -1;
    return false;
}

// Wider than IsSet, for entries that give the element a value without being recorded as a set. The
// kind tests run first because they need no service; with a null obj they are the only ones that
// can succeed.
bool TRefList::IsConsideredSet(int index, const TAbsElement* obj) const {
    if (index < 0 || index >= Count()) return false;
    const TRef& r = (*this)[index];
    if (r.IsSet()) return true;
    // An address passed as a value argument lets the callee write through it, so it is taken as a
    // set.
    if (r.IsAfterAt() && r.IsValParam()) return true;
    const TElementFacts& facts = ElementFacts();
    // A record accessed through a member is recorded as a read of the record, so the cases below
    // decide whether that access still leaves it set.
    if (!(obj && facts.IsRecord(obj) && r.IsRead() && r.IsAlsoMemberAccess())) return false;
    // Writing one field does not set the whole record; this holds only when AllFieldsSet confirms
    // it for this list at the entry's location.
    if ((r.InAssignLeftSide() || r.IsVarParam() || r.IsOutParam()) && facts.IsVariable(obj) &&
        facts.AllFieldsSet(obj, *this, r.Loc))
        return true;
    // Calling a constructor through the record counts as setting it.
    return r.Tag2 && facts.IsConstructor(r.Tag2);
}

// Entries must be equal in the same order and the flags must match; the ID and initial size are
// ignored. A null list is never the same.
bool TRefList::SameList(const TRefList* l) const {
    return l && l->FFlags == FFlags && l->FList == FList;
}

// An argument to Assigned counts here and in IsCheckForNotNilBetween alike, since that call can
// guard either branch; so both may be true for the same range.
bool TRefList::IsCheckForNilBetween(int index1, int index2, const TAbsElement* obj) const {
    return FirstBetween(FList, index1, index2,
                        [&](const TRef& r) { return r.IsParamToAssigned() || r.IsCheckForNil(obj); }) >= 0;
}

bool TRefList::IsCheckForNotNilBetween(int index1, int index2, const TAbsElement* obj) const {
    return FirstBetween(FList, index1, index2,
                        [&](const TRef& r) { return r.IsParamToAssigned() || r.IsCheckForNotNil(obj); }) >= 0;
}

bool TRefList::IsFreedBetween(int index1, int index2) const {
    return FirstBetween(FList, index1, index2, [](const TRef& r) { return r.IsFreed(); }) >= 0;
}

bool TRefList::IsReadBetween(int index1, int index2) const {
    return FirstBetween(FList, index1, index2, [](const TRef& r) { return r.IsRead(); }) >= 0;
}

// readR is written only on success and keeps its old value otherwise, unlike callR in the
// call-site searches.
bool TRefList::IsReadUnsafeBetween(int index1, int index2, TRef& readR) const {
    const int i =
        FirstBetween(FList, index1, index2, [](const TRef& r) { return r.IsRead() && !r.IsSafeRead(); });
    if (i < 0) return false;
    readR = (*this)[i];
    return true;
}

// The entries at index1 and index2 do not count, so a caller holding two positions learns only
// what happened between them; adjacent positions always give false.
bool TRefList::SetBetween(int index1, int index2) const {
    return FirstBetween(FList, index1, index2, [](const TRef& r) { return r.IsSet(); }) >= 0;
}

} // namespace rux
