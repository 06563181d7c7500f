// What the flow checks ask of the usage analysis: the references of a variable along every code path of
// a subprogram, answered by a fresh analyzer for each question (usage_in_sub.h) with the code paths of
// the report passes.
#pragma once

#include "engine/checks/check_call.h"
#include "engine/checks/list_of_ref_lists.h"

namespace rux {

class TAbsSubprog;

// Fills Lists (emptied first) with one reference list per kept path of Sub and answers whether Obj has a
// reference in Sub; false, with nothing in Lists, when Obj is no variable-like element or Sub is nil.
bool PathRefLists(const TCheckCall& Call, const TAbsElement* Obj, const TAbsSubprog* Sub, bool IncludeEmpty,
                  TListOfRefLists& Lists);

} // namespace rux
