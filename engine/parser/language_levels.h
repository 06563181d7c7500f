// Which constructs of the language each analysed compiler accepts. The code parser asks here before it
// reads a construct that a compiler generation introduced (or, for the .NET targets, dropped); when the
// answer is no it raises the syntax error of its site, so one construct can give different numbers in
// different places while the compilers that accept it are written down once.
#pragma once

#include <cstdint>
#include <string_view>

#include "foundation/compiler_version.h"

namespace rux {

enum class TLanguageFeature : std::uint8_t {
    lfDottedModuleName,         // unit A.B; program A.B; library A.B; uses A.B
    lfExportsParameters,        // exports F(X: Integer)
    lfClassOperatorOutsideType, // class operator TVec.Add(...) in the implementation part
    lfOfObject,                 // procedure of object
    lfEnumValue,                // (a = 1, b = 2)
    lfGenerics,                 // generic parameters and arguments
    lfMethodReference,          // reference to procedure
    lfDotNetDynamicArray,       // array[,] of
    lfFileOf,                   // file of
    lfObjectType,               // object ... end
    lfNestedConstAndType,       // const and type sections inside a class
    lfClassVar,                 // var, class var and class property inside a class
    lfClassThreadVar,           // class threadvar
    lfClassOperatorInClass,     // class operator inside a class or object type
    lfClassConstructor,         // class constructor, class destructor
    lfStrictVisibility,         // abstract and sealed classes, strict private, strict protected
    lfClassHelper,              // class helper for
    lfRecordHelper,             // record helper for
    lfRecordMethods,            // methods, properties, class members, ancestor list of a record
    lfRecordSections,           // const, type and var sections of a record
    lfRecordOperator,           // class operator inside a record
    lfRecordAlign,              // end align 16
    lfVariableInitialValue,     // var X: Integer = 5;
    lfHintDirectives,           // deprecated, experimental, platform, library
    lfPropertyAddRemove,        // add, remove in a property
    lfDefaultParameter,         // procedure P(X: Integer = 0)
    lfNewInline,                // the inline directive
    lfOldInlineBody,            // inline(...) bodies of BP7 and Delphi 1
    lfAsm,                      // asm bodies and statements
    lfInlineDeclaration,        // inline var and const statements, for var
    lfAnonymousMethod,          // anonymous methods
    lfExitWithValue,            // Exit(Value)
    lfKeywordMemberName,        // a keyword as member name after a dot
};
inline constexpr int kTLanguageFeatureCount = 33;
static_assert(static_cast<int>(TLanguageFeature::lfKeywordMemberName) == kTLanguageFeatureCount - 1);

// The compiler accepts the construct.
bool LanguageAccepts(TLanguageFeature Feature, TCompilerVersion Compiler);

// A short name of the construct, for tests and debug texts.
std::string_view LanguageFeatureName(TLanguageFeature Feature);

// The four targets of the .NET generation.
constexpr bool IsDotNetCompiler(TCompilerVersion C) {
    return C == TCompilerVersion::D8NET || C == TCompilerVersion::D2005NET ||
           C == TCompilerVersion::D2006NET || C == TCompilerVersion::D2007NET;
}

// C is V or a later compiler (in the order of TCompilerVersion).
constexpr bool CompilerAtLeast(TCompilerVersion C, TCompilerVersion V) {
    return static_cast<int>(C) >= static_cast<int>(V);
}

} // namespace rux
