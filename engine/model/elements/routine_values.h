// A routine named where it is not called: its address taken, or the routine itself stored in a
// procedural variable, a method pointer or an element of an array of them (method tables, event
// properties). Such a routine runs through the value, so the reference is no call of it, and the
// routine's signature is fixed by the type of what holds it.
#pragma once

namespace rux {

class TAbsElement;
class TAbsSubprog;
struct TRef;

// The element holds routines: a variable, field, parameter or property of a procedural or method
// pointer type, or of an array (of arrays) of such; a function whose result is one.
bool HoldsRoutines(const TAbsElement* E);
// The reference of a routine hands it on as a value instead of calling it: @F, F assigned to something
// that holds routines or named in a typed constant's value, or F passed for a parameter that holds
// routines.
bool TakesRoutineAsValue(const TRef& R);
// Some reference of S hands it on as a value.
bool RoutineTakenAsValue(const TAbsSubprog* S);

} // namespace rux
