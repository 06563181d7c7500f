/*
 * Groups badly cased spellings by the element they refer to, with one entry per element that
 * gathers each place and spelling found.
 */
#include "engine/model/bad_case_elements.h"

#include <algorithm>

#include "foundation/exceptions.h"

namespace rux {

void TBadCaseElements::AddLocation(const std::string& caption, TLoc loc, const TAbsElement* obj) {
    auto it = std::find_if(FElements.begin(), FElements.end(),
                           [&](const TBadCaseElement& e) { return e.Obj() == obj; });
    // Inserting at the end returns the iterator to the new entry, which the next line writes
    // through.
    if (it == FElements.end()) it = FElements.insert(FElements.end(), TBadCaseElement(obj));
    it->BadCaseLocations().push_back({loc, caption});
}

TBadCaseElement& TBadCaseElements::GetElement(int index) {
    if (index < 0 || index >= Count())
        throw EInternalError("Bad-case element index out of range: " + std::to_string(index));
    return FElements[static_cast<std::size_t>(index)];
}

} // namespace rux
