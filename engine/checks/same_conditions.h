// The if statements of a subprogram that test the same condition on operands that nothing changes
// between the tests: every path that reaches two of them takes the same branch in both (or opposite
// branches, where one tests the negation of the other). The code paths take only the branches that
// agree, so that a path on which the object was created by one test and freed by the other never
// meets the branch that creates it without the one that frees it.
//
// Conditions are compared by their tokens, their operands by the elements bound to them. A condition
// qualifies when it reads only the subprogram's own local variables and value or const parameters,
// constants, literals, nil and Assigned (or another intrinsic function of the constant folder), through
// comparisons and Boolean or arithmetic operators: a call, a member, an index, a dereference or a name
// the analysis could not resolve may give another answer the second time. Tests written differently
// for the same question are one: X = nil, nil = X and not Assigned(X); a leading not negates.
//
// The operands must keep their values between the tests: no assignment, var or out argument, address,
// argument of a routine with unknown parameters, assembler or anonymous method may reach them in the
// stretch from the first test to the last, nor in a loop that holds some of the tests but not all
// (its next run would bring the value of a later assignment to a test made before it), nor in a nested
// routine. A typed constant counts as an operand (it may be writable); an enumeration value does not.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace rux {

class TAbsSubprog;
class TCondStructure;
class TLoopStructure;

struct TSameCondition {
    // The class of the statement's condition; -1 when no other statement tests the same.
    std::int32_t Class = -1;
    // The statement tests the negation of the class's condition: its main branch runs when the
    // class's condition is false.
    bool Negated = false;
};

// One entry per structure of Structures, in that order (structures other than if statements get none);
// the classes count up from 0, each with at least two statements. Loops are the loops of Sub's body.
std::vector<TSameCondition> SameConditions(const TAbsSubprog* Sub,
                                           std::span<const TCondStructure* const> Structures,
                                           std::span<const TLoopStructure* const> Loops,
                                           std::int32_t& Classes);

} // namespace rux
