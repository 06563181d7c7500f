// Where a location lies in the run's code structures: in a loop, in an if's branches, in a try's parts,
// in opposite case branches. Each query looks only at the structures of the location's module, through
// the record's index ranges, so before LoadStructIndexa every query finds nothing. Whether a location lies
// in a case, an if or a loop, and the try statements of a subprogram, are looked up in the structures'
// start order (structure_start_order.h), at a logarithmic cost.
#pragma once

#include <vector>

#include "engine/model/structures/code_structures.h"

namespace rux {

bool WithinCaseStatement(TLoc loc, const TCodeStructures& structures);
bool WithinIfStatement(TLoc loc, const TCodeStructures& structures);
// In a for, a repeat or a while statement.
bool WithinLoopBody(TLoc loc, const TCodeStructures& structures);
bool LocInTopLevelIfMain(TLoc loc, const TCodeStructures& structures);
bool LocInTopLevelIfElse(TLoc loc, const TCodeStructures& structures);
// In a try statement's body: inside the statement, in neither its except nor its finally part.
bool LocInTryBody(TLoc loc, const TCodeStructures& structures);
bool WithinExceptPart(TLoc loc, const TCodeStructures& structures);
bool LocsInOppositeCaseBranches(TLoc loc1, TLoc loc2, const TCodeStructures& structures);
// The first if structure (list order) with Loc1 in its then branch and Loc2 in its else branch.
bool FindIfWithLocsInMainAndElse(TLoc loc1, TLoc loc2, const TCodeStructures& structures,
                                 TCondStructure*& structure);
// The if structures that hold Loc, in list order.
std::vector<const TIfStructure*> IfStructuresHolding(TLoc loc, const TCodeStructures& structures);
// A for, repeat or while statement that starts after Start holds Loc.
bool LoopStartingAfterHolds(TLoc start, TLoc loc, const TCodeStructures& structures);
// A call strictly between From and To (in either order) may run before the later is reached: a call in a
// branch that excludes the one of To (the then branch of an if whose else branch holds To, another branch of
// a case) cannot.
bool CallMayRunBetween(TLoc from, TLoc to, const TCodeStructures& structures);
// The innermost if structure holding Loc; only when there is none, the innermost case statement.
bool FindCondStructureAt(const TCodeStructures& structures, TLoc loc, TStructure*& structure);
// Both locations lie in the conditional structure found for Loc1, or neither lies in one.
bool BothInOneConditional(const TCodeStructures& structures, TLoc loc1, TLoc loc2);
// Appends the try statements that start in the subprogram's code; true when any was appended.
bool CollectTrysInSubprog(const TAbsElement* subprog, const TCodeStructures& structures,
                          std::vector<TTryStructure*>& list);
bool StructureStartsBetween(TLoc loc1, TLoc loc2, const TStructure* structure);
// A strictly encloses B at both ends.
bool StructureEncloses(const TStructure* a, const TStructure* b);

} // namespace rux
