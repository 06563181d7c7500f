// Reference-list bitmaps (unit PRefListBitmap): a set of reference indexes as 16-bit words, and a filter
// that remembers, word position by word position, which word values it has seen. The usage analysis of
// an object inside a subprogram uses them to skip combinations of references it has already examined.
#pragma once

#include <bitset>
#include <cstdint>
#include <memory>
#include <vector>

namespace rux {

class TRefListBitmap {
public:
    // (NumRefs - 1) div 16 + 1 words, all 0.
    explicit TRefListBitmap(int numRefs);

    std::uint16_t AsWord(int idxInArray) const { return FBitmap[static_cast<std::size_t>(idxInArray)]; }
    int GetArrayHigh() const { return static_cast<int>(FBitmap.size()) - 1; }
    int WordCount() const { return static_cast<int>(FBitmap.size()); }
    // Reference index i is bit (i mod 16) of word (i div 16); an index beyond the bitmap changes nothing.
    void SetRef(int index) {
        const auto word = static_cast<std::size_t>(index / 16);
        if (index < 0 || word >= FBitmap.size()) return;
        FBitmap[word] = static_cast<std::uint16_t>(FBitmap[word] | (1u << (index % 16)));
    }
    void ClearRef(int index) {
        const auto word = static_cast<std::size_t>(index / 16);
        if (index < 0 || word >= FBitmap.size()) return;
        FBitmap[word] = static_cast<std::uint16_t>(FBitmap[word] & ~(1u << (index % 16)));
    }

private:
    std::vector<std::uint16_t> FBitmap;
};
using IRefListBitmap = std::shared_ptr<TRefListBitmap>;

// A filter that never misses a bitmap added before and may take a new one for seen: each word position
// is tested on its own. 8 KB per word position; adding and testing never allocate.
class TRefListBitmapHandler {
public:
    explicit TRefListBitmapHandler(int numRefs);

    void AddBitmap(const TRefListBitmap& bitmap);
    bool Exists(const TRefListBitmap& bitmap) const;
    // A new, empty bitmap for this handler's number of references.
    IRefListBitmap GetNewBitmap() const { return std::make_shared<TRefListBitmap>(FNumRefs); }
    int NumRefs() const { return FNumRefs; }

private:
    std::vector<std::bitset<65536>> FUsedBitmaps;
    int FNumRefs;
};
using IRefListBitmapHandler = std::shared_ptr<TRefListBitmapHandler>;

} // namespace rux
