/*
 * Looks for each searched string line by line through one file, choosing the search method by the
 * string's bytes, and records either the lines that hold it or one not-found entry.
 */
#include "engine/run/modules/searched_strings.h"

#include "engine/run/modules/bmh_searcher.h"
#include "foundation/string_utils.h"

namespace rux {
namespace {

// Spaces go in front: 42 at width 10 gets eight of them, while a longer number stays whole.
std::string RightAligned(std::size_t value, std::size_t width) {
    std::string text = std::to_string(value);
    if (text.size() < width) text.insert(0, width - text.size(), ' ');
    return text;
}

} // namespace

void SearchStringsInLines(const TStringList& Searched, TRawLines RawLines, std::string_view FileName,
                          TStringList& Found, TStringList& NotFound) {
    TBmhSearcher searcher;
    for (const std::string& s : Searched) {
        if (s.empty()) continue;
        const bool sevenBit = IsSevenBitText(s);
        // Set once per string; the loop below changes only the searched line.
        if (sevenBit) searcher.SetPattern(s);
        bool any = false;
        for (std::size_t i = 0; i < RawLines.size(); ++i) {
            bool holds;
            if (sevenBit) {
                searcher.SetSearched(RawLines[i]);
                holds = searcher.FindFirst() >= 0;
            } else {
                holds = RawLines[i].find(s) != std::string_view::npos;
            }
            if (!holds) continue;
            any = true;
            Found.Add(s + ";" + std::string(FileName) + ";" + RightAligned(i, 10));
        }
        // A file without lines also ends here, once per non-empty string.
        if (!any) NotFound.Add(s + ";" + std::string(FileName) + ";-1");
    }
}

} // namespace rux
