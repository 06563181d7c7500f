// The one interpreter of the entry tables: applies the entries of a parsed table in order through the
// builder's entry operations, passes the types that the table made earlier as owners and outer types,
// and stores the routines of the slot column into IntrinsicRoutineVars. Runs inside a build only.
#pragma once

namespace rux {

struct TPredefTable;

void RunPredefTable(const TPredefTable& Table);

} // namespace rux
