#include "engine/checks/index_checks.h"

namespace rux {

bool STWA4_IndexOutOfRange(TCheckCall& /*Call*/) {
    return false;
}

} // namespace rux
