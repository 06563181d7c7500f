// The predefined-identifier builder (unit PPreDef): BuildPredefinedIdentifiers makes, for the run's
// target, the intrinsic types, the intrinsic routines and constants, the placeholder "T" and the
// interface of unit System, as elements in the run's identifier lists and in the name-key table. The
// entry operations below are the only way in which predefined entries are made; the entry tables
// (predefined_table.h) are interpreted through them.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/model/elements/element_flags.h"
#include "engine/model/elements/identifier_lists.h"
#include "foundation/compiler_version.h"
#include "foundation/parser_vocabulary.h"

namespace rux {

class TAbsSubprog;
class TPascalConstant;
class TPascalFunction;
class TPascalProcedure;
class TPascalType;

// Builds everything predefined for Target into Lists: resets every process-wide reference to predefined
// elements, empties the name-key table, then the intrinsic types with False and True, the intrinsic
// routines, "T" and the System table, in this order. The element pools must be set up. A target
// without routine list or System table gets what it has (BP7 .. D2006NET only False, True and "T").
void BuildPredefinedIdentifiers(TIdentifierLists& Lists, TCompilerVersion Target);
// A constant that the build gave a value, with its value text.
struct TPredefValueText {
    TPascalConstant* Constant = nullptr;
    std::string Text;
};
// The same, noting in ValueTexts (unless nil) every constant given a value, in the order of the build.
void BuildPredefinedIdentifiers(TIdentifierLists& Lists, TCompilerVersion Target,
                                std::vector<TPredefValueText>* ValueTexts);
// Gives a predefined constant its value as the build does: the value key of the text in the running
// analysis's text table, and its expression when the analysis records expressions.
void SetPredefConstantValue(TPascalConstant* Constant, std::string_view ValueText);
// Only its expression, for a constant that still has its value key: the value text made into an
// expression of the running analysis's expression manager, as the constant's only expression, when the
// analysis selects an expression-level check; then the test hook below, when one is installed.
void SetPredefConstantExpression(TPascalConstant* Constant, std::string_view ValueText);
// The same for the target of the running analysis (the Compiler of AnalysisGlobals); raises
// EInternalError when no analysis runs.
void BuildPredefinedIdentifiers(TIdentifierLists& Lists);

// Opens the entry operations for Lists and Target without building anything (BuildPredefinedIdentifiers
// opens one itself); closed again when the scope ends, also by an exception.
class TPredefinedBuildScope {
public:
    TPredefinedBuildScope(TIdentifierLists& Lists, TCompilerVersion Target);
    ~TPredefinedBuildScope();
    TPredefinedBuildScope(const TPredefinedBuildScope&) = delete;
    TPredefinedBuildScope& operator=(const TPredefinedBuildScope&) = delete;
};

// Called with every predefined constant given its expression (or that would get one), after the
// expression is made: a seam for tests that follow the constants of a build.
using TPredefConstantExpressionHook = void (*)(TPascalConstant* Constant, std::string_view ValueText);
void SetPredefConstantExpressionHook(TPredefConstantExpressionHook Hook);

// --- the entry operations, valid while a build runs (they add to the lists given to the build) ---

// A type element (nil for the fixed words and when nothing is found) and a kind for a type name:
// "string", "file", "array", "set", "pointer" and "object" by their fixed meanings; otherwise the first
// type of TypesList with that name, ignoring ASCII case, else the type made most recently. Raises
// ERuxError "Predefined type "X" missing" when TypesList is empty.
void ResolvePredefinedTypeName(std::string_view TypeName, TPascalType*& TypeElement, TPascalKindOfType& Kind);

// A constant without value keeps the value key 0 (the empty text) and gets no expression.
void AddPredefConstant(std::string_view Name, TPascalKindOfType Kind, bool Intrinsic, TPascalType* OwnerType,
                       bool HasValue, std::string_view ValueText);
void NewIntrinsicConstant(std::string_view Name, TPascalKindOfType Kind);
TPascalType* AddPredefType(std::string_view Name, TPascalKindOfType Kind, bool Intrinsic,
                           int32_t GenericParamCount, TPascalType* NestedOuter);
TPascalType* NewIntrinsicType(std::string_view Name, TPascalKindOfType Kind);
TPascalType* AddPredefRootType(std::string_view Name, TPascalKindOfType Kind);
void AddGenericPlaceholderType();
void AddPredefVariable(std::string_view Name, std::string_view TypeName, const TDirectiveSet& Directives,
                       bool Intrinsic);
void NewIntrinsicVariable(std::string_view Name, std::string_view TypeName);

// Parameters come as parallel arrays; the number of parameters is the length of ParamKinds (each a
// TElementFlags ordinal, efValue_Param .. efUntypedOut_Param). ParamTypes and ParamDefaults must be at
// least as long (an empty type name is an untyped parameter). ParamNames is accepted and not used:
// every predefined parameter is named "x".
TPascalFunction* AddPredefFunction(std::string_view Name, std::span<const std::string_view> ParamNames,
                                   std::span<const uint8_t> ParamKinds,
                                   std::span<const std::string_view> ParamTypes,
                                   std::span<const uint8_t> ParamDefaults, std::string_view ResultTypeName,
                                   const TDirectiveSet& Directives, bool Intrinsic);
TPascalFunction* NewIntrinsicFunction(std::string_view Name, std::span<const std::string_view> ParamNames,
                                      std::span<const uint8_t> ParamKinds,
                                      std::span<const std::string_view> ParamTypes,
                                      std::span<const uint8_t> ParamDefaults, std::string_view ResultTypeName,
                                      const TDirectiveSet& Directives);
TPascalProcedure* AddPredefProcedure(std::string_view Name, std::span<const std::string_view> ParamNames,
                                     std::span<const uint8_t> ParamKinds,
                                     std::span<const std::string_view> ParamTypes,
                                     std::span<const uint8_t> ParamDefaults, const TDirectiveSet& Directives,
                                     bool Intrinsic);
TPascalProcedure* NewIntrinsicProcedure(std::string_view Name, std::span<const std::string_view> ParamNames,
                                        std::span<const uint8_t> ParamKinds,
                                        std::span<const std::string_view> ParamTypes,
                                        std::span<const uint8_t> ParamDefaults,
                                        const TDirectiveSet& Directives);
void AddPredefField(std::string_view Name, std::string_view TypeName, TPascalType* OwnerType,
                    TElementFlags ClassScope, const TDirectiveSet& Directives);
// Accepts the member kinds of constructors, destructors, class, record and interface functions and
// procedures and operators; any other kind raises EInternalError before anything is made.
void AddPredefMember(TPascalIdKind IdKind, std::string_view Name, TPascalType* OwnerType,
                     std::span<const std::string_view> ParamNames, std::span<const uint8_t> ParamKinds,
                     std::span<const std::string_view> ParamTypes, std::span<const uint8_t> ParamDefaults,
                     TElementFlags ClassScope, bool ClassMethod, const TDirectiveSet& Directives,
                     std::string_view ResultTypeName);
void AddPredefParameters(TAbsSubprog* Subprog, std::span<const uint8_t> ParamKinds,
                         std::span<const std::string_view> ParamTypes, std::span<const uint8_t> ParamDefaults,
                         bool Intrinsic);

} // namespace rux
