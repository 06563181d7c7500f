// A local Boolean variable that the subprogram alone sets, each time to True or False, answers a later
// if statement that tests it alone: on a path, the value the last set that ran gave it. A path that takes
// the other branch cannot run.
//
// The variable must be the subprogram's own: no address taken, no var or out argument, no assembler, no
// anonymous method that captures it and no set in a nested routine. A set of any other value, or one
// whose line does not tell whether it ran (a line that also starts a statement of several branches),
// leaves the test free; so does a set in a try block that does not hold the test or whose except or
// finally part holds it (an exception may come before the set), and any set in a loop that holds the
// test (the next run brings a later value).
//
// A path shows one run of a loop's body, the last. A set that the path's run passes over may still have
// run in an earlier run, unless a Break of that loop follows it on every path that runs it: then the run
// that set it was the last.
#pragma once

#include <span>
#include <utility>
#include <vector>

#include "engine/checks/code_path.h"
#include "engine/model/source_location.h"

namespace rux {

class TAbsSubprog;
class TCondStructure;
class TIfConditions;
class TLoopStructure;
class TTryStructure;

// Removes from Paths those on which an if statement among Structures that tests such a variable takes
// the branch its known value does not. Loops and Trys are those of Sub's body, Jumps its Break (true)
// and Continue statements in source order; Conditions answers for the statements whose structure has no
// condition recorded. True when it removed a path; it never removes them all, and it leaves the paths
// alone where one of them was cut short.
bool DropPathsOfKnownFlags(TCodePathList& Paths, const TAbsSubprog* Sub,
                           std::span<const TCondStructure* const> Structures,
                           std::span<const TLoopStructure* const> Loops,
                           const std::vector<TTryStructure*>& Trys,
                           const std::vector<std::pair<TLoc, bool>>& Jumps, const TIfConditions* Conditions);

} // namespace rux
