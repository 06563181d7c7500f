/*
 * Decides whether a value of one type kind may fail to fit another, and gives each kind its text
 * for issue lines. The fit question runs in two stages: general rules first clear pairs that are
 * equal, too vague to judge or otherwise exempt, then a table by source kind lists the targets
 * that fit. What neither stage accepts is reported as not fitting. Only the table's pointer
 * entries for 64-bit integers depend on the running analysis, through its compiler.
 */
#include "engine/checks/type_kinds.h"

#include <array>

#include "engine/model/analysis_globals.h"
#include "engine/model/elements/abs_element.h"
#include "engine/parser/ambiguous_unit_refs.h"
#include "foundation/compiler_version.h"

namespace rux {

namespace {

using PKT = TPascalKindOfType;

bool OneOf(PKT Kind, std::initializer_list<PKT> Kinds) {
    for (PKT k : Kinds)
        if (k == Kind) return true;
    return false;
}

// Holds only while the enumeration keeps all integer kinds side by side, from ktInt8 to ktUInt64;
// a kind inserted between them would count as an integer.
bool IsIntegerKind(PKT Kind) {
    return Kind >= PKT::ktInt8 && Kind <= PKT::ktUInt64;
}

// Without a running analysis the target counts as not 64-bit.
bool Is64BitRun() {
    const TAnalysisGlobals* g = AnalysisGlobals();
    return g && Is64BitTarget(g->Compiler());
}

// The targets that a value of the source kind fits into, once the general rules have not decided.
bool TargetOverlaps(PKT A, PKT B) {
    // A is the source and B the target, so the lists are not symmetric: ktInt8 lists ktInt16, but
    // ktInt16 does not list ktInt8. Equal kinds are settled by the caller and appear in no list.
    switch (A) {
    case PKT::ktAnsiChar:
        return OneOf(B, {PKT::ktWideChar, PKT::ktAnsiString, PKT::ktUnicodeString, PKT::ktWideString});
    case PKT::ktWideChar:
        return OneOf(B, {PKT::ktUnicodeString, PKT::ktWideString});
    case PKT::ktInt8:
    case PKT::ktUInt8:
        return OneOf(B, {PKT::ktFloat, PKT::ktInt16, PKT::ktInt32, PKT::ktInt64, PKT::ktUInt16, PKT::ktUInt32,
                         PKT::ktUInt64});
    case PKT::ktInt16:
    case PKT::ktUInt16:
        return OneOf(B, {PKT::ktFloat, PKT::ktInt32, PKT::ktInt64, PKT::ktUInt32, PKT::ktUInt64});
    case PKT::ktInt32:
        return OneOf(B, {PKT::ktFloat, PKT::ktInt64, PKT::ktUInt64}) || IsPointerKind(B);
    case PKT::ktInt64:
        // The bitness matters only with the integer as source; the pointer cases below list both
        // 64-bit integer kinds on every target.
        return OneOf(B, {PKT::ktFloat, PKT::ktUInt64}) || (IsPointerKind(B) && Is64BitRun());
    case PKT::ktUInt32:
        return OneOf(B, {PKT::ktFloat, PKT::ktInt64, PKT::ktUInt64, PKT::ktPointer});
    case PKT::ktUInt64:
        return OneOf(B, {PKT::ktFloat, PKT::ktInt64}) || (IsPointerKind(B) && Is64BitRun());
    case PKT::ktObject:
    case PKT::ktPAnsiChar:
    case PKT::ktPWideChar:
    case PKT::ktPointer:
        return OneOf(B, {PKT::ktInt32, PKT::ktInt64, PKT::ktUInt32, PKT::ktUInt64, PKT::ktObject}) ||
               IsPointerKind(B);
    case PKT::ktAnsiString:
        return OneOf(B, {PKT::ktAnsiChar, PKT::ktUnicodeString, PKT::ktWideString});
    case PKT::ktShortString:
        return OneOf(B, {PKT::ktAnsiString, PKT::ktUnicodeString, PKT::ktWideString});
    case PKT::ktUnicodeString:
        return OneOf(B, {PKT::ktWideChar, PKT::ktWideString});
    case PKT::ktWideString:
        return B == PKT::ktUnicodeString;
    // Source kinds without a case, such as ktFloat, ktEnum and ktSet, fit no other kind here;
    // their exceptions must be made by the caller's rules.
    default:
        return false;
    }
}

// Indexed by the numeric value of the kind, so the entries must follow the enumeration's order. A
// kind added there needs its text at the same position: a missing entry leaves a null pointer at
// the end, from which no std::string may be built.
constexpr std::array<const char*, kTPascalKindOfTypeCount> kDisplayTexts{{
    "Simple (unknown)",       // ktUnknown
    "Array (static)",         // ktArrayStat
    "Array (dynamic)",        // ktArrayDyn
    "Boolean",                // ktBoolean
    "AnsiChar",               // ktAnsiChar
    "WideChar",               // ktWideChar
    "Class",                  // ktClass
    "ClassRef",               // ktClassRef
    "<Untyped>",              // ktClassUndefined
    "Dispinterface",          // ktDispInterface
    "<Untyped>",              // ktDispInterfaceUndefined
    "Enumerated",             // ktEnum
    "File",                   // ktFileTyped
    "Untyped File",           // ktFileUntyped
    "Float",                  // ktFloat
    "Interface",              // ktInterface
    "<Untyped>",              // ktInterfaceUndefined
    "Signed 8-bit Integer",   // ktInt8
    "Signed 16-bit Integer",  // ktInt16
    "Signed 32-bit Integer",  // ktInt32
    "Signed 64-bit Integer",  // ktInt64
    "Unsigned 8-bit Integer", // ktUInt8
    "Unsigned 16-bit Integer",
    "Unsigned 32-bit Integer",
    "Unsigned 64-bit Integer",
    "Object",         // ktObject
    "Pointer",        // ktPAnsiChar
    "Pointer",        // ktPWideChar
    "Pointer",        // ktPointer
    "Procedure Type", // ktProcedure
    "Record",         // ktRecord
    "<Untyped>",      // ktSimple
    "Set",            // ktSet
    "AnsiString",     // ktAnsiString
    "ShortString",    // ktShortString
    "UnicodeString",  // ktUnicodeString
    "WideString",     // ktWideString
    "Variant",        // ktVariant
    "Subrange",       // ktSubRange
}};

} // namespace

bool IsStringKind(TPascalKindOfType Kind) {
    return OneOf(Kind, {PKT::ktAnsiString, PKT::ktShortString, PKT::ktUnicodeString, PKT::ktWideString});
}

bool TypeKindIsPointer(const TAbsElement* E) {
    return E && IsPointerKind(E->TypeKind());
}

bool HasIntUpTo32Type(const TAbsElement* E) {
    return E && OneOf(E->TypeKind(),
                      {PKT::ktInt8, PKT::ktInt16, PKT::ktInt32, PKT::ktUInt8, PKT::ktUInt16, PKT::ktUInt32});
}

// A is the target and B the source, the reverse of the order in KindsDoNotOverlap.
bool ElementsAssignable(const TAbsElement* A, const TAbsElement* B) {
    return A && B && KindsAssignable(A->TypeKind(), B->TypeKind());
}

// The early returns only ever clear a pair; the table has the last word. ktInt64 to ktInt32 passes
// every rule, is not in the table and gives true, while ktInt16 to ktInt32 is listed and gives
// false.
bool KindsDoNotOverlap(TPascalKindOfType SourceKind, TPascalKindOfType TargetKind) {
    const PKT A = SourceKind;
    const PKT B = TargetKind;
    if (A == B) return false;
    const auto vague = [](PKT k) {
        return OneOf(k, {PKT::ktUnknown, PKT::ktArrayStat, PKT::ktArrayDyn, PKT::ktBoolean, PKT::ktClass,
                         PKT::ktClassRef, PKT::ktClassUndefined, PKT::ktInterface, PKT::ktRecord,
                         PKT::ktVariant});
    };
    // One vague side is enough, so ktBoolean or ktVariant never reaches the table, as source or as
    // target.
    if (vague(A) || vague(B)) return false;
    if ((IsStringKind(A) && IsPointerKind(B)) || (IsPointerKind(A) && IsStringKind(B))) return false;
    // Strings are cleared against integers and pointers in both directions, so the table needs no
    // entries for those pairs.
    if ((IsStringKind(A) && IsIntegerKind(B)) || (IsIntegerKind(A) && IsStringKind(B))) return false;
    if (A == PKT::ktProcedure || B == PKT::ktProcedure) return false;
    // Clears this direction and this string kind alone: ktFloat to ktAnsiString goes on to the
    // table and gives true.
    if (A == PKT::ktFloat && B == PKT::ktUnicodeString) return false;
    return !TargetOverlaps(A, B);
}

std::string KindOfTypeDisplayText(TPascalKindOfType Kind) {
    // The unsigned conversion turns a negative value into a huge index, so one bound check covers
    // both ends.
    const auto i = static_cast<std::size_t>(Kind);
    return i < kDisplayTexts.size() ? kDisplayTexts[i] : "<Untyped>";
}

} // namespace rux
