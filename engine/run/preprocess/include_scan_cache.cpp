/*
 * Looks up kept scans by their input lines and entry state, and holds at most kMaxScans of them.
 * Find counts a hit on the scan it answers, and HasRoom and Add go by that count once the cache is
 * full.
 */
#include "engine/run/preprocess/include_scan_cache.h"

#include <algorithm>

namespace rux {

TIncludeScan* TIncludeScanCache::Find(std::span<const std::string_view> Lines,
                                      const TIncludeScanSource& Source, const TDirectiveHandler& Handler,
                                      bool Valid, bool ScopedEnums, bool BreakOnMissingInc) {
    for (const std::unique_ptr<TIncludeScan>& scan : FScans) {
        if (scan->InputCount() != Lines.size() || Lines.empty() || scan->InputLine(0) != Lines[0] ||
            scan->EntryValid != Valid || scan->EntryScopedEnums != ScopedEnums ||
            scan->BreakOnMissingInc != BreakOnMissingInc)
            continue;
        if (!scan->Source.SameAs(Source)) {
            std::size_t same = 1;
            while (same < Lines.size() && scan->InputLine(same) == Lines[same])
                ++same;
            if (same < Lines.size()) continue;
        }
        if (!Handler.InState(scan->EntryState)) continue;
        ++scan->Hits;
        return scan.get();
    }
    return nullptr;
}

bool TIncludeScanCache::HasRoom() const {
    return FScans.size() < kMaxScans ||
           std::any_of(FScans.begin(), FScans.end(), [](const auto& s) { return s->Hits == 0; });
}

void TIncludeScanCache::Add(std::unique_ptr<TIncludeScan> Scan) {
    if (FScans.size() < kMaxScans) {
        FScans.push_back(std::move(Scan));
        return;
    }
    const auto unused =
        std::find_if(FScans.begin(), FScans.end(), [](const auto& s) { return s->Hits == 0; });
    // A scan that Find has answered has a hit and is never replaced, so the pointer to it stays
    // good while the cache lives. When all have hits, Scan is dropped.
    if (unused != FScans.end()) *unused = std::move(Scan);
}

std::size_t TIncludeScanCache::Hits() const {
    std::size_t n = 0;
    for (const std::unique_ptr<TIncludeScan>& scan : FScans)
        n += scan->Hits;
    return n;
}

} // namespace rux
