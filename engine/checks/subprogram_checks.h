// Checks on subprograms as a whole: virtual methods that nothing overrides, local subprograms and their
// use of outer variables, inline subprograms called before their implementation, subprograms called only
// once, recursion, constructors and destructors that do not call the inherited one, and abstract methods
// that a descendant class does not override. Each predicate judges the subprogram E.
#pragma once

#include <vector>

namespace rux {

class TAbsSubprog;
class TReportIndexes;
struct TCheckEntry;

// OPTI5: a virtual method of a class that no descendant overrides.
bool OPTI5_VirtualNotOverridden(const TAbsSubprog* E, TReportIndexes& Indexes);
// OPTI6: a local subprogram that refers to variables of a subprogram around it.
bool OPTI6_OuterLocalsInLocalSub(const TAbsSubprog* E, TReportIndexes& Indexes);
// OPTI7: a local subprogram (the pass reports the subprogram around it).
bool OPTI7_HasLocalSubprograms(const TAbsSubprog* E);
// OPTI9: one entry per call of an inline subprogram placed in its module before its implementation,
// of six ";"-separated fields: name; module name; implementation line; call line; module index;
// expanded line of the call.
bool OPTI9_NotInlined(const TAbsSubprog* E, std::vector<TCheckEntry>& Entries);
// REDU13: a plain procedure or function called once.
bool REDU13_CalledOnce(const TAbsSubprog* E);
// REDU14: a method called once, from another method of its class.
bool REDU14_MethodCalledOnce(const TAbsSubprog* E);
// STWA3: a subprogram that calls itself on a path without condition, loop or Exit before the call.
bool STWA3_CallsItselfUnconditionally(const TAbsSubprog* E);
// WARN15: a constructor or destructor that calls no inherited one.
bool WARN15_NoInheritedCall(const TAbsSubprog* E);
// WARN19: a subprogram that calls itself.
bool WARN19_Recursive(const TAbsSubprog* E);
// WARN39: one entry per descendant class that does not override the abstract method E, with the class
// as the entry's object and the text "<owner>.<method>;<owner>".
bool WARN39_AbstractNotOverridden(const TAbsSubprog* E, TReportIndexes& Indexes,
                                  std::vector<TCheckEntry>& Entries);

} // namespace rux
