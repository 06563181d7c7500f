// Small rules over the kinds of types that overload resolution needs to tell candidates apart: which
// kinds are real or integer types of a size, whether an integer literal fits a parameter's kind, and
// whether a value lies outside the range of an integer kind. Pure functions of their arguments.
#pragma once

#include <cstdint>

#include "foundation/parser_vocabulary.h"

namespace rux {

class TAbsElement;

bool HasFloatType(const TAbsElement* E);
bool HasInt8Type(const TAbsElement* E);
bool HasInt16Type(const TAbsElement* E);
bool HasInt32Type(const TAbsElement* E);
bool HasInt64Type(const TAbsElement* E);
// The integer literal Value fits the kind of the parameter (the element kind of an array parameter).
bool ValueFitsIntegerKind(const TAbsElement* Param, int64_t Value);
// Value lies outside the range of an integer kind; false for every other kind (Int64 included).
bool ExceedsKindBounds(TPascalKindOfType Kind, int64_t Value);
// The kind a forward type gets when its declaration completes it; its own kind otherwise.
TPascalKindOfType CompletedKind(TPascalKindOfType Kind);

} // namespace rux
