// What the expression classes ask of the element classes, in one place: names, the class tests that
// classify tokens, and the questions of substitution and of the checks.
#pragma once

#include <string>

#include "engine/model/model_forward.h"

namespace rux {

// The element's name as debug texts show it; "nil" for none.
std::string ElementNameText(const TAbsElement* element);

} // namespace rux
