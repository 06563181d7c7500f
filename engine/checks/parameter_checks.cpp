#include "engine/checks/parameter_checks.h"

namespace rux {

bool WARN9_VarParamNeverSet(TCheckCall& /*Call*/) {
    return false;
}

bool WARN10_VarParamPossiblyNeverSet(TCheckCall& /*Call*/) {
    return false;
}

bool WARN11_ValueParamSet(TCheckCall& /*Call*/) {
    return false;
}

bool WARN12_ValueParamPossiblySet(TCheckCall& /*Call*/) {
    return false;
}

bool WARN13_InterfaceParamWithoutConst(TCheckCall& /*Call*/) {
    return false;
}

bool WARN51_OutParamReadBeforeSet(TCheckCall& /*Call*/) {
    return false;
}

bool OPTI1_MissingConstString(TCheckCall& /*Call*/) {
    return false;
}

bool OPTI2_MissingConstRecord(TCheckCall& /*Call*/) {
    return false;
}

bool OPTI3_MissingConstArray(TCheckCall& /*Call*/) {
    return false;
}

bool OPTI8_VarCanBeOut(TCheckCall& /*Call*/) {
    return false;
}

bool CONV24_ValueParamPrefix(TCheckCall& /*Call*/) {
    return false;
}

bool CONV25_ConstParamPrefix(TCheckCall& /*Call*/) {
    return false;
}

bool CONV26_OutParamPrefix(TCheckCall& /*Call*/) {
    return false;
}

bool CONV27_VarParamPrefix(TCheckCall& /*Call*/) {
    return false;
}

} // namespace rux
