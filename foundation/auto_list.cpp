// Torvane.AutoList.
#include "foundation/auto_list.h"

#include "foundation/exceptions.h"

#include <algorithm>
#include <string>

namespace rux {

TAutoList::TAutoList(bool OwnsObjects, TObjectDeleter Deleter)
    : FOwnsObjects(OwnsObjects), FDeleter(Deleter) {
    if (FOwnsObjects && !FDeleter) throw EInternalError("An owning list needs a deleter for its objects");
}

TAutoList::~TAutoList() {
    if (!FOwnsObjects) return;
    for (auto It = FL.rbegin(); It != FL.rend(); ++It)
        if (*It) FDeleter(*It);
}

std::size_t TAutoList::CheckedIndex(std::int32_t Index) const {
    if (Index < 0 || Index >= Count())
        throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
    return static_cast<std::size_t>(Index);
}

void TAutoList::Delete(std::int32_t Index) {
    FL.erase(FL.begin() + static_cast<std::ptrdiff_t>(CheckedIndex(Index)));
}

std::int32_t TAutoList::IndexOf(const void* Item) const {
    const auto It = std::find(FL.begin(), FL.end(), Item);
    return It == FL.end() ? -1 : static_cast<std::int32_t>(It - FL.begin());
}

void TAutoList::Insert(std::int32_t Index, void* Item) {
    if (Index < 0 || Index > Count())
        throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
    FL.insert(FL.begin() + Index, Item);
}

std::int32_t TAutoList::Remove(const void* Item) {
    const std::int32_t Index = IndexOf(Item);
    if (Index >= 0) FL.erase(FL.begin() + Index);
    return Index;
}

void TAutoList::Pack() {
    FL.erase(std::remove(FL.begin(), FL.end(), nullptr), FL.end());
}

void TAutoList::SetCapacity(std::int32_t Value) {
    if (Value < Count()) throw EListError("List capacity out of bounds (" + std::to_string(Value) + ")");
    FL.reserve(static_cast<std::size_t>(Value));
}

void TAutoList::SetCount(std::int32_t Value) {
    if (Value < 0) throw EListError("List count out of bounds (" + std::to_string(Value) + ")");
    FL.resize(static_cast<std::size_t>(Value), nullptr);
}

void TAutoList::Sort(const TListSortCompare& Compare) {
    std::stable_sort(FL.begin(), FL.end(), [&](void* A, void* B) { return Compare(A, B) < 0; });
}

} // namespace rux
