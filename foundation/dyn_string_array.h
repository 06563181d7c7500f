// TDynStringArray (unit GDynArr): growable array of texts, owned by its creator (the string tables keep
// their texts in one). IndexOf compares exactly or ignoring the case of the ASCII letters only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rux {

class TDynStringArray;

class TDynStringArrayEnumerator {
public:
    explicit TDynStringArrayEnumerator(const TDynStringArray& Arr) : FArr(&Arr) {}
    bool MoveNext();
    const std::string& GetCurrent() const;

private:
    const TDynStringArray* FArr;
    std::int32_t FIndex = -1;
};

class TDynStringArray {
public:
    TDynStringArray(std::int32_t InitialSize, std::int32_t Delta, bool CaseSensitive);

    // Appends S; returns its index.
    std::int32_t Add(std::string_view S) {
        if (FCount == Size()) Grow(Size() + Step());
        FList[static_cast<std::size_t>(FCount)].assign(S.data(), S.size());
        return FCount++;
    }
    // Appends S unless present; returns the index of S either way.
    std::int32_t AddUnique(std::string_view S);
    std::int32_t IndexOf(std::string_view S) const;
    // Requires 0 <= Index < Size; not checked against Count.
    const std::string& GetListValue(std::int32_t Index) const {
        return FList[static_cast<std::size_t>(Index)];
    }
    void SetListValue(std::int32_t Index, std::string_view S);

    std::int32_t Count() const { return FCount; }
    // Requires 0 <= Value <= Size; the storage is not touched.
    void SetCount(std::int32_t Value) { FCount = Value; }
    std::int32_t Size() const { return static_cast<std::int32_t>(FList.size()); }
    std::int32_t InitialSize() const { return FInitialSize; }
    std::int32_t Delta() const { return FDelta; }
    bool CaseSensitive() const { return FCaseSensitive; }

    bool AnyItems() const { return FCount > 0; }
    void Clear();
    void Delete(std::int32_t Index);
    void Expand() { Grow(Size() + Step()); }
    TDynStringArrayEnumerator GetEnumerator() const { return TDynStringArrayEnumerator(*this); }

    class Iterator {
    public:
        Iterator(const TDynStringArray* Arr, std::int32_t Index) : FArr(Arr), FIndex(Index) {}
        const std::string& operator*() const { return FArr->GetListValue(FIndex); }
        Iterator& operator++() {
            ++FIndex;
            return *this;
        }
        bool operator!=(const Iterator&) const { return FIndex < FArr->FCount; }

    private:
        const TDynStringArray* FArr;
        std::int32_t FIndex;
    };
    Iterator begin() const { return Iterator(this, 0); }
    Iterator end() const { return Iterator(this, 0); }

private:
    std::int32_t Step() const { return FDelta > 0 ? FDelta : 1; }
    void Grow(std::int32_t NewSize) { FList.resize(static_cast<std::size_t>(NewSize)); }

    bool FCaseSensitive;
    std::int32_t FCount = 0;
    std::int32_t FDelta;
    std::int32_t FInitialSize;
    std::vector<std::string> FList;
};

} // namespace rux
