// The one interpreter of the entry tables: applies the entries of a parsed table in order through the
// builder's entry operations, passes the types that the table made earlier as owners and outer types,
// and stores the routines of the slot column into IntrinsicRoutineVars. Runs inside a build only.
#pragma once

#include <string_view>

namespace rux {

struct TPredefTable;

void RunPredefTable(const TPredefTable& Table);
// The same for the embedded table of that name. A target's dispatch names only tables that the engine
// carries, so a name without its table is a build that left a table out: EInternalError names it,
// rather than a run that goes on without a unit System or without intrinsic routines.
void RunPredefTableNamed(std::string_view TableName);

} // namespace rux
