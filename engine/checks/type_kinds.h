// Predicates and tables over the kinds of types (unit PTypeKinds) that the checks use beside the ones
// the parser keeps for overload resolution (engine/parser): whether a kind is a pointer, whether an
// integer is of at most 32 bits, whether a value of one kind may not fit another, and a kind's text in
// issue lines. Pure functions; the target's bitness comes from the running analysis.
#pragma once

#include <string>

#include "foundation/parser_vocabulary.h"

namespace rux {

class TAbsElement;

// ktAnsiString, ktShortString, ktUnicodeString, ktWideString.
bool IsStringKind(TPascalKindOfType Kind);

// The element's kind (TypeKind: ktUnknown for an element without one) is a pointer kind.
bool TypeKindIsPointer(const TAbsElement* E);
// ktInt8, ktInt16, ktInt32, ktUInt8, ktUInt16 or ktUInt32.
bool HasIntUpTo32Type(const TAbsElement* E);
// A value of B's kind can be assigned to A's kind (KindsAssignable of the parser's rules).
bool ElementsAssignable(const TAbsElement* A, const TAbsElement* B);

// A value of SourceKind assigned to TargetKind may not fit: false for kinds that always fit or that
// say too little to tell (unknown, arrays, classes, interfaces, records, variants, procedures).
// Integers of 64 bits and pointers fit each other on 64-bit targets only.
bool KindsDoNotOverlap(TPascalKindOfType SourceKind, TPascalKindOfType TargetKind);

// The kind as an issue line names it: "Signed 32-bit Integer", "Array (dynamic)", "<Untyped>" ...
// (The model's KindOfTypeText is the debug name, "ktInt32".)
std::string KindOfTypeDisplayText(TPascalKindOfType Kind);

} // namespace rux
