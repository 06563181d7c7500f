#include "engine/checks/list_of_ref_lists.h"

#include <algorithm>
#include <array>
#include <functional>
#include <queue>
#include <string>
#include <unordered_map>

#include "foundation/exceptions.h"

namespace rux {

void TListOfRefLists::CheckIndex(int Index) const {
    if (Index < 0 || Index >= Count())
        throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
}

int TListOfRefLists::Add(IRefList List) {
    FLists.push_back(std::move(List));
    return Count() - 1;
}

void TListOfRefLists::Delete(int Index) {
    CheckIndex(Index);
    FLists.erase(FLists.begin() + Index);
}

bool TListOfRefLists::Exists(const IRefList& List) const {
    return std::any_of(FLists.begin(), FLists.end(),
                       [&](const IRefList& L) { return L && L->SameList(List.get()); });
}

const IRefList& TListOfRefLists::GetList(int Index) const {
    CheckIndex(Index);
    return FLists[static_cast<std::size_t>(Index)];
}

void TListOfRefLists::SetList(int Index, IRefList List) {
    CheckIndex(Index);
    FLists[static_cast<std::size_t>(Index)] = std::move(List);
}

std::uint16_t TListOfRefLists::MaxIndexInList() const {
    std::uint16_t largest = 0;
    for (const IRefList& L : FLists)
        if (L)
            for (const TRef& r : *L)
                largest = std::max(largest, r.IndexInList);
    return largest;
}

bool TListOfRefLists::IsRead_Any() const {
    return std::any_of(FLists.begin(), FLists.end(), [](const IRefList& L) { return L && L->IsRead(); });
}

bool TListOfRefLists::IsReadFirst_All() const {
    return std::all_of(FLists.begin(), FLists.end(), [](const IRefList& L) { return L && L->IsReadFirst(); });
}

bool TListOfRefLists::IsReadFirst_Any() const {
    return std::any_of(FLists.begin(), FLists.end(), [](const IRefList& L) { return L && L->IsReadFirst(); });
}

bool TListOfRefLists::IsSet_Any() const {
    return std::any_of(FLists.begin(), FLists.end(), [](const IRefList& L) { return L && L->IsSet(); });
}

void TListOfRefLists::RemoveDuplicateLists() {
    for (int i = Count() - 1; i >= 1; --i) {
        const IRefList& L = FLists[static_cast<std::size_t>(i)];
        for (int j = i - 1; j >= 0; --j) {
            const IRefList& E = FLists[static_cast<std::size_t>(j)];
            if (L && E && L->SameList(E.get())) {
                FLists.erase(FLists.begin() + i);
                break;
            }
        }
    }
}

namespace {

// The reference follows Previous at one location with a lower number.
bool OutOfOrderAfter(const TRef* Previous, const TRef& R) {
    return Previous && Previous->Loc == R.Loc && Previous->IndexInList > R.IndexInList;
}

// The numbers of first appearance can put two references of one location out of a list's order: what
// the call of a local routine brings in stands at the call, and a reference that only a later list
// holds is numbered after those of the earlier lists, though in its own list it comes before one of
// them (the set of one branch of the routine called, before the read after the branch that both
// branches' lists hold). Sorting by location and number, as the splicing of the calls of an outer
// routine does, would then put the read before the set. The numbers First .. First + Count - 1 are
// given anew in an order that keeps the order of every list where the lists allow one, and otherwise
// their order of first appearance.
void KeepListOrderInNumbers(std::vector<IRefList>& Lists, std::uint32_t First, std::size_t Count) {
    std::vector<std::vector<std::uint32_t>> later(Count);
    std::vector<std::uint32_t> before(Count, 0);
    for (const IRefList& L : Lists) {
        if (!L) continue;
        for (int i = 1; i < L->Count(); ++i) {
            const TRef& a = (*L)[i - 1];
            const TRef& b = (*L)[i];
            if (a.Loc != b.Loc || a.IndexInList == b.IndexInList) continue;
            const std::uint32_t ka = a.IndexInList - First;
            const std::uint32_t kb = b.IndexInList - First;
            later[ka].push_back(kb);
            ++before[kb];
        }
    }
    std::priority_queue<std::uint32_t, std::vector<std::uint32_t>, std::greater<>> ready;
    for (std::uint32_t k = 0; k < Count; ++k)
        if (before[k] == 0) ready.push(k);
    constexpr std::uint32_t kNone = ~0u;
    std::vector<std::uint32_t> rank(Count, kNone);
    std::uint32_t next = 0;
    while (!ready.empty()) {
        const std::uint32_t k = ready.top();
        ready.pop();
        rank[k] = next++;
        for (const std::uint32_t m : later[k])
            if (--before[m] == 0) ready.push(m);
    }
    // Lists that order two numbers both ways leave those in their order of first appearance.
    for (std::uint32_t k = 0; k < Count; ++k)
        if (rank[k] == kNone) rank[k] = next++;
    for (const IRefList& L : Lists)
        if (L)
            for (TRef& r : L->GetList())
                r.IndexInList = static_cast<std::uint16_t>(First + rank[r.IndexInList - First]);
}

} // namespace

bool TListOfRefLists::SynchIndexInList() {
    const std::uint32_t first = static_cast<std::uint32_t>(MaxIndexInList()) + 1;
    std::uint16_t next = static_cast<std::uint16_t>(first);
    // The number given to the first reference of each location and kind set; a map instead of a walk
    // over the references seen, which made long lists quadratic.
    struct TKey {
        std::int64_t ModuleLine;
        std::uint64_t Kind;
        bool operator==(const TKey&) const = default;
    };
    struct THash {
        std::size_t operator()(const TKey& k) const {
            return std::hash<std::int64_t>()(k.ModuleLine) ^
                   (std::hash<std::uint64_t>()(k.Kind) * 0x9E3779B97F4A7C15ull);
        }
    };
    std::size_t total = 0;
    for (const IRefList& L : FLists)
        if (L) total += static_cast<std::size_t>(L->Count());
    // Most questions hold a few dozen references: their keys are searched in a short list, in the
    // order of their numbers, without a node per key.
    constexpr std::size_t kShortList = 48;
    if (total <= kShortList) {
        std::array<TKey, kShortList> keys;
        std::size_t count = 0;
        bool disordered = false;
        for (const IRefList& L : FLists) {
            if (!L) continue;
            const TRef* previous = nullptr;
            for (TRef& r : L->GetList()) {
                const TKey key{r.Loc.ModuleLine, r.Kind.ToBits()};
                std::size_t k = 0;
                while (k < count && !(keys[k] == key))
                    ++k;
                if (k == count) keys[count++] = key;
                r.IndexInList = static_cast<std::uint16_t>(first + k);
                disordered = disordered || OutOfOrderAfter(previous, r);
                previous = &r;
            }
        }
        if (first + count > 65536) return false;
        if (disordered) KeepListOrderInNumbers(FLists, first, count);
        return true;
    }
    std::unordered_map<TKey, std::uint16_t, THash> seen;
    bool disordered = false;
    for (const IRefList& L : FLists) {
        if (!L) continue;
        const TRef* previous = nullptr;
        for (TRef& r : L->GetList()) {
            const auto [it, made] = seen.try_emplace(TKey{r.Loc.ModuleLine, r.Kind.ToBits()}, next);
            if (made) ++next;
            r.IndexInList = it->second;
            disordered = disordered || OutOfOrderAfter(previous, r);
            previous = &r;
        }
    }
    if (first + seen.size() > 65536) return false;
    if (disordered) KeepListOrderInNumbers(FLists, first, seen.size());
    return true;
}

namespace {

// Orders references by the call they answer: location, then called routine.
bool CallLess(const TRef& a, const TRef& b) {
    if (a.Loc != b.Loc) return a.Loc < b.Loc;
    return std::less<const TAbsElement*>()(a.Tag1, b.Tag1);
}

bool SameCall(const TRef& a, const TRef& b) {
    return a.Loc == b.Loc && a.Tag1 == b.Tag1;
}

// The called references of L, in splice order (from the last to the first), each byte-identical
// reference once. Splicing every copy would compound: a list with two placeholders of one call receives
// each reference twice, the next list synched from it four times, and a chain of lists doubles its
// length at every step.
std::vector<TRef> SpliceOrder(const TRefList& L) {
    std::vector<TRef> order;
    for (auto r = L.Items().rbegin(); r != L.Items().rend(); ++r)
        if (r->IsCalledLocal() && std::find(order.begin(), order.end(), *r) == order.end())
            order.push_back(*r);
    return order;
}

// The placeholders that L still holds itself (calls that L has not answered), in CallLess order. A list
// synched from L leaves its own placeholders of these calls as they are, for a later splice: dropping
// them would leave that list without what the call does (a set in the routine called, and the read after
// it looks unset), and splicing at them what L may hold of the call already would splice it again at
// every later synch.
void PendingCalls(const TRefList& L, std::vector<TRef>& Pending) {
    Pending.clear();
    for (const TRef& r : L.Items())
        if (r.IsCallsLocal() && !r.IsCalledLocal()) Pending.push_back(r);
    std::sort(Pending.begin(), Pending.end(), CallLess);
}

bool Pending(const TRef& P, const std::vector<TRef>& Calls) {
    return !P.IsCalledLocal() && std::binary_search(Calls.begin(), Calls.end(), P, CallLess);
}

} // namespace

void TListOfRefLists::SynchLists(int ListIndex1, int ListIndex2) {
    CheckIndex(ListIndex1);
    CheckIndex(ListIndex2);
    const IRefList& L1 = FLists[static_cast<std::size_t>(ListIndex1)];
    const IRefList& L2 = FLists[static_cast<std::size_t>(ListIndex2)];
    if (!L1 || !L2) return;
    // Without placeholders L2 takes nothing in: it is only put in order. The splicing loops of the usage
    // analysis ask again for every pair of lists, also for lists whose placeholders are all gone.
    if (!L2->HasCallsLocal()) {
        if (!std::is_sorted(L2->Items().begin(), L2->Items().end(), RefComparerByLocIndex))
            L2->SortByLocIndex();
        return;
    }
    // Read before L2 changes: the two indexes may name one list. The scratch arrays are the thread's own,
    // reused from call to call: a usage question synchs lists many times over.
    thread_local std::vector<TRef> tSpliced;
    thread_local std::vector<TRef> tUnique;
    thread_local std::vector<TRef> tPending;
    std::vector<TRef>& spliced = tSpliced;
    std::vector<TRef>& unique = tUnique;
    std::vector<TRef>& pending = tPending;
    spliced.clear();
    unique.clear();
    PendingCalls(*L1, pending);
    for (auto r = L1->Items().rbegin(); r != L1->Items().rend(); ++r)
        if (r->IsCalledLocal()) spliced.push_back(*r);
    if (std::any_of(spliced.begin(), spliced.end(), [](const TRef& r) { return r.IsCallsLocal(); })) {
        // A spliced reference that is a placeholder too takes the later splices in front of it before
        // it goes, so the splices are made one after the other, as they come.
        for (const TRef& r1 : SpliceOrder(*L1))
            for (int j = L2->Count() - 1; j >= 0; --j) {
                const TRef& r2 = (*L2)[j];
                if (r2.IsCallsLocal() && SameCall(r2, r1) && !Pending(r2, pending)) L2->Insert(r1, j);
            }
        for (int j = L2->Count() - 1; j >= 0; --j)
            if ((*L2)[j].IsCallsLocal() && !Pending((*L2)[j], pending)) L2->Delete(j);
        if (!std::is_sorted(L2->Items().begin(), L2->Items().end(), RefComparerByLocIndex))
            L2->SortByLocIndex();
        return;
    }
    // Otherwise nothing spliced is a placeholder, and one pass replaces every placeholder of L2 by the
    // references that answer its call, in splice order (kept within a group by the stable sort), each
    // distinct one once (see SpliceOrder).
    std::stable_sort(spliced.begin(), spliced.end(), CallLess);
    std::size_t group = 0;
    for (const TRef& r : spliced) {
        if (!unique.empty() && !SameCall(unique.back(), r)) group = unique.size();
        if (std::find(unique.begin() + static_cast<std::ptrdiff_t>(group), unique.end(), r) == unique.end())
            unique.push_back(r);
    }
    std::vector<TRef> merged;
    merged.reserve(L2->Items().size() + unique.size());
    for (const TRef& r2 : L2->Items()) {
        if (!r2.IsCallsLocal() || Pending(r2, pending)) {
            merged.push_back(r2);
            continue;
        }
        const auto range = std::equal_range(unique.begin(), unique.end(), r2, CallLess);
        merged.insert(merged.end(), range.first, range.second);
    }
    L2->Assign(merged);
    // Placeholders mostly give way to references in order already: the stable sort, with its buffer,
    // is only needed when they do not.
    if (!std::is_sorted(L2->Items().begin(), L2->Items().end(), RefComparerByLocIndex)) L2->SortByLocIndex();
}

} // namespace rux
