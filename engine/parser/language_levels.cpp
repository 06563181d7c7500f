// Which constructs of the language each analysed compiler accepts.
#include "engine/parser/language_levels.h"

#include <array>

namespace rux {

namespace {

using V = TCompilerVersion;
using F = TLanguageFeature;

// D8NET itself, or D2005NET and every later compiler: the .NET line introduced the construct and the
// Win32 line followed one release later.
constexpr bool DotNetOrFrom2005Net(V C) {
    return C == V::D8NET || CompilerAtLeast(C, V::D2005NET);
}

struct TFeatureRow {
    F Feature;
    std::string_view Name;
};

constexpr std::array<TFeatureRow, kTLanguageFeatureCount> kNames{{
    {F::lfDottedModuleName, "dotted module name"},
    {F::lfExportsParameters, "parameters after an exports entry"},
    {F::lfClassOperatorOutsideType, "class operator outside a type"},
    {F::lfOfObject, "of object"},
    {F::lfEnumValue, "enumeration value with ="},
    {F::lfGenerics, "generics"},
    {F::lfMethodReference, "reference to"},
    {F::lfDotNetDynamicArray, "array[,]"},
    {F::lfFileOf, "file of"},
    {F::lfObjectType, "object type"},
    {F::lfNestedConstAndType, "nested const and type in a class"},
    {F::lfClassVar, "var, class var, class property"},
    {F::lfClassThreadVar, "class threadvar"},
    {F::lfClassOperatorInClass, "class operator in a class"},
    {F::lfClassConstructor, "class constructor"},
    {F::lfStrictVisibility, "strict, abstract, sealed"},
    {F::lfClassHelper, "class helper"},
    {F::lfRecordHelper, "record helper"},
    {F::lfRecordMethods, "record methods"},
    {F::lfRecordSections, "record const, type, var"},
    {F::lfRecordOperator, "record operator"},
    {F::lfRecordAlign, "record align"},
    {F::lfVariableInitialValue, "initial value of a variable"},
    {F::lfHintDirectives, "hint directives"},
    {F::lfPropertyAddRemove, "add, remove"},
    {F::lfDefaultParameter, "default parameter"},
    {F::lfNewInline, "inline directive"},
    {F::lfOldInlineBody, "old inline body"},
    {F::lfAsm, "asm"},
    {F::lfInlineDeclaration, "inline var and const"},
    {F::lfAnonymousMethod, "anonymous method"},
    {F::lfExitWithValue, "Exit with a value"},
    {F::lfKeywordMemberName, "keyword as member name"},
}};

constexpr bool NamesInOrder() {
    for (std::size_t i = 0; i < kNames.size(); ++i)
        if (static_cast<std::size_t>(kNames[i].Feature) != i) return false;
    return true;
}
static_assert(NamesInOrder());

} // namespace

bool LanguageAccepts(TLanguageFeature Feature, TCompilerVersion C) {
    switch (Feature) {
    case F::lfDottedModuleName:
        return CompilerAtLeast(C, V::D7);
    case F::lfExportsParameters:
    case F::lfDefaultParameter:
        return CompilerAtLeast(C, V::D4);
    case F::lfClassOperatorOutsideType:
    case F::lfRecordMethods:
    case F::lfRecordSections:
        return DotNetOrFrom2005Net(C);
    case F::lfOfObject:
        return CompilerAtLeast(C, V::D1);
    case F::lfEnumValue:
    case F::lfHintDirectives:
        return CompilerAtLeast(C, V::D6);
    case F::lfGenerics:
        return CompilerAtLeast(C, V::D2007NET);
    case F::lfMethodReference:
    case F::lfAnonymousMethod:
    case F::lfExitWithValue:
        return CompilerAtLeast(C, V::D2009Win);
    case F::lfDotNetDynamicArray:
        return C == V::D2005NET || C == V::D2006NET || C == V::D2007NET;
    case F::lfFileOf:
    case F::lfObjectType:
    case F::lfAsm:
        return !IsDotNetCompiler(C);
    case F::lfNestedConstAndType:
    case F::lfClassVar:
    case F::lfStrictVisibility:
    case F::lfClassHelper:
    case F::lfKeywordMemberName:
        return CompilerAtLeast(C, V::D8NET);
    case F::lfClassThreadVar:
        return CompilerAtLeast(C, V::D2010Win);
    case F::lfClassOperatorInClass:
    case F::lfPropertyAddRemove:
        return IsDotNetCompiler(C);
    case F::lfClassConstructor:
        return IsDotNetCompiler(C) || CompilerAtLeast(C, V::D2010Win);
    case F::lfRecordHelper:
    case F::lfNewInline:
        return CompilerAtLeast(C, V::D2005Win);
    case F::lfRecordOperator:
        return CompilerAtLeast(C, V::D2005NET);
    case F::lfRecordAlign:
        return CompilerAtLeast(C, V::DXE2Win32);
    case F::lfVariableInitialValue:
        return CompilerAtLeast(C, V::D2);
    case F::lfOldInlineBody:
        return C == V::BP7 || C == V::D1;
    case F::lfInlineDeclaration:
        return CompilerAtLeast(C, V::D103Win32);
    }
    return false;
}

std::string_view LanguageFeatureName(TLanguageFeature Feature) {
    const auto i = static_cast<std::size_t>(Feature);
    return i < kNames.size() ? kNames[i].Name : std::string_view("?");
}

} // namespace rux
