// TAutoList (unit Torvane.AutoList): a reference-counted list of pointers, held through IAutoList and
// freed with its last holder. An owning list frees, at its destruction, the objects it holds then;
// items removed earlier (Clear, Delete, Remove, Put, a lowered Count) are the caller's again.
#pragma once

#include "foundation/pointer_payload.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace rux {

class TAutoList;
using IAutoList = std::shared_ptr<TAutoList>;

// < 0, 0 or > 0 as Item1 sorts before, with or after Item2.
using TListSortCompare = std::function<int(void* Item1, void* Item2)>;

class TAutoList {
public:
    explicit TAutoList(bool OwnsObjects = false, TObjectDeleter Deleter = nullptr);
    ~TAutoList();
    TAutoList(const TAutoList&) = delete;
    TAutoList& operator=(const TAutoList&) = delete;

    static IAutoList Create(bool OwnsObjects = false) { return std::make_shared<TAutoList>(OwnsObjects); }
    template <typename T> static IAutoList CreateOwning() {
        return std::make_shared<TAutoList>(true, &DeleteObjectOf<T>);
    }

    std::int32_t Add(void* Item) {
        FL.push_back(Item);
        return static_cast<std::int32_t>(FL.size()) - 1;
    }
    bool AnyItems() const { return !FL.empty(); }
    void Clear() { FL.clear(); }
    void Delete(std::int32_t Index);
    void* Get(std::int32_t Index) const { return FL[CheckedIndex(Index)]; }
    template <typename T> T* Item(std::int32_t Index) const { return static_cast<T*>(Get(Index)); }
    std::int32_t Capacity() const { return static_cast<std::int32_t>(FL.capacity()); }
    std::int32_t Count() const { return static_cast<std::int32_t>(FL.size()); }
    std::int32_t GetCount() const { return Count(); }
    // The underlying list itself.
    std::vector<void*>& L() { return FL; }
    const std::vector<void*>& L() const { return FL; }
    std::int32_t IndexOf(const void* Item) const;
    // Inserts before Index (Index = Count appends).
    void Insert(std::int32_t Index, void* Item);
    void Put(std::int32_t Index, void* Item) { FL[CheckedIndex(Index)] = Item; }
    // Removes the first occurrence; its former index, -1 when absent.
    std::int32_t Remove(const void* Item);
    // Removes every nil item, keeping the order of the others.
    void Pack();
    void SetCapacity(std::int32_t Value);
    // New items are nil.
    void SetCount(std::int32_t Value);
    // Puts Value in the place of the list's own items.
    void SetL(std::vector<void*> Value) { FL = std::move(Value); }
    // Stable sort with a caller's comparison.
    void Sort(const TListSortCompare& Compare);

    bool OwnsObjects() const { return FOwnsObjects; }

    auto begin() const { return FL.begin(); }
    auto end() const { return FL.end(); }

private:
    std::size_t CheckedIndex(std::int32_t Index) const;

    std::vector<void*> FL;
    bool FOwnsObjects;
    TObjectDeleter FDeleter;
};

} // namespace rux
