// Where a finding on an element is reported: the element field, the file and the line of its issue line.
#pragma once

#include <optional>
#include <string>

#include "engine/model/model_forward.h"
#include "engine/model/source_location.h"

namespace rux {

struct TElementIssuePlace {
    std::string DisplayName;
    std::string File;
    TRealLine Line = 0;
};

// A base element is placed at its declaration (with ShowImplLineNumber, a subprogram at its
// implementation and a parameter of a subprogram at that subprogram's implementation, where there is
// one), and reported when that place is. Any other element (a module, a form object) is placed at line
// 0 of its module's main file, and reported when its module is. Nothing for an element not reported.
std::optional<TElementIssuePlace> ElementIssuePlace(const TAbsElement* Element, bool ShowImplLineNumber);

} // namespace rux
