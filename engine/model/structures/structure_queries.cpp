/*
 * Tells where a source location lies among the parsed structures, and whether two locations can be
 * reached in one run of the code. Questions about which statements span a location go to the start
 * order, whose list positions then index the matching structure list. Questions about a branch,
 * such as a then block or an except part, instead walk the module's index range and test each
 * structure. CallMayRunBetween builds on the branch queries to discard calls that exclude its
 * later location. The record is only read here, and the pointers handed out still belong to its
 * lists.
 */
#include "engine/model/structures/structure_queries.h"

#include <algorithm>
#include <utility>

#include "engine/model/services/element_facts.h"

namespace rux {

namespace {

// Calls Visit for the structures of the module's index range (clipped to the list) until it answers
// true; answers whether it did.
template <class T, class Visit>
bool AnyInModule(TModuleIndex module, TStructureType type, const std::vector<std::unique_ptr<T>>& list,
                 const TCodeStructures& structures, Visit visit) {
    // Both ends of the range are inclusive, so 0 .. -1 stands for an empty one.
    std::int32_t start = 0, stop = -1;
    if (!structures.GetStartStopIndexa(module, type, start, stop)) return false;
    // With a stop of 9 and a list of 5 entries the walk ends at 4; an empty list gives -1 and the
    // loop never runs.
    const std::int32_t last = std::min(stop, static_cast<std::int32_t>(list.size()) - 1);
    for (std::int32_t i = std::max(start, 0); i <= last; ++i)
        if (visit(*list[static_cast<std::size_t>(i)])) return true;
    return false;
}

// The list positions, ascending, of the structures of the type's list in Loc's module range that hold
// Loc.
std::vector<std::int32_t> Holding(TLoc loc, TStructureType type, const TCodeStructures& structures) {
    // Without a start order for the type the result stays empty, so callers can loop over it
    // without a check of their own.
    std::vector<std::int32_t> positions;
    if (const TStructureStartOrder* order = structures.StartsOf(type)) order->Holding(loc, positions);
    return positions;
}

// The innermost structure of a list holding Loc: a later one replaces the one taken when it lies
// strictly inside it.
template <class T>
TStructure* InnermostAt(TLoc loc, TStructureType type, const std::vector<std::unique_ptr<T>>& list,
                        const TCodeStructures& structures) {
    TStructure* found = nullptr;
    for (const std::int32_t i : Holding(loc, type, structures)) {
        T& s = *list[static_cast<std::size_t>(i)];
        if (!found || (s.StartLoc().GetLine() > found->StartLoc().GetLine() &&
                       s.StopLoc().GetLine() < found->StopLoc().GetLine()))
            found = &s;
    }
    return found;
}

// Whether a structure of the type's list, in Loc's module range, holds Loc.
bool AnyHolds(TLoc loc, TStructureType type, const TCodeStructures& structures) {
    const TStructureStartOrder* starts = structures.StartsOf(type);
    return starts && starts->AnyHolds(loc);
}

} // namespace

bool WithinCaseStatement(TLoc loc, const TCodeStructures& structures) {
    return AnyHolds(loc, TStructureType::stCase, structures);
}

bool WithinIfStatement(TLoc loc, const TCodeStructures& structures) {
    return AnyHolds(loc, TStructureType::stIf, structures);
}

bool WithinLoopBody(TLoc loc, const TCodeStructures& structures) {
    return AnyHolds(loc, TStructureType::stFor, structures) ||
           AnyHolds(loc, TStructureType::stRepeat, structures) ||
           AnyHolds(loc, TStructureType::stWhile, structures);
}

std::vector<const TIfStructure*> IfStructuresHolding(TLoc loc, const TCodeStructures& structures) {
    std::vector<const TIfStructure*> ifs;
    // The positions are valid only for the list of the type asked for, so the type and the list
    // must be changed together.
    for (const std::int32_t i : Holding(loc, TStructureType::stIf, structures))
        ifs.push_back(structures.IfStructures[static_cast<std::size_t>(i)].get());
    return ifs;
}

bool LoopStartingAfterHolds(TLoc start, TLoc loc, const TCodeStructures& structures) {
    // The three loop lists have different element types, hence the generic parameter; each call
    // has to pair a type with its own list.
    const auto after = [&](TStructureType type, const auto& list) {
        return std::ranges::any_of(Holding(loc, type, structures), [&](std::int32_t i) {
            return start < list[static_cast<std::size_t>(i)]->StartLoc();
        });
    };
    return after(TStructureType::stFor, structures.ForStructures) ||
           after(TStructureType::stRepeat, structures.RepeatStructures) ||
           after(TStructureType::stWhile, structures.WhileStructures);
}

bool CallMayRunBetween(TLoc from, TLoc to, const TCodeStructures& structures) {
    if (!structures.CallBetweenLines(from, to)) return false;
    // The scan below needs From to be the earlier end. Both are copies, so the caller's values
    // stay as they are.
    if (to < from) std::swap(from, to);
    const std::vector<TLoc>& calls = structures.CallLines;
    // Only receives the if structure that the calls below report; its value is not used.
    TCondStructure* found = nullptr;
    // Needs CallLines in ascending order. Both ends are excluded: with calls at 10, 15 and 20
    // between 10 and 20, only the one at 15 is tested. The if query is asked in both argument
    // orders because it wants its first location in the main block and its second in the else
    // block.
    for (auto it = std::upper_bound(calls.begin(), calls.end(), from); it != calls.end() && *it < to; ++it)
        if (!LocsInOppositeCaseBranches(*it, to, structures) &&
            !FindIfWithLocsInMainAndElse(*it, to, structures, found) &&
            !FindIfWithLocsInMainAndElse(to, *it, structures, found))
            return true;
    return false;
}

bool LocInTopLevelIfMain(TLoc loc, const TCodeStructures& structures) {
    return AnyInModule(loc.GetModule(), TStructureType::stIf, structures.IfStructures, structures,
                       [&](const TIfStructure& s) { return s.Level() == 0 && s.LocInMainBlock(loc); });
}

bool LocInTopLevelIfElse(TLoc loc, const TCodeStructures& structures) {
    return AnyInModule(loc.GetModule(), TStructureType::stIf, structures.IfStructures, structures,
                       [&](const TIfStructure& s) {
                           // The else block may be absent, so it is tested before its start is
                           // read. The range runs to the stop of the whole if, not to that of the
                           // else block.
                           return s.Level() == 0 && s.ElseBlock() &&
                                  LocBetween(loc, s.ElseBlock()->StartLoc(), s.StopLoc());
                       });
}

bool LocInTryBody(TLoc loc, const TCodeStructures& structures) {
    for (const std::int32_t i : Holding(loc, TStructureType::stTry, structures)) {
        const TTryStructure& s = *structures.TryStructures[static_cast<std::size_t>(i)];
        // A location in the except part of an inner try does not end the search: if an outer try
        // holds that inner one in its body, the outer one still answers true.
        if (!s.LocInExceptBranch(loc) && !s.LocInFinallyBranch(loc)) return true;
    }
    return false;
}

bool WithinExceptPart(TLoc loc, const TCodeStructures& structures) {
    return AnyInModule(loc.GetModule(), TStructureType::stTry, structures.TryStructures, structures,
                       [&](const TTryStructure& s) { return s.LocInExceptBranch(loc); });
}

bool LocsInOppositeCaseBranches(TLoc loc1, TLoc loc2, const TCodeStructures& structures) {
    // The walk covers the module of Loc1 alone, so a pair from two modules is turned down first.
    if (loc1.GetModule() != loc2.GetModule()) return false;
    return AnyInModule(loc1.GetModule(), TStructureType::stCase, structures.CaseStructures, structures,
                       [&](const TCaseStructure& s) { return s.LocsInOpposites(loc1, loc2); });
}

bool FindIfWithLocsInMainAndElse(TLoc loc1, TLoc loc2, const TCodeStructures& structures,
                                 TCondStructure*& structure) {
    // Reset before any return, so the caller gets null whenever the answer is false.
    structure = nullptr;
    if (loc1.GetModule() != loc2.GetModule()) return false;
    return AnyInModule(loc1.GetModule(), TStructureType::stIf, structures.IfStructures, structures,
                       [&](TIfStructure& s) {
                           if (!s.LocsInMainAndElse(loc1, loc2)) return false;
                           structure = &s;
                           return true;
                       });
}

bool FindCondStructureAt(const TCodeStructures& structures, TLoc loc, TStructure*& structure) {
    structure = InnermostAt(loc, TStructureType::stIf, structures.IfStructures, structures);
    if (!structure)
        structure = InnermostAt(loc, TStructureType::stCase, structures.CaseStructures, structures);
    return structure != nullptr;
}

bool BothInOneConditional(const TCodeStructures& structures, TLoc loc1, TLoc loc2) {
    TStructure* first = nullptr;
    if (FindCondStructureAt(structures, loc1, first)) return first->LocInStructure(loc2);
    TStructure* second = nullptr;
    return !FindCondStructureAt(structures, loc2, second);
}

bool CollectTrysInSubprog(const TAbsElement* subprog, const TCodeStructures& structures,
                          std::vector<TTryStructure*>& list) {
    if (!subprog) return false;
    const TElementFacts& facts = ElementFacts();
    const TLoc begins = facts.CodeBeginsLoc(subprog);
    const TLoc ends = facts.CodeEndsLoc(subprog);
    const TStructureStartOrder* starts = structures.StartsOf(TStructureType::stTry);
    if (!starts) return false;
    std::vector<std::int32_t> positions;
    // Fills only the local positions; the module is taken from where the code begins.
    starts->StartingBetween(begins.GetModule(), begins, ends, positions);
    for (const std::int32_t i : positions)
        list.push_back(structures.TryStructures[static_cast<std::size_t>(i)].get());
    // Tests the positions rather than the list, which may already hold entries from earlier calls.
    return !positions.empty();
}

bool StructureStartsBetween(TLoc loc1, TLoc loc2, const TStructure* structure) {
    return structure && LocBetween(structure->StartLoc(), loc1, loc2);
}

bool StructureEncloses(const TStructure* a, const TStructure* b) {
    // Since both comparisons are strict, a structure does not enclose itself, nor one that shares
    // its start or its stop.
    return a && b && a->StartLoc() < b->StartLoc() && b->StopLoc() < a->StopLoc();
}

} // namespace rux
