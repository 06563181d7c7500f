// Names declared in more than one used unit. The compiler takes the declaration of the unit that comes
// last in the uses clauses, which is easy to get wrong; the parser records every such name in a reported
// module, except the harmless cases (aliases, equal constants, overloads that cannot be confused, clashes
// that the run-time library has on purpose). The record (three parallel lists of the code structures)
// becomes a finding of the checks. The check itself is TCodeParser::CheckAmbiguousUnitReference.
#pragma once

#include <string>

#include "foundation/compiler_version.h"
#include "foundation/parser_vocabulary.h"

namespace rux {

class TAbsElement;

// The source folder of the analysed compiler's installation: the IDE's "RootDir" (without a trailing
// separator) followed by "\Source" ("/Source" for a root of POSIX form); empty without an installation
// or on a registry error.
std::string CompilerSourceFolder(TCompilerVersion Compiler);
// A path as the source-folder test compares it: lower case, every separator "/".
std::string ComparablePath(std::string_view Path);

// One is a typed element (variable, constant, type ...) and the other a subprogram: two different
// categories of identifier, which the compiler never confuses.
bool SameIdentifierCategory(const TAbsElement* A, const TAbsElement* B);
// A is an alias of B (a type alias, or A's type is one), or both are constants with the same value.
bool AliasesOfEachOther(const TAbsElement* A, const TAbsElement* B);
// A value of kind B can be assigned to kind A (the rule that overloads of two units are told apart by).
bool KindsAssignable(TPascalKindOfType A, TPascalKindOfType B);
// "Unit (line)" of the declaration of E; the unit alone for System and predefined elements.
std::string ModuleTextOfElement(const TAbsElement* E);

} // namespace rux
