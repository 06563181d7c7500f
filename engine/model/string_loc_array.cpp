/*
 * Keeps captions with their locations, in caption or insertion order as chosen at construction,
 * and searches them. The lookups walk from the front, so the first match wins. Ordering and
 * equality fold only A to Z, in the same way, so captions that compare equal always stand together
 * in a sorted array.
 */
#include "engine/model/string_loc_array.h"

#include <algorithm>

#include "engine/model/services/run_queries.h"

namespace rux {

namespace {

char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c;
}

bool SameText(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Lower(x) == Lower(y); });
}

bool LessText(std::string_view a, std::string_view b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return Lower(x) < Lower(y); });
}

} // namespace

void TStringLocArray::AddLocation(std::string caption, TLoc location) {
    if (!FSorted) {
        FStrings.push_back({std::move(caption), location});
        return;
    }
    // The position lies past all equal captions: adding "B" to "a", "b", "c" inserts at index 2,
    // after "b".
    const auto pos =
        std::upper_bound(FStrings.begin(), FStrings.end(), caption,
                         [](const std::string& c, const TStringLoc& e) { return LessText(c, e.Caption); });
    FStrings.insert(pos, {std::move(caption), location});
}

void TStringLocArray::Delete(int index) {
    if (index < 0 || index >= Count()) return;
    FStrings.erase(FStrings.begin() + index);
}

// Only the line half is compared, whatever the module; -1 finds an entry with an undefined
// location.
std::string TStringLocArray::GetCaptionByLine(TExpandedLine line) const {
    for (const TStringLoc& e : FStrings)
        if (e.Location.GetLine() == line) return e.Caption;
    return {};
}

int TStringLocArray::IndexOf(std::string_view caption, TLoc location) const {
    // The target is resolved once, before the loop; an entry's module name is looked up only when
    // caption and line already agree.
    const TRunQueries& run = RunQueries();
    const std::string module = run.ModuleNameOfLocation(location);
    const TRealLine line = run.RealLineOfLoc(location);
    for (int i = 0; i < Count(); ++i) {
        const TStringLoc& e = FStrings[static_cast<std::size_t>(i)];
        if (SameText(e.Caption, caption) && run.RealLineOfLoc(e.Location) == line &&
            SameText(run.ModuleNameOfLocation(e.Location), module))
            return i;
    }
    return -1;
}

} // namespace rux
