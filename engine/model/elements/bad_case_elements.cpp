/*
 * Files each finding under its element's entry through a pointer-to-index map, which AddLocation
 * rebuilds whenever the entry vector's storage or size differs from what it last recorded.
 */
#include "engine/model/elements/bad_case_elements.h"

#include <algorithm>

#include "foundation/exceptions.h"

namespace rux {

void TBadCaseElements::AddLocation(const std::string& caption, TLoc loc, const TAbsElement* obj) {
    if (FIndexedData != FElements.data() || FIndexedCount != FElements.size()) {
        FPositions.clear();
        // The first entry of an element is the one a walk would find.
        for (std::size_t i = FElements.size(); i-- > 0;)
            FPositions[FElements[i].Obj()] = i;
    }
    std::size_t at = 0;
    if (const auto known = FPositions.find(obj); known != FPositions.end()) {
        at = known->second;
    } else {
        at = FElements.size();
        FElements.emplace_back(obj);
        FPositions.emplace(obj, at);
    }
    FElements[at].BadCaseLocations().push_back({loc, caption});
    // Recorded last, because emplace_back may have moved the storage; older values would force a
    // rebuild on the next call.
    FIndexedData = FElements.data();
    FIndexedCount = FElements.size();
}

TBadCaseElement& TBadCaseElements::GetElement(int index) {
    // Tested while still signed: the cast below would turn -1 into a huge index.
    if (index < 0 || index >= Count())
        throw EInternalError("Bad-case element index out of range: " + std::to_string(index));
    return FElements[static_cast<std::size_t>(index)];
}

} // namespace rux
