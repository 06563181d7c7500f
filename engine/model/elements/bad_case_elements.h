// Places where an identifier is written with a letter case that differs from its declaration (unit
// PCaseLoc; nothing to do with case statements), collected per element for the report of inconsistent
// case.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/model/model_forward.h"
#include "engine/model/source_location.h"

namespace rux {

struct TBadCaseLocation {
    TLoc Location;
    std::string Caption; // the identifier as written there
};

class TBadCaseElement {
public:
    explicit TBadCaseElement(const TAbsElement* obj = nullptr) : FObj(obj) {}
    const TAbsElement* Obj() const { return FObj; }
    void SetObj(const TAbsElement* value) { FObj = value; }
    // In the order added.
    std::vector<TBadCaseLocation>& BadCaseLocations() { return FBadCaseLocations; }
    const std::vector<TBadCaseLocation>& BadCaseLocations() const { return FBadCaseLocations; }

private:
    const TAbsElement* FObj;
    std::vector<TBadCaseLocation> FBadCaseLocations;
};

class TBadCaseElements {
public:
    // Appends the location to the element's list, making the element's entry on its first finding.
    void AddLocation(const std::string& caption, TLoc loc, const TAbsElement* obj);
    int Count() const { return static_cast<int>(FElements.size()); }
    int GetCount() const { return Count(); }
    // Index outside 0 .. Count-1 raises EInternalError.
    TBadCaseElement& GetElement(int index);
    const TAbsElement* GetObject(int index) { return GetElement(index).Obj(); }
    // In the order of their first finding; the run removes suppressed locations and empty elements.
    std::vector<TBadCaseElement>& Elements() { return FElements; }
    const std::vector<TBadCaseElement>& Elements() const { return FElements; }
    void SetElements(std::vector<TBadCaseElement> value) { FElements = std::move(value); }

private:
    std::vector<TBadCaseElement> FElements;
    // Where each element's entry is, to spare a walk over all entries per finding. It answers while
    // the entries are as the last finding left them (same storage, same count); after an edit through
    // Elements() or SetElements it is made afresh.
    std::unordered_map<const TAbsElement*, std::size_t> FPositions;
    const TBadCaseElement* FIndexedData = nullptr;
    std::size_t FIndexedCount = 0;
};
using IBadCaseElements = std::shared_ptr<TBadCaseElements>;

} // namespace rux
