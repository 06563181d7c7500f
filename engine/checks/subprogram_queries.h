// Where code lies and what a subprogram holds (unit PSubQueries): the subprogram whose body holds a
// location, whether a subprogram declares labels, whether a function may return nil.
#pragma once

#include "engine/model/source_location.h"

namespace rux {

class TAbsElement;
class TAbsSubprog;
class TCodeStructures;
class TPascalFunction;

// The subprogram whose code range holds Loc, from the run's lists of subprograms with code of Loc's
// module (in begin-line order: the first entry that starts at or before the line and ends at or after
// it); nil for an undefined location and between subprograms.
const TAbsSubprog* SubprogramAtLoc(TLoc Loc);
// Some label of the identifier lists belongs to Sub; false for nil.
bool SubprogramDeclaresLabel(const TAbsElement* Sub);
// Some reference sets the function's result to nil and no later reference in the same conditional
// structure sets it to anything else.
bool FunctionMayReturnNil(const TPascalFunction* Func, const TCodeStructures& Structures);

} // namespace rux
