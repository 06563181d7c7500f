// Paths that take two tests of one unchanged condition apart: if not Flag then ... ; if Flag then ...
// tests the same value twice, and a path that skips both branches cannot run when nothing between the
// tests (no assignment of what the condition names, no call) changes it there. A property read counts
// as a read of the object's state, not as a call: its field, or its getter, answers the same until a set
// or a call changes that state.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/checks/code_path.h"
#include "engine/model/source_location.h"

namespace rux {

class TAbsSubprog;
class TCondStructure;
class TLoopStructure;
class TTryStructure;
class TCodeStructures;
class TExpression;
class TExprManager;

// The recorded conditions of the if statements, by the line of their if: the parser records a condition
// before the statement's structure exists, so the structure does not know it. Two conditions on one line
// leave that line without one.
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

// Removes from Paths those on which two if statements of Sub whose conditions are the same or one the
// negation of the other, and whose names nothing on the path changes between the two tests, go different
// ways. Branching and Loops are the if statements and loops of Sub's body, Trys its try blocks; the
// conditions are read once every expression is processed. True when it removed a path; it never removes
// them all.
bool DropPathsOfContradictingTests(TCodePathList& Paths, const TAbsSubprog* Sub,
                                   const std::vector<const TCondStructure*>& Branching,
                                   const std::vector<const TLoopStructure*>& Loops,
                                   const std::vector<TTryStructure*>& Trys, const TCodeStructures& Record,
                                   const TIfConditions& Conditions);

} // namespace rux
