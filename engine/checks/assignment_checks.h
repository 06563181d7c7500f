// Checks on assignments, typecasts and arguments: bad typecasts, one identifier passed for two
// parameters, assignments that may lose data or assign a variable to itself, arguments whose size differs
// between 32-bit and 64-bit targets, and Boolean assignments that can be shortened. Each predicate judges
// Call.E (its class and gate are the element pass's).
//
// The bodies are placeholders that report nothing until these checks are built.
#pragma once

#include "engine/checks/check_call.h"

namespace rux {

// STWA6: possible bad typecast; the places go to Call.Locs.
bool STWA6_BadTypecast(TCheckCall& Call);
// STWA8: the same identifier passed for different parameters; the places go to Call.Locs.
bool STWA8_SameIdentifierForParams(TCheckCall& Call);
// WARN52: possible bad assignment. The places go to the run-wide lists Call.RunWideLocs and
// Call.RunWideObjs, which the pass clears before the call.
bool WARN52_BadAssignment(TCheckCall& Call);
// WARN61: assigned to itself; the places go to Call.Locs, the element is reported once.
bool WARN61_AssignedToItself(TCheckCall& Call);
// WARN63: a parameter value of a size that differs between 32-bit and 64-bit targets. The places go to
// Call.Locs. The text of each issue ends in a direction: when Call.Entries holds one entry per location,
// its text ("[64-bits passed to 32-bits]"); otherwise the element's own kind decides.
bool WARN63_ParamSizeMismatch(TCheckCall& Call);
// REDU16: a Boolean assignment that can be shortened; the places go to Call.Locs.
bool REDU16_ShortenBoolAssignment(TCheckCall& Call);

} // namespace rux
