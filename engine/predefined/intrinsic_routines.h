// The predicates on intrinsic routines (Part of unit PPreDef): fixed knowledge about a few dozen
// routines, answered by identity with IntrinsicRoutineVars, never by name, so that a user routine named
// Inc is never taken for the intrinsic one. Nil arguments and empty entries answer false.
#pragma once

#include <cstdint>

#include "engine/model/elements/element_flags.h"
#include "engine/model/references/reference_kind.h"
#include "engine/predefined/intrinsic_routine.h"

namespace rux {

class TAbsElement;
class TPascalParameter;

// Empties IntrinsicRoutineVars, then runs the intrinsic routine list of the build's target, which
// stores the elements of its entries.
void AddIntrinsicRoutines();

bool IsIntrinsicDec(const TAbsElement* Routine);
bool IsIntrinsicInc(const TAbsElement* Routine);
// Any entry but Addr, Halt, Move, Break and Continue.
bool IsIntrinsicRoutine(const TAbsElement* Routine);
// False for every ArgIndex but 0 (the ParamIndex of the formal parameter).
bool OnlyReadsFirstArgument(const TAbsElement* Routine, int32_t ArgIndex);
bool UpdatesFirstArgument(const TAbsElement* Routine, int32_t ArgIndex);
// Addr, Assigned, GetMem, GetMemory, High, Length, Low, SetLength, SizeOf, or a SysUtils Supports.
bool CountsAsSafeReference(const TAbsElement* Routine);
// Adds kfFreed or kfCreated for a variable passed to Param of FreeAndNil (of a SysUtils unit),
// Dispose, FreeMem, GetMem or New; changes nothing otherwise.
void MarkCreatedOrFreedArgument(const TPascalParameter* Param, TKindSet& Kinds);
bool IsIntegerValuedIntrinsic(const TAbsElement* Routine);
// Write, Writeln, Read and Readln of the predefined identifiers (never a routine or method of the
// sources of that name) take any number of arguments after an optional text file, though each has one
// parameter: the kind of parameter an argument past the first stands for, a value for Write and Writeln
// (every argument is read) and a var for Read and Readln (every argument is set); nil for every other
// routine.
const TElementFlags* TextIoArgumentKind(const TAbsElement* Routine);

} // namespace rux
