// Checks on particular kinds of subprogram: the names and visibility of constructors and destructors,
// destructors without override, functions whose result is assigned through their name or never used,
// functions called as procedures, and event handlers that nothing refers to. Each predicate judges the
// subprogram E. (The check that a function sets its result is in result_checks.h.)
#pragma once

namespace rux {

class TAbsSubprog;
class TLocList;
class TPascalConstructor;
class TPascalDestructor;
class TPascalFunction;
class TPascalStrucProcedure;

// CONV10: a constructor whose name does not start with "Create" ("Init" for Borland Pascal 7).
bool CONV10_ConstructorName(const TPascalConstructor* E);
// WARN43: a constructor or destructor that is neither public nor published.
bool WARN43_NonPublicConstructor(const TPascalConstructor* E);
bool WARN43_NonPublicDestructor(const TPascalDestructor* E);
// CONV11: a destructor whose name does not start with "Destroy" ("Done" for object types).
bool CONV11_DestructorName(const TPascalDestructor* E);
// WARN16: a destructor of a class without override or reintroduce.
bool WARN16_DestructorWithoutOverride(const TPascalDestructor* E);
// CONV28: the function's result is assigned through the function's own name.
bool CONV28_NameAsResult(const TAbsSubprog* E);
// REDU12: a function called only as a procedure.
bool REDU12_ResultNeverUsed(const TAbsSubprog* E);
// WARN44: the places where the function is called as a procedure go to Locs.
bool WARN44_CalledAsProcedure(const TPascalFunction* E, TLocList& Locs);
// WARN62: a form or control method with a first parameter Sender that nothing refers to.
bool WARN62_OrphanEventHandler(const TPascalStrucProcedure* E);

} // namespace rux
