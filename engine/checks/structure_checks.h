// The checks that judge one code structure (for loops, case statements, try statements): each answers
// for its structure and appends the locations (and elements) to report; the code-structure pass reports
// them.
#pragma once

#include <span>
#include <vector>

#include "engine/model/model_forward.h"
#include "engine/model/source_location.h"

namespace rux {

class TCaseStructure;
class TCodeHandler;
class TCodePathsHandler;
class TForStructure;
class TTryStructure;

// STWA7: the loop's bound runs to a list's Count (the expression pass marked the loop). Appends the
// loop's location to Locs and the loop variable to Objs (each when given).
bool STWA7_LoopVariablePossibleBadCondition(const TForStructure& S, TLocList* Locs,
                                            std::vector<const TAbsElement*>* Objs);

// WARN40 / WARN41: a local loop variable is read after the loop before it is set again, on some code
// path through the subprogram that holds the loop. WARN40 also counts an argument passed to a routine
// whose parameters are unknown; WARN41 does not.
bool WARN40_WARN41_LoopVariableRead(const TForStructure& S, TCodeHandler* CH, TCodePathsHandler& Paths,
                                    bool IsWARN40);
// The decision of WARN40 / WARN41 over the loop variable's reference lists, one per code path: the first
// reference after the loop's end that sets the variable ends the search with false, an unsafe read
// (for WARN40 also an unknown-parameter argument) outside a loop ends it with true.
bool LoopVariableReadAfterLoop(std::span<const IRefList> PathLists, TLoc StopLoc, bool IsWARN40);

// WARN42: the loop's local variable, not absolute, has no reference inside the loop.
bool WARN42_LoopVariableNotUsedInLoop(const TForStructure& S);

// WARN28: appends the location of every empty label of the case.
bool WARN28_EmptyCaseLabels(const TCaseStructure& C, TLocList& Locs);

// WARN57: a case over an enumeration without else part misses members; one entry in Locs (the case's
// location) and Objs (the member) per missing member.
bool WARN57_EnumMissingInCase(const TCaseStructure& C, TLocList* Locs, std::vector<const TAbsElement*>* Objs);

// WARN48: an except part names one exception class in two on clauses (ignoring case); appends the
// location of each later clause that repeats a class.
bool WARN48_DuplicateHandledException(const TTryStructure& T, TLocList& Locs);

} // namespace rux
