#include "engine/checks/variable_checks.h"

namespace rux {

bool WARN3_WARN4_ReadButNeverSet(TCheckCall& /*Call*/, bool /*Possibly*/) {
    return false;
}

bool WARN5_SetNeverRead(TCheckCall& /*Call*/) {
    return false;
}

bool WARN6_SetPossiblyNeverRead(TCheckCall& /*Call*/) {
    return false;
}

bool WARN7_WARN8_ReadBeforeSet(TCheckCall& /*Call*/, bool /*Possibly*/) {
    return false;
}

bool WARN14_Absolute(TCheckCall& /*Call*/) {
    return false;
}

bool WARN25_BadThreadVar(TCheckCall& /*Call*/) {
    return false;
}

bool WARN46_SetNotLaterUsed(TCheckCall& /*Call*/) {
    return false;
}

bool WARN54_SetBeforeOutParam(TCheckCall& /*Call*/) {
    return false;
}

bool REDU4_SetAndReadOnce(TCheckCall& /*Call*/) {
    return false;
}

bool REDU5_PossiblySetAndReadOnce(TCheckCall& /*Call*/) {
    return false;
}

bool REDU6_REDU7_SetTwice(TCheckCall& /*Call*/, bool /*Possibly*/) {
    return false;
}

bool REDU10_InitEmptyString(TCheckCall& /*Call*/) {
    return false;
}

bool REDU11_PossiblyInitEmptyString(TCheckCall& /*Call*/) {
    return false;
}

bool OPTI10_CanBeInline(TCheckCall& /*Call*/) {
    return false;
}

bool OPTI11_InlinedInLoop(TCheckCall& /*Call*/) {
    return false;
}

} // namespace rux
