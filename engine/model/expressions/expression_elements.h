// What the expression classes ask of the element classes and of the analysis globals, in one place.
#pragma once

#include <string>
#include <string_view>

#include "engine/model/model_forward.h"
#include "engine/model/services/element_facts.h"

namespace rux {

// The text equals the element's name ignoring case.
bool ElementNameMatches(const TAbsElement* element, std::string_view text);
// Passes a caption to the analysis globals' progress callback (nothing without globals).
void SendProgressCaption(std::string_view caption);
// The analysis globals honour the suppression marker.
bool SuppressionMarkerHonoured();
// The current target's intrinsic routine of a role, or nil.
const TAbsElement* IntrinsicFunction(TIntrinsicRoutineRole role);

} // namespace rux
