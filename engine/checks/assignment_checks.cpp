#include "engine/checks/assignment_checks.h"

namespace rux {

bool STWA6_BadTypecast(TCheckCall& /*Call*/) {
    return false;
}

bool STWA8_SameIdentifierForParams(TCheckCall& /*Call*/) {
    return false;
}

bool WARN52_BadAssignment(TCheckCall& /*Call*/) {
    return false;
}

bool WARN61_AssignedToItself(TCheckCall& /*Call*/) {
    return false;
}

bool WARN63_ParamSizeMismatch(TCheckCall& /*Call*/) {
    return false;
}

bool REDU16_ShortenBoolAssignment(TCheckCall& /*Call*/) {
    return false;
}

} // namespace rux
