// Which entry tables build the predefined identifiers of a target: the list of intrinsic routines and
// the table of unit System. Every TCompilerVersion value is answered; a value without a list or table
// (the targets before Delphi 2007, and D104OSX, D104iOSDev, D11OSX, D11iOSDev, D12OSX, D12iOSDev for
// System) gets none, and a table that the engine does not carry yet is treated the same way.
#pragma once

#include <string_view>

#include "foundation/compiler_version.h"

namespace rux {

// The intrinsic routine list of a target ("routines/win32_d12"), or empty for none.
std::string_view IntrinsicRoutineTableName(TCompilerVersion Target);
// The System-unit table of a target ("system/d12_win64"), or empty for none. The name is given also
// when the engine does not carry that table yet.
std::string_view SystemUnitTableName(TCompilerVersion Target);

} // namespace rux
