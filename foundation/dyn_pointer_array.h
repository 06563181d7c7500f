// TDynPointerArray (unit GDynArr): the growable array of untyped pointers on which the engine keeps its
// lists of elements, references and structures. The used part is the prefix 0 .. Count-1 of one
// contiguous storage of Size slots, which grows by the creator's fixed step (Delta), never by doubling.
#pragma once

#include "foundation/pointer_payload.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace rux {

class TDynPointerArray;
using IDynPointerArray = std::shared_ptr<TDynPointerArray>;

// Forward iteration over the used slots; Count is read afresh at every step.
class TDynPointerArrayEnumerator {
public:
    explicit TDynPointerArrayEnumerator(const TDynPointerArray& Arr) : FArr(&Arr) {}
    bool MoveNext();
    void* GetCurrent() const;

private:
    const TDynPointerArray* FArr;
    std::int32_t FIndex = -1;
};

class TDynPointerArray {
public:
    // An owning array needs a deleter that knows the type of its objects; see CreateOwning.
    TDynPointerArray(std::int32_t InitialSize, std::int32_t Delta, bool OwnsObjects = false,
                     TObjectDeleter Deleter = nullptr);
    ~TDynPointerArray();
    TDynPointerArray(const TDynPointerArray&) = delete;
    TDynPointerArray& operator=(const TDynPointerArray&) = delete;

    static IDynPointerArray Create(std::int32_t InitialSize, std::int32_t Delta) {
        return std::make_shared<TDynPointerArray>(InitialSize, Delta);
    }
    template <typename T> static IDynPointerArray CreateOwning(std::int32_t InitialSize, std::int32_t Delta) {
        return std::make_shared<TDynPointerArray>(InitialSize, Delta, true, &DeleteObjectOf<T>);
    }

    void Add(void* P) {
        if (FCount == Size()) Grow(Size() + Step());
        FList[static_cast<std::size_t>(FCount++)] = P;
    }
    void AddUnique(void* P) {
        if (IndexOf(P) < 0) Add(P);
    }
    bool AnyItems() const { return FCount > 0; }
    void Clear();
    // Count 0 with the used slots emptied, but the storage kept at its size: for an array that is filled
    // to the same size again and again. Slots beyond Count stay as they are (empty, unless SetCount
    // lowered Count or a slot was written through List()).
    void Empty();
    void CopyArray(const TDynPointerArray* Source);
    void CopyArray(const IDynPointerArray& Source) { CopyArray(Source.get()); }
    void Delete(std::int32_t Index);
    void Expand() { Grow(Size() + Step()); }
    TDynPointerArrayEnumerator GetEnumerator() const { return TDynPointerArrayEnumerator(*this); }

    std::int32_t Count() const { return FCount; }
    std::int32_t GetCount() const { return FCount; }
    std::int32_t Delta() const { return FDelta; }
    std::int32_t InitialSize() const { return FInitialSize; }
    std::int32_t Size() const { return static_cast<std::int32_t>(FList.size()); }
    bool OwnsObjects() const { return FOwnsObjects; }

    // The storage itself (Size slots), for loops that index it directly; valid until the next growth.
    void** List() { return FList.data(); }
    void* const* List() const { return FList.data(); }

    // Requires 0 <= Index < Size; not checked against Count.
    void* GetListValue(std::int32_t Index) const { return FList[static_cast<std::size_t>(Index)]; }
    template <typename T> T* Item(std::int32_t Index) const { return static_cast<T*>(GetListValue(Index)); }

    std::int32_t IndexOf(const void* P) const;
    void RemoveNil();
    // Requires 0 <= Index < Size; raises Count to Index + 1 when needed.
    void SafeSet(std::int32_t Index, void* P) {
        FList[static_cast<std::size_t>(Index)] = P;
        if (Index >= FCount) FCount = Index + 1;
    }
    // Requires 0 <= Value <= Size.
    void SetCount(std::int32_t Value);
    // Grows the storage to Index + Delta + 1 slots when Index lies beyond it.
    void SetListValue(std::int32_t Index, void* P);
    void SetOwnsObjects(bool Value);

    // Range-for over the used slots (Count re-read at each step, as the enumerator does).
    class Iterator {
    public:
        Iterator(const TDynPointerArray* Arr, std::int32_t Index) : FArr(Arr), FIndex(Index) {}
        void* operator*() const { return FArr->GetListValue(FIndex); }
        Iterator& operator++() {
            ++FIndex;
            return *this;
        }
        bool operator!=(const Iterator&) const { return FIndex < FArr->FCount; }

    private:
        const TDynPointerArray* FArr;
        std::int32_t FIndex;
    };
    Iterator begin() const { return Iterator(this, 0); }
    Iterator end() const { return Iterator(this, 0); }

private:
    // A step of 0 or less would leave Add writing past the storage; one slot is the least growth.
    std::int32_t Step() const { return FDelta > 0 ? FDelta : 1; }
    void Grow(std::int32_t NewSize) { FList.resize(static_cast<std::size_t>(NewSize), nullptr); }
    void FreeOwnedObjects() noexcept;

    std::int32_t FCount = 0;
    std::int32_t FDelta;
    std::int32_t FInitialSize;
    bool FOwnsObjects;
    TObjectDeleter FDeleter;
    std::vector<void*> FList;
};

} // namespace rux
