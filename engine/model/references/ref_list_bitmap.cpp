/*
 * Remembers bitmaps by marking each 16-bit word value in the bitset of its word position.
 * AddBitmap and Exists must see words in the same order, and nothing is ever unmarked. After
 * adding words {1,2} and {3,4}, Exists also accepts {1,4}.
 */
#include "engine/model/references/ref_list_bitmap.h"

#include <algorithm>

namespace rux {

namespace {
// Rounds up to whole words with a minimum of one: 0 gives -1 / 16 + 1 = 1, 16 gives 1, 17 gives 2.
std::size_t WordsFor(int numRefs) {
    return static_cast<std::size_t>((std::max(numRefs, 0) - 1) / 16 + 1);
}
} // namespace

TRefListBitmap::TRefListBitmap(int numRefs) : FBitmap(WordsFor(numRefs), 0) {}

TRefListBitmapHandler::TRefListBitmapHandler(int numRefs)
    : FUsedBitmaps(WordsFor(numRefs)), FNumRefs(std::max(numRefs, 0)) {}

void TRefListBitmapHandler::AddBitmap(const TRefListBitmap& bitmap) {
    const std::size_t n = std::min(static_cast<std::size_t>(bitmap.WordCount()), FUsedBitmaps.size());
    for (std::size_t k = 0; k < n; ++k)
        FUsedBitmaps[k].set(bitmap.AsWord(static_cast<int>(k)));
}

// A bitmap of another handler, with more words than this one, cannot have been seen.
bool TRefListBitmapHandler::Exists(const TRefListBitmap& bitmap) const {
    const auto words = static_cast<std::size_t>(bitmap.WordCount());
    if (words > FUsedBitmaps.size()) return false;
    for (std::size_t k = 0; k < words; ++k)
        if (!FUsedBitmaps[k].test(bitmap.AsWord(static_cast<int>(k)))) return false;
    return true;
}

} // namespace rux
