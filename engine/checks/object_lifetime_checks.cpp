#include "engine/checks/object_lifetime_checks.h"

namespace rux {

bool STWA5_BadPointerUsage(TCheckCall& /*Call*/) {
    return false;
}

bool WARN53_MixesInterfaceAndObject(TCheckCall& /*Call*/) {
    return false;
}

bool MEMO1_MEMO2_UnprotectedFree(TCheckCall& /*Call*/, bool /*Local*/) {
    return false;
}

bool MEMO3_CreatedInTry(TCheckCall& /*Call*/) {
    return false;
}

bool MEMO4_UnbalancedCreateFree(TCheckCall& /*Call*/) {
    return false;
}

bool MEMO5_CreatedTwice(TCheckCall& /*Call*/) {
    return false;
}

bool MEMO6_ReadBeforeCreated(TCheckCall& /*Call*/) {
    return false;
}

bool MEMO7_ReadAfterFree(TCheckCall& /*Call*/) {
    return false;
}

bool REDU18_UseInterfaceType(TCheckCall& /*Call*/) {
    return false;
}

} // namespace rux
