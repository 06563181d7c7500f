// Which tokens and words of a statement are operators, for the passes that walk a statement's tokens
// without parsing it: the ordering of an assignment's reads, the operand test of an argument, the
// skipping of constant expressions in declarations and forms.
#pragma once

#include "foundation/parser_vocabulary.h"

namespace rux {

// The symbols of the additive and multiplicative operators: + - * / < >.
bool IsOperatorSymbol(TToken Token);

// The operator words of the additive and multiplicative levels: and or xor div mod shl shr.
bool IsOperatorWord(TCodeKind Keyword);

} // namespace rux
