/*
 * Stores remarks in per-kind lists and keeps one of each set of equal remarks, the latest filed. A
 * bag picks the list from the remark's kind; the list finds earlier equals through a hash index,
 * blanks their slots and appends the newcomer. Slots, index and live count change together under
 * the list's own lock, so threads filing different kinds don't wait for each other. Sorting comes
 * after filing, since a later add goes to the end again.
 */
#include "engine/model/expressions/expr_comment.h"

#include <algorithm>

#include "foundation/text_case.h"

namespace rux {

TCommentList::~TCommentList() {
    std::lock_guard lock(FLock);
    while (!FItems.empty())
        FItems.pop_back();
}

// Equal remarks must get equal keys, so both texts are hashed ignoring case, as they are compared.
// The reverse doesn't hold: a shared key only nominates a candidate.
std::size_t TCommentList::KeyOf(const TExprComment& Cmt) {
    std::size_t key = std::hash<std::int64_t>{}(Cmt.Loc.ModuleLine);
    key = key * 31 + HashTextFolded(Cmt.Msg);
    return key * 31 + HashTextFolded(Cmt.Msg2);
}

void TCommentList::AddReplacingDuplicates(std::unique_ptr<TExprComment> Cmt) {
    if (!Cmt) return;
    const std::size_t key = KeyOf(*Cmt);
    std::lock_guard lock(FLock);
    for (auto [it, end] = FIndex.equal_range(key); it != end;) {
        const TExprComment& c = *FItems[it->second];
        ++FComparisons;
        if (c.Loc == Cmt->Loc && SameTextFolded(c.Msg, Cmt->Msg) && SameTextFolded(c.Msg2, Cmt->Msg2)) {
            // The slot is emptied, not erased: erasing would shift later remarks and falsify their
            // positions in FIndex.
            FItems[it->second].reset();
            --FLive;
            it = FIndex.erase(it);
        } else {
            ++it;
        }
    }
    FIndex.emplace(key, FItems.size());
    FItems.push_back(std::move(Cmt));
    ++FLive;
    // Compacting walks the whole list, so it waits until gaps exceed both 64 and the live remarks.
    // With 64 live, the 65th gap triggers it; with 100 live, the 101st does. This spreads the cost
    // over many adds.
    if (FItems.size() - FLive > 64 && FItems.size() - FLive > FLive) Compact();
}

void TCommentList::Compact() {
    std::erase_if(FItems, [](const auto& c) { return !c; });
    FIndex.clear();
    FIndex.reserve(FItems.size());
    for (std::size_t i = 0; i < FItems.size(); ++i)
        FIndex.emplace(KeyOf(*FItems[i]), i);
}

std::int32_t TCommentList::Count() const {
    std::lock_guard lock(FLock);
    return static_cast<std::int32_t>(FLive);
}

std::uint64_t TCommentList::Comparisons() const {
    std::lock_guard lock(FLock);
    return FComparisons;
}

std::int32_t TCommentList::CountByLoc(TLoc LocStart, TLoc LocStop) const {
    std::lock_guard lock(FLock);
    std::int32_t n = 0;
    for (const auto& c : FItems)
        if (c && LocBetween(c->Loc, LocStart, LocStop)) ++n;
    return n;
}

void TCommentList::Sort() {
    std::lock_guard lock(FLock);
    // The comparison below dereferences both sides, so gaps must go first.
    std::erase_if(FItems, [](const auto& c) { return !c; });
    std::stable_sort(FItems.begin(), FItems.end(), [](const auto& a, const auto& b) {
        if (a->Loc != b->Loc) return a->Loc < b->Loc;
        if (const int c = a->Msg.compare(b->Msg); c != 0) return c < 0;
        return a->Msg2 < b->Msg2;
    });
    // Sorting moved the remarks, so the positions in FIndex have to be rebuilt before the next
    // add.
    Compact();
}

std::vector<TExprComment> TCommentList::Snapshot() const {
    std::lock_guard lock(FLock);
    std::vector<TExprComment> out;
    out.reserve(FLive);
    for (const auto& c : FItems)
        if (c) out.push_back(*c);
    return out;
}

// Fn must not add to or sort this list: the re-entrant lock would let it through and change FItems
// during the loop.
void TCommentList::ForEach(const std::function<void(const TExprComment&)>& Fn) const {
    std::lock_guard lock(FLock);
    for (const auto& c : FItems)
        if (c) Fn(*c);
}

void TCommentsBag::InitializeMe() {
    CommonSubExpr = std::make_shared<TCommentList>();
    ConstantValue = std::make_shared<TCommentList>();
    FloatCompare = std::make_shared<TCommentList>();
    InconsistentConditions = std::make_shared<TCommentList>();
    RedundantParens = std::make_shared<TCommentList>();
    UnneededDefaultParams = std::make_shared<TCommentList>();
    MixedOps = std::make_shared<TCommentList>();
}

void TCommentsBag::FinalizeMe() {
    MixedOps.reset();
    UnneededDefaultParams.reset();
    InconsistentConditions.reset();
    FloatCompare.reset();
    RedundantParens.reset();
    ConstantValue.reset();
    CommonSubExpr.reset();
}

// Makes new lists instead of emptying the old ones, so earlier copies of the bag keep the old
// lists and their remarks.
void TCommentsBag::Clear() {
    FinalizeMe();
    InitializeMe();
}

// The pointer is borrowed: it stays valid only while some bag or other holder keeps the list.
TCommentList* TCommentsBag::GetList(TExprCommentType Typ) const {
    switch (Typ) {
    case TExprCommentType::ctCommonSubExpr:
        return CommonSubExpr.get();
    case TExprCommentType::ctConstant:
        return ConstantValue.get();
    case TExprCommentType::ctFloatCompare:
        return FloatCompare.get();
    case TExprCommentType::ctInconsistentConditions:
        return InconsistentConditions.get();
    case TExprCommentType::ctRedundantParens:
        return RedundantParens.get();
    case TExprCommentType::ctUnneededDefaultParams:
        return UnneededDefaultParams.get();
    case TExprCommentType::ctMixedOps:
        return MixedOps.get();
    case TExprCommentType::ctNone:
        break;
    }
    return nullptr;
}

void TCommentsBag::AddTheComment(std::unique_ptr<TExprComment> Cmt) const {
    if (!Cmt) return;
    if (TCommentList* list = GetList(Cmt->Typ)) list->AddReplacingDuplicates(std::move(Cmt));
}

std::int32_t TCommentsBag::Count(TExprCommentType Typ) const {
    const TCommentList* list = GetList(Typ);
    return list ? list->Count() : 0;
}

std::int32_t TCommentsBag::CountByLoc(TExprCommentType Typ, TLoc LocStart, TLoc LocStop) const {
    const TCommentList* list = GetList(Typ);
    return list ? list->CountByLoc(LocStart, LocStop) : 0;
}

void TCommentsBag::SortAll() const {
    // Starts at 1 because kind 0, ctNone, has no list.
    for (int t = 1; t < kTExprCommentTypeCount; ++t)
        if (TCommentList* list = GetList(static_cast<TExprCommentType>(t))) list->Sort();
}

} // namespace rux
