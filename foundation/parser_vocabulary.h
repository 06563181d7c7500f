// The vocabulary that the lexer, the parser, the code model and the predefined identifiers share:
// token kinds, keyword and directive kinds, parser context kinds, kinds of type and identifier, form
// property values and the parse scope of a run. Ordinals are fixed: generated tables store them and
// sets of these types are bit sets in which bit n stands for ordinal n.
#pragma once

#include <cstdint>

#include "foundation/enum_set.h"

namespace rux {

// Token kinds that the tokenizers return.
enum class TToken : uint8_t {
    toNone,          // no token yet
    toEndOfFile,     // end of the text (character 0)
    toSymbol,        // identifier or word: a letter, "_" or "&" followed by letters, digits, "_" or "&"
    toAnsiString,    // quoted string, also a run of "#" character codes
    toUnicodeString, // quoted string holding at least one byte above 127 (UTF-8 tokenizer only)
    toInteger,       // decimal or "$" hexadecimal number
    toFloat,         // number with a fraction or an exponent
    toComment,       // comment in parentheses and stars
    toColon,         // ":"
    toEquals,        // "="
    toLeftPar,       // "("
    toRightPar,      // ")"
    toLeftBrack,     // "[" (also written "(.")
    toRightBrack,    // "]" (also written ".)")
    toAssignment,    // ":="
    toCaret,         // "^"
    toSemicolon,     // ";"
    toDoubleDot,     // ".."
    toComma,         // ","
    toSlashComment,  // comment from "//" to the end of the line
    toBackslash,     // "\"
    toDot,           // "."
    toDiv,           // "/"
    toMultiply,      // "*"
    toPlus,          // "+"
    toMinus,         // "-"
    toLeftChevron,   // "<"
    toRightChevron,  // ">"
    toAt,            // "@"
};
inline constexpr int kTTokenCount = 29;
static_assert(static_cast<int>(TToken::toAt) == 28);

// Where the current token stands on its source line.
enum class TTokenLineStatus : uint8_t {
    tsNone,
    tsAlone,
    tsFirst,
    tsLast,
    tsMiddle,
};
inline constexpr int kTTokenLineStatusCount = 5;
static_assert(static_cast<int>(TTokenLineStatus::tsMiddle) == 4);

// One value per reserved word and directive word; sNone is no word.
enum class TCodeKind : uint8_t {
    sNone,
    sAbsolute,
    sAbstract,
    sAdd,
    sAnd,
    sArray,
    sAs,
    sAsm,
    sAssembler,
    sAutomated,
    sBegin,
    sCase,
    sCdecl,
    sClass,
    sConst,
    sConstructor,
    sContains,
    sDefault,
    sDelayed,
    sDependency,
    sDeprecated,
    sDestructor,
    sDispId,
    sDispInterface,
    sDiv,
    sDo,
    sDownTo,
    sDynamic,
    sElse,
    sEnd,
    sExcept,
    sExperimental,
    sExport,
    sExports,
    sExternal,
    sFar,
    sFile,
    sFinal,
    sFinalization,
    sFinally,
    sFor,
    sForward,
    sFunction,
    sGoto,
    sIf,
    sImplementation,
    sImplements,
    sIn,
    sIndex,
    sInherited,
    sInitialization,
    sInline,
    sInterface,
    sInterrupt,
    sIs,
    sLabel,
    sLibrary,
    sLocal,
    sMessage,
    sMod,
    sName,
    sNear,
    sNewInline,
    sNil,
    sNoDefault,
    sNot,
    sObject,
    sOf,
    sOn,
    sOperator,
    sOr,
    sOut,
    sOverload,
    sOverride,
    sPackage,
    sPacked,
    sPascal,
    sPlatform,
    sProcedure,
    sProgram,
    sProperty,
    sPrivate,
    sProtected,
    sPublic,
    sPublished,
    sRaise,
    sRead,
    sReadOnly,
    sRecord,
    sRegister,
    sReintroduce,
    sRemove,
    sRepeat,
    sRequires,
    sResident,
    sResourceString,
    sSafecall,
    sSet,
    sShl,
    sShr,
    sSealed,
    sStatic,
    sStored,
    sStdcall,
    sStrict,
    sString,
    sStringresource,
    sThen,
    sThreadVar,
    sTo,
    sTry,
    sType,
    sUnit,
    sUnsafe,
    sUntil,
    sUses,
    sVar,
    sVarArgs,
    sVirtual,
    sWhile,
    sWinApi,
    sWith,
    sWrite,
    sWriteOnly,
    sXor,
};
inline constexpr int kTCodeKindCount = 125;
static_assert(static_cast<int>(TCodeKind::sXor) == 124);

// Directives and declaration properties that an element can carry.
enum class TDirective : uint8_t {
    pdNone,
    pdAbsolute,
    pdAbstractMethod,
    pdAdd,
    pdAsmCode,
    pdAsmMacro,
    pdAssembler,
    pdAutomated,
    pdCdecl,
    pdDefaultProp,
    pdDefaultValue,
    pdDelayed,
    pdDependency,
    pdDeprecated,
    pdDispid,
    pdDynamic,
    pdExperimental,
    pdExport,
    pdExports,
    pdExternal,
    pdFar,
    pdFinal,
    pdForward,
    pdImplements,
    pdIndex,
    pdInlineCode,
    pdInlineMacro,
    pdInterrupt,
    pdLibrary,
    pdLocal,
    pdMessage,
    pdName,
    pdNear,
    pdNewInline,
    pdNoDefault,
    pdOperator,
    pdOverload,
    pdOverride,
    pdPascal,
    pdPlatform,
    pdPrivate,
    pdProtected,
    pdPublic,
    pdPublished,
    pdRead,
    pdReadonly,
    pdRegister,
    pdReintroduce,
    pdRemove,
    pdResident,
    pdSafecall,
    pdSealed,
    pdStatic,
    pdStdcall,
    pdStored,
    pdUnsafe,
    pdVarargs,
    pdVirtual,
    pdWrite,
    pdWriteonly,
};
inline constexpr int kTDirectiveCount = 60;
static_assert(static_cast<int>(TDirective::pdWriteonly) == 59);

// The parser's main context.
enum class TMajorCodeType : uint8_t {
    ctUnknown,
    ctDeclaration,
    ctSubProgHeader,
    ctCode,
};
inline constexpr int kTMajorCodeTypeCount = 4;
static_assert(static_cast<int>(TMajorCodeType::ctCode) == 3);

// What kind of declaration the parser is in.
enum class TMinorDeclType : uint8_t {
    dtUnknown,
    dtAncestorList,
    dtClassMemberDeclaration,
    dtConstDeclaration,
    dtForLoopHeader,
    dtParameterBlock,
    dtPropImplements,
    dtPropDeclaration,
    dtPropRead,
    dtPropStored,
    dtPropWrite,
    dtResourceString,
    dtThreadVarDeclaration,
    dtTypedConstDeclaration,
    dtTypeDeclaration,
    dtTypeSpecification,
};
inline constexpr int kTMinorDeclTypeCount = 16;
static_assert(static_cast<int>(TMinorDeclType::dtTypeSpecification) == 15);

// What kind of code position the parser is in.
enum class TMinorCodeType : uint8_t {
    mtUnknown,
    mtAfterAt,
    mtAs,
    mtDec,
    mtForInit1,
    mtForInit2,
    mtForInlineVar,
    mtGenericsDefinition,
    mtIfCondition,
    mtInAnonymous,
    mtInBrackets,
    mtInc,
    mtInExcept,
    mtInExpression,
    mtInFinally,
    mtInFreeAndNil,
    mtInGenericsUse,
    mtInInherited,
    mtInlineConst,
    mtInlineVar,
    mtInMethod,
    mtInOn,
    mtInSafeRef,
    mtInUnitRef,
    mtLeftSideOfAssignment,
    mtRaise,
    mtRepeatCondition,
    mtRightSideOfAssignment,
    mtWhileCondition,
    mtWithHeader,
    mtWithBlock,
};
inline constexpr int kTMinorCodeTypeCount = 31;
static_assert(static_cast<int>(TMinorCodeType::mtWithBlock) == 30);

// The part of a module being parsed.
enum class TProjectSection : uint8_t {
    psUnknown,
    psMainModule,
    psInterface,
    psImplementation,
    psInitialization,
    psFinalization,
};
inline constexpr int kTProjectSectionCount = 6;
static_assert(static_cast<int>(TProjectSection::psFinalization) == 5);

// The kind of the current statement.
enum class TStatement : uint8_t {
    tsUnknown,
    tsAssignment,
    tsCall,
};
inline constexpr int kTStatementCount = 3;
static_assert(static_cast<int>(TStatement::tsCall) == 2);

// The kind of a type; types and typed elements carry it.
enum class TPascalKindOfType : uint8_t {
    ktUnknown,
    ktArrayStat,
    ktArrayDyn,
    ktBoolean,
    ktAnsiChar,
    ktWideChar,
    ktClass,
    ktClassRef,
    ktClassUndefined,
    ktDispInterface,
    ktDispInterfaceUndefined,
    ktEnum,
    ktFileTyped,
    ktFileUntyped,
    ktFloat,
    ktInterface,
    ktInterfaceUndefined,
    ktInt8,
    ktInt16,
    ktInt32,
    ktInt64,
    ktUInt8,
    ktUInt16,
    ktUInt32,
    ktUInt64,
    ktObject,
    ktPAnsiChar,
    ktPWideChar,
    ktPointer,
    ktProcedure,
    ktRecord,
    ktSimple,
    ktSet,
    ktAnsiString,
    ktShortString,
    ktUnicodeString,
    ktWideString,
    ktVariant,
    ktSubRange,
};
inline constexpr int kTPascalKindOfTypeCount = 39;
static_assert(static_cast<int>(TPascalKindOfType::ktSubRange) == 38);

// ktPAnsiChar, ktPWideChar, ktPointer: the kinds of a pointer.
constexpr bool IsPointerKind(TPascalKindOfType Kind) {
    return Kind == TPascalKindOfType::ktPAnsiChar || Kind == TPascalKindOfType::ktPWideChar ||
           Kind == TPascalKindOfType::ktPointer;
}

// The kind of a declared identifier.
enum class TPascalIdKind : uint8_t {
    ikUnknown,
    ikModule,
    ikModuleBlock,
    ikFunc,
    ikProc,
    ikConstructor,
    ikClassConstructor,
    ikClassDestructor,
    ikClassFunc,
    ikClassProc,
    ikDestructor,
    ikRecordConstructor,
    ikRecordDestructor,
    ikRecordFunc,
    ikRecordProc,
    ikOperator,
    ikClassOperator,
    ikRecordOperator,
    ikDispInterfaceFunc,
    ikDispInterfaceProc,
    ikInterfaceFunc,
    ikInterfaceProc,
    ikConst,
    ikLabel,
    ikParam,
    ikType,
    ikVar,
    ikClassField,
    ikRecordField,
    ikFieldInstance,
    ikClassProp,
    ikRecordProp,
    ikDispInterfaceProp,
    ikInterfaceProp,
    ikPropInstance,
};
inline constexpr int kTPascalIdKindCount = 35;
static_assert(static_cast<int>(TPascalIdKind::ikPropInstance) == 34);

// Whether form files are read with their units.
enum class TSourceDfmMode : uint8_t {
    fpFormAndCode,
    fpOnlyCode,
};
inline constexpr int kTSourceDfmModeCount = 2;
static_assert(static_cast<int>(TSourceDfmMode::fpOnlyCode) == 1);

// How much of a project a run parses.
enum class TFilesParsed : uint8_t {
    fpAllFiles,
    fpOnlyMainFileAndRef,
    fpOnlyMainFile,
};
inline constexpr int kTFilesParsedCount = 3;
static_assert(static_cast<int>(TFilesParsed::fpOnlyMainFile) == 2);

// Form property BorderIcons (first value: not given in the form file).
enum class TDelphiBorderIcon : uint8_t {
    bi_NotSet,
    biSystemMenu,
    biMinimize,
    biMaximize,
    biHelp,
};
inline constexpr int kTDelphiBorderIconCount = 5;
static_assert(static_cast<int>(TDelphiBorderIcon::biHelp) == 4);

// Form property BorderStyle.
enum class TDelphiFormBorderStyle : uint8_t {
    _bs_NotSet,
    _bsNone,
    _bsSingle,
    _bsSizeable,
    _bsDialog,
    _bsToolWindow,
    _bsSizeToolWin,
};
inline constexpr int kTDelphiFormBorderStyleCount = 7;
static_assert(static_cast<int>(TDelphiFormBorderStyle::_bsSizeToolWin) == 6);

// Form property FormStyle.
enum class TDelphiFormStyle : uint8_t {
    fs_NotSet,
    fsNormal,
    fsMDIChild,
    fsMDIForm,
    fsStayOnTop,
};
inline constexpr int kTDelphiFormStyleCount = 5;
static_assert(static_cast<int>(TDelphiFormStyle::fsStayOnTop) == 4);

// Form property Position.
enum class TDelphiFormPosition : uint8_t {
    po_NotSet,
    poDesigned,
    poDefault,
    poDefaultPosOnly,
    poDefaultSizeOnly,
    poScreenCenter,
    poDesktopCenter,
    poMainFormCenter,
    poOwnerFormCenter,
};
inline constexpr int kTDelphiFormPositionCount = 9;
static_assert(static_cast<int>(TDelphiFormPosition::poOwnerFormCenter) == 8);

// The directives of a declaration: 8 bytes, bit n is the directive of ordinal n.
using TDirectiveSet = EnumSet<TDirective, 64>;

// Form property BorderIcons: one byte, bit n is ordinal n.
using TDelphiBorderIcons = EnumSet<TDelphiBorderIcon, 8>;

// A form control's modal result.
using TDelphiModalResult = std::int32_t;

} // namespace rux
