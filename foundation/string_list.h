// TStringList: an ordered list of UTF-8 lines, each with an untyped object value that the list never
// frees, with optional sorting, a duplicates rule, a text form (lines joined by CR LF), NAME=VALUE
// access, and loading and saving with byte-order-mark detection. The engine holds it through the
// reference-counted TAutoStringList; routines that only work on lines take a TStringList&.
#pragma once

#include "foundation/platform/text_encoding.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace rux {

// What a sorted list does with a line equal to one it holds (unsorted lists accept everything).
enum class TDuplicates : std::uint8_t { dupIgnore, dupAccept, dupError };

class TStringList;
// < 0, 0 or > 0 as the line at Index1 sorts before, with or after the line at Index2.
using TStringListSortCompare =
    std::function<int(const TStringList& List, std::int32_t Index1, std::int32_t Index2)>;

class TStringList {
public:
    struct TLine {
        std::string FText;
        void* FObject = nullptr;
    };

    TStringList() = default;

    // Appends S, or in a sorted list inserts it at its place under the duplicates rule; returns its
    // index (with dupIgnore, the index of the line already present).
    std::int32_t Add(std::string_view S) { return AddObject(S, nullptr); }
    std::int32_t AddObject(std::string_view S, void* AObject);
    // Add (S) when Condition holds; otherwise nothing and -1.
    std::int32_t AddByCondition(std::string_view S, bool Condition) { return Condition ? Add(S) : -1; }
    // Adds every line of Strings with its object value.
    void AddStrings(const TStringList& Strings);
    bool AnyItems() const { return !FLines.empty(); }
    // Lines, object values and the settings (sorting, duplicates, case rule, byte-order mark, encoding).
    void Assign(const TStringList& Source);
    void Clear() { FLines.clear(); }
    void Delete(std::int32_t Index);
    // Same number of lines and, line by line, exactly equal texts.
    bool Equals(const TStringList& Strings) const;
    void Exchange(std::int32_t Index1, std::int32_t Index2);
    // Binary search of a sorted list: true with the index of the first equal line, or false with the
    // index where S would be inserted.
    bool Find(std::string_view S, std::int32_t& Index) const;
    const std::string& Get(std::int32_t Index) const { return FLines[CheckedIndex(Index)].FText; }
    const std::string& operator[](std::int32_t Index) const { return Get(Index); }
    void* GetObject(std::int32_t Index) const { return FLines[CheckedIndex(Index)].FObject; }
    std::int32_t IndexOf(std::string_view S) const;
    std::int32_t IndexOfObject(const void* AObject) const;
    // Not allowed on a sorted list.
    void Insert(std::int32_t Index, std::string_view S) { InsertObject(Index, S, nullptr); }
    void InsertObject(std::int32_t Index, std::string_view S, void* AObject);
    void Move(std::int32_t CurIndex, std::int32_t NewIndex);
    // Not allowed on a sorted list.
    void Put(std::int32_t Index, std::string_view S);
    void PutObject(std::int32_t Index, void* AObject) { FLines[CheckedIndex(Index)].FObject = AObject; }

    std::int32_t Count() const { return static_cast<std::int32_t>(FLines.size()); }
    std::int32_t GetCount() const { return Count(); }
    std::int32_t Capacity() const { return static_cast<std::int32_t>(FLines.capacity()); }
    void SetCapacity(std::int32_t Value);

    TDuplicates Duplicates() const { return FDuplicates; }
    void SetDuplicates(TDuplicates Value) { FDuplicates = Value; }
    bool Sorted() const { return FSorted; }
    // Switching sorting on sorts the lines at once.
    void SetSorted(bool Value);
    bool CaseSensitive() const { return FCaseSensitive; }
    void SetCaseSensitive(bool Value);
    void Sort();
    // Sorts an unsorted list with a caller's comparison (stable); a sorted list keeps its order.
    void CustomSort(const TStringListSortCompare& Compare);
    // The list's comparison: ignoring case (see text_case.h) unless CaseSensitive.
    int CompareStrings(std::string_view A, std::string_view B) const;

    // All lines, each followed by CR LF; the empty text for an empty list.
    std::string Text() const;
    std::string GetText() const { return Text(); }
    // Replaces the lines by Value cut at CR LF, CR and LF; a final line break adds no empty line.
    void SetText(std::string_view Value);

    // NAME=VALUE lines: the name is the text before the first "=", the value the text after it.
    std::string Names(std::int32_t Index) const;
    std::string ValueFromIndex(std::int32_t Index) const;
    std::int32_t IndexOfName(std::string_view Name) const;
    std::string Values(std::string_view Name) const;
    // Replaces the value of the first line named Name, or adds NAME=VALUE; an empty Value deletes it.
    void SetValue(std::string_view Name, std::string_view Value);

    // The encoding of the last load (teNone before any load).
    TTextEncoding GetEncoding() const { return FEncoding; }
    bool WriteBOM() const { return FWriteBOM; }
    void SetWriteBOM(bool Value) { FWriteBOM = Value; }

    // Replace the lines by the text of a file or stream, decoded by its byte-order mark (ANSI
    // without one). On EFileError or EEncodingError the list is unchanged. File names are engine
    // paths (Windows semantics, found ignoring case).
    void LoadFromFile(const std::string& FileName);
    void LoadFromStream(std::istream& Stream);
    void LoadFromBytes(std::string_view Bytes);
    // Write the text form in the encoding of the last load (ANSI when none), preceded by its mark
    // when WriteBOM is set and the encoding has one.
    void SaveToFile(const std::string& FileName) const;
    void SaveToStream(std::ostream& Stream) const;
    void SaveToStream(std::ostream& Stream, TTextEncoding Encoding) const;
    std::string SaveToBytes(TTextEncoding Encoding) const;

    // Range-for over the line texts.
    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = std::string;
        using difference_type = std::ptrdiff_t;
        using pointer = const std::string*;
        using reference = const std::string&;

        Iterator() = default;
        explicit Iterator(std::vector<TLine>::const_iterator It) : FIt(It) {}
        const std::string& operator*() const { return FIt->FText; }
        const std::string* operator->() const { return &FIt->FText; }
        Iterator& operator++() {
            ++FIt;
            return *this;
        }
        Iterator operator++(int) {
            Iterator Old = *this;
            ++FIt;
            return Old;
        }
        bool operator==(const Iterator& O) const { return FIt == O.FIt; }

    private:
        std::vector<TLine>::const_iterator FIt;
    };
    Iterator begin() const { return Iterator(FLines.begin()); }
    Iterator end() const { return Iterator(FLines.end()); }

private:
    std::size_t CheckedIndex(std::int32_t Index) const;
    [[noreturn]] static void IndexError(std::int32_t Index);
    [[noreturn]] static void SortedListError();
    void InsertLine(std::size_t Index, std::string_view S, void* AObject);

    std::vector<TLine> FLines;
    bool FSorted = false;
    TDuplicates FDuplicates = TDuplicates::dupIgnore;
    bool FCaseSensitive = false;
    bool FWriteBOM = true;
    TTextEncoding FEncoding = TTextEncoding::teNone;
};

} // namespace rux
