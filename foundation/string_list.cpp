// TStringList: the list behind TAutoStringList.
#include "foundation/string_list.h"

#include "foundation/ascii_case.h"
#include "foundation/exceptions.h"
#include "foundation/platform/host_files.h"
#include "foundation/platform/text_encoding.h"
#include "foundation/text_case.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <numeric>
#include <optional>
#include <sstream>

namespace rux {

std::size_t TStringList::CheckedIndex(std::int32_t Index) const {
    if (Index < 0 || Index >= Count()) IndexError(Index);
    return static_cast<std::size_t>(Index);
}

void TStringList::IndexError(std::int32_t Index) {
    throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
}

void TStringList::SortedListError() {
    throw EListError("Operation not allowed on sorted list");
}

int TStringList::CompareStrings(std::string_view A, std::string_view B) const {
    return FCaseSensitive ? CompareTextExact(A, B) : CompareTextFolded(A, B);
}

void TStringList::InsertLine(std::size_t Index, std::string_view S, void* AObject) {
    FLines.insert(FLines.begin() + static_cast<std::ptrdiff_t>(Index), TLine{std::string(S), AObject});
}

std::int32_t TStringList::AddObject(std::string_view S, void* AObject) {
    std::int32_t Index = Count();
    // A sorted list stays in order (the calls that would break it refuse a sorted list), so a line that
    // sorts after the last one goes to the end without a search, as lines added in their order do.
    if (FSorted && !FLines.empty() && CompareStrings(FLines.back().FText, S) >= 0 && Find(S, Index)) {
        if (FDuplicates == TDuplicates::dupIgnore) return Index;
        if (FDuplicates == TDuplicates::dupError) throw EListError("String list does not allow duplicates");
    }
    InsertLine(static_cast<std::size_t>(Index), S, AObject);
    return Index;
}

void TStringList::AddStrings(const TStringList& Strings) {
    if (&Strings == this) {
        // NOLINTNEXTLINE(performance-unnecessary-copy-initialization): adding the list to itself
        const TStringList Copy = Strings;
        AddStrings(Copy);
        return;
    }
    // Into an empty list, adding line by line keeps the lines as they stand when this list does not
    // sort, or when they ascend strictly by this list's rule: each then goes after all before it,
    // without a duplicate. They are then copied in one go (the per-run setup copies sorted lists).
    if (FLines.empty()) {
        bool ascending = true;
        for (std::size_t i = 1; FSorted && ascending && i < Strings.FLines.size(); ++i)
            ascending = CompareStrings(Strings.FLines[i - 1].FText, Strings.FLines[i].FText) < 0;
        if (ascending) {
            FLines = Strings.FLines;
            return;
        }
    }
    for (const TLine& L : Strings.FLines)
        AddObject(L.FText, L.FObject);
}

void TStringList::Assign(const TStringList& Source) {
    if (&Source != this) *this = Source;
}

void TStringList::Delete(std::int32_t Index) {
    FLines.erase(FLines.begin() + static_cast<std::ptrdiff_t>(CheckedIndex(Index)));
}

bool TStringList::Equals(const TStringList& Strings) const {
    if (Strings.Count() != Count()) return false;
    for (std::size_t i = 0; i < FLines.size(); ++i)
        if (FLines[i].FText != Strings.FLines[i].FText) return false;
    return true;
}

void TStringList::Exchange(std::int32_t Index1, std::int32_t Index2) {
    if (FSorted) SortedListError();
    std::swap(FLines[CheckedIndex(Index1)], FLines[CheckedIndex(Index2)]);
}

bool TStringList::Find(std::string_view S, std::int32_t& Index) const {
    // Lower bound: with duplicates, the first equal line.
    std::size_t Lo = 0, Hi = FLines.size();
    while (Lo < Hi) {
        const std::size_t Mid = Lo + (Hi - Lo) / 2;
        if (CompareStrings(FLines[Mid].FText, S) < 0)
            Lo = Mid + 1;
        else
            Hi = Mid;
    }
    Index = static_cast<std::int32_t>(Lo);
    return Lo < FLines.size() && CompareStrings(FLines[Lo].FText, S) == 0;
}

std::int32_t TStringList::IndexOf(std::string_view S) const {
    if (FSorted) {
        std::int32_t Index;
        return Find(S, Index) ? Index : -1;
    }
    if (!FCaseSensitive && IsAsciiText(S)) {
        // The folded order ranks every character outside ASCII apart from the ASCII ones, so an ASCII
        // text equals only an ASCII text of its length: most entries are passed by their length.
        for (std::size_t i = 0; i < FLines.size(); ++i) {
            const std::string& Text = FLines[i].FText;
            if (Text.size() == S.size() && SameTextAscii(Text, S)) return static_cast<std::int32_t>(i);
        }
        return -1;
    }
    for (std::size_t i = 0; i < FLines.size(); ++i)
        if (CompareStrings(FLines[i].FText, S) == 0) return static_cast<std::int32_t>(i);
    return -1;
}

std::int32_t TStringList::IndexOfObject(const void* AObject) const {
    for (std::size_t i = 0; i < FLines.size(); ++i)
        if (FLines[i].FObject == AObject) return static_cast<std::int32_t>(i);
    return -1;
}

void TStringList::InsertObject(std::int32_t Index, std::string_view S, void* AObject) {
    if (FSorted) SortedListError();
    if (Index < 0 || Index > Count()) IndexError(Index);
    InsertLine(static_cast<std::size_t>(Index), S, AObject);
}

void TStringList::Move(std::int32_t CurIndex, std::int32_t NewIndex) {
    if (CurIndex == NewIndex) return;
    if (FSorted) SortedListError();
    const auto From = FLines.begin() + static_cast<std::ptrdiff_t>(CheckedIndex(CurIndex));
    const auto To = FLines.begin() + static_cast<std::ptrdiff_t>(CheckedIndex(NewIndex));
    if (From < To)
        std::rotate(From, From + 1, To + 1);
    else
        std::rotate(To, From, From + 1);
}

void TStringList::Put(std::int32_t Index, std::string_view S) {
    if (FSorted) SortedListError();
    FLines[CheckedIndex(Index)].FText.assign(S.data(), S.size());
}

void TStringList::SetCapacity(std::int32_t Value) {
    if (Value < Count()) throw EListError("List capacity out of bounds (" + std::to_string(Value) + ")");
    FLines.reserve(static_cast<std::size_t>(Value));
}

void TStringList::SetSorted(bool Value) {
    if (Value && !FSorted) Sort();
    FSorted = Value;
}

void TStringList::SetCaseSensitive(bool Value) {
    if (Value == FCaseSensitive) return;
    FCaseSensitive = Value;
    if (FSorted) Sort();
}

void TStringList::Sort() {
    std::stable_sort(FLines.begin(), FLines.end(),
                     [this](const TLine& A, const TLine& B) { return CompareStrings(A.FText, B.FText) < 0; });
}

void TStringList::CustomSort(const TStringListSortCompare& Compare) {
    if (FSorted || FLines.size() < 2) return;
    // The comparison names lines by index, so sort a permutation against the unchanged list.
    std::vector<std::int32_t> Order(FLines.size());
    std::iota(Order.begin(), Order.end(), 0);
    std::stable_sort(Order.begin(), Order.end(),
                     [&](std::int32_t A, std::int32_t B) { return Compare(*this, A, B) < 0; });
    std::vector<TLine> Sorted;
    Sorted.reserve(FLines.size());
    for (std::int32_t i : Order)
        Sorted.push_back(std::move(FLines[static_cast<std::size_t>(i)]));
    FLines = std::move(Sorted);
}

std::string TStringList::Text() const {
    std::size_t Size = 0;
    for (const TLine& L : FLines)
        Size += L.FText.size() + 2;
    std::string R;
    R.reserve(Size);
    for (const TLine& L : FLines) {
        R += L.FText;
        R += "\r\n";
    }
    return R;
}

void TStringList::SetText(std::string_view Value) {
    // Built aside, so that a refused duplicate leaves the list as it was.
    TStringList New;
    New.FSorted = FSorted;
    New.FDuplicates = FDuplicates;
    New.FCaseSensitive = FCaseSensitive;
    std::size_t P = 0;
    const std::size_t N = Value.size();
    while (P < N) {
        std::size_t Q = P;
        while (Q < N && Value[Q] != '\r' && Value[Q] != '\n')
            ++Q;
        if (FSorted)
            New.Add(Value.substr(P, Q - P));
        else
            New.FLines.push_back(TLine{std::string(Value.substr(P, Q - P)), nullptr});
        if (Q < N && Value[Q] == '\r') ++Q;
        if (Q < N && Value[Q] == '\n') ++Q;
        P = Q;
    }
    FLines = std::move(New.FLines);
}

std::string TStringList::Names(std::int32_t Index) const {
    const std::string& S = Get(Index);
    const std::size_t Eq = S.find('=');
    return Eq == std::string::npos ? std::string() : S.substr(0, Eq);
}

std::string TStringList::ValueFromIndex(std::int32_t Index) const {
    const std::string& S = Get(Index);
    const std::size_t Eq = S.find('=');
    return Eq == std::string::npos ? std::string() : S.substr(Eq + 1);
}

std::int32_t TStringList::IndexOfName(std::string_view Name) const {
    for (std::size_t i = 0; i < FLines.size(); ++i) {
        const std::string_view S = FLines[i].FText;
        const std::size_t Eq = S.find('=');
        if (Eq != std::string_view::npos && CompareStrings(S.substr(0, Eq), Name) == 0)
            return static_cast<std::int32_t>(i);
    }
    return -1;
}

std::string TStringList::Values(std::string_view Name) const {
    const std::int32_t i = IndexOfName(Name);
    return i < 0 ? std::string() : ValueFromIndex(i);
}

void TStringList::SetValue(std::string_view Name, std::string_view Value) {
    std::int32_t i = IndexOfName(Name);
    if (Value.empty()) {
        if (i >= 0) Delete(i);
        return;
    }
    std::string Line(Name);
    Line += '=';
    Line += Value;
    if (FSorted) {
        // A line cannot be rewritten in place in a sorted list: it moves to its new place.
        if (i >= 0) Delete(i);
        Add(Line);
    } else if (i < 0) {
        Add(Line);
    } else {
        Put(i, Line);
    }
}

void TStringList::LoadFromBytes(std::string_view Bytes) {
    TDecodedText Decoded = DecodeText(Bytes);
    SetText(Decoded.Text);
    FEncoding = Decoded.Encoding;
}

void TStringList::LoadFromStream(std::istream& Stream) {
    std::ostringstream Bytes;
    Bytes << Stream.rdbuf();
    if (Stream.bad()) throw EFileError("Stream read error");
    LoadFromBytes(Bytes.view());
}

void TStringList::LoadFromFile(const std::string& FileName) {
    LoadFromBytes(ReadFileBytes(FileName));
}

std::string TStringList::SaveToBytes(TTextEncoding Encoding) const {
    if (Encoding == TTextEncoding::teNone) Encoding = TTextEncoding::teAnsi;
    return EncodeText(Text(), Encoding, FWriteBOM);
}

void TStringList::SaveToStream(std::ostream& Stream, TTextEncoding Encoding) const {
    const std::string Bytes = SaveToBytes(Encoding);
    Stream.write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
    if (!Stream) throw EFileError("Stream write error");
}

void TStringList::SaveToStream(std::ostream& Stream) const {
    SaveToStream(Stream, FEncoding);
}

void TStringList::SaveToFile(const std::string& FileName) const {
    const std::string Bytes = SaveToBytes(FEncoding);
    const std::optional<std::string> HostPath = HostPathOf(FileName);
    if (!HostPath) throw EFileError("Cannot create file \"" + FileName + "\". The drive is not available");
    std::ofstream Out(*HostPath, std::ios::binary | std::ios::trunc);
    if (!Out) throw EFileError("Cannot create file \"" + FileName + "\". " + std::strerror(errno));
    Out.write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
    Out.close();
    if (!Out) throw EFileError("Cannot write file \"" + FileName + "\"");
}

} // namespace rux
