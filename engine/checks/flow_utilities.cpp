/*
 * Answers two questions about a source location from structures that the caller passes in: which
 * loop most closely surrounds it, and whether an object freed there is left unprotected. The loop
 * question takes the latest-starting match of each list, then the latest of those. The Free
 * question first rules out exempt subprograms by kind and name, and only then searches the try
 * statements of the location's module. Nothing is kept between calls.
 */
#include "engine/checks/flow_utilities.h"

#include "engine/checks/subprogram_queries.h"
#include "engine/model/elements/subprogram.h"
#include "engine/model/structures/code_structures.h"
#include "engine/model/well_known_names.h"

namespace rux {

namespace {

// The loop of one list that holds Loc and starts last (nested loops start after the loops around them).
template <class T> const TStructure* InnermostOf(TLoc Loc, const std::vector<std::unique_ptr<T>>* List) {
    const TStructure* found = nullptr;
    if (!List) return found;
    for (const auto& s : *List)
        if (s && s->LocInMainBlock(Loc) && (!found || found->StartLoc() < s->StartLoc())) found = s.get();
    return found;
}

bool NamedOneOf(const TAbsElement* E, std::initializer_list<TWellKnownName> Names) {
    for (TWellKnownName n : Names) {
        const std::int32_t key = WellKnownNameKey(n);
        // Without the test for a positive key, an element with name key 0 would match a well-known
        // name whose key is 0 as well.
        if (key > 0 && E->NameKey() == key) return true;
    }
    return false;
}

} // namespace

const TStructure* InnermostLoopAt(TLoc Loc, const std::vector<std::unique_ptr<TForStructure>>* ForStructures,
                                  const std::vector<std::unique_ptr<TRepeatStructure>>* RepeatStructures,
                                  const std::vector<std::unique_ptr<TWhileStructure>>* WhileStructures) {
    const TStructure* best = nullptr;
    for (const TStructure* s : {InnermostOf(Loc, ForStructures), InnermostOf(Loc, RepeatStructures),
                                InnermostOf(Loc, WhileStructures)})
        if (s && (!best || best->StartLoc() < s->StartLoc())) best = s;
    return best;
}

bool FreeIsUnprotected(TLoc Loc, const TCodeStructures& Structures) {
    const TAbsSubprog* S = SubprogramAtLoc(Loc);
    if (!S || S->IsExactlyDestructor()) return false;
    if (NamedOneOf(S, {TWellKnownName::wnBeforeDestruction, TWellKnownName::wnFormDestroy,
                       TWellKnownName::wnFormClose, TWellKnownName::wnDataModuleDestroy,
                       TWellKnownName::wnDataModuleClose}))
        return false;
    if (S->IsModuleBlock() &&
        static_cast<const TModuleBlock*>(S)->BlockType() == TElementFlags::efFinal_Block)
        return false;
    std::int32_t start = 0, stop = 0;
    if (!Structures.GetStartStopIndexa(Loc.GetModule(), TStructureType::stTry, start, stop)) return true;
    const auto& trys = Structures.TryStructures;
    // The range is cut to the vector: with 5 try statements and a stop of 7, last becomes 4. With
    // none it is -1 and neither loop runs.
    const std::int32_t last = std::min<std::int32_t>(stop, static_cast<std::int32_t>(trys.size()) - 1);
    // Lying in the body of a try is not enough: the location must be in the finally or except part
    // of some try in the range.
    for (std::int32_t i = std::max(start, 0); i <= last; ++i)
        if (trys[static_cast<std::size_t>(i)] && trys[static_cast<std::size_t>(i)]->LocInFinallyBranch(Loc))
            return false;
    for (std::int32_t i = std::max(start, 0); i <= last; ++i)
        if (trys[static_cast<std::size_t>(i)] && trys[static_cast<std::size_t>(i)]->LocInExceptBranch(Loc))
            return false;
    return true;
}

} // namespace rux
