// The check that a function sets its result on every path that ends normally (WARN18). It judges
// Call.E, a plain function.
//
// The body is a placeholder that reports nothing until the check is built on top of the usage analysis
// (usage_in_sub.h).
#pragma once

#include "engine/checks/check_call.h"

namespace rux {

bool WARN18_ResultNotSet(TCheckCall& Call);

} // namespace rux
