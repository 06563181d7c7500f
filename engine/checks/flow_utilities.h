// Small questions of the check predicates about code structure (unit PFlowUtils): the innermost loop
// around a place, and whether a call of Free is protected by a try/finally or an except part.
#pragma once

#include <memory>
#include <vector>

#include "engine/model/source_location.h"

namespace rux {

class TCodeStructures;
class TForStructure;
class TRepeatStructure;
class TStructure;
class TWhileStructure;

// The innermost loop of the given lists (each may be nil) whose main block holds Loc: the one that
// starts last; on equal starts the for loop, then the repeat loop, then the while loop. Nil when none.
const TStructure* InnermostLoopAt(TLoc Loc, const std::vector<std::unique_ptr<TForStructure>>* ForStructures,
                                  const std::vector<std::unique_ptr<TRepeatStructure>>* RepeatStructures,
                                  const std::vector<std::unique_ptr<TWhileStructure>>* WhileStructures);

// A reference at Loc that frees an object is not protected: it lies in a subprogram (not a destructor,
// BeforeDestruction, FormDestroy, FormClose, DataModuleDestroy, DataModuleClose or a finalization
// section) outside every finally and except part of its module's try statements.
bool FreeIsUnprotected(TLoc Loc, const TCodeStructures& Structures);

} // namespace rux
