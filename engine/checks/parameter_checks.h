// Checks on parameters: var and out parameters never set or read first, value parameters that are set,
// interface, string, record and array parameters without const, var parameters that could be out, and the
// prefixes of parameter names. Each predicate judges Call.E, a parameter (its gate is the element pass's).
//
// The bodies are placeholders that report nothing until these checks are built on top of the usage
// analysis (usage_in_sub.h).
#pragma once

#include "engine/checks/check_call.h"

namespace rux {

bool WARN9_VarParamNeverSet(TCheckCall& Call);
bool WARN10_VarParamPossiblyNeverSet(TCheckCall& Call);
bool WARN11_ValueParamSet(TCheckCall& Call);
bool WARN12_ValueParamPossiblySet(TCheckCall& Call);
bool WARN13_InterfaceParamWithoutConst(TCheckCall& Call);
bool WARN51_OutParamReadBeforeSet(TCheckCall& Call);
bool OPTI1_MissingConstString(TCheckCall& Call);
bool OPTI2_MissingConstRecord(TCheckCall& Call);
bool OPTI3_MissingConstArray(TCheckCall& Call);
bool OPTI8_VarCanBeOut(TCheckCall& Call);
// CONV24 to CONV27: the parameter's name does not start with the option's prefix, Call.Prefix (never
// empty here: the pass skips the check when the option is empty).
bool CONV24_ValueParamPrefix(TCheckCall& Call);
bool CONV25_ConstParamPrefix(TCheckCall& Call);
bool CONV26_OutParamPrefix(TCheckCall& Call);
bool CONV27_VarParamPrefix(TCheckCall& Call);

} // namespace rux
