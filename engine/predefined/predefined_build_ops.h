// The steps of the entry operations on already resolved types, shared by the public entry operations
// (predefined_builder.h) and the table interpreter, so that both make exactly the same elements.
// Internal to the predefined layer.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/model/elements/element_flags.h"
#include "engine/predefined/predefined_table.h"
#include "foundation/parser_vocabulary.h"

namespace rux {

class TAbsSubprog;
class TPascalConstant;
class TPascalFunction;
class TAbsTypedElement;
class TPascalProcedure;
class TPascalType;
struct TIdentifierLists;

namespace predef {

struct TResolvedType {
    TPascalType* Type = nullptr;
    TPascalKindOfType Kind = TPascalKindOfType::ktUnknown;
};

// The lists of the running build; raises EInternalError outside a build.
TIdentifierLists& Lists();

// A fixed word ("string", "pointer" ...) for the build's target.
TResolvedType ResolveWord(TPredefTypeWord Word);
// By lookup: the first type of TypesList whose name is Lower (ASCII lower case), else the type made
// last; Found tells which. Raises ERuxError naming Name when TypesList is empty.
TResolvedType ResolveLookup(std::string_view Lower, std::string_view Name, bool& Found);

TPascalConstant* MakeConstant(std::string_view Name, TPascalKindOfType Kind, bool Intrinsic,
                              TPascalType* OwnerType, bool HasValue, std::string_view ValueText);
TPascalType* MakeType(std::string_view Name, TPascalKindOfType Kind, bool Intrinsic,
                      int32_t GenericParamCount, TPascalType* NestedOuter);
TPascalType* MakeRootType(std::string_view Name, TPascalKindOfType Kind);
TAbsTypedElement* MakeVariable(std::string_view Name, TResolvedType Type, const TDirectiveSet& Directives,
                               bool Intrinsic);
TPascalFunction* MakeFunction(std::string_view Name, TResolvedType Result, const TDirectiveSet& Directives,
                              bool Intrinsic);
TPascalProcedure* MakeProcedure(std::string_view Name, const TDirectiveSet& Directives, bool Intrinsic);
TAbsTypedElement* MakeParameter(TAbsSubprog* Subprog, uint8_t Kind, TResolvedType Type, bool HasDefault,
                                bool Intrinsic);
TAbsTypedElement* MakeField(std::string_view Name, TResolvedType Type, TPascalType* OwnerType,
                            TElementFlags ClassScope, const TDirectiveSet& Directives);
// Gives a made element (variable, field, parameter, result) another type.
void Retype(TAbsTypedElement* Element, TResolvedType Type);
// Step 1 of AddPredefMember: takes the member of its kind and appends it to its list.
TAbsSubprog* TakeMember(TPascalIdKind IdKind, std::string_view Name, TElementFlags ClassScope,
                        bool ClassMethod);
// Steps 3 to 5 (after the parameters): flags, directives, typed result, owner.
void FinishMember(TAbsSubprog* Member, const TDirectiveSet& Directives, const TResolvedType* Result,
                  TPascalType* OwnerType);

} // namespace predef
} // namespace rux
