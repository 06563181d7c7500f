// Run-time library routines that never return to their caller: they raise an exception (SysUtils'
// Abort raises EAbort, RaiseLastOSError an EOSError) or end the program with a run-time error (System's
// Error and RunError). The units that declare them are seldom among the analysed sources, so their bodies
// are not there to show it; the parser notes a call of one of these names where the name resolves to no
// declaration of the analysed code, and the code paths end there as at a raise statement. Halt is an
// intrinsic routine of its own.
#pragma once

#include <string_view>

namespace rux {

struct TNeverReturningRoutine {
    std::string_view Unit;
    std::string_view Name;
};

// The entry of the routine of that name (case ignored), nil when the name is none of them.
const TNeverReturningRoutine* FindNeverReturningRoutine(std::string_view Name);

} // namespace rux
