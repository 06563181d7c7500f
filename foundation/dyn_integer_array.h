// TDynIntegerArray (unit GDynArr): growable array of 32-bit integers for the parser's token and symbol
// bookkeeping; the same growth rules as the pointer array (fixed step, used prefix of length Count).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace rux {

class TDynIntegerArray;
using IDynIntegerArray = std::shared_ptr<TDynIntegerArray>;

// Holds a plain pointer, so the array must outlive the enumerator, even when it is owned through
// an IDynIntegerArray.
class TDynIntegerArrayEnumerator {
public:
    explicit TDynIntegerArrayEnumerator(const TDynIntegerArray& Arr) : FArr(&Arr) {}
    bool MoveNext();
    std::int32_t GetCurrent() const;

private:
    const TDynIntegerArray* FArr;
    std::int32_t FIndex = -1;
};

// Keeps two lengths: Size is the number of allocated slots, Count the used prefix. Slots at or
// beyond Count may hold old values and must not be read as items.
class TDynIntegerArray {
public:
    TDynIntegerArray(std::int32_t AnInitialSize, std::int32_t ADelta);

    static IDynIntegerArray Create(std::int32_t InitialSize, std::int32_t Delta) {
        return std::make_shared<TDynIntegerArray>(InitialSize, Delta);
    }

    std::int32_t Count() const { return FCount; }
    std::int32_t GetCount() const { return FCount; }
    std::int32_t Delta() const { return FDelta; }
    std::int32_t InitialSize() const { return FInitialSize; }
    std::int32_t Size() const { return static_cast<std::int32_t>(FList.size()); }

    // Requires 0 <= Index < Size; not checked against Count.
    std::int32_t GetListValue(std::int32_t Index) const { return FList[static_cast<std::size_t>(Index)]; }
    // Requires 0 <= Value <= Size; the storage is not touched.
    void SetCount(std::int32_t Value) { FCount = Value; }
    void SetListValue(std::int32_t Index, std::int32_t I);
    // The pointer is good only until the storage is replaced: Add, SetListValue, Expand and Clear
    // can all do that.
    std::int32_t* List() { return FList.data(); }
    const std::int32_t* List() const { return FList.data(); }

    void Add(std::int32_t I) {
        // Grows by a fixed step, not by doubling: with a delta of 10, a full list of 20 goes to
        // 30. A larger delta means fewer reallocations.
        if (FCount == Size()) Grow(Size() + Step());
        FList[static_cast<std::size_t>(FCount++)] = I;
    }
    // Scans the whole used prefix on each call, so filling a large array this way takes quadratic
    // time.
    void AddUnique(std::int32_t I) {
        if (IndexOf(I) < 0) Add(I);
    }
    bool AnyItems() const { return FCount > 0; }
    void Clear();
    void Delete(std::int32_t Index);
    // "[3,-1,7]"; the empty text for an empty array.
    std::string Dump() const;
    // Adds slots only; Count stays as it is.
    void Expand() { Grow(Size() + Step()); }
    bool Exists(std::int32_t Value) const { return IndexOf(Value) >= 0; }
    TDynIntegerArrayEnumerator GetEnumerator() const { return TDynIntegerArrayEnumerator(*this); }
    std::int32_t IndexOf(std::int32_t I) const;

    class Iterator {
    public:
        Iterator(const TDynIntegerArray* Arr, std::int32_t Index) : FArr(Arr), FIndex(Index) {}
        std::int32_t operator*() const { return FArr->GetListValue(FIndex); }
        Iterator& operator++() {
            ++FIndex;
            return *this;
        }
        // Ignores its argument and tests against the current Count, which is why end() can return
        // the same index as begin(). A range-for therefore also visits items appended in its body,
        // and growth does not upset it, since an index is kept and not an address.
        bool operator!=(const Iterator&) const { return FIndex < FArr->FCount; }

    private:
        const TDynIntegerArray* FArr;
        std::int32_t FIndex;
    };
    Iterator begin() const { return Iterator(this, 0); }
    Iterator end() const { return Iterator(this, 0); }

private:
    // A delta of zero or less counts as 1; otherwise Add would write past a full list that had not
    // grown.
    std::int32_t Step() const { return FDelta > 0 ? FDelta : 1; }
    void Grow(std::int32_t NewSize) { FList.resize(static_cast<std::size_t>(NewSize), 0); }

    std::int32_t FCount = 0;
    std::int32_t FDelta;
    std::int32_t FInitialSize;
    std::vector<std::int32_t> FList;
};

} // namespace rux
