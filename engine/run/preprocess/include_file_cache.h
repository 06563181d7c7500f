// TIncludeFileCache (unit PIncCache): the text of up to ten include files for the whole run, so that an
// include file used by many units is read from disk once. The first ten distinct files read are the
// ones kept; slots are never freed or replaced during a run, so a file changed on disk while the run
// goes on is served from its first reading.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "engine/run/modules/source_text.h"
#include "engine/run/preprocess/file_expansion.h"

namespace rux {

class TIncludeFileCache {
public:
    static constexpr std::size_t kSlots = 10;

    // Paths are compared exactly: they must be the file's one canonical spelling on the host
    // (ResolveHostPath of platform/host_files.h), since two paths that differ only in case are two
    // files on a case-sensitive host, and one file found under two spellings is then one entry.
    bool IsCached(std::string_view Path) const { return GetList(Path) != nullptr; }
    // The cached text of Path, or null; the caller copies what it needs.
    const TSourceText* GetList(std::string_view Path) const;
    // Stores a copy in the first free slot unless Path is cached already; nothing when all are taken.
    void AddToCache(std::string_view Path, const TSourceText& Text);
    // Where the expansion of a cached text is kept for the run: Text must be one that GetList answered;
    // null for any other.
    std::shared_ptr<const TFileExpansion>* ExpansionSlot(const TSourceText& Text);

private:
    std::array<std::string, kSlots> FPaths; // empty: a free slot
    std::array<TSourceText, kSlots> FLists;
    std::array<std::shared_ptr<const TFileExpansion>, kSlots> FExpansions;
};
using IIncludeFileCache = std::shared_ptr<TIncludeFileCache>;

} // namespace rux
