#include "engine/checks/result_checks.h"

namespace rux {

bool WARN18_ResultNotSet(TCheckCall& /*Call*/) {
    return false;
}

} // namespace rux
