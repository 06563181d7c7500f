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
// one), and reported when that place is. A form object is placed at the declaration its unit holds for
// it (the field of its form's class, the class for a form); it and any other element (a module, a form
// object without such a declaration, at line 0 of its module's main file) are reported when their
// module is. Nothing for an element not reported.
std::optional<TElementIssuePlace> ElementIssuePlace(const TAbsElement* Element, bool ShowImplLineNumber);

} // namespace rux
