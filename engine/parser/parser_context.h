// PContext: the single mutable state of one code parser while it walks one source module: the current
// token, keyword and symbol, the section and scope being parsed, the kind of statement, and the stacks
// that say where the parser stands (inside which subprograms, calls, structures, typecasts, code and
// declaration contexts). The code parser writes it token by token; the symbol finder, the reference
// registrator and the object handler read it, and so does the code model while it records references
// (IParserContext), which is how a reference learns that it lies in a loop or an if condition.
//
// Writing CurrToken and CurrKeyword has side effects (the grammar's bookkeeping of contexts, decision
// points and expression recordings); SimpleSetCurrToken sets the field alone. Every pop or peek of an
// empty stack does nothing or answers nil, -1 or puNone; the bounded stacks (typecasts, code and
// declaration contexts) throw ENestingTooDeep when full, which the parser reports as a syntax error.
#pragma once

#include <bitset>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/model/elements/element_flags.h"
#include "engine/model/services/expression_recording.h"
#include "engine/model/services/parser_services.h"
#include "engine/model/source_location.h"
#include "engine/parser/expr_recorder.h"
#include "engine/parser/minor_type_stacks.h"
#include "engine/parser/steer_type_stack.h"
#include "foundation/ascii_case.h"
#include "foundation/auto_string_list.h"
#include "foundation/dyn_pointer_array.h"
#include "foundation/fixed_pointer_stack.h"
#include "foundation/parser_vocabulary.h"

namespace rux {

class TAbsBaseElement;
class TAbsElement;
class TAbsSubprog;
class TAbsTypedElement;
class TAbstractParser;
class TCurrentSubProg;
class TExprRecorder;
class TPascalParameter;
class TPascalProperty;
class TPascalType;
class TStatementBuf;
class TStructure;
class TSymbolFinder;
class TWithStack;

namespace parser_context_detail {

constexpr uint32_t TokenBit(TToken Token) {
    return uint32_t(1) << static_cast<unsigned>(Token);
}
static_assert(kTTokenCount <= 32, "a token's bit fits in 32 bits");

// While no expression is recorded: the tokens that change nothing in the parser context, and those
// that only forget the last element found (as TParserContext::TokenSideEffects does for them).
inline constexpr uint32_t kTokensWithoutEffects =
    TokenBit(TToken::toNone) | TokenBit(TToken::toEndOfFile) | TokenBit(TToken::toAnsiString) |
    TokenBit(TToken::toUnicodeString) | TokenBit(TToken::toInteger) | TokenBit(TToken::toFloat) |
    TokenBit(TToken::toComment) | TokenBit(TToken::toColon) | TokenBit(TToken::toCaret) |
    TokenBit(TToken::toDoubleDot) | TokenBit(TToken::toSlashComment) | TokenBit(TToken::toBackslash) |
    TokenBit(TToken::toDot) | TokenBit(TToken::toLeftChevron) | TokenBit(TToken::toRightChevron) |
    TokenBit(TToken::toAt);
inline constexpr uint32_t kTokensForgettingLastFound = TokenBit(TToken::toComma) | TokenBit(TToken::toDiv) |
                                                       TokenBit(TToken::toMultiply) |
                                                       TokenBit(TToken::toPlus) | TokenBit(TToken::toMinus);

} // namespace parser_context_detail

class TParserContext final : public IParserContext {
public:
    // Parser gives the location of the current token; StatBuf answers the look-aheads. Either may be nil
    // (tests): the location is then built from MyModIndex and CurrLine, and every look-ahead sees toNone.
    TParserContext(TAbstractParser* Parser, TStatementBuf* StatBuf);
    ~TParserContext() override;
    TParserContext(const TParserContext&) = delete;
    TParserContext& operator=(const TParserContext&) = delete;

    // --- life cycle
    // Before each pass over a module: clears the call, subprogram, context and steer stacks and resets
    // the token state; keeps typecasts, structures, counters, Reported, ParsingDfm, MyModIndex,
    // InterfacedIds and PendingIds.
    void Initiate();
    // At the start of every statement or declaration.
    void NewStatement(TMajorCodeType MajorCodeType);
    void SetSymbolFinder(TSymbolFinder* Finder) { FSymbolFinder = Finder; }
    TSymbolFinder* SymbolFinder() const { return FSymbolFinder; }
    TStatementBuf* StatBuf() const { return FStatBuf; }
    void SetStatBuf(TStatementBuf* Buf) { FStatBuf = Buf; }
    TAbstractParser* Parser() const { return FParser; }

    // --- IParserContext (what the code model reads)
    TToken CurrToken() const override { return FCurrToken; }
    TToken PrevToken() const override { return FPrevToken; }
    TCodeKind CurrKeyword() const override { return FCurrKeyword; }
    TPascalParameter* CurrParam() const override { return FCurrParam; }
    TElementFlags CurrScope() const override { return FCurrScope; }
    TAbsBaseElement* LastAssigned() const override { return FLastAssigned; }
    TAbsBaseElement* LastFound() const override { return FLastFound; }
    TMajorCodeType MajorCodeType() const override { return FMajorCodeType; }
    int32_t SubProgsStackCount() const override { return static_cast<int32_t>(FSubProgsStack.size()); }
    TAbsSubprog* CurrSubProg() const override;
    TPascalType* BottomTypecast() const override;
    bool InLoop() const override { return FLoopsOnStack > 0; }
    bool InAnonymousCode() const override {
        return FAnonymousDepth > 0 || InMinorCodeType(TMinorCodeType::mtInAnonymous);
    }
    // The body of an anonymous method: its statements reset the code-context stack, so the depth is
    // counted apart from it.
    void EnterAnonymousCode() { ++FAnonymousDepth; }
    void LeaveAnonymousCode() {
        if (FAnonymousDepth > 0) --FAnonymousDepth;
    }
    // The operand of a cast on the left of an assignment that is written through (P(X)^ := V): the
    // operand is read, not the target of the assignment.
    void EnterCastReadThrough() { ++FCastReadThroughDepth; }
    void LeaveCastReadThrough() {
        if (FCastReadThroughDepth > 0) --FCastReadThroughDepth;
    }
    // An index or the arguments of a call inside the left side of an assignment (A[I] := V,
    // F(X).Name := V): what they name is read, not assigned.
    void EnterReadInTarget() { ++FReadInTargetDepth; }
    void LeaveReadInTarget() {
        if (FReadInTargetDepth > 0) --FReadInTargetDepth;
    }
    bool InReadInTarget() const { return FReadInTargetDepth > 0; }
    bool InConditionalCode() const override { return FConditionsOnStack > 0; }
    bool InIfCondition() const override { return InMinorCodeType(TMinorCodeType::mtIfCondition); }
    bool InIfMain() const override;
    bool InIfElse() const override;
    bool InRepeatCondition() const override { return InMinorCodeType(TMinorCodeType::mtRepeatCondition); }
    bool InWhileCondition() const override { return InMinorCodeType(TMinorCodeType::mtWhileCondition); }
    bool InPropertyDeclaration() const override {
        using enum TMinorDeclType;
        const TMinorDeclTypeStack& decl = FMinorDeclTypeStack;
        return decl.Exists(dtPropDeclaration) || decl.Exists(dtPropRead) || decl.Exists(dtPropWrite) ||
               decl.Exists(dtPropStored);
    }
    bool InMinorCodeType(TMinorCodeType T) const override { return FMinorCodeTypeStack.Exists(T); }
    bool InMinorDeclType(TMinorDeclType T) const override { return FMinorDeclTypeStack.Exists(T); }
    bool LastSymbolIsAssignSource() const override;
    bool NextIsTrueFalse() const override;
    bool AnySteerType() const override { return FSteerStack.AnyItems(); }
    // The next and the second next token, never filling the statement buffer.
    TToken PeekNextTokenNoFill() const override { return PeekNextTokenNoFill2(0); }
    TToken PeekNextTokenNoFill2() const override { return PeekNextTokenNoFill2(1); }
    TRefRecordingState RefRecordingState() const override;

    // --- token stream
    void SetCurrToken(TToken Token) {
        FPrev2Token = FPrevToken;
        FPrevToken = FCurrToken;
        FCurrToken = Token;
        const int8_t reservedHint = FNextSymbolReserved;
        FNextSymbolReserved = -1;
        // Most tokens are names read while no expression is recorded, with the tokenizer's word of
        // whether they are reserved, or punctuation, literals and operators that then only forget the
        // last element found, if anything: their bookkeeping is inline.
        // NOLINTNEXTLINE(bugprone-branch-clone): the cheap tests of the common tokens lie between the two
        if (FExprRecorder->IsRecording()) {
            TokenSideEffects(Token, reservedHint);
        } else if (Token == TToken::toSymbol && reservedHint >= 0) {
            // A reserved word right after a point is a member name (R.Type) and waits for resolution too.
            if (FPrevToken == TToken::toDot || reservedHint == 0) FNumSymbolsToResolve = 1;
            if (FCurrTokenString.size() == 4 &&
                (SameTextAscii(FCurrTokenString, "exit") || SameTextAscii(FCurrTokenString, "halt")))
                FCurrExitHaltLoc = Location();
        } else if (const uint32_t bit = parser_context_detail::TokenBit(Token);
                   bit & parser_context_detail::kTokensForgettingLastFound) {
            if (FLastFound) {
                FPrevLastFound = FLastFound;
                FLastFound = nullptr;
            }
        } else if (!(bit & parser_context_detail::kTokensWithoutEffects)) {
            TokenSideEffects(Token, reservedHint);
        }
    }
    // Whether the symbol that the next SetCurrToken makes current is a reserved word, when the caller
    // knows it from the tokenizer; that SetCurrToken uses and forgets it, or looks the word up itself.
    void SetNextSymbolIsReserved(bool Reserved) { FNextSymbolReserved = Reserved ? 1 : 0; }
    void SimpleSetCurrToken(TToken Token) { FCurrToken = Token; }
    void SetCurrKeyword(TCodeKind Keyword) {
        FCurrKeyword = Keyword;
        if (Keyword != TCodeKind::sNone) KeywordSideEffects(Keyword);
    }
    TExpandedLine CurrLine() const { return FCurrLine; }
    // The line of the token before the current one.
    TExpandedLine PrevLine() const { return FPrevLine; }
    void SetCurrLine(TExpandedLine Line) {
        FPrevLine = FCurrLine;
        FCurrLine = Line;
    }
    TToken Prev2Token() const { return FPrev2Token; }
    // The current token's text. The parser's tokens view the statement buffer's texts, which stay valid
    // until its second fill after the token was read: a text kept longer must be copied.
    std::string_view CurrTokenString() const { return FCurrTokenString; }
    // Makes a copy of S the current token's text.
    void SetCurrTokenString(std::string_view S) {
        if (S.data() != FOwnTokenString.data()) FOwnTokenString.assign(S.data(), S.size());
        FCurrTokenString = std::string_view(FOwnTokenString.data(), S.size());
    }
    // Makes S itself the current token's text, without a copy; S must stay valid while it is current.
    void ViewCurrTokenString(std::string_view S) { FCurrTokenString = S; }
    int32_t CurrStringKey() const { return FCurrStringKey; }
    void SetCurrStringKey(int32_t Key) { FCurrStringKey = Key; }
    const std::string& CurrSymbol() const { return FCurrSymbol; }
    void SetCurrSymbol(std::string_view S) { FCurrSymbol.assign(S.data(), S.size()); }
    void SetCurrScope(TElementFlags Scope) { FCurrScope = Scope; }
    TProjectSection CurrSection() const { return FCurrSection; }
    void SetCurrSection(TProjectSection S) { FCurrSection = S; }
    void SetMajorCodeType(TMajorCodeType T) { FMajorCodeType = T; }
    TLoc CurrExitHaltLoc() const { return FCurrExitHaltLoc; }

    // --- plain state
    TPascalType* CurrClassRecordType() const { return FCurrClassRecordType; }
    void SetCurrClassRecordType(TPascalType* T) { FCurrClassRecordType = T; }
    // The unit that qualifies the name being resolved, -1 when none.
    TModuleIndex CurrModuleIndex() const { return FCurrFoundModuleIndex; }
    void SetCurrModuleIndex(TModuleIndex M) { FCurrFoundModuleIndex = M; }
    void SetCurrParam(TPascalParameter* P) { FCurrParam = P; }
    TPascalProperty* CurrProperty() const { return FCurrProperty; }
    // A new property also forgets the parameter count of the previous one's accessors.
    void SetCurrProperty(TPascalProperty* P) {
        FCurrProperty = P;
        FCurrPropertyIndexParams = -1;
    }
    // The parameters that the accessors of the current property take before the value: its index
    // parameters and one for an index specifier; -1 when the declaration reader does not say.
    int32_t CurrPropertyIndexParams() const { return FCurrPropertyIndexParams; }
    void SetCurrPropertyIndexParams(int32_t N) { FCurrPropertyIndexParams = N; }
    // While set, a routine of any number of parameters answers the name being looked up.
    bool AnyCallParamCount() const { return FAnyCallParamCount; }
    void SetAnyCallParamCount(bool On) { FAnyCallParamCount = On; }
    const IDynPointerArray& InterfacedIds() const { return FInterfacedIds; }
    void SetInterfacedIds(IDynPointerArray Ids) { FInterfacedIds = std::move(Ids); }
    // Target of the assignment being parsed; an element assignment (A[i] := ...) stores the array.
    void SetLastAssigned(TAbsBaseElement* Obj);
    // The old value moves to PrevLastFound when the value changes.
    void SetLastFound(TAbsBaseElement* Obj);
    TAbsBaseElement* PrevLastFound() const { return FPrevLastFound; }
    // While the first name of a designator is resolved nothing is found last: that name is reached
    // through nothing written before it, neither the operand before an operator (FBase + Value), nor an
    // earlier argument (Inc(Result, Items[I])), nor the routine whose arguments it opens
    // (WriteLn(Items[I])). The element found last is kept aside and comes back unless the resolution
    // found another one meanwhile; PrevLastFound stays as it was.
    void PutLastFoundAside() {
        FLastFoundAside = FLastFound;
        FLastFound = nullptr;
    }
    void TakeBackLastFound() {
        if (!FLastFound) FLastFound = FLastFoundAside;
        FLastFoundAside = nullptr;
    }
    bool LastFoundWasSelf() const { return FLastFoundWasSelf; }
    void SetLastFoundWasSelf(bool V) { FLastFoundWasSelf = V; }
    TModuleIndex MyModIndex() const { return FMyModIndex; }
    void SetMyModIndex(TModuleIndex M) { FMyModIndex = M; }
    int32_t NumPendingWith() const { return FNumPendingWith; }
    void SetNumPendingWith(int32_t N) { FNumPendingWith = N; }
    int32_t NumPendingBrackets() const { return FNumPendingBrackets; }
    int32_t NumPendingParens() const { return FNumPendingParens; }
    bool ParsingDfm() const { return FParsingDfm; }
    void SetParsingDfm(bool V) { FParsingDfm = V; }
    const IAutoStringList& PendingIds() const { return FPendingIds; }
    bool ReadNextToken() const { return FReadNextToken; }
    void SetReadNextToken(bool V) { FReadNextToken = V; }
    bool Reported() const { return FReported; }
    void SetReported(bool V) { FReported = V; }
    bool SkipExpressions() const { return FSkipExpressions; }
    void SetSkipExpressions(bool V) { FSkipExpressions = V; }
    TStatement TypeOfStatement() const { return FTypeOfStatement; }
    // Becoming tsAssignment pushes mtLeftSideOfAssignment.
    void SetTypeOfStatement(TStatement T);
    // The code parser is inside an attribute.
    bool InAttribute() const { return FInAttribute; }
    void SetInAttribute(bool V) { FInAttribute = V; }
    TExprRecorder& ExprRecorder() { return *FExprRecorder; }
    TBaseExpression* LastExpression() const;
    void SetLastExpression(TBaseExpression* E);

    // --- identifier resolution
    void BeforeIdentifierResolved() {}
    // After every identifier of a statement; Obj is nil when nothing was found.
    void AfterIdentifierResolved(TAbsBaseElement* Obj);
    // No element was found for the identifier CurrSymbol.
    void CheckUnresolvedIdentifier(const TWithStack* WithStack);
    bool AnySymbolToResolve() const { return FNumSymbolsToResolve > 0; }

    // --- code and declaration contexts
    void PushMinorCodeType(TMinorCodeType T) { FMinorCodeTypeStack.PushMinorCodeType(T); }
    void PopMinorCodeType(TMinorCodeType T) { FMinorCodeTypeStack.PopMinorCodeType(T); }
    void PopAllMinorCodeType(TMinorCodeType T) { FMinorCodeTypeStack.PopAllMinorCodeType(T); }
    // The topmost T alone: an except or finally part lies at the bottom of the stack, beneath the code
    // contexts of the constructs around its try (a with block, a method), which it must not take along.
    void RemoveMinorCodeType(TMinorCodeType T) { FMinorCodeTypeStack.RemoveMinorCodeType(T); }
    // Also forgets LastFound when entering a property's read or write clause.
    void PushMinorDeclType(TMinorDeclType T);
    void PopMinorDeclType(TMinorDeclType T) { FMinorDeclTypeStack.PopMinorDeclType(T); }
    void RemoveMinorDeclType(TMinorDeclType T) { FMinorDeclTypeStack.RemoveMinorDeclType(T); }
    const TMinorCodeTypeStack& MinorCodeTypeStack() const { return FMinorCodeTypeStack; }
    const TMinorDeclTypeStack& MinorDeclTypeStack() const { return FMinorDeclTypeStack; }

    // --- steering types
    // The predefined Boolean type never steers; puNone becomes puWithHeader inside a with header.
    void PushSteer(TPascalType* P, TPurpose Purpose);
    void PopSteer() { FSteerStack.Pop(); }
    // Replaces the top entry by (P, puNone); nothing on an empty stack.
    void ChangeCurrSteerType(TPascalType* P);
    void ClearSteerStack() { FSteerStack.Clear(); }
    void TruncateSteerStack(int32_t Count) { FSteerStack.Truncate(Count); }
    // The body of a with statement starts: the steering types its header left are those of its with
    // objects. Each statement of the body starts again from them, whatever the one before left.
    void BeginWithBlock() { FWithBlocks.push_back({FSteerStack.Count(), FSteerStack.Peek()}); }
    void EndWithBlock() {
        if (!FWithBlocks.empty()) FWithBlocks.pop_back();
    }
    // An argument of a call starts from the steering type of the innermost with body, or from none.
    void StartArgumentSteer() {
        FSteerStack.Push(FWithBlocks.empty() || !InMinorCodeType(TMinorCodeType::mtWithBlock)
                             ? TSteerTypeItem{}
                             : FWithBlocks.back().Top);
    }
    TPascalType* CurrSteerType() const { return FSteerStack.PeekType(); }
    // Purpose of the top entry; puNone on an empty stack.
    TPurpose CurrSteerTypePurpose() const { return FSteerStack.PeekPurpose(); }
    TPurpose PeekSteerPurpose() const { return FSteerStack.PeekPurpose(); }
    const TSteerTypeStack& SteerStack() const { return FSteerStack; }

    // --- typecasts
    // Alone: the cast's parentheses hold one name and nothing else, T(X).
    void StartTypecast(TPascalType* Typ, bool Alone = false);
    void StopTypecast();
    void ClearTypecastStack() { FTypecastStack.Clear(); }
    TPascalType* CurrTypecast() const { return static_cast<TPascalType*>(FTypecastStack.PeekTopOrNil()); }
    int32_t NumTypecasts() const { return FTypecastStack.Count(); }

    // --- calls
    void PushCallStack(TAbsSubprog* Sub) { FCallStack.push_back(Sub); }
    // The popped subprogram, nil on an empty stack.
    TAbsSubprog* PopCallStack();
    TAbsSubprog* PeekCallStack() const { return FCallStack.empty() ? nullptr : FCallStack.back(); }
    int32_t CallStackCount() const { return static_cast<int32_t>(FCallStack.size()); }
    void PushCallParamIndexStack(int32_t Index) { FCallParamIndexStack.push_back(Index); }
    int32_t PopCallParamIndexStack();
    void PokeCallParamIndexStack(int32_t Index);
    // The top index, -1 on an empty stack.
    int32_t PeekCallParamIndexStack() const {
        return FCallParamIndexStack.empty() ? -1 : FCallParamIndexStack.back();
    }

    // --- structures
    TStructure* CurrStructure() const { return FStructureStack.empty() ? nullptr : FStructureStack.back(); }
    // A structure is pushed (and entered in its parent block's child list); nil pops the top.
    void SetCurrStructure(TStructure* S);
    int32_t StructureStackCount() const { return static_cast<int32_t>(FStructureStack.size()); }

    // --- subprograms being parsed
    // The context owns the records: Initiate frees them; a popped one is kept for the next push, which
    // gives it a fresh state.
    void PushSubProgRecord(TAbsSubprog* Sub);
    void PopSubProgRecord();
    TCurrentSubProg* TopSubProgRecord() const {
        return FSubProgsStack.empty() ? nullptr : FSubProgsStack.back().get();
    }
    // The outermost subprogram record, nil outside subprograms.
    TCurrentSubProg* GetBottomSubprogsStack() const {
        return FSubProgsStack.empty() ? nullptr : FSubProgsStack.front().get();
    }

    // --- symbols
    // In local scope: a pending local of the current subprogram; otherwise straight into the table.
    void RegisterSymbol(TAbsBaseElement* Obj);
    // Pops the local symbols registered for the current subprogram.
    void PopLocals();

    // --- decision points
    void IncDP();
    void DecDP();

    // --- expressions
    void StartSkipRecording();
    void StopSkipRecording();
    // While recording: the last collected text bound to OldSub is bound to NewSub instead.
    void OverloadCallResolved(TAbsSubprog* OldSub, TAbsSubprog* NewSub);

    // --- naming
    std::string GetNextTypeNumber() { return std::to_string(FNextTypeNumber++); }
    // The procedural types written inside declarations are numbered apart, so the record types keep theirs.
    std::string GetNextProceduralTypeNumber() { return std::to_string(FNextProceduralTypeNumber++); }

    // --- queries (side-effect free)
    TLoc Location() const;
    TToken PeekNextTokenNoFill(std::string* Symbol, int NumAhead) const;
    TToken PeekNextTokenNoFill2(int NumAhead) const;
    TToken NextToken() const { return PeekNextTokenNoFill2(0); }
    bool NextIsLeftPar() const { return NextToken() == TToken::toLeftPar; }
    bool NextIsExternalSymbol() const;
    TCodeKind PeekNextKeywordNoFill() const;
    int PeekNumGenericParams() const;
    bool PossibleGenericsUse(int& NumGenericParams, bool NextIsLeftChevron) const;
    bool HasDotAfterGenerics(int& Idx) const;
    // The number of actual parameters of the call at the current position; counted once per position
    // of a statement.
    int NumCallParams() const;
    // Moves the statement buffer's position (the one look-ahead that changes state).
    void MoveTo(int Idx);
    bool IsFirstToken() const;
    bool IsLastToken() const;
    bool IsSingleToken() const;
    TTokenLineStatus CurrTokenLineStatus() const;
    // How many parameters the member being looked up should take; -1 for no restriction.
    int ExpectedNumCallParams() const;
    // What the with-stack entry of FoundObj gets while a with header is parsed.
    bool UpdateWithStackNeeded(TAbsBaseElement* FoundObj, bool& Typecasted,
                               TAbsTypedElement*& TypecastType) const;

    // Called by the parser whenever it binds a new text, so that cached look-aheads are not reused.
    void NoteNewSource() { ++FSourceGeneration; }

private:
    // What making Token current does to the contexts and the expression recording, for every token
    // that SetCurrToken does not handle inline. ReservedHint: that of SetNextSymbolIsReserved, or -1.
    void TokenSideEffects(TToken Token, int8_t ReservedHint);
    // What reading a reserved or directive word of this kind does to the contexts.
    void KeywordSideEffects(TCodeKind Keyword);
    // The right parenthesis after X as Typ: a variable X that is the whole operand becomes the operand
    // of a cast to an interface type.
    void MarkAsOperand(TAbsBaseElement* Typ);
    void StartExprRecording(TExprType Typ);
    void StopExprRecording();
    void SteerAfterIdentifier(TAbsBaseElement* Obj);
    void NoteCreationAssignment(TAbsBaseElement* Obj);
    // A call opened after the right side of the current assignment began is still open.
    bool InArgumentOfAssignedCall() const;
    void AddDecisionPoints(int Delta);

    std::vector<TAbsSubprog*> FCallStack;
    std::vector<int32_t> FCallParamIndexStack;
    TPascalType* FCurrClassRecordType = nullptr;
    TLoc FCurrExitHaltLoc;
    TCodeKind FCurrKeyword = TCodeKind::sNone;
    TExpandedLine FCurrLine = 0;
    TExpandedLine FPrevLine = 0;
    TModuleIndex FCurrFoundModuleIndex = -1;
    TPascalParameter* FCurrParam = nullptr;
    TPascalProperty* FCurrProperty = nullptr;
    int32_t FCurrPropertyIndexParams = -1;
    bool FAnyCallParamCount = false;
    TElementFlags FCurrScope = TElementFlags::efNone;
    TProjectSection FCurrSection = TProjectSection::psUnknown;
    int32_t FCurrStringKey = -1;
    int8_t FNextSymbolReserved = -1; // -1 unknown, else 0 or 1
    std::string FCurrSymbol;
    TToken FCurrToken = TToken::toNone;
    std::string_view FCurrTokenString;
    std::string FOwnTokenString; // the text that FCurrTokenString views when it is a copy
    std::unique_ptr<TExprRecorder> FExprRecorder;
    IDynPointerArray FInterfacedIds;
    TAbsBaseElement* FLastAssigned = nullptr;
    // How many calls were open when the right side of the current assignment began: a constructor
    // named deeper down creates an argument of a call, not the assigned object.
    int32_t FAssignCallDepth = 0;
    TAbsBaseElement* FLastFound = nullptr;
    bool FLastFoundWasSelf = false;
    TMajorCodeType FMajorCodeType = TMajorCodeType::ctUnknown;
    TMinorCodeTypeStack FMinorCodeTypeStack;
    TMinorDeclTypeStack FMinorDeclTypeStack;
    TModuleIndex FMyModIndex = 0;
    int32_t FNextTypeNumber = 0;
    int32_t FNextProceduralTypeNumber = 0;
    int32_t FNumPendingWith = 0;
    int32_t FNumSymbolsToResolve = 0;
    int32_t FNumPendingBrackets = 0;
    int32_t FNumPendingParens = 0;
    TAbstractParser* FParser;
    bool FParsingDfm = false;
    IAutoStringList FPendingIds;
    TAbsBaseElement* FPrevLastFound = nullptr;
    TAbsBaseElement* FLastFoundAside = nullptr; // see PutLastFoundAside
    // The variable named right before "as" and the index of its reference there (see MarkAsOperand).
    struct TAsOperand {
        TAbsBaseElement* Obj = nullptr;
        int32_t RefIndex = -1;
    };
    TAsOperand FAsOperand;
    TToken FPrevToken = TToken::toNone;
    TToken FPrev2Token = TToken::toNone;
    bool FReadNextToken = false;
    bool FReported = false;
    bool FSkipExpressions = false;
    TStatementBuf* FStatBuf;
    TSteerTypeStack FSteerStack;
    // Per with body being parsed, innermost last: how many steering types its header left, and the
    // last of them.
    struct TWithBlockSteer {
        int32_t Count = 0;
        TSteerTypeItem Top;
    };
    std::vector<TWithBlockSteer> FWithBlocks;
    std::vector<TStructure*> FStructureStack;
    // How many structures on FStructureStack are loops (for, repeat, while) and how many are if or
    // case structures: the questions asked for every reference are then answered without a walk.
    int32_t FLoopsOnStack = 0;
    int32_t FConditionsOnStack = 0;
    int32_t FAnonymousDepth = 0;
    int32_t FCastReadThroughDepth = 0;
    int32_t FReadInTargetDepth = 0;
    std::vector<std::unique_ptr<TCurrentSubProg>> FSubProgsStack;
    std::vector<std::unique_ptr<TCurrentSubProg>> FSpareSubProgRecords;
    TSymbolFinder* FSymbolFinder = nullptr;
    TFixedPointerStack FTypecastStack;
    // Per entry of the typecast stack: its parentheses hold one name alone.
    std::bitset<TFixedPointerStack::Capacity> FTypecastAlone;
    TStatement FTypeOfStatement = TStatement::tsUnknown;
    bool FInAttribute = false;

    // NumCallParams of one position of one statement.
    struct TCallParamsCache {
        uint64_t Generation = ~uint64_t{0};
        int32_t FirstLine = -1;
        int32_t FirstPos = -1;
        int NumLoaded = -1;
        int Index = -2;
        int Value = 0;
    };
    mutable TCallParamsCache FCallParamsCache;
    uint64_t FSourceGeneration = 0;
};

// While it lives, the names read are in an index or the arguments of a call inside the left side of an
// assignment (when there is one): they are read, never assigned.
class TReadInTarget {
public:
    explicit TReadInTarget(TParserContext& C)
        : FContext(C), FActive(C.InMinorCodeType(TMinorCodeType::mtLeftSideOfAssignment)) {
        if (FActive) FContext.EnterReadInTarget();
    }
    ~TReadInTarget() {
        if (FActive) FContext.LeaveReadInTarget();
    }
    TReadInTarget(const TReadInTarget&) = delete;
    TReadInTarget& operator=(const TReadInTarget&) = delete;

private:
    TParserContext& FContext;
    bool FActive;
};

} // namespace rux
