/*
 * Looks a name up in a fixed table with a linear scan that ignores ASCII case; the match is on the
 * routine name alone, and the unit is never compared.
 */
#include "engine/predefined/never_returning_routines.h"

#include <array>

#include "foundation/ascii_case.h"

namespace rux {

namespace {

constexpr std::array<TNeverReturningRoutine, 5> kNeverReturningRoutines{{
    {"SysUtils", "Abort"},
    {"SysUtils", "RaiseLastOSError"},
    {"SysUtils", "RaiseLastWin32Error"},
    {"System", "Error"},
    {"System", "RunError"},
}};

} // namespace

const TNeverReturningRoutine* FindNeverReturningRoutine(std::string_view Name) {
    for (const TNeverReturningRoutine& r : kNeverReturningRoutines)
        if (SameTextAscii(r.Name, Name)) return &r;
    return nullptr;
}

} // namespace rux
