// The if statements of a subprogram that test the same condition on operands that nothing changes
// between the tests: every path that reaches two of them takes the same branch in both (or opposite
// branches, where one tests the negation of the other). A path on which the object was created by one
// test and freed by the other never meets the branch that creates it without the one that frees it.
//
// Conditions are compared by their tokens, their operands by the elements bound to them. A condition
// qualifies when every name in it is known and none is a routine or a dereference: variables (locals,
// parameters, fields, globals), properties read through a field or a getter (a getter answers from the
// object's state, which only a set or a call changes), typed constants, enumeration values, types,
// literals, nil and the intrinsic functions of the constant folder. Tests written differently for the
// same question are one: X = nil, nil = X and not Assigned(X); a leading not negates.
//
// The operands must keep their values between the tests: no assignment, var or out argument, address,
// argument of a routine with unknown parameters, assembler or anonymous method may reach them between
// the tests, nor in a loop that holds some of the tests but not all (its next run would bring the value
// of a later assignment to a test made before it). The subprogram's own locals and value or const
// parameters are out of reach of the routines it calls; a field, a property, a global or a var
// parameter is not, and a call between the tests may change it. A name of another object that a with
// statement opens is not told apart from the same name of this one: such operands do not qualify in a
// subprogram with a with statement.
//
// Two ways to use the classes: a class whose operands nothing may change anywhere between its first and
// its last test is followed while the paths are enumerated (Classes, PerStructure); every class can drop
// the paths once they are built, where nothing on the path itself between two of its tests changes them
// (DropPathsOfContradictingTests).
#pragma once

#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

#include "engine/checks/code_path.h"
#include "engine/model/source_location.h"

namespace rux {

class TAbsElement;
class TAbsSubprog;
class TCodeStructures;
class TCondStructure;
class TExpression;
class TExprManager;
class TLoopStructure;
class TTryStructure;
struct TRef;

struct TSameCondition {
    // The class of the statement's condition; -1 when no other statement tests the same.
    std::int32_t Class = -1;
    // The statement tests the negation of the class's condition: its main branch runs when the
    // class's condition is false.
    bool Negated = false;
};

// The recorded conditions of the if statements, by the line of their if, for the statements whose
// structure the parser did not give its condition. Two conditions on one line leave that line without
// one.
class TIfConditions {
public:
    explicit TIfConditions(const TExprManager& Manager);
    const TExpression* At(TLoc Loc) const;
    // The manager and the number of expressions it was made from.
    const TExprManager* Manager() const { return FManager; }
    std::int32_t Count() const { return FCount; }

private:
    std::unordered_map<std::int64_t, const TExpression*> FByLine;
    const TExprManager* FManager;
    std::int32_t FCount;
};

// One class of if statements that test the same condition.
struct TConditionClass {
    // Indexes into the structures the classes were made from, in order, and per test whether it tests
    // the negation.
    std::vector<std::size_t> Tests;
    std::vector<bool> Negated;
    std::vector<const TAbsElement*> Operands;
    // An operand is one that a called routine may change.
    bool ReachableByCalls = false;
};

struct TSameConditions {
    // One entry per structure (empty when no class is kept over its whole stretch); the classes count
    // up from 0, each with at least two statements.
    std::vector<TSameCondition> PerStructure;
    std::int32_t Classes = 0;
    // Every class of at least two statements.
    std::vector<TConditionClass> All;
};

// The reference may give an operand another value, or use it where the paths do not show.
bool MayChangeOperand(const TRef& R);
// The if statement's condition: the structure's first expression where it was recorded as one, else
// what Conditions holds for the statement's line; nullptr when neither tells.
const TExpression* ConditionOf(const TCondStructure* S, const TIfConditions* Conditions);
// Line lies from Start's line to Stop's, both defined.
bool LineIn(TExpandedLine Line, TLoc Start, TLoc Stop);

// The classes of the if statements among Structures; Loops are the loops of Sub's body. Conditions,
// when given, answers for the statements whose structure has no condition recorded.
TSameConditions SameConditions(const TAbsSubprog* Sub, std::span<const TCondStructure* const> Structures,
                               std::span<const TLoopStructure* const> Loops, const TCodeStructures& Record,
                               const TIfConditions* Conditions);

// Removes from Paths those on which two if statements of one class go different ways while nothing on
// the path between the two tests may change the operands (an assignment, or a call where a routine can
// reach them), both tests in the same run of the same loops and try blocks. Structures are the ones the
// classes were made from, Trys the try blocks of Sub's body. True when it removed a path; it never
// removes them all.
bool DropPathsOfContradictingTests(TCodePathList& Paths, const TAbsSubprog* Sub,
                                   std::span<const TCondStructure* const> Structures,
                                   const TSameConditions& Same, std::span<const TLoopStructure* const> Loops,
                                   const std::vector<TTryStructure*>& Trys, const TCodeStructures& Record);

} // namespace rux
