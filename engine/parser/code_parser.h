// PCodPars: the declaration and statement parser of one Pascal module (unit, program, library or
// package). It reads the module token by token and builds its code model: the module and its blocks,
// types with their members, subprograms with their parameters, variables, constants and labels (through
// the object handler), the references of every identifier (through the reference registrator), the code
// structures of statements and the anomaly lists that the checks read later.
//
// One parser exists per source module. The source module creates it, sets Reported, and drives it
// through the interface part (ParseInterface) and later through the implementation part
// (ParseImplementation of the base class). The base class owns the token loop and hands every reserved
// word to HandleKeyword, from which everything else here is reached.
//
// The class is large, so its definitions are spread over several files, one per part of the language:
//   code_parser.cpp              construction, module headings, sections, blocks, exports
//   type_declarations.cpp        type sections and type specifications, generics, forward types
//   data_declarations.cpp        constants, variables, properties, labels, hints, attributes, values
//   subprogram_declarations.cpp  headings, parameters, directives, implementations, external and asm
//   structured_type_bodies.cpp   class, object, record and interface bodies
//   ambiguous_unit_refs.cpp      names declared in more than one used unit
//   code_parser_statements.cpp   statements, code structures and code paths
//   code_parser_expressions.cpp  expressions, designators, anonymous methods
//   code_parser_names.cpp        name resolution: one name looked up and its use recorded
//   code_parser_calls.cpp        the call tail, call tracking and overload resolution
//
// Token protocol: unless a function says otherwise it is entered with the current token at the first
// token of its construct and returns with the current token at the first token after it (not yet
// consumed). A syntax error ends the parse of the module by exception (EOwnHandledError); the parser
// keeps nothing for recovery. Every loop over tokens consumes a token or ends.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/model/elements/element_flags.h"
#include "engine/model/source_location.h"
#include "engine/model/string_loc_array.h"
#include "engine/parser/base_code_parser.h"
#include "engine/parser/code_path_counter.h"
#include "engine/parser/keywords.h"
#include "engine/parser/language_levels.h"
#include "engine/parser/parser_context.h"
#include "foundation/dyn_pointer_array.h"
#include "foundation/parser_vocabulary.h"

namespace rux {

class TAbsBaseElement;
class TAbsElement;
class TAbsSubprog;
class TAbsTypedElement;
class TCaseLabel;
class TCaseStructure;
class TCodeStructures;
class TOverloadCall;
struct TAnonymousMethodHeading;
class TStructure;
class TModuleBlock;
class TPascalConstant;
class TPascalFunction;
class TPascalParameter;
class TPascalProperty;
class TPascalType;
class TPascalVariable;
class TTryStructure;
class TWithStack;
struct TIdentifierLists;

// The result type read from a function heading: the type named, or for the word string the compiler's
// string type.
struct TParsedResultType {
    TPascalType* Type = nullptr;
    bool IsString = false;
};

// A set of identifier kinds that limits what a name may resolve to (empty: the default filter).
using TIdKindFilter = EnumSet<TPascalIdKind, kTPascalIdKindCount>;

// A function called for its result (in an expression, before a point, among the overloads a call
// reaches): its result counts as used. Anything else is left as it is.
void MarkResultUsed(TAbsBaseElement* E);
// What describes the value that an operand naming E gives: a function's result variable, a
// constructor's class, a type itself (X as TFoo, a class reference), any other element itself; nil for a
// procedure, and for a function whose result is one of its type parameters, which the call's type
// arguments stand for.
TAbsTypedElement* OperandValueOf(TAbsBaseElement* E);
// What is written as Type(...) followed by Next only leads to what follows: a dereference, or a member
// or an element of a value of a reference kind.
bool OnlyLeadsTo(TPascalKindOfType Kind, TToken Next);

class TCodeParser : public TBaseCodeParser {
public:
    // Lists are the module's uses lists (filled by ParseForUses); InterfacedIds collects the elements
    // declared in the interface part, which other modules import; Structures is the run's record of
    // code structures and anomalies (may be nil in tests).
    TCodeParser(TCompilerVersion Compiler, std::string_view AModuleName, const TUsesLists& Lists,
                IDynPointerArray InterfacedIds, TCodeStructures* Structures);
    ~TCodeParser() override;

    // Parses the module from its first token up to the reserved word implementation (a unit) or to its
    // end (a program, library or package). Source must outlive the parser's reading of it.
    void ParseInterface(std::string_view Source, TModuleIndex ModIndex, bool IsDPR, bool IsDPK);
    void HandleKeyword() override;
    // The base message; final so that every call here is known not to return.
    [[noreturn]] void SyntaxError(int ErrorNumber) final;

    // Findings of this module are collected; set before the module is parsed.
    bool Reported() const { return FReported; }
    void SetReported(bool V);
    bool InAttribute() const { return FInAttribute; }
    TCodeStructures* Structures() const { return FStructures; }
    TWithStack& WithStack() { return *FWithStack; }
    // The module element made by the heading (nil before it).
    TAbsElement* ModuleElement() const { return FModuleElement; }

    // --- ambiguous unit references (ambiguous_unit_refs.cpp)
    // Records E when its name is also declared, differently, in another used unit. Reported modules
    // only; called by name resolution, by the type lookup of an implementation heading and by the type
    // reference of an ancestor or class-of target.
    void CheckAmbiguousUnitReference(TAbsElement* E);
    [[gnu::noinline]] void CheckAmbiguousUnitReferenceOf(TAbsElement* E);

    // --- statements, expressions and designators (the statement half)
    //
    // Through these the declarations reach code: subprogram bodies, module blocks, initial values,
    // array bounds, subranges and attributes.
    //
    // One statement; False when the statement list ends (end, until, except and finally inside a try,
    // finalization, end of the text), with that token current.
    bool ParseStatement();
    // The begin-end body of Sub, whose heading was read at DeclLocation; the current token is begin.
    // Returns after the closing end. Pops the subprogram.
    void ParseSubprogramBody(TAbsSubprog* Sub, TLoc DeclLocation);
    // One expression from the token after the current one. Kind 0 ends at ";" or a closing ")" or "]"
    // at depth 0 and at the words that end a statement part; kind 1 (an argument) also at a comma;
    // kind 2 (bracket contents) at "]". The ending token stays current.
    void ParseExpression(int Kind, TAbsSubprog* CalledSub, TAbsBaseElement* Obj, int32_t ArgIndex);
    // A name with its dots, generic arguments and unit qualifier, starting at the current name token;
    // returns the element of the last name (nil when unresolved). Filter applies to the first name.
    TAbsBaseElement* ParseDesignator(TIdKindFilter Filter, TPascalType* SteerType, TAbsBaseElement* Obj,
                                     int32_t ArgIndex, TAbsSubprog* CalledSub);
    // asm ... end, starting at asm; returns with end current.
    void SkipAsmBlock();
    // The parenthesised list of an old inline body, starting at the token before "(".
    void SkipParenthesised();
    // An anonymous method starting at function or procedure.
    void ParseAnonymousMethod(bool IsFunction);
    void NoteAnonymousMethodArgument(TOverloadCall& Call, int32_t ArgIndex, TLoc Start,
                                     TAnonymousMethodHeading Heading);

    // The code paths counted so far in the body being parsed.
    const TCodePathCounter& CodePaths() const { return FNumCP; }

protected:
    // The identifier lists of the running analysis, into which the declarations go; throws
    // EInternalError when no analysis has set them up.
    static TIdentifierLists& Ids();

    // --- module sections (code_parser.cpp)
    void ParseUnitHeading();
    void ParseProgramHeading();
    void ParseLibraryHeading();
    void ParseExportsClause();
    // begin, initialization, finalization: a module block of the kind, pushed as current subprogram,
    // and its statements.
    void ParseModuleBlock(TElementFlags BlockKind, bool PopAtEnd);
    TAbsElement* MakeModuleElement(std::string_view Name, TElementFlags Kind);

    // --- types (type_declarations.cpp)
    void ParseTypeSection(TPascalType* Owner);
    void ParseTypeDeclaration(TPascalType* Owner);
    // Entered at the token before the type (= or :), returns at the first token after it.
    TAbsElement* ParseTypeSpecification(TAbsElement* Obj);
    // One step of a type specification; True: go on with the next step.
    bool ParseTypeSpecStep(TAbsElement* Obj, TAbsElement*& Found, bool& PointerTarget);
    // A type name as ancestor, interface or class-of target, starting at the token before the name.
    TPascalType* ParseTypeReference(TPascalKindOfType Kind, bool IsClassOf);
    void ParseArrayType(bool OpenArray);
    void ParseSetType();
    void ParseFileType();
    TPascalType* ParseStringType(bool NoApply);
    void ParseTypeOf();
    void ParseProceduralType(bool IsFunction, TPascalType* Declaring);
    void ParseEnumeration(TPascalType* T);
    void ParseAncestorList(bool MoreAllowed, TPascalType* T);
    // Starts at "<"; returns the number of parameters read.
    int32_t ParseGenericParams(TAbsBaseElement* E);
    // Starts at "<"; E becomes the instance; returns after ">".
    void ParseGenericArgs(TAbsBaseElement*& E);
    void ApplyTypeToPending(TAbsElement* T);
    void SetPendingTypeKind(TPascalKindOfType Kind);
    void SetPendingDeclarationEnds();
    // The predefined type that string means for the analysed compiler.
    TPascalType* StringTypeOfCompiler() const;
    // Links the pointer types declared before T that point to T's name.
    void LinkForwardPointers(TPascalType* T);
    // A type named by a plain name that nothing declares yet: a placeholder in the run's type list.
    TPascalType* MakePlaceholderType(std::string_view Name, TPascalKindOfType Kind);

    // --- constants, variables, properties, labels (data_declarations.cpp)
    void ParseConstSection(TPascalType* Owner);
    void ParseConstantDeclaration(TPascalType* Owner, bool Inline);
    // Where the value reader also stops besides the words name, read and write: at the further words
    // of an external declaration (index, dependency) or of an exports entry (index, delayed,
    // resident), which would otherwise be read as names of the value.
    enum class TValueEnd : uint8_t { veDefault, veExternal, veExports };
    // Reads the value after the current token (= or the word that introduces it); returns at the token
    // that ends it.
    void ParseValue(TPascalConstant* C, TPascalType* T, bool DirectivesAllowed, bool StopAtColon,
                    bool StopAtComma, TValueEnd End = TValueEnd::veDefault);
    void ParseVarSection();
    TPascalVariable* ParseVariableDeclaration();
    void ParseAbsoluteTarget();
    void ParseProperty(TPascalKindOfType OwnerKind, TPascalType* Owner);
    // What the specifiers of a property depend on: the property (nil outside a class-like type), its
    // owner and the number of its index parameters.
    struct TPropertySpecs {
        TPascalProperty* P = nullptr;
        TPascalKindOfType OwnerKind{};
        TPascalType* Owner = nullptr;
        bool ClassOwner = false;
        bool DispOwner = false;
        bool Automated = false;
        // Read and write may name a field or a method of a record as well.
        bool PlainAccessors = false;
        int32_t IndexParams = 0;
    };
    // Reads the property's name and makes the property; its name.
    std::string StartProperty(TPropertySpecs& S);
    // The index parameters and the type; false when the property ends there (a redeclaration).
    bool ParsePropertyInterface(TPropertySpecs& S, const std::string& Name);
    // One specifier (read, write, stored, default, index ...) at its word.
    void ParsePropertySpecifier(TPropertySpecs& S);
    void ParsePropertyAccessor(const TPropertySpecs& S, bool IsRead);
    void FinishProperty();
    void ParseDefaultPropertyMark(TPascalProperty* P);
    void ParseLabelSection();
    // Hint directives for E, or for every pending identifier when E is nil. BeforeValue: the hints
    // stand between a variable's type and its initial value, so a hint word followed by "=" is one.
    void ParseHintDirectives(TAbsElement* E, bool BeforeValue = false);
    // The current token is a hint word (deprecated, experimental, final, library, local, platform,
    // varargs) that is not the name of the next declaration.
    bool IsHintDirective(bool BeforeValue = false) const;
    // "[ ... ]": returns the element when the attribute is a single name, else nil; returns after "]".
    TAbsBaseElement* ParseAttribute();
    void NoteConstantLiteral(TPascalConstant* C, bool& First);

    // --- subprograms (subprogram_declarations.cpp)
    void ParseSubprogram(TPascalIdKind Kind, bool Nested);
    // The block whose declarations a local section belongs to: a named routine's, or an anonymous
    // method's, which declares no resource strings and takes the ";" after a nested routine for its own
    // end.
    enum class TLocalBlock : uint8_t { lbRoutine, lbAnonymousMethod };
    // A local declaration section at its word (const, var, type, label, a nested routine, and in a named
    // routine resourcestring); False, with nothing read, for any other word.
    bool ParseLocalDeclarationSection(TLocalBlock Block);
    void ParseInterfaceHeading(TPascalIdKind Kind);
    void ParseMemberSubprogram(TPascalIdKind Kind, TPascalType* Owner);
    // LinkOwner: the method joins Owner's members now; a generic method does so once its parameters
    // are read, so that it is listed under its final name only.
    TAbsSubprog* CreateMemberSubprogram(TPascalIdKind Kind, TPascalType* Owner, std::string_view Name,
                                        TLoc Loc, bool LinkOwner);
    TAbsSubprog* FindImplementedDeclaration(TPascalIdKind Kind);
    void ParseParameterBlock(TAbsSubprog* Sub, bool CollectUnresolved);
    void ParseParameterNames(bool Create, bool CollectUnresolved, TElementFlags Kind, TAbsSubprog* Sub);
    void MarkPendingParamsUntyped();
    // The type named, nil for a type written out (array of, file, string) or not found.
    TPascalType* ParseParameterType();
    // Reads a result type; gives it to Fn's result when Fn has none yet.
    TParsedResultType ParseResultType(TPascalFunction* Fn);
    void ApplyResultType(TPascalFunction* Fn, const TParsedResultType& Parsed);
    void ParseExternalTail(TAbsSubprog* Sub);
    void ParseAsmBody(TAbsSubprog* Sub, TLoc DeclLocation);
    void ParseOldInlineBody(TAbsSubprog* Sub, TLoc DeclLocation);
    // A routine directive word (outside types); False when the word is none. Ends says whether the
    // declaration ends with it (forward, external).
    bool ApplyRoutineDirective(TAbsSubprog* Sub, TLoc DeclLocation, bool& Ends);
    // A member directive word; False when the word is none.
    bool ApplyMemberDirective(TAbsSubprog* Sub, TPascalType* Owner);
    void AddDirective(TAbsElement* E, TDirective D);
    void LinkOverloadPartner(TAbsSubprog* E);
    void NoteOverloaded(TAbsSubprog* E);
    void NoteOverriddenOverloads(TAbsSubprog* E, const TPascalType* Owner);
    TAbsSubprog* UnimplementedForwardOverload(int32_t NameKey) const;
    bool HasSeveralOverloads(const TAbsSubprog* S) const;
    void CollectUnimplementedOverloads(const TAbsSubprog* S, std::vector<TAbsSubprog*>& List) const;
    TAbsSubprog* MatchOverloadByParams(const TAbsSubprog* C);
    // Registers the start of a body (asm, old inline or begin) that has no implementation yet.
    void NoteImplementationBegins(TAbsSubprog* Sub, TLoc DeclLocation, bool SetCodeBegins);

    // --- structured types (structured_type_bodies.cpp)
    void ParseClassBody(TPascalType* T);
    void ParseObjectBody(TPascalType* T);
    // A member of a class or object body that starts with a reserved word: class var, class threadvar,
    // class property, class operator, class methods, nested const and type sections, methods,
    // properties and var; False, with nothing read, for any other word. ClassVar: the fields that
    // follow are class fields.
    bool ParseMemberByKeyword(TPascalType* T, TPascalKindOfType OwnerKind, bool& ClassVar);
    // Anonymous: a record type written inside a variable or field declaration (no methods).
    void ParseRecordBody(TPascalType* T, bool Anonymous = false);
    void ParseInterfaceBody(TPascalType* T, bool IsDispInterface);
    void ParseFieldList(bool IsClass, TPascalType* T, bool IsClassVar);
    void ParseVariantPart(TPascalType* T);
    bool ParseVariants(TPascalType* T);
    void ParseVariantFields(TPascalType* T, int32_t VariantIndex);
    // A visibility word of a class or record body; False when the current token is none.
    bool ParseVisibility(bool AllowPublished, bool AllowAutomated, int StrictError);
    // The current token is private, protected, public, published, automated or strict.
    bool IsVisibilityWord() const;
    // class helper for / record helper for, starting at the word helper.
    void ParseHelper(TPascalType* T, bool IsRecordHelper);
    void AddMethodResolution(TPascalType* T, std::string_view InterfaceName, TPascalIdKind Kind,
                             std::string_view ImplName, std::string_view InterfaceMethodName);
    void ApplyMethodResolutions(TPascalType* T);
    void MapInheritedInterfaceMethods(TPascalType* Typ);
    void AddPostponedType(TPascalType* T);

    // --- statements (code_parser_statements.cpp)
    // One statement, starting at its first token; the token that ends it stays current: ";" or else
    // (True), or the end of the statement list (False).
    bool ParseStatementCore();
    // What the statement read so far leaves for its next token.
    struct TStatementState {
        bool RaiseInStatement = false;
        // The token before was a name (or ended one): "(" calls it, ":=" assigns to it, ":" labels.
        bool AfterName = false;
        TPascalType* SteerForNext = nullptr;
    };
    // One step of the statement at a word, or at another token: empty while the statement goes on,
    // else what ParseStatementCore answers.
    std::optional<bool> ParseStatementWord(TStatementState& State);
    std::optional<bool> ParseStatementToken(TToken Tok0, bool WasAfterName, TStatementState& State);
    void ParseNameInStatement(TStatementState& State);
    // An inline const or var declaration among the statements (Delphi 10.3 on; before, the word alone).
    void ParseInlineDeclaration(bool IsVar);
    std::optional<bool> ParseEndInStatement();
    void ParseInheritedInStatement();
    // The current token, the one after "inherited", is the name of the ancestor's member it calls: no
    // end of the statement or of the expression (Result := inherited; inherited else).
    bool NameFollowsInherited();
    // Notes a raise statement at its word.
    void NoteRaiseInStatement();
    // Statements until the list ends; the semicolons between them are consumed, the token that ends the
    // list (end, until, except, finally, finalization, else, end of text) stays current.
    // Count, when given, receives the number of statements read (empty ones left out).
    void ParseStatementList(int32_t* Count = nullptr);
    void ParseBeginBlock();
    bool ParseIdentifierStatement(bool RaiseInStatement, TPascalType* SteerType);
    bool ParseCaseStatement();
    // Label values and the statement of one branch; False when the branches end (else or end).
    bool ParseCaseBranch(bool First, TCaseStructure* Case, TCaseLabel*& Label, int32_t& NumLabels);
    void OpenCaseBranch(bool First, TCaseStructure* Case, TCaseLabel*& Label, int32_t& NumLabels,
                        TAbsBaseElement*& Lower, TAbsBaseElement*& Higher);
    bool ParseIfStatement();
    bool ParseForStatement();
    bool ParseWhileStatement();
    bool ParseRepeatStatement();
    bool ParseTryStatement();
    void ParseExceptionHandler();
    // The word on at the start of a statement begins an exception handler, not a name.
    bool OnStartsExceptionHandler();
    void ParseGotoTarget();
    bool ParseWithStatement();
    void NoteStructure(TStructure* S);
    // A call in reported code of Sub (nil: a routine the analysis cannot see); intrinsic routines are
    // left out, as they change nothing but their arguments.
    void NoteCall(const TAbsSubprog* Sub);
    // The current token begins an assignment or a call (a name), not a block or a structured statement.
    bool IsSimpleStatementStart() const;
    // The operand that has just been read ends before the current token and gives a value that Value
    // describes.
    void NoteTrailingOperand(TAbsTypedElement* Value) { FTrailingOperand = {Value, TokenSerial()}; }
    // What describes the value of the expression read last, when it ends at the current token: a type,
    // or an element of that value's type and kind; nil when the parser does not know it.
    TAbsTypedElement* TrailingOperand() const {
        return FTrailingOperand.Next == TokenSerial() ? FTrailingOperand.Value : nullptr;
    }
    // The type of that value.
    TPascalType* TrailingOperandType() const;
    // At a literal after an operator: when Keeps (an integer added, subtracted or multiplied, a text
    // appended), the operand before the operator goes on through the literal (Count - 1 is of Count's
    // type); otherwise nothing is known of it.
    void ExtendTrailingOperand(bool Keeps) {
        if (Keeps && FTrailingOperand.Next + 1 == TokenSerial()) FTrailingOperand.Next = TokenSerial() + 1;
    }

    // --- expressions and designators (code_parser_expressions.cpp), names (code_parser_names.cpp)
    // The state of one designator while its names are resolved.
    struct TDesignator {
        TIdKindFilter Filter;
        TAbsBaseElement* Obj = nullptr;
        int32_t ArgIndex = -1;
        TAbsSubprog* CalledSub = nullptr;
        TAbsBaseElement* Result = nullptr;
        TModuleIndex Qualifier = -1;
        bool AnyResolved = false;
        bool StopResolving = false;
        bool AfterDot = false;
        int32_t NameKey = -1;
        TLoc NameLoc;
        // The first name of an argument of a routine not known, and the index of its reference: a
        // dereference later in the designator makes that reference a read.
        TAbsBaseElement* UnknownArgHead = nullptr;
        int32_t UnknownArgRef = -1;
        // The last variable before a point whose type is not known: a name after it is one of its
        // members, found or not.
        TAbsBaseElement* UnknownTypeHead = nullptr;
        // What ParseDesignator was given to steer the first name; a range (A..B) reads its upper bound
        // with it.
        TPascalType* SteerType = nullptr;
        // The designator names the accessor of a property (read, write or stored).
        bool PropertyClause = false;
        // The type of a cast that has just closed: a parenthesis after it calls the routine cast to that
        // type.
        const TPascalType* ClosedCast = nullptr;
    };
    // The steps of ParseDesignator at the token after a name: each answers what the designator gives
    // where it ends there, nothing where it goes on.
    TAbsBaseElement* FinishDesignator(TDesignator& D);
    // Called at the := of Receiver.Name := Value, and of Name := Value inside with Receiver do.
    void NoteOnClickAssigned(TAbsBaseElement* Receiver);
    // Called at the member name of Receiver.Add( and Receiver.Insert(.
    void NoteSubItemsAdded(TAbsBaseElement* Receiver);
    void DesignatorArgumentGoesOn(const TDesignator& D);
    std::optional<TAbsBaseElement*> DesignatorName(TDesignator& D);
    std::optional<TAbsBaseElement*> DesignatorDot(TDesignator& D);
    void DesignatorIndex(TDesignator& D);
    TAbsBaseElement* DesignatorRange(TDesignator& D);
    std::optional<TAbsBaseElement*> DesignatorParenthesis(TDesignator& D, const TPascalType* CastBefore);
    void DesignatorCast(TDesignator& D, TPascalType* Ty);
    void DesignatorDereference(TDesignator& D);
    std::optional<TAbsBaseElement*> DesignatorTypeArguments(TDesignator& D);
    // ParseExpression, starting at the current token (AtCurrent) or at the one after it.
    void ParseExpressionFrom(int Kind, TAbsSubprog* CalledSub, TAbsBaseElement* Obj, int32_t ArgIndex,
                             bool AtCurrent);
    // Makes the current name token the designator's pending name.
    void TakeDesignatorName(TDesignator& D);
    TAbsBaseElement* ResolveAndRecordName(TDesignator& D, bool AssignTarget, int32_t NumGenericArgs,
                                          TIdKindFilter Filter);
    void RecordFoundName(TDesignator& D, TAbsBaseElement* E, bool AssignTarget, std::string_view Name);
    // A name found that RecordFoundName records, read but not assigned to: where it stands and what it
    // is to the call around it.
    struct TFoundName {
        TDesignator& D;
        TAbsBaseElement* E;
        std::string_view Name;
        TLoc Loc;
        // kfNotSelf for a member of the method's own class used through a with object.
        TKindSet Through;
        // The name heads its designator.
        bool Head;
        TAbsSubprog* Callee;
        int32_t ArgIndex;
        // A variable that only leads to what a var or out parameter would set (P^, Obj.Field).
        bool SetThrough = false;
    };
    // The steps of RecordFoundName: a variable inside a with of an unknown type; an argument of a routine
    // that cannot be seen, of a routine whose parameters a signature or Readln gives (true when they
    // recorded the name); a name outside any argument; an argument of an overloaded or a known routine.
    void RecordInWithOfUnknownType(TAbsBaseElement* E, bool Target, std::string_view Name, TLoc Loc);
    bool RecordArgumentOfUnknownCall(TFoundName& F);
    void RecordVariableForUnknownCall(TFoundName& F);
    bool RecordArgumentBySignature(TFoundName& F);
    void RecordUseOutsideArguments(TFoundName& F);
    void RecordArgumentOfOverloadedCall(TFoundName& F);
    void RecordArgumentOfKnownCall(TFoundName& F);
    // The designator's first name, an argument of a routine not known, is read to reach the argument.
    void ReadUnknownArgHead(TDesignator& D);
    // With the current token "(": the token after the ")" that closes it, within the buffered
    // statement; toNone when it is not buffered.
    TToken TokenAfterClosingPar() const;
    void RecordAssignTarget(TAbsBaseElement* E, TAbsBaseElement* WithObject, std::string_view Name, TLoc Loc,
                            TKindSet Through);
    // The with object whose type holds the member E, for a name written without point; nil otherwise.
    TAbsBaseElement* WithObjectOf(const TAbsBaseElement* E) const;
    // Some with statement around the code is of an object whose type is not known.
    bool InWithOfUnknownType() const;
    static bool CallsThroughCast(const TPascalType* Cast);
    static void MarkMemberOfUnknownTypeWritten(TAbsBaseElement* V);
    // Some with statement around the code is of an object whose type's members are not known: its kind
    // is not known, or it is declared in a unit that was not found.
    bool InWithOfUnseenType() const;
    // A call of a run-time library routine that never returns (Abort, RaiseLastOSError), written as a
    // statement and answered by no declaration of the analysed code, goes into the code structures.
    void NoteNeverReturningCall(const TDesignator& D, std::string_view Name);
    // With the current token "raise" at Loc: notes where the statement ends when it goes on past its line.
    void NoteLongRaise(TLoc Loc);
    // The class or record of the outermost method being parsed, if any.
    const TAbsTypedElement* OwnClassOfMethod() const;
    // Whether what is parsed now is an argument of the innermost call, a call of a routine that the
    // analysis cannot see: not an element of a set or array constructor given to it, which is a value.
    bool InArgumentOfUnknownCall() const;
    // Whether what is parsed now is an element of a set or array constructor given to such a call.
    bool InConstructorOfUnknownCall() const;
    // E, named in a with header at Loc, becomes the object of the header's entry. A name after a point
    // that resolves to nothing, or to an element of no known type, leaves an entry whose object and
    // members are not known (with Info.Canvas do: not Info's members).
    void UpdateWithStack(TAbsBaseElement* E, TLoc Loc, bool AfterDot);
    static TAbsTypedElement* ClassNamedByReference(const TAbsTypedElement* T);
    static TPascalType* OwnElementType(const TAbsBaseElement* E);
    // The with object is read where a member of it is named.
    void ReadWithObject(TAbsBaseElement* WithObject, TLoc Loc);
    // with P^ do: the entry of the with header being parsed gets the pointed-to type.
    void DerefWithEntry(TPascalType* Target);
    bool DetectUnitQualifier(int32_t FirstKey, TModuleIndex& ModIndex);
    // Whether a unit name that this module can write may start with Name: the first or last part of
    // its own name or of a name in its uses lists, or System.
    bool MayStartUnitName(std::string_view Name);
    bool UnitNameFits(std::string_view Written, std::string_view WrittenWithoutSystem,
                      std::string_view ShortName, std::string_view FullName) const;
    TModuleIndex FindUnitInUses(std::string_view Written, std::string_view WrittenWithoutSystem,
                                bool Intf) const;
    TAbsSubprog* ParseCallTail(TAbsSubprog* Sub);
    int32_t ParseCallArguments(TAbsSubprog* Sub);
    void CheckBoolCompare();
    void CheckObjectCreation(TAbsBaseElement* Constructor, TLoc Loc);
    void CheckFreeCall(TAbsBaseElement* E, TLoc Loc);
    void CheckFalseZeroInit();
    void CheckVariantZeroInit();
    void CheckLiteralZeroInit();
    void MarkZeroInit(TElementFlags Probable, TElementFlags Certain);
    bool FieldZeroInitCondition(const TAbsBaseElement* E) const;
    void TypeInlineVariable();
    void NoteCodeLiteral();

    // --- call tracking and overload resolution (code_parser_calls.cpp)
    void AddLiteralCallParam(TToken Token, int32_t ArgIndex);
    void AddNamedCallParam(TAbsBaseElement* E, int32_t ArgIndex, TAbsBaseElement* Active,
                           std::string_view Name);
    TAbsBaseElement* PointedTypeAtEnd(const TAbsBaseElement* E, const std::vector<TAbsBaseElement*>& Objs);
    void NoteDereferencedResult(TAbsSubprog* Sub);
    // Resolves and removes the top call; nil when no candidate fits.
    TAbsSubprog* ResolveOverloadedCall(int32_t NumArgs);
    // The overloads that Call may call, in FOverloadCandidates; true when none takes its number of
    // arguments and all of them take part.
    bool GatherOverloadCandidates(TOverloadCall& Call, int32_t NumArgs);
    // The candidate that Call's arguments fit best; the others that stay possible in
    // FOverloadChoiceUnknown.
    TAbsSubprog* RankOverloadCandidates(TOverloadCall& Call, int32_t NumArgs, bool AnyCount);
    // What depends on the choice: the call graph, the references and the arguments' parameter kinds.
    void CommitOverloadChoice(TAbsSubprog* Chosen, TOverloadCall& Call);
    // An overloaded function named before a point without arguments: the overload that takes none.
    TAbsBaseElement* ResolveCallWithoutArguments(TAbsBaseElement* E);
    void NoteDereferencedCastArgument(const TPascalType* Cast, int32_t ArgIndex);
    void HandResolvedCallToOuterArgument(const TAbsSubprog* Named, TAbsSubprog* Chosen);
    // The call that ended last uses its result: that of Called, and of every other overload it may call.
    void NoteCallResultUsed(TAbsSubprog* Called);
    void RecordResolvedCall(TAbsSubprog* F, TOverloadCall& Call);
    // F is called, or may be (Possible: the arguments leave the choice open), by Call: its reference and
    // whether its result is used. (Only the overload chosen joins the call graph: one that may be called
    // makes no recursion.)
    void NoteOverloadCalled(TAbsSubprog* F, const TOverloadCall& Call, bool Possible);
    // After a call of Called written as a statement: the overloads it may call mix functions and
    // procedures, so whether a result is dropped is not known. The functions among them that it may call
    // instead of Called count as used for their result.
    bool CallResultUseUnknown(const TAbsSubprog* Called);
    void AdjustArgumentRefKind(TAbsSubprog* F, TPascalParameter* P, TAbsBaseElement* E, int32_t RefIndex);

    // --- name helpers of the statement half (code_parser_names.cpp)
    // A name resolved by the symbol finder with the designator's rules; Loc is where it stands.
    TAbsBaseElement* ResolveName(int32_t NameKey, std::string_view Name, TIdKindFilter Filter, TLoc Loc,
                                 TModuleIndex ForceModule);
    TModuleIndex ModuleIndexOfUnitName(std::string_view Text) const;

    // --- nesting
    // Real code nests declarations a few levels deep; hostile text could nest them until the stack
    // overflows. Each recursive reader holds one of these: beyond kMaxNesting levels the parse ends in
    // the syntax error of too deep nesting.
    static constexpr int32_t kMaxNesting = 200;
    class TNestingGuard {
    public:
        explicit TNestingGuard(TCodeParser& P);
        ~TNestingGuard() { --FParser.FNesting; }
        TNestingGuard(const TNestingGuard&) = delete;
        TNestingGuard& operator=(const TNestingGuard&) = delete;

    private:
        TCodeParser& FParser;
    };
    int32_t FNesting = 0;

    // --- small token helpers
    // Inline: the grammar asks these for nearly every token.
    TToken Tok() const { return Context().CurrToken(); }
    TCodeKind Kw() const { return Tok() == TToken::toSymbol ? Context().CurrKeyword() : TCodeKind::sNone; }
    std::string_view TokText() const { return Context().CurrTokenString(); }
    int32_t TokKey() const { return Tok() == TToken::toSymbol ? Context().CurrStringKey() : -1; }
    // A symbol that is no fixed keyword (in, on, as, is count as names).
    bool IsName() const { return Tok() == TToken::toSymbol && !IsFixedKeyword(Context().CurrKeyword()); }
    bool IsFixedKw() const { return Tok() == TToken::toSymbol && IsFixedKeyword(Context().CurrKeyword()); }
    bool IsKw(TCodeKind K) const { return Tok() == TToken::toSymbol && Context().CurrKeyword() == K; }
    // The directive kind of the current symbol (sNone for a reserved word or no directive).
    TCodeKind Directive() const;
    bool IsWord(int32_t Key) const { return TokKey() >= 0 && TokKey() == Key; }
    bool Accepts(TLanguageFeature F) const { return LanguageAccepts(F, Compiler()); }
    // Raises ErrorNumber unless the compiler accepts the construct.
    void RequireLanguage(TLanguageFeature F, int ErrorNumber);
    void Next() { AdvanceToken(); }
    TToken PeekToken(int NumAhead = 0) const;
    std::string PeekText(int NumAhead = 0) const;
    // The name key of Name<N> (lower-cased), -1 when the text was never interned and Intern is false.
    static int32_t GenericNameKey(std::string_view Name, int32_t N, bool Intern);
    void ClearPending();
    void AddPending(std::string_view Name, TAbsElement* E);
    int32_t NumPending() const;
    TAbsElement* PendingAt(int32_t I) const;
    void PublishPendingLocals();
    void ClearPendingJumps();

    // --- state (names as in the design of the parser)
    // Grows with the nesting of the body (every case label nests one level deeper).
    TCodePathCounter FNumCP;
    std::vector<std::string> FCurrGenericTypeParams;
    // The type arguments of the last generic type named in an ancestor list (class(TBase<T>)).
    std::vector<TPascalType*> FAncestorTypeArgs;
    // The type arguments read after a generic type name that was not found (TObjectList<TItem> of a unit
    // without source), kept for the declaration whose type that name gives.
    std::vector<TPascalType*> FUnseenTypeArgs;
    // The items that the default property of a variable's run-time library list or dictionary gives,
    // where the generic type's unit was not found.
    std::unordered_map<const TAbsElement*, TPascalType*> FUnseenCollectionItems;
    bool FInAttribute = false;
    // Attributes stand before the next member of the class or record body being read.
    bool FAttributesBeforeMember = false;
    struct TMethodResolution {
        std::string ImplName;
        TAbsSubprog* InterfaceMethod;
    };
    std::vector<TMethodResolution> FMethodResolutions;
    uint8_t FMultiWithID = 0;
    // How many objects the with header being read names (with A, B do: two).
    uint8_t FWithHeaderObjects = 0;
    TLoc FPendingExit;
    TPascalVariable* FPendingInlineVar = nullptr;
    // The pending inline variable is declared with a type (var X: T := ...): its initializer does not
    // type it.
    bool FPendingInlineVarTyped = false;
    TLoc FPendingRaise;
    std::vector<TTryStructure*> FPendingTry;
    std::vector<TPascalType*> FPostponedTypes;
    // Elements typed, in the type section being parsed, with a type that was still a forward
    // declaration: their kind follows the type once its declaration completes it.
    std::vector<TAbsTypedElement*> FForwardTyped;
    void NoteForwardTyped(TAbsTypedElement* E);
    // Where the outermost type section being parsed begins in the run's type list: the types that can
    // name a forward type of the section are all declared after it.
    int32_t FTypeSectionStart = 0;
    bool FReported = false;
    // Inside a resourcestring section: every constant of it is a resource string.
    bool FInResourceStringSection = false;
    TElementFlags FStructScope = TElementFlags::efPubOrPub_Member;
    // The highest visibility that a section of the type body being read has opened so far, as a rank
    // (strict private 0 to published 5); -1 before the first section. A class whose next section has a
    // lower rank has its sections out of order.
    int FVisibilityRank = -1;
    TCodeStructures* FStructures;
    bool FSymbolIsAssigned = false;
    // The element that the last name read by an expression resolved to (types an inline variable).
    TAbsBaseElement* FLastExprElement = nullptr;
    // How many calls were open when that name was read.
    int32_t FLastExprElementDepth = 0;
    // What describes the value that the last operand read gives (a type; a variable, field or property;
    // a function's result variable; nil where the parser cannot tell), and the serial of the token after
    // that operand: an expression that ends right there gives that value (case TKind(X) of,
    // var N := Length(S)).
    struct TTrailingOperand {
        TAbsTypedElement* Value = nullptr;
        uint32_t Next = 0;
    };
    TTrailingOperand FTrailingOperand;
    // The last designator read an assignment to its name.
    bool FDesignatorAssigned = false;
    // The statement being read assigns to its designator (the designators of the value read after the
    // ":=" leave it as it is, unlike FDesignatorAssigned).
    bool FStatementAssigns = false;
    // The begin block read last holds one statement, an assignment or a call.
    bool FBlockOneSimple = false;
    // The element that the first name of a range (A..B) resolved to, when the designator just read
    // ended in a range; the designator's own result is the range's second name.
    TAbsBaseElement* FDesignatorRangeLow = nullptr;
    // The last name resolved as written, and the name of the call being resolved as written; whether
    // each was qualified by its unit.
    std::string FLastNameWritten;
    bool FLastNameQualified = false;
    // The last name of a designator resolved to nothing: a call that follows it goes to a routine the
    // analysis cannot see (its unit was not found, or the type of the object before it is unknown).
    bool FLastNameUnresolved = false;
    // The last name resolved to a routine outside the objects of the with statements around it, one of
    // which is of a type the analysis does not know: the name may be a member of that object, and a call
    // of it goes to a routine the analysis cannot see.
    bool FLastNameUncertain = false;
    // The with statements around the code whose object's type is not known.
    int32_t FUnknownWithDepth = 0;
    // The variables that such with statements name alone (with Result do, Result of a type of a unit
    // not found), innermost last: a name that resolves to nothing written there may be their member.
    std::vector<TAbsBaseElement*> FUnknownWithVariables;
    // The name read next follows "inherited": it names a member of an ancestor, or nothing known.
    bool FAfterInherited = false;
    // The call-stack depths of the calls of such routines, innermost last: what is passed to them is
    // recorded as passed to unknown parameters.
    std::vector<int32_t> FUnknownCalls;
    // The procedural type whose signature is known of the variable named last, when a call of it goes to
    // a routine not known; the calls through such variables with their call-stack depths, innermost last.
    const TPascalType* FLastNameSignature = nullptr;
    // The type of the element before the last dot of a designator (Box in Box.Add), and the calls of
    // methods reached through an instance of a generic type with their call-stack depths, innermost last.
    const TPascalType* FDotReceiverType = nullptr;
    std::vector<std::pair<int32_t, const TPascalType*>> FInstanceCalls;
    // The type argument of the innermost call's receiver that stands for Param's type, a type parameter
    // of the callee's class (T of TList<T>.Add(const Value: T)); nullptr when there is none.
    const TPascalType* TypeArgumentFor(const TAbsSubprog* Callee, const TPascalParameter* Param) const;
    std::vector<std::pair<int32_t, const TPascalType*>> FSignatureCalls;
    // While a procedural type's or an anonymous method's parameter list is read: the kinds of its
    // parameters and, where FRoutineParamTypes is set, their types (nil where not a named type).
    std::vector<TElementFlags>* FRoutineParamKinds = nullptr;
    std::vector<TPascalType*>* FRoutineParamTypes = nullptr;
    // The type being read began with "reference to".
    bool FAfterReferenceTo = false;
    // The type being read was written after "packed".
    bool FAfterPacked = false;
    // Points the two at Kinds and Types (nil: collect none) while a parameter list is read, and back at
    // the outer list's on every way out, a syntax error included.
    class TRoutineSignatureCollector {
    public:
        TRoutineSignatureCollector(TCodeParser& P, std::vector<TElementFlags>* Kinds,
                                   std::vector<TPascalType*>* Types)
            : FParser(P), FOuterKinds(P.FRoutineParamKinds), FOuterTypes(P.FRoutineParamTypes) {
            P.FRoutineParamKinds = Kinds;
            P.FRoutineParamTypes = Types;
        }
        ~TRoutineSignatureCollector() {
            FParser.FRoutineParamKinds = FOuterKinds;
            FParser.FRoutineParamTypes = FOuterTypes;
        }
        TRoutineSignatureCollector(const TRoutineSignatureCollector&) = delete;
        TRoutineSignatureCollector& operator=(const TRoutineSignatureCollector&) = delete;

    private:
        TCodeParser& FParser;
        std::vector<TElementFlags>* FOuterKinds;
        std::vector<TPascalType*>* FOuterTypes;
    };
    // The parameter kind of argument ArgIndex of the innermost call when it goes through a procedural
    // variable whose type's signature is known; nullptr otherwise.
    const TElementFlags* SignatureParamKind(int32_t ArgIndex) const;
    // The call-stack depths at the open brackets of the set and array constructors around the code.
    std::vector<int32_t> FConstructorBrackets;
    // The lower-case parts MayStartUnitName accepts, sorted, and the uses lists and their sizes they
    // were taken from (the implementation's list grows after the interface has been read).
    std::vector<std::string> FUnitNameStarts;
    std::array<const void*, 2> FUnitNameStartsLists{};
    std::array<int32_t, 2> FUnitNameStartsCounts{-1, -1};
    // How many names have been read written with their unit (Unit.Name): a caller that checks the
    // name it resolved once more sees from it whether the unit was given.
    uint64_t FUnitQualifiedNames = 0;
    // The candidates of the overload resolution and what its filters leave of them, kept between calls
    // (the resolution reads nothing that resolves again before it has chosen).
    std::vector<TAbsSubprog*> FOverloadCandidates;
    std::vector<TAbsSubprog*> FOverloadsLeft;
    std::vector<TAbsSubprog*> FOverloadsNext;
    std::string FCalleeWritten;
    bool FCalleeQualified = false;
    // The overloads that the call resolved last may call, when its arguments leave the choice unknown;
    // empty when the choice is known.
    std::vector<TAbsSubprog*> FOverloadChoiceUnknown;
    // Statements, expressions and calls nest by recursion; deeper than this, hostile or generated code
    // ends in a syntax error rather than in a stack overflow.
    static constexpr int32_t kMaxCodeNesting = 1000;
    int32_t FCodeNesting = 0;
    struct TCodeNestingGuard {
        explicit TCodeNestingGuard(int32_t& Depth);
        ~TCodeNestingGuard() { --FDepth; }
        TCodeNestingGuard(const TCodeNestingGuard&) = delete;
        TCodeNestingGuard& operator=(const TCodeNestingGuard&) = delete;
        int32_t& FDepth;
    };
    TStringLocArray FUnknownTypeRef;
    std::vector<TPascalParameter*> FUnresolvedOverloadParams;
    // Parameter names read by the last parameter block (created or not).
    int32_t FLastParameterCount = 0;
    std::unique_ptr<TWithStack> FWithStack;
    IDynPointerArray FInterfacedIds;
    TAbsElement* FModuleElement = nullptr;
    // The compiler's source folder in lower case, read once when the first clash with System needs it.
    std::string FCompilerSourceFolder;
    bool FSourceFolderKnown = false;

private:
    bool FServicesSetUp = false;
};

} // namespace rux
