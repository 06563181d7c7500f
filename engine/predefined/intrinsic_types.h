// The intrinsic types as elements of the run (unit PTypes): made at the start of every build for the
// target's list, kept in IntrinsicTypeVars, and the three questions that the parser, the expressions
// and the checks ask about types by identity with them.
#pragma once

#include <cstdint>

#include "foundation/parser_vocabulary.h"

namespace rux {

class TAbsElement;
class TPascalType;

// The intrinsic types of the build's target, each kept in its variable, then the constants False and
// True (these also for the targets without types).
void AddIntrinsicTypes();

// The element is the run's Currency, Double, Extended, Real, Real48 or Single (not Comp); nil: false.
bool IsPredefinedFloatType(const TAbsElement* Element);
// The size of a value of the element's type on the build's target; false (Size 0) when not known.
bool PredefinedTypeSize(const TAbsElement* Element, int32_t& Size);
// The alignment of a field of the element's type in an unpacked record; false (Align 0) when not known.
bool PredefinedTypeAlign(const TAbsElement* Element, int32_t& Align);
// The run's predefined type of a kind (Integer for ktInt32, Pointer for ktPointer ...), or nil.
TPascalType* PredefinedTypeOfKind(TPascalKindOfType Kind);
// Empties the type variables, the root class and interface, "T" and the declared TControl type (the
// run manager's destructor calls it; every other process-wide reference goes too).
void ClearPredefinedTypes();

} // namespace rux
