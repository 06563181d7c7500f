/*
 * Judges identifier names for the naming checks and finds gotos that jump into loops. The name
 * predicates combine a test on the spelling or name key with exemptions for names the programmer
 * could not choose freely. The two loop checks share GotosIntoLoop and differ only in the loop
 * finder they pass, which decides the kinds of loop that exist for the check. Found gotos are
 * added to the caller's Locs, and the result tells whether this call added any.
 */
#include "engine/checks/name_checks.h"

#include "engine/checks/element_texts.h"
#include "engine/checks/flow_utilities.h"
#include "engine/checks/report_context.h"
#include "engine/model/elements/subprogram.h"
#include "engine/model/elements/variables.h"
#include "engine/model/loc_list.h"
#include "engine/model/structures/code_structures.h"
#include "engine/model/structures/jump_label.h"
#include "engine/model/structures/structure_queries.h"
#include "engine/model/well_known_names.h"
#include "engine/parser/keywords.h"
#include "foundation/string_utils.h"

namespace rux {

namespace {

// A key of 0 is taken as no match, so an element whose own key is 0 does not pass for the
// well-known name.
bool HasKey(const TAbsElement* E, TWellKnownName Name) {
    const std::int32_t key = WellKnownNameKey(Name);
    return key != 0 && E->NameKey() == key;
}

// "name" and "index" are directives that every code base uses as identifiers.
bool IsNameOrIndex(const TAbsElement* E) {
    return HasKey(E, TWellKnownName::wnName) || HasKey(E, TWellKnownName::wnIndex);
}

bool IsConstructorCreate(const TAbsElement* E) {
    return E->IsExactlyConstructor() && HasKey(E, TWellKnownName::wnCreate);
}

bool IsKeywordName(std::string_view Name) {
    return IsReservedWord(Name) || KnownDirectiveName(Name);
}

// InnermostLoop maps a location to the innermost loop of the wanted kinds around it, or nil.
template <class TLoopFinder>
bool GotosIntoLoop(const TJumpLabel* E, TLocList& Locs, TLoopFinder&& InnermostLoop) {
    if (!E->AnyRefs()) return false;
    const TStructure* p = InnermostLoop(E->LabelLocation());
    // A label outside such loops cannot be a way into one.
    if (!p) return false;
    bool found = false;
    // The AnyRefs test above is what allows this list to be dereferenced.
    for (const TRef& r : *E->RefsOrNil()) {
        const TStructure* q = InnermostLoop(r.Loc);
        // A goto counts when no such loop holds it, or when its own loop lies around the label's
        // loop: from an outer for loop to a label in an inner one.
        if (!q || StructureEncloses(q, p)) {
            Locs.AddLocation(r.Loc);
            found = true;
        }
    }
    return found;
}

} // namespace

bool CONV12_UnsuitableName(const TAbsElement* E, std::string_view Name, const TReportContext& Run) {
    StoreCrashContext("CONV12", E);
    if (E->PreDefined()) return false;
    // Keywords are matched by spelling, predefined identifiers by name key; one of them is enough
    // to go on to the exemptions.
    if (!IsKeywordName(Name) && !Run.IsPredefinedIdentifier(E->NameKey())) return false;
    if (IsNameOrIndex(E) || IsConstructorCreate(E)) return false;
    if (E->IsExactlyDestructor() && HasKey(E, TWellKnownName::wnDestroy)) return false;
    // An override must repeat the name its ancestor chose.
    if (E->IsOverriding()) return false;
    // A method that implements an interface method has the name the interface gives it; an operator
    // (class operator Equal, In) the name the language gives it.
    if (E->IsSubprog() && static_cast<const TAbsSubprog*>(E)->IsMappedToInterfaceMethod()) return false;
    if (E->IsExactlyOperator()) return false;
    // Only a procedure Register without parameters is exempt, the form in which Delphi units
    // register components. A variable, a function or a procedure with parameters of that name is
    // reported.
    if (!HasKey(E, TWellKnownName::wnRegister) || !E->IsSubprog()) return true;
    return !(E->IsExactlyProcedure() && static_cast<const TAbsSubprog*>(E)->NumParameters() == 0);
}

bool CONV15_HardToReadName(std::string_view Name) {
    // The search is case-sensitive and the two characters need not be adjacent: "Total1" is
    // reported for l and 1, "Fo0" is not.
    const auto has = [&](char c) { return Name.find(c) != std::string_view::npos; };
    return (has('0') && has('O')) || (has('l') && has('1'));
}

bool CONV18_NameWithDigit(const TAbsElement* E, std::string_view Name) {
    StoreCrashContext("CONV18", E);
    // The anonymous type of a declaration ("@T0") has a number of the analysis, no name of the source.
    if (Name.starts_with('@')) return false;
    // Such a redeclaration takes its name from the ancestor's property.
    if (E->IsExactlyProperty() && static_cast<const TPascalProperty*>(E)->IsInheritedRedeclaration())
        return false;
    return ContainsDigit(Name);
}

// The exemptions are fewer than in CONV12: a destructor Destroy, for one, is spared only when it
// overrides.
bool WARN49_RedeclaresSystemName(const TAbsElement* E, const TReportContext& Run) {
    return Run.IsPredefinedIdentifier(E->NameKey()) && !IsNameOrIndex(E) && !IsConstructorCreate(E) &&
           !E->IsOverriding();
}

bool WARN50_KeywordName(const TAbsElement* E, std::string_view Name) {
    return IsKeywordName(Name) && !IsNameOrIndex(E) && !E->IsOverriding();
}

// References are not consulted, so a label that no goto names counts too.
bool CONV16_LabelUsed(const TJumpLabel* /*E*/) {
    return true;
}

bool WARN22_LabelInForLoop(const TJumpLabel* E, const TCodeStructures& Structures, TLocList& Locs) {
    // Only for loops are passed, so a goto inside a while loop with no for loop around it counts
    // as outside.
    return GotosIntoLoop(
        E, Locs, [&](TLoc Loc) { return InnermostLoopAt(Loc, &Structures.ForStructures, nullptr, nullptr); });
}

bool WARN23_LabelInRepeatOrWhile(const TJumpLabel* E, const TCodeStructures& Structures, TLocList& Locs) {
    return GotosIntoLoop(E, Locs, [&](TLoc Loc) {
        // Repeat and while loops are searched together, so the innermost loop may be of either
        // kind.
        return InnermostLoopAt(Loc, nullptr, &Structures.RepeatStructures, &Structures.WhileStructures);
    });
}

} // namespace rux
