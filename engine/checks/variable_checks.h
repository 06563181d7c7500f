// Checks on variables: whether they are set before they are read, read after they are set, set twice,
// initialised needlessly, declared where an inline declaration would do, and declared absolute or as
// thread variables. Each predicate judges Call.E (its class and gate are the element pass's).
//
// The bodies are placeholders that report nothing until the flow checks of variables are built on top of
// the usage analysis (usage_in_sub.h).
#pragma once

#include "engine/checks/check_call.h"

namespace rux {

// WARN3 (referenced, never set) and, with Possibly, WARN4 (possibly never set: unknown subprograms).
bool WARN3_WARN4_ReadButNeverSet(TCheckCall& Call, bool Possibly);
// WARN5: set, never referenced.
bool WARN5_SetNeverRead(TCheckCall& Call);
// WARN6: set, possibly never referenced (unknown subprograms).
bool WARN6_SetPossiblyNeverRead(TCheckCall& Call);
// WARN7 (a local read before it is set) and, with Possibly, WARN8 (an unknown subprogram's reference
// before any set).
bool WARN7_WARN8_ReadBeforeSet(TCheckCall& Call, bool Possibly);
// WARN14: declared with the absolute directive.
bool WARN14_Absolute(TCheckCall& Call);
// WARN25: a thread variable of a managed type.
bool WARN25_BadThreadVar(TCheckCall& Call);
// WARN46: a local set but not used after that.
bool WARN46_SetNotLaterUsed(TCheckCall& Call);
// WARN54: set before it is passed as an out argument. Locations go to Call.Locs; the element is reported.
bool WARN54_SetBeforeOutParam(TCheckCall& Call);
// REDU4: a local set once and read once.
bool REDU4_SetAndReadOnce(TCheckCall& Call);
// REDU5: the same where an unknown subprogram may make the read.
bool REDU5_PossiblySetAndReadOnce(TCheckCall& Call);
// REDU6 (set twice without a read between) and, with Possibly, REDU7 (unknown subprograms).
bool REDU6_REDU7_SetTwice(TCheckCall& Call, bool Possibly);
// REDU10: a local long string initialised to the empty string.
bool REDU10_InitEmptyString(TCheckCall& Call);
// REDU11: possibly initialised to the empty string.
bool REDU11_PossiblyInitEmptyString(TCheckCall& Call);
// OPTI10: a managed local that could be declared inline.
bool OPTI10_CanBeInline(TCheckCall& Call);
// OPTI11: a managed local declared inline inside a loop.
bool OPTI11_InlinedInLoop(TCheckCall& Call);

} // namespace rux
