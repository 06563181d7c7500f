// The numbers of the syntax errors the parsers raise, each under the name of what it stands for. The
// message a host sees carries only the number ("Syntax error type #<n>", or "DFM Syntax error #<n>" for a
// form file), so hosts, stored reports and users' notes key on these values: a number never changes.
// Every syntax error is raised by name from this table.
//
// Most groups number their faults as "<construct>Keyword" (a reserved word where none belongs),
// "<construct>Token" (any other token that does not fit) and "<construct>AtEnd" (the text ends inside the
// construct). Compiler gates raise the shared kSyntaxErrorNeedsLaterCompiler and kSyntaxErrorNotForCompiler
// unless the construct has a number of its own.
#pragma once

namespace rux {

// --- Base parser: expect-and-advance and enclosed texts.
inline constexpr int kSyntaxErrorBracketsAtEnd = 1;
// A form file cut short inside parentheses raises this as well, so 2 has the same sense in "Syntax
// error type #2" and "DFM Syntax error #2". That does not hold for 258 to 261, where the form
// file's numbers have senses of their own.
inline constexpr int kSyntaxErrorParensAtEnd = 2;
inline constexpr int kSyntaxErrorKeywordExpected = 3;
// Many constructs share this number, so a report that carries only "#4" does not tell which
// construct was refused. Giving one of them a number of its own changes what hosts see for that
// fault, just as changing a value would.
inline constexpr int kSyntaxErrorNeedsLaterCompiler = 4;
// The .NET faults with numbers of their own, such as 136, 181, 224 and 238, are told apart from
// this shared one. A host that wants every refusal of this kind has to test for those too, not for
// 5 alone.
inline constexpr int kSyntaxErrorNotForCompiler = 5;
inline constexpr int kSyntaxErrorSemicolonExpected = 6;
inline constexpr int kSyntaxErrorTokenExpected = 7;
inline constexpr int kSyntaxErrorFixedKeyword = 8;
inline constexpr int kSyntaxErrorIdentifierExpected = 9;
// Reported with a message of its own: the module does not begin with program, library, package or unit.
inline constexpr int kSyntaxErrorModuleLoading = 12;

// --- Module heading and uses clauses.
inline constexpr int kSyntaxErrorImplementationUses = 10;
// The groups follow the construct, not the value: 10 and 11 stand here although 9 and 12 belong to
// the base parser. To learn whether a number is taken, search the whole table, not just the group
// it would fall into.
inline constexpr int kSyntaxErrorPackageExpected = 11;
inline constexpr int kSyntaxErrorAsmInDotNetInterface = 13;
inline constexpr int kSyntaxErrorModuleHeadingExpected = 14;
inline constexpr int kSyntaxErrorDottedUnitName = 15;
inline constexpr int kSyntaxErrorUsesItself = 16;
// The values are not dense: 16 is followed by 19, and 17 and 18 have no name here. Code that
// indexes by number must allow for such holes, and the count of names says nothing about the
// highest value.
inline constexpr int kSyntaxErrorAfterInFile = 19;
inline constexpr int kSyntaxErrorInOutsideInterface = 20;
inline constexpr int kSyntaxErrorKeywordAfterUnit = 21;
inline constexpr int kSyntaxErrorIdentifierAfterUnit = 22;
inline constexpr int kSyntaxErrorUsesSeparator = 23;
// From here the group leaves the low range. The neighbours of 159 by value lie in other groups:
// 158 is kSyntaxErrorLabelSectionToken and 160 is kSyntaxErrorObjectEndSemicolon. A range test
// such as 10 to 23 therefore does not cover all faults of headings and uses clauses.
inline constexpr int kSyntaxErrorDottedLibraryName = 159;
inline constexpr int kSyntaxErrorDottedProgramName = 174;
inline constexpr int kSyntaxErrorProgramParamsAtEnd = 175;
inline constexpr int kSyntaxErrorProgramHeadingToken = 176;
inline constexpr int kSyntaxErrorProgramHeadingAtEnd = 177;
inline constexpr int kSyntaxErrorDottedUnitHeading = 248;
inline constexpr int kSyntaxErrorUnitHeadingSemicolon = 249;
// Kept apart from the other threadvar fault, kSyntaxErrorThreadVarAbsolute (252), which stands
// with the variables. By value this one directly follows the variable section's 256.
inline constexpr int kSyntaxErrorThreadVarInSubprogram = 257;

// --- Exports clause.
inline constexpr int kSyntaxErrorExportsIndexAfterName = 25;
inline constexpr int kSyntaxErrorExportsNameAfterResident = 26;
inline constexpr int kSyntaxErrorExportsDirective = 27;
// The clause has two runs, 25 to 27 and 88 to 90. The number after the first run, 28, already
// belongs to the external directive of subprogram headings.
inline constexpr int kSyntaxErrorExportsInLocalScope = 88;
inline constexpr int kSyntaxErrorExportsToken = 89;
// The text ends, or a reserved word stands, where an entry is due.
inline constexpr int kSyntaxErrorExportsAtEnd = 90;

// --- Member directives of method headings.
inline constexpr int kSyntaxErrorCdeclOnConstructorOrAutomated = 29;
// The calling conventions cdecl, pascal, safecall and stdcall have two numbers each, one for a
// constructor or automated member and one for a dispinterface: 29/30, 37/38, 44/45 and 46/47.
// Register has only the dispinterface one, 39.
inline constexpr int kSyntaxErrorCdeclInDispInterface = 30;
inline constexpr int kSyntaxErrorDispIdOutsideInterface = 31;
inline constexpr int kSyntaxErrorAutomatedDynamic = 32;
// The ending matters: this name says OutsideClass, while override, reintroduce, abstract and
// virtual (36, 41, 43, 48) say OutsideClassLike. The two endings are different conditions, so one
// name cannot stand in for the other.
inline constexpr int kSyntaxErrorDynamicOutsideClass = 33;
inline constexpr int kSyntaxErrorMessageInDispInterface = 34;
inline constexpr int kSyntaxErrorOverloadInDispInterface = 35;
inline constexpr int kSyntaxErrorOverrideOutsideClassLike = 36;
inline constexpr int kSyntaxErrorPascalOnConstructorOrAutomated = 37;
inline constexpr int kSyntaxErrorPascalInDispInterface = 38;
inline constexpr int kSyntaxErrorRegisterInDispInterface = 39;
inline constexpr int kSyntaxErrorReintroduceVirtual = 40;
inline constexpr int kSyntaxErrorReintroduceOutsideClassLike = 41;
inline constexpr int kSyntaxErrorAbstractNotVirtual = 42;
inline constexpr int kSyntaxErrorAbstractOutsideClassLike = 43;
inline constexpr int kSyntaxErrorSafecallOnConstructorOrAutomated = 44;
inline constexpr int kSyntaxErrorSafecallInDispInterface = 45;
inline constexpr int kSyntaxErrorStdcallOnConstructorOrAutomated = 46;
inline constexpr int kSyntaxErrorStdcallInDispInterface = 47;
inline constexpr int kSyntaxErrorVirtualOutsideClassLike = 48;
inline constexpr int kSyntaxErrorInterfacedLocalMethod = 49;

// --- Visibility sections.
inline constexpr int kSyntaxErrorStrictVisibility = 50;
inline constexpr int kSyntaxErrorPublishedInObject = 51;
inline constexpr int kSyntaxErrorAutomatedInObject = 52;
// Records have their own number for strict visibility, so a host that looks for this fault in
// general must test both 50 and 53.
inline constexpr int kSyntaxErrorRecordStrictVisibility = 53;

// --- Property specifiers.
inline constexpr int kSyntaxErrorAutomatedPropertyDefault = 54;
// Default, index, nodefault and stored each have a pair, the automated fault first and the one
// outside a class next: 54/55, 56/57, 61/62 and 63/64. Index has a third number, 193, for a
// dispinterface.
inline constexpr int kSyntaxErrorPropertyDefaultOutsideClass = 55;
inline constexpr int kSyntaxErrorAutomatedPropertyIndex = 56;
inline constexpr int kSyntaxErrorPropertyIndexOutsideClass = 57;
inline constexpr int kSyntaxErrorImplementsWithoutInterfaces = 58;
// The dispid fault of a property. The one of a method heading is
// kSyntaxErrorDispIdOutsideInterface (31), so the number also tells which kind of member carried
// the directive.
inline constexpr int kSyntaxErrorPropertyDispIdOutsideDispInterface = 59;
inline constexpr int kSyntaxErrorPropertyMessageOutsideClass = 60;
inline constexpr int kSyntaxErrorAutomatedPropertyNoDefault = 61;
inline constexpr int kSyntaxErrorPropertyNoDefaultOutsideClass = 62;
inline constexpr int kSyntaxErrorAutomatedPropertyStored = 63;
inline constexpr int kSyntaxErrorPropertyStoredOutsideClass = 64;
inline constexpr int kSyntaxErrorDispInterfacePropertyRead = 65;
inline constexpr int kSyntaxErrorDispInterfacePropertyWrite = 66;
// The mirror image of the two before it: read and write are faults inside a dispinterface (65,
// 66), readonly and writeonly are faults outside one (67, 68).
inline constexpr int kSyntaxErrorReadOnlyOutsideDispInterface = 67;
inline constexpr int kSyntaxErrorWriteOnlyOutsideDispInterface = 68;
inline constexpr int kSyntaxErrorAutomatedPropertyRedeclared = 192;
inline constexpr int kSyntaxErrorDispInterfacePropertyIndex = 193;
inline constexpr int kSyntaxErrorPropertyAtEnd = 197;

// --- Subprogram headings.
inline constexpr int kSyntaxErrorExternalDirective = 28;
// The counterpart for routines of kSyntaxErrorInterfacedLocalMethod (49), which stands with the
// member directives.
inline constexpr int kSyntaxErrorInterfacedLocalRoutine = 71;
inline constexpr int kSyntaxErrorMethodHeadingDot = 91;
// A procedure given a result has one number per kind of heading: 92 here, 184 for a subprogram,
// 190 for an interface heading and 258 for an anonymous method. The number thus tells which
// heading was being parsed.
inline constexpr int kSyntaxErrorMethodProcedureResult = 92;
inline constexpr int kSyntaxErrorMethodEarlyInline = 93;
inline constexpr int kSyntaxErrorMethodDirectiveToken = 94;
inline constexpr int kSyntaxErrorMethodHeadingKeyword = 95;
inline constexpr int kSyntaxErrorMethodHeadingToken = 96;
inline constexpr int kSyntaxErrorExternalKeyword = 126;
inline constexpr int kSyntaxErrorExternalToken = 127;
inline constexpr int kSyntaxErrorExternalTailToken = 128;
inline constexpr int kSyntaxErrorMethodImplementationInSubprogram = 143;
inline constexpr int kSyntaxErrorMethodOwnerNotFound = 146;
inline constexpr int kSyntaxErrorImplementationHeadingToken = 147;
inline constexpr int kSyntaxErrorParameterCommaMissing = 166;
inline constexpr int kSyntaxErrorParameterNamesAtEnd = 167;
inline constexpr int kSyntaxErrorParameterNameExpected = 168;
inline constexpr int kSyntaxErrorParameterBlockToken = 169;
inline constexpr int kSyntaxErrorParameterBlockAtEnd = 170;
inline constexpr int kSyntaxErrorSubprogramNameExpected = 178;
inline constexpr int kSyntaxErrorSubprogramKind = 179;
inline constexpr int kSyntaxErrorSubprogramDirective = 180;
inline constexpr int kSyntaxErrorSubprogramAsmOnDotNet = 181;
inline constexpr int kSyntaxErrorSubprogramEarlyInline = 182;
inline constexpr int kSyntaxErrorSubprogramKeyword = 183;
inline constexpr int kSyntaxErrorSubprogramProcedureResult = 184;
inline constexpr int kSyntaxErrorSubprogramToken = 185;
// These six mirror names of the block from 178 to 185, but at no fixed distance: the name fault is
// 178 and 186, the directive 180 and 187, early inline 182 and 188. Always use the name; adding an
// offset to the other block's number gives a wrong fault.
inline constexpr int kSyntaxErrorInterfaceHeadingNameExpected = 186;
inline constexpr int kSyntaxErrorInterfaceHeadingDirective = 187;
inline constexpr int kSyntaxErrorInterfaceHeadingEarlyInline = 188;
inline constexpr int kSyntaxErrorInterfaceHeadingKeyword = 189;
inline constexpr int kSyntaxErrorInterfaceHeadingProcedureResult = 190;
inline constexpr int kSyntaxErrorInterfaceHeadingToken = 191;
inline constexpr int kSyntaxErrorResultTypeKeyword = 241;
inline constexpr int kSyntaxErrorResultTypeNameExpected = 242;
// Parameter types repeat the two faults of result types, two numbers higher: 241 and 242 become
// 243 and 244.
inline constexpr int kSyntaxErrorParameterTypeKeyword = 243;
inline constexpr int kSyntaxErrorParameterTypeNameExpected = 244;
// The lookup of the type in an implementation heading (Type.Method) failed on a malformed type list.
inline constexpr int kSyntaxErrorMethodOwnerLookup = 555;

// --- Constants, variables, labels and values.
inline constexpr int kSyntaxErrorAbsoluteTarget = 74;
inline constexpr int kSyntaxErrorTypedResourceString = 106;
inline constexpr int kSyntaxErrorConstSectionKeyword = 108;
inline constexpr int kSyntaxErrorConstSectionAtEnd = 109;
inline constexpr int kSyntaxErrorValueCaretAtEnd = 110;
inline constexpr int kSyntaxErrorValueToken = 111;
inline constexpr int kSyntaxErrorLabelKeyword = 157;
inline constexpr int kSyntaxErrorLabelSectionToken = 158;
// The run from 250 to 256 has no gap, yet 257 belongs to the module group and 258 is shared, so
// the variables' faults cannot be extended upwards.
inline constexpr int kSyntaxErrorVarInitialValueWithoutVariable = 250;
inline constexpr int kSyntaxErrorVarInitialValueNotAllowed = 251;
inline constexpr int kSyntaxErrorThreadVarAbsolute = 252;
inline constexpr int kSyntaxErrorVarDeclarationAtEnd = 253;
inline constexpr int kSyntaxErrorVarSectionKeyword = 254;
inline constexpr int kSyntaxErrorVarSectionToken = 255;
inline constexpr int kSyntaxErrorVarSectionAtEnd = 256;
// 258 stands for two faults: this one and kSyntaxErrorAnonymousProcedureResult.
inline constexpr int kSyntaxErrorInitializerOutsideInlineVar = 258;

// --- Type declarations and type specifications.
inline constexpr int kSyntaxErrorArrayTypeKeyword = 76;
inline constexpr int kSyntaxErrorOpenArrayBounds = 77;
inline constexpr int kSyntaxErrorArrayTypeToken = 78;
inline constexpr int kSyntaxErrorArrayTypeAtEnd = 79;
inline constexpr int kSyntaxErrorAncestorList = 105;
inline constexpr int kSyntaxErrorEnumKeyword = 112;
inline constexpr int kSyntaxErrorEnumToken = 113;
inline constexpr int kSyntaxErrorEnumAtEnd = 114;
inline constexpr int kSyntaxErrorGenericParamsToken = 120;
inline constexpr int kSyntaxErrorGenericParamsAtEnd = 121;
inline constexpr int kSyntaxErrorFileOfOnDotNet = 136;
inline constexpr int kSyntaxErrorFileTypeSemicolon = 137;
inline constexpr int kSyntaxErrorFileTypeToken = 138;
inline constexpr int kSyntaxErrorFileTypeAtEnd = 139;
inline constexpr int kSyntaxErrorProceduralTypeResult = 171;
inline constexpr int kSyntaxErrorProceduralTypeToken = 172;
inline constexpr int kSyntaxErrorProceduralTypeAtEnd = 173;
inline constexpr int kSyntaxErrorStringTypeToken = 231;
inline constexpr int kSyntaxErrorStringTypeAtEnd = 232;
inline constexpr int kSyntaxErrorTypeOfKeyword = 233;
inline constexpr int kSyntaxErrorTypeOfNameExpected = 234;
inline constexpr int kSyntaxErrorClassOutsideTypeDeclaration = 235;
inline constexpr int kSyntaxErrorDispInterfaceOutsideTypeDeclaration = 236;
inline constexpr int kSyntaxErrorInterfaceOutsideTypeDeclaration = 237;
// An object type can fail in two ways, here for .NET and with 239 for its place. Class,
// dispinterface and interface have only the fault of place in this run (235 to 237).
inline constexpr int kSyntaxErrorObjectTypeOnDotNet = 238;
inline constexpr int kSyntaxErrorObjectOutsideTypeDeclaration = 239;
inline constexpr int kSyntaxErrorTypeToken = 240;
inline constexpr int kSyntaxErrorTypeSectionKeyword = 246;

// --- Bodies of classes, objects, records and interfaces.
inline constexpr int kSyntaxErrorClassHelperForExpected = 97;
// The helper faults of classes and records are numbered apart: "for" expected is 97 and 206, a
// field in a helper is 99 and 208.
inline constexpr int kSyntaxErrorClassHelperTypeExpected = 98;
inline constexpr int kSyntaxErrorClassHelperField = 99;
inline constexpr int kSyntaxErrorClassMemberWord = 100;
inline constexpr int kSyntaxErrorClassBodyKeyword = 102;
inline constexpr int kSyntaxErrorClassBodyToken = 103;
inline constexpr int kSyntaxErrorClassBodyAtEnd = 104;
inline constexpr int kSyntaxErrorCaseInClass = 129;
inline constexpr int kSyntaxErrorFieldListToken = 130;
inline constexpr int kSyntaxErrorFieldListAtEnd = 131;
inline constexpr int kSyntaxErrorVariantFieldEndToken = 132;
inline constexpr int kSyntaxErrorVariantFieldEndAtEnd = 133;
inline constexpr int kSyntaxErrorVariantFieldsToken = 134;
inline constexpr int kSyntaxErrorVariantFieldsAtEnd = 135;
inline constexpr int kSyntaxErrorLocalInterfaceType = 151;
inline constexpr int kSyntaxErrorInterfaceEndSemicolon = 152;
inline constexpr int kSyntaxErrorInterfaceBodyKeyword = 153;
inline constexpr int kSyntaxErrorDispInterfaceAncestors = 154;
inline constexpr int kSyntaxErrorInterfaceBodyToken = 155;
inline constexpr int kSyntaxErrorInterfaceBodyAtEnd = 156;
inline constexpr int kSyntaxErrorObjectEndSemicolon = 160;
inline constexpr int kSyntaxErrorObjectBodyKeyword = 161;
inline constexpr int kSyntaxErrorObjectBodyToken = 162;
inline constexpr int kSyntaxErrorObjectBodyAtEnd = 163;
inline constexpr int kSyntaxErrorVariantOfExpected = 198;
inline constexpr int kSyntaxErrorVariantTagOfExpected = 199;
inline constexpr int kSyntaxErrorVariantSelectorToken = 200;
inline constexpr int kSyntaxErrorVariantSelectorAtEnd = 201;
inline constexpr int kSyntaxErrorVariantsKeyword = 202;
inline constexpr int kSyntaxErrorVariantsToken = 203;
inline constexpr int kSyntaxErrorVariantsAtEnd = 204;
inline constexpr int kSyntaxErrorEarlyRecordHelper = 205;
inline constexpr int kSyntaxErrorRecordHelperForExpected = 206;
inline constexpr int kSyntaxErrorRecordHelperField = 208;
// From 209 to 214 each kind of record member has a number of its own, so the report tells a
// refused destructor (213) from a refused property (214).
inline constexpr int kSyntaxErrorRecordClassMember = 209;
inline constexpr int kSyntaxErrorRecordProcedure = 210;
inline constexpr int kSyntaxErrorRecordFunction = 211;
inline constexpr int kSyntaxErrorRecordConstructor = 212;
inline constexpr int kSyntaxErrorRecordDestructor = 213;
inline constexpr int kSyntaxErrorRecordProperty = 214;
inline constexpr int kSyntaxErrorRecordAlignValue = 215;
inline constexpr int kSyntaxErrorRecordEndToken = 216;
inline constexpr int kSyntaxErrorRecordBodyKeyword = 217;
inline constexpr int kSyntaxErrorRecordAncestors = 218;
inline constexpr int kSyntaxErrorRecordBodyToken = 219;

// --- Statements.
inline constexpr int kSyntaxErrorAsmBlockAtEnd = 80;
inline constexpr int kSyntaxErrorCaseLabelColonInParens = 84;
inline constexpr int kSyntaxErrorCaseBranchToken = 86;
inline constexpr int kSyntaxErrorCaseBranchAtEnd = 87;
inline constexpr int kSyntaxErrorGotoKeyword = 140;
inline constexpr int kSyntaxErrorGotoTarget = 141;
inline constexpr int kSyntaxErrorOldInlineParenExpected = 149;
inline constexpr int kSyntaxErrorOldInlineAtEnd = 150;
inline constexpr int kSyntaxErrorOnDoExpected = 164;
inline constexpr int kSyntaxErrorOnToken = 165;
inline constexpr int kSyntaxErrorForVariableExpected = 220;
inline constexpr int kSyntaxErrorExceptOutsideTry = 222;
inline constexpr int kSyntaxErrorAsmStatementOnDotNet = 224;
inline constexpr int kSyntaxErrorInlineStatement = 225;
inline constexpr int kSyntaxErrorAnonymousFunctionStatement = 226;
// Anonymous methods are numbered by where they stand: 226 and 227 as a statement, 116 and 117
// within an expression.
inline constexpr int kSyntaxErrorAnonymousProcedureStatement = 227;
inline constexpr int kSyntaxErrorStatementKeyword = 228;
inline constexpr int kSyntaxErrorAssignmentWithoutTarget = 229;
inline constexpr int kSyntaxErrorStatementToken = 230;
// The same value is kDfmErrorClassNameExpected in a form file. Only the message prefix separates
// the two.
inline constexpr int kSyntaxErrorEarlyForInlineVar = 261;

// --- Expressions, call tails and anonymous methods.
inline constexpr int kSyntaxErrorCallTailName = 81;
inline constexpr int kSyntaxErrorCallTailKeyword = 82;
inline constexpr int kSyntaxErrorCallTailToken = 83;
inline constexpr int kSyntaxErrorEarlyExpressionEnd = 115;
inline constexpr int kSyntaxErrorAnonymousFunctionExpression = 116;
inline constexpr int kSyntaxErrorAnonymousProcedureExpression = 117;
inline constexpr int kSyntaxErrorExpressionToken = 118;
// 258 stands for two faults: this one and kSyntaxErrorInitializerOutsideInlineVar.
inline constexpr int kSyntaxErrorAnonymousProcedureResult = 258;
// Form files use 259 and 260 for collections, so a number stored without its "DFM" prefix is
// ambiguous.
inline constexpr int kSyntaxErrorAnonymousHeadingToken = 259;
inline constexpr int kSyntaxErrorAnonymousHeadingAtEnd = 260;

// --- Nesting deeper than the parser's fixed stacks hold (real or hostile code).
inline constexpr int kSyntaxErrorNestingTooDeep = 556;

// --- Form files. Their numbers are counted apart from those of the code ("DFM Syntax error #<n>"), so
// they overlap; values cut short raise kSyntaxErrorBracketsAtEnd and kSyntaxErrorParensAtEnd.
inline constexpr int kDfmErrorCollectionIdentifier = 258;
// Both series are plain int, so the compiler accepts a form number where a code number is due. A
// switch that lists names of both series with the same value, such as the two for 259, does not
// compile because of the duplicate case label.
inline constexpr int kDfmErrorCollectionToken = 259;
inline constexpr int kDfmErrorCollectionAtEnd = 260;
inline constexpr int kDfmErrorClassNameExpected = 261;
// From 262 to 265 no code fault shares the value, so within this table these four name a form
// fault even without the prefix.
inline constexpr int kDfmErrorAfterObjectName = 262;
inline constexpr int kDfmErrorObjectNameExpected = 263;
inline constexpr int kDfmErrorObjectAtEnd = 264;
inline constexpr int kDfmErrorBadValue = 265;
// Objects and collection items nested deeper than any form would: hostile data, not a form.
inline constexpr int kDfmErrorNestingTooDeep = 556;

} // namespace rux
