/*
 * Keeps path, text and expansion of a file under one slot index, filling slots from the front.
 */
#include "engine/run/preprocess/include_file_cache.h"

namespace rux {

const TSourceText* TIncludeFileCache::GetList(std::string_view Path) const {
    // An empty path would otherwise match a free slot.
    if (Path.empty()) return nullptr;
    for (std::size_t i = 0; i < kSlots; ++i)
        if (FPaths[i] == Path) return &FLists[i];
    return nullptr;
}

void TIncludeFileCache::AddToCache(std::string_view Path, const TSourceText& Text) {
    if (Path.empty()) return;
    for (std::size_t i = 0; i < kSlots; ++i) {
        // No entry for Path can lie behind the first free slot, so one pass settles both
        // questions.
        if (FPaths[i] == Path) return;
        if (FPaths[i].empty()) {
            FPaths[i].assign(Path);
            FLists[i] = Text;
            return;
        }
    }
}

std::shared_ptr<const TFileExpansion>* TIncludeFileCache::ExpansionSlot(const TSourceText& Text) {
    // Compares addresses, so a copy of a cached text gets null.
    for (std::size_t i = 0; i < kSlots; ++i)
        if (&FLists[i] == &Text && !FPaths[i].empty()) return &FExpansions[i];
    return nullptr;
}

} // namespace rux
