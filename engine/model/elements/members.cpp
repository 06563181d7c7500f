/*
 * Keeps a type's members in a plain vector and, from eight entries up, a hash table beside it that
 * leads from a name key to the newest entry and on to older ones. A lookup first asks the
 * process-wide record of member keys, then this list, then the same kind of list of the ancestors.
 * The table serves while its epoch equals the global one; otherwise the vector is walked
 * backwards, which must give the same answer. Removing an entry rebuilds the table, while an
 * append extends it in place as long as it has room.
 */
#include "engine/model/elements/members.h"

#include <algorithm>
#include <atomic>

#include "engine/model/elements/element_relations.h"
#include "engine/model/elements/member_name_keys.h"
#include "engine/model/elements/pascal_type.h"
#include "engine/model/elements/subprogram.h"
#include "engine/model/elements/variables.h"

namespace rux {

namespace {

// Bumped by every change of a held element's name key; an index made at another epoch is not used.
// Shared by all runs of the process: a change in one run only makes the others walk for a while.
std::atomic<uint64_t> GMemberNameEpoch{0};

uint64_t MemberNameEpoch() {
    return GMemberNameEpoch.load(std::memory_order_relaxed);
}

// Shorter lists are walked: that is as fast as a look in an index.
constexpr int32_t kIndexFromCount = 8;

} // namespace

void NoteMemberNameKeyChange() {
    GMemberNameEpoch.fetch_add(1, std::memory_order_relaxed);
}

// The cast is sound because this overload runs on a non-const index, whose slots are not const
// objects.
std::pair<int32_t, int32_t>& TMembers::TNameIndex::Slot(int32_t Key) {
    return const_cast<std::pair<int32_t, int32_t>&>(std::as_const(*this).Slot(Key));
}

// Linear probing from a multiplicative hash: the result is the key's slot or the free one where it
// would go. The loop has no other end, so the table must keep a free slot; the sizing in
// RebuildIndex and the half-full test in AddOrReplace see to that.
const std::pair<int32_t, int32_t>& TMembers::TNameIndex::Slot(int32_t Key) const {
    const std::size_t mask = Slots.size() - 1;
    std::size_t i = static_cast<std::size_t>(
        (static_cast<uint64_t>(static_cast<uint32_t>(Key)) * 0x9E3779B97F4A7C15ull) >> (64 - Bits));
    while (Slots[i].second >= 0 && Slots[i].first != Key)
        i = (i + 1) & mask;
    // A free slot holds key 0, so callers tell a hit by the entry number, not by the key.
    return Slots[i];
}

void TMembers::RebuildIndex() {
    if (Count() < kIndexFromCount) {
        FIndex.reset();
        return;
    }
    if (!FIndex) FIndex = std::make_unique<TNameIndex>();
    TNameIndex& x = *FIndex;
    x.Epoch = MemberNameEpoch();
    // Starts at 1 because Slot shifts a 64-bit value by 64 - Bits, and a shift by 64 is undefined.
    // With 8 entries the loop ends at 5 bits, which is 32 slots.
    x.Bits = 1;
    while ((std::size_t{1} << x.Bits) < FItems.size() * 4)
        ++x.Bits;
    x.Slots.assign(std::size_t{1} << x.Bits, {0, -1});
    x.Used = 0;
    x.PrevSame.clear();
    x.PrevSame.reserve(FItems.capacity());
    for (int32_t i = 0; i < Count(); ++i) {
        x.PrevSame.push_back(-1);
        IndexEntry(i);
    }
}

// Enters entry Pos, the newest one the index has, into the index (its PrevSame place already made).
void TMembers::IndexEntry(int32_t Pos) {
    TNameIndex& x = *FIndex;
    const TAbsBaseElement* e = FItems[static_cast<std::size_t>(Pos)];
    // A null entry keeps its PrevSame place, so places still match positions in FItems, but no
    // name leads to it.
    if (!e) return;
    auto& slot = x.Slot(e->NameKey());
    if (slot.second < 0) {
        slot.first = e->NameKey();
        ++x.Used;
    } else {
        x.PrevSame[static_cast<std::size_t>(Pos)] = slot.second;
    }
    slot.second = Pos;
}

bool TMembers::AddOrReplace(int32_t, TAbsBaseElement* Obj) {
    if (Obj) {
        // Without this note GetMember would give up on the key before looking at the list.
        NoteMemberNameKey(Obj->NameKey());
        Obj->NoteListedAsMember();
    }
    FItems.push_back(Obj);
    // Obj is already in FItems, so a rebuild covers it too. With 32 slots in use by 16 different
    // keys, appending a 17th entry rebuilds the table with 128 slots.
    if (!FIndex || FIndex->Epoch != MemberNameEpoch() ||
        static_cast<std::size_t>(FIndex->Used) * 2 >= FIndex->Slots.size()) {
        if (Count() >= kIndexFromCount) RebuildIndex();
        return false;
    }
    FIndex->PrevSame.push_back(-1);
    IndexEntry(Count() - 1);
    return false;
}

// Takes the oldest entry, while lookups prefer the newest: of the keys 5, 7, 5 the first goes and
// 5 is still found. Later positions move down by one, hence the rebuild.
bool TMembers::RemoveFirst(int32_t NameKey) {
    const auto it = std::find_if(FItems.begin(), FItems.end(), [NameKey](const TAbsBaseElement* e) {
        return e && e->NameKey() == NameKey;
    });
    if (it == FItems.end()) return false;
    FItems.erase(it);
    if (FIndex) RebuildIndex();
    return true;
}

void TMembers::Clear() {
    FItems.clear();
    FIndex.reset();
}

void TMembers::Assign(const TMembers& Source) {
    FItems = Source.FItems;
    RebuildIndex();
}

bool TMembers::SameEntries(const TMembers& Other) const {
    if (FItems != Other.FItems) return false;
    const TNameIndex* mine = FIndex.get();
    const TNameIndex* theirs = Other.FIndex.get();
    return mine == theirs || (mine && theirs && *mine == *theirs);
}

// The argument count filters subprograms alone; a field or property of the name passes whatever
// the count.
bool TMembers::Accepts(const TAbsBaseElement* E, int32_t NameKey, TPascalIdKind ForceKind,
                       int32_t ForceNumCallParams) const {
    if (!E || E->NameKey() != NameKey) return false;
    if (ForceKind != TPascalIdKind::ikUnknown && IdKindOfElement(E) != ForceKind) return false;
    if (ForceNumCallParams != -1 && E->IsSubprog() &&
        !CallParamCountFits(static_cast<const TAbsSubprog*>(E), ForceNumCallParams))
        return false;
    return true;
}

bool TMembers::FindOwn(int32_t NameKey, TAbsBaseElement*& Obj, TPascalIdKind ForceKind,
                       int32_t ForceNumCallParams) const {
    if (FIndex && FIndex->Epoch == MemberNameEpoch()) {
        for (int32_t pos = FIndex->Slot(NameKey).second; pos >= 0;
             pos = FIndex->PrevSame[static_cast<std::size_t>(pos)]) {
            TAbsBaseElement* e = FItems[static_cast<std::size_t>(pos)];
            if (!Accepts(e, NameKey, ForceKind, ForceNumCallParams)) continue;
            Obj = e;
            return true;
        }
        // A current index covers the whole list, so a miss here needs no walk.
        return false;
    }
    for (auto it = FItems.rbegin(); it != FItems.rend(); ++it) {
        TAbsBaseElement* e = *it;
        if (!e || e->NameKey() != NameKey || !Accepts(e, NameKey, ForceKind, ForceNumCallParams)) continue;
        Obj = e;
        return true;
    }
    return false;
}

bool TMembers::GetMember(int32_t NameKey, TAbsBaseElement*& Obj, TPascalIdKind ForceKind,
                         int32_t ForceNumCallParams, bool SearchAncestors) const {
    Obj = nullptr;
    if (!MayBeMemberNameKey(NameKey)) return false;
    const TMembers* list = this;
    // The step limit ends a cycle among the ancestors.
    for (int steps = 0; list && steps < kMaxLinkChain; ++steps) {
        if (list->FindOwn(NameKey, Obj, ForceKind, ForceNumCallParams)) return true;
        if (!SearchAncestors || !list->FOwningType) return false;
        TPascalType* ancestor = list->FOwningType->Ancestor();
        if (!ancestor) return false;
        list = FIsClassMembers ? &ancestor->ClassMembers() : &ancestor->Members();
    }
    return false;
}

bool TMembers::ExistsMember(int32_t NameKey) const {
    TAbsBaseElement* found = nullptr;
    return GetMember(NameKey, found, TPascalIdKind::ikUnknown, -1, true);
}

// Appends to Fields without clearing it, but restarts the branch number: branch indexes 1, 3 and 2
// give 3, and 0 results when no collected field has a positive one.
void TMembers::CopyNonManagedFieldsToList(std::vector<TPascalField*>& Fields,
                                          int32_t& NumVariantCaseBranches) const {
    NumVariantCaseBranches = 0;
    for (TAbsBaseElement* e : FItems) {
        if (!e || !e->IsExactlyField() || e->IsManaged()) continue;
        auto* f = static_cast<TPascalField*>(e);
        Fields.push_back(f);
        NumVariantCaseBranches = std::max(NumVariantCaseBranches, f->CaseBranchIndex());
    }
}

} // namespace rux
