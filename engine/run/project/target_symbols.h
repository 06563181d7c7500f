// The conditional symbols that the compiler predefines for each target, and the target's
// CompilerVersion / RTLVersion number, as conditional compilation sees them.
#pragma once

#include <string>
#include <vector>

#include "foundation/compiler_version.h"

namespace rux {

// The symbol every target defines, so that code can tell that this analyser reads it.
inline constexpr const char* kAnalyserSymbol = "_TORVANE_";

// Appends kAnalyserSymbol and the target's predefined symbols to List (in no particular order; the
// directive handler sorts its defined list).
void FillTargetSymbols(TCompilerVersion Compiler, std::vector<std::string>& List);

// CompilerVersion and RTLVersion of the target: 7.0 for BP7 ... 18.5 for D2007Win ... 36.0 for
// Delphi 12.
double CompilerVersionNumber(TCompilerVersion Compiler);

} // namespace rux
