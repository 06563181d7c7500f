// The check that the index expressions written after an array element stay within the declared bounds
// on every code path (STWA4). It judges Call.E, a typed element, and lists each place where an index
// can leave its bounds in Call.Locs, with one entry of Call.Entries per place ("When evaluated for: "
// and the value), which the pass adds to the text.
//
// The body is a placeholder that reports nothing until the check is built.
#pragma once

#include "engine/checks/check_call.h"

namespace rux {

bool STWA4_IndexOutOfRange(TCheckCall& Call);

} // namespace rux
