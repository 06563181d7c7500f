// One call of an element check's predicate: the element under test with everything the element pass
// hands to predicates (the run, the code paths, the working lists), and the slots in which a predicate
// returns what the pass reports instead of the element (the exposed field of CONV6, the access methods
// of CONV14). A predicate fills the lists, never reports by itself and never changes the code model.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/checks/report_context.h"
#include "engine/model/loc_list.h"

namespace rux {

class TReportIndexes;

// The name of the element under test, made once for all checks of the element.
class TCheckName {
public:
    const std::string& Of(const TAbsElement* E);

private:
    const TAbsElement* FElement = nullptr;
    std::string FText;
};

// One entry of a predicate's scratch list: the text that the pass turns into an issue text, and the
// element the entry concerns (WARN39: the class to report), nil when none.
struct TCheckEntry {
    std::string Text;
    const TAbsElement* Object = nullptr;
};

struct TCheckCall {
    const TAbsElement* E = nullptr;
    TReportContext& Context;
    // The run's lookups by name, owner and link, made once for the report passes.
    TReportIndexes& Indexes;
    // The locations of a location check; the pass clears the list before each such check.
    TLocList& Locs;
    // The scratch entries of STWA4, WARN39 and OPTI9; cleared before each call.
    std::vector<TCheckEntry>& Entries;
    // The run-wide lists of WARN52; nil unless WARN52 is selected.
    TLocList* RunWideLocs = nullptr;
    std::vector<const TAbsElement*>* RunWideObjs = nullptr;
    // What a predicate returns for the pass to report in E's place: CONV6's field (First), CONV14's
    // read method (First) and write method (Second).
    const TAbsElement* First = nullptr;
    const TAbsElement* Second = nullptr;
    // The prefix option of CONV24 to CONV27 (never empty when their predicate runs).
    std::string_view Prefix;
    // The element's name as ElementTextName gives it.
    TCheckName* NameCache = nullptr;

    const std::string& Name() const { return NameCache->Of(E); }
    TCodeHandler* CodeHandler() const { return Context.CodeHandler(); }
    TCodePathsHandler& CodePaths() const { return Context.CodePathsHandler(); }
    const TCodeStructures& Structures() const { return Context.Structures(); }
};

} // namespace rux
