// Which constructs of the language each analysed compiler accepts.
#include "engine/parser/language_levels.h"

#include <array>

namespace rux {

namespace {

using CV = TCompilerVersion;
using LF = TLanguageFeature;

// D8NET itself, or D2005NET and every later compiler: the .NET line introduced the construct and the
// Win32 line followed one release later.
constexpr bool DotNetOrFrom2005Net(CV C) {
    // D8NET gets its own equality test because a plain comparison starting at D8NET would also
    // accept any version ordered between it and D2005NET.
    return C == CV::D8NET || CompilerAtLeast(C, CV::D2005NET);
}

// Feature repeats the row's position so that the table order can be checked while compiling.
struct TFeatureRow {
    LF Feature;
    std::string_view Name;
};

// LanguageFeatureName indexes this table with the enumerator's ordinal, so the rows must follow
// the order of TLanguageFeature. A new enumerator needs its row at the same position.
constexpr std::array<TFeatureRow, kTLanguageFeatureCount> kNames{{
    {LF::lfDottedModuleName, "dotted module name"},
    {LF::lfExportsParameters, "parameters after an exports entry"},
    {LF::lfClassOperatorOutsideType, "class operator outside a type"},
    {LF::lfOfObject, "of object"},
    {LF::lfEnumValue, "enumeration value with ="},
    {LF::lfGenerics, "generics"},
    {LF::lfMethodReference, "reference to"},
    {LF::lfDotNetDynamicArray, "array[,]"},
    {LF::lfFileOf, "file of"},
    {LF::lfObjectType, "object type"},
    {LF::lfNestedConstAndType, "nested const and type in a class"},
    {LF::lfClassVar, "var, class var, class property"},
    {LF::lfClassThreadVar, "class threadvar"},
    {LF::lfClassOperatorInClass, "class operator in a class"},
    {LF::lfClassConstructor, "class constructor"},
    {LF::lfStrictVisibility, "strict, abstract, sealed"},
    {LF::lfClassHelper, "class helper"},
    {LF::lfRecordHelper, "record helper"},
    {LF::lfRecordMethods, "record methods"},
    {LF::lfRecordSections, "record const, type, var"},
    {LF::lfRecordOperator, "record operator"},
    {LF::lfRecordAlign, "record align"},
    {LF::lfVariableInitialValue, "initial value of a variable"},
    {LF::lfHintDirectives, "hint directives"},
    {LF::lfPropertyAddRemove, "add, remove"},
    {LF::lfDefaultParameter, "default parameter"},
    {LF::lfNewInline, "inline directive"},
    {LF::lfOldInlineBody, "old inline body"},
    {LF::lfAsm, "asm"},
    {LF::lfInlineDeclaration, "inline var and const"},
    {LF::lfAnonymousMethod, "anonymous method"},
    {LF::lfExitWithValue, "Exit with a value"},
    {LF::lfKeywordMemberName, "keyword as member name"},
}};

// A forgotten row is caught too: the array then ends in a zero-filled row whose Feature is ordinal
// 0, while its position is 32.
constexpr bool NamesInOrder() {
    for (std::size_t i = 0; i < kNames.size(); ++i)
        if (static_cast<std::size_t>(kNames[i].Feature) != i) return false;
    return true;
}
static_assert(NamesInOrder());

} // namespace

// Each group of cases shares one rule, either a first version, membership of the .NET targets, or
// a short list of exact versions. The thresholds depend on the order of TCompilerVersion, so
// moving a version there changes answers here.
bool LanguageAccepts(TLanguageFeature Feature, TCompilerVersion C) {
    switch (Feature) {
    case LF::lfDottedModuleName:
        return CompilerAtLeast(C, CV::D7);
    case LF::lfExportsParameters:
    case LF::lfDefaultParameter:
        return CompilerAtLeast(C, CV::D4);
    case LF::lfClassOperatorOutsideType:
    case LF::lfRecordMethods:
    case LF::lfRecordSections:
        return DotNetOrFrom2005Net(C);
    case LF::lfOfObject:
        return CompilerAtLeast(C, CV::D1);
    case LF::lfEnumValue:
    case LF::lfHintDirectives:
        return CompilerAtLeast(C, CV::D6);
    case LF::lfGenerics:
        return CompilerAtLeast(C, CV::D2007NET);
    case LF::lfMethodReference:
    case LF::lfAnonymousMethod:
    case LF::lfExitWithValue:
        return CompilerAtLeast(C, CV::D2009Win);
    case LF::lfDotNetDynamicArray:
        // A closed set instead of a threshold: D8NET is refused, and so is every compiler after
        // these three.
        return C == CV::D2005NET || C == CV::D2006NET || C == CV::D2007NET;
    case LF::lfFileOf:
    case LF::lfObjectType:
    case LF::lfAsm:
        return !IsDotNetCompiler(C);
    case LF::lfNestedConstAndType:
    case LF::lfClassVar:
    case LF::lfStrictVisibility:
    case LF::lfClassHelper:
    case LF::lfKeywordMemberName:
        return CompilerAtLeast(C, CV::D8NET);
    case LF::lfClassThreadVar:
        return CompilerAtLeast(C, CV::D2010Win);
    case LF::lfClassOperatorInClass:
    case LF::lfPropertyAddRemove:
        return IsDotNetCompiler(C);
    case LF::lfClassConstructor:
        // A version below D2010Win that is not a .NET target is refused, which a single threshold
        // could not express.
        return IsDotNetCompiler(C) || CompilerAtLeast(C, CV::D2010Win);
    case LF::lfRecordHelper:
    case LF::lfNewInline:
        return CompilerAtLeast(C, CV::D2005Win);
    case LF::lfRecordOperator:
        // The same threshold as DotNetOrFrom2005Net but without its separate test for D8NET.
        return CompilerAtLeast(C, CV::D2005NET);
    case LF::lfRecordAlign:
        return CompilerAtLeast(C, CV::DXE2Win32);
    case LF::lfVariableInitialValue:
        return CompilerAtLeast(C, CV::D2);
    case LF::lfOldInlineBody:
        // Exact matches, so the old form ends with D1 and no later compiler accepts it.
        return C == CV::BP7 || C == CV::D1;
    case LF::lfInlineDeclaration:
        return CompilerAtLeast(C, CV::D103Win32);
    }
    // Every enumerator has a case above, so only a value outside the enumeration gets here, and it
    // counts as not accepted.
    return false;
}

std::string_view LanguageFeatureName(TLanguageFeature Feature) {
    const auto i = static_cast<std::size_t>(Feature);
    // An ordinal past the table gives "?" instead of reading beyond it; lfGenerics, ordinal 5,
    // gives "generics".
    return i < kNames.size() ? kNames[i].Name : std::string_view("?");
}

} // namespace rux
