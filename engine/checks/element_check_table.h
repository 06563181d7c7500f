// The element check table: every check that judges one declared element, in the order in which the
// element pass runs them (alerts, reductions, optimizations, conventions), each with its code, help
// number, the element classes it admits, its gate, its predicate, the way its finding is reported and
// its text. Adding a check is one row here and a predicate named after its code.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "engine/checks/check_call.h"
#include "engine/checks/check_identity.h"
#include "engine/model/elements/element_class.h"

namespace rux {

// A set of exact element classes (bit n for TElementClass n).
using TElementClassSet = std::uint32_t;

constexpr TElementClassSet ClassBit(TElementClass C) {
    return element_class::Bit(C);
}
constexpr TElementClassSet ClassRange(TElementClass First, TElementClass Last) {
    TElementClassSet set = 0;
    for (int c = static_cast<int>(First); c <= static_cast<int>(Last); ++c)
        set |= TElementClassSet{1} << c;
    return set;
}

// The "is a" families of the table, as sets of exact classes.
inline constexpr TElementClassSet kAnyElement =
    ClassRange(TElementClass::ecAbsElement, TElementClass::ecPascalDestructor);
inline constexpr TElementClassSet kIsBaseElement =
    ClassRange(TElementClass::ecAbsBaseElement, TElementClass::ecPascalDestructor);
inline constexpr TElementClassSet kIsTypedElement =
    ClassRange(TElementClass::ecAbsTypedElement, TElementClass::ecPascalConstant);
inline constexpr TElementClassSet kIsPascalVariable =
    ClassRange(TElementClass::ecAbsPascalVariable, TElementClass::ecPascalConstant);
inline constexpr TElementClassSet kIsSubprog =
    ClassRange(TElementClass::ecAbsSubprog, TElementClass::ecPascalDestructor);

// What must hold of the run (and of the element's scope and references) before the predicate runs.
enum class TCheckGate : std::uint8_t {
    cgNone,
    // A full parse; in a partial run, an element none of whose references was passed to a subprogram
    // whose parameters are unknown (kfUnkParam).
    cgRef,
    // A full parse; in a partial run, a non-interfaced element that passes the reference test.
    cgInterfacedRef,
    // A full parse, or a non-interfaced element.
    cgInterfaced,
    // A full parse and an interfaced element.
    cgFullParseInterfaced,
    cgFullParse,
    // A full parse and no reference with kfUnkParam.
    cgFullParseRef,
    // The option's prefix for the check (CONV24 to CONV27) is not empty.
    cgPrefix,
};

// How the pass turns a true answer into issue lines.
enum class TCheckSite : std::uint8_t {
    // One issue for the element, with the table's text.
    csElement,
    // One issue per location the predicate listed, the text being the table's prefix, the element's
    // name and ")".
    csLocations,
    // One issue per location, with the table's text as it stands.
    csLocationsFixedText,
    // WARN39: one issue per entry, for the entry's element.
    csEntries,
    // OPTI7: one issue for the subprogram that holds the element, once per run.
    csOwnerOnce,
    // OPTI9: one location issue per entry, text and location taken from the entry's fields.
    csInlineEntries,
    // CONV6: one issue for the field the predicate returned.
    csReturnedElement,
    // CONV14: one issue for each access method returned, the read method first.
    csReturnedMethods,
    // WARN52: one issue per location of the run-wide list.
    csRunWideLocations,
    // WARN63: like csLocations, with the direction of the size mismatch after the name.
    csSizeMismatch,
};

using TElementPredicate = bool (*)(TCheckCall& Call);

struct TElementCheck {
    TCheckIdentity Check;
    std::int32_t Help;
    TElementClassSet Classes;
    TCheckGate Gate;
    TElementPredicate Predicate;
    TCheckSite Site;
    std::string_view Text;
};

// The four groups of the table in their running order; each group runs only when its category switch
// is on, the conventions never for a field instance.
std::span<const TElementCheck> AlertElementChecks();
std::span<const TElementCheck> ReductionElementChecks();
std::span<const TElementCheck> OptimizationElementChecks();
std::span<const TElementCheck> ConventionElementChecks();

// The row of a code; nil for a code that no element check reports. (WARN43 has two rows; the first.)
const TElementCheck* FindElementCheck(TCheckIdentity Check);

} // namespace rux
