#include "engine/checks/type_kinds.h"

#include <array>

#include "engine/model/analysis_globals.h"
#include "engine/model/elements/abs_element.h"
#include "engine/parser/ambiguous_unit_refs.h"
#include "foundation/compiler_version.h"

namespace rux {

namespace {

using K = TPascalKindOfType;

bool OneOf(K Kind, std::initializer_list<K> Kinds) {
    for (K k : Kinds)
        if (k == Kind) return true;
    return false;
}

bool IsIntegerKind(K Kind) {
    return Kind >= K::ktInt8 && Kind <= K::ktUInt64;
}

bool Is64BitRun() {
    const TAnalysisGlobals* g = AnalysisGlobals();
    return g && Is64BitTarget(g->Compiler());
}

// The targets that a value of the source kind fits into, once the general rules have not decided.
bool TargetOverlaps(K A, K B) {
    switch (A) {
    case K::ktAnsiChar:
        return OneOf(B, {K::ktWideChar, K::ktAnsiString, K::ktUnicodeString, K::ktWideString});
    case K::ktWideChar:
        return OneOf(B, {K::ktUnicodeString, K::ktWideString});
    case K::ktInt8:
    case K::ktUInt8:
        return OneOf(B,
                     {K::ktFloat, K::ktInt16, K::ktInt32, K::ktInt64, K::ktUInt16, K::ktUInt32, K::ktUInt64});
    case K::ktInt16:
    case K::ktUInt16:
        return OneOf(B, {K::ktFloat, K::ktInt32, K::ktInt64, K::ktUInt32, K::ktUInt64});
    case K::ktInt32:
        return OneOf(B, {K::ktFloat, K::ktInt64, K::ktUInt64}) || IsPointerKind(B);
    case K::ktInt64:
        return OneOf(B, {K::ktFloat, K::ktUInt64}) || (IsPointerKind(B) && Is64BitRun());
    case K::ktUInt32:
        return OneOf(B, {K::ktFloat, K::ktInt64, K::ktUInt64, K::ktPointer});
    case K::ktUInt64:
        return OneOf(B, {K::ktFloat, K::ktInt64}) || (IsPointerKind(B) && Is64BitRun());
    case K::ktObject:
    case K::ktPAnsiChar:
    case K::ktPWideChar:
    case K::ktPointer:
        return OneOf(B, {K::ktInt32, K::ktInt64, K::ktUInt32, K::ktUInt64, K::ktObject}) || IsPointerKind(B);
    case K::ktAnsiString:
        return OneOf(B, {K::ktAnsiChar, K::ktUnicodeString, K::ktWideString});
    case K::ktShortString:
        return OneOf(B, {K::ktAnsiString, K::ktUnicodeString, K::ktWideString});
    case K::ktUnicodeString:
        return OneOf(B, {K::ktWideChar, K::ktWideString});
    case K::ktWideString:
        return B == K::ktUnicodeString;
    default:
        return false;
    }
}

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
    return OneOf(Kind, {K::ktAnsiString, K::ktShortString, K::ktUnicodeString, K::ktWideString});
}

bool TypeKindIsPointer(const TAbsElement* E) {
    return E && IsPointerKind(E->TypeKind());
}

bool HasIntUpTo32Type(const TAbsElement* E) {
    return E &&
           OneOf(E->TypeKind(), {K::ktInt8, K::ktInt16, K::ktInt32, K::ktUInt8, K::ktUInt16, K::ktUInt32});
}

bool ElementsAssignable(const TAbsElement* A, const TAbsElement* B) {
    return A && B && KindsAssignable(A->TypeKind(), B->TypeKind());
}

bool KindsDoNotOverlap(TPascalKindOfType SourceKind, TPascalKindOfType TargetKind) {
    const K A = SourceKind;
    const K B = TargetKind;
    if (A == B) return false;
    const auto vague = [](K k) {
        return OneOf(k, {K::ktUnknown, K::ktArrayStat, K::ktArrayDyn, K::ktBoolean, K::ktClass, K::ktClassRef,
                         K::ktClassUndefined, K::ktInterface, K::ktRecord, K::ktVariant});
    };
    if (vague(A) || vague(B)) return false;
    if ((IsStringKind(A) && IsPointerKind(B)) || (IsPointerKind(A) && IsStringKind(B))) return false;
    if ((IsStringKind(A) && IsIntegerKind(B)) || (IsIntegerKind(A) && IsStringKind(B))) return false;
    if (A == K::ktProcedure || B == K::ktProcedure) return false;
    if (A == K::ktFloat && B == K::ktUnicodeString) return false;
    return !TargetOverlaps(A, B);
}

std::string KindOfTypeDisplayText(TPascalKindOfType Kind) {
    const auto i = static_cast<std::size_t>(Kind);
    return i < kDisplayTexts.size() ? kDisplayTexts[i] : "<Untyped>";
}

} // namespace rux
