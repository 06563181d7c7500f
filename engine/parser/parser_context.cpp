/*
 * Holds the parser's state between tokens and updates it as tokens, keywords and resolved names
 * come in. TokenSideEffects and KeywordSideEffects push and pop markers for the construct being
 * read and start or stop the recording of expressions. A name is only noted as pending there;
 * AfterIdentifierResolved runs once its element is known, when the current token is already the
 * one behind the name, and sets the steering type for a member that follows. NewStatement unwinds
 * what the previous statement left. Popping a marker can also drop those above it, so several
 * places test for a marker afterwards and push it back.
 */
#include "engine/parser/parser_context.h"

#include "engine/model/elements/abs_element.h"
#include "engine/model/elements/element_relations.h"
#include "engine/model/elements/pascal_type.h"
#include "engine/model/elements/subprogram.h"
#include "engine/model/elements/variables.h"
#include "engine/model/structures/structure.h"
#include "engine/parser/abstract_parser.h"
#include "engine/parser/clone_code_manager.h"
#include "engine/parser/current_subprog.h"
#include "engine/parser/expr_recorder.h"
#include "engine/parser/keywords.h"
#include "engine/parser/nesting_limit.h"
#include "engine/parser/parser_host_services.h"
#include "engine/parser/statement_buffer.h"
#include "engine/parser/symbol_finder.h"
#include "engine/parser/with_stack.h"
#include "engine/predefined/intrinsic_routine.h"
#include "engine/predefined/predefined_state.h"
#include "foundation/ascii_case.h"

namespace rux {

namespace {

TCloneCodeManager* CloneManager() {
    return ParserHostServices().CloneCodeManager();
}

TPascalType* BooleanTypeElement() {
    return IntrinsicTypeVar(TIntrinsicType::itBoolean);
}

// What an identifier stands for in the clone comparison: the declared field or property behind an
// instance, else the element's type.
const TAbsBaseElement* CloneBinding(const TAbsBaseElement* Obj) {
    if (Obj->IsExactlyFieldInstance()) return static_cast<const TPascalFieldInstance*>(Obj)->StrucField();
    if (Obj->IsExactlyPropertyInstance()) return static_cast<const TPascalPropertyInstance*>(Obj)->Prop();
    return Obj->PasType();
}

} // namespace

TParserContext::TParserContext(TAbstractParser* Parser, TStatementBuf* StatBuf)
    : FExprRecorder(std::make_unique<TExprRecorder>(*this)), FParser(Parser),
      FPendingIds(NewAutoStringList(TDuplicates::dupError, false)), FStatBuf(StatBuf) {}

// Defined here, where the types held by unique_ptr members are complete; their deleters need that.
TParserContext::~TParserContext() = default;

// ---------------------------------------------------------------- life cycle

void TParserContext::Initiate() {
    FCallStack.clear();
    FCallParamIndexStack.clear();
    FSubProgsStack.clear();
    FMinorCodeTypeStack.Clear();
    FMinorDeclTypeStack.Clear();
    FSteerStack.Clear();
    FWithBlocks.clear();
    FLastAssigned = nullptr;
    // With an empty call stack a depth of 0 makes InArgumentOfAssignedCall answer false until an
    // assignment notes its own depth.
    FAssignCallDepth = 0;
    FLastFound = nullptr;
    FPrevLastFound = nullptr;
    FLastFoundAside = nullptr;
    FAsOperand = {};
    FCurrExitHaltLoc = UndefinedLoc;
    FCurrKeyword = TCodeKind::sNone;
    FCurrLine = 0;
    FPrevLine = 0;
    FCurrFoundModuleIndex = 0;
    FCurrScope = TElementFlags::efNone;
    FCurrSection = TProjectSection::psUnknown;
    FCurrSymbol.clear();
    FCurrTokenString = {};
    FCurrToken = TToken::toNone;
    FPrevToken = TToken::toNone;
    FPrev2Token = TToken::toNone;
    FReadNextToken = false;
    FSkipExpressions = false;
    FMajorCodeType = TMajorCodeType::ctUnknown;
    FNumPendingWith = 0;
    FTypeOfStatement = TStatement::tsUnknown;
}

// Drops what the previous statement left on the marker, steering and typecast stacks, but keeps
// what encloses the new one: a with, a raise, and the condition or for header its own first
// keyword has just opened.
void TParserContext::NewStatement(TMajorCodeType MajorCodeType) {
    using enum TMinorCodeType;
    if (MajorCodeType == TMajorCodeType::ctCode) {
        if (TCloneCodeManager* clones = CloneManager()) clones->SetNewStatement(true);
    }
    FLastAssigned = nullptr;
    FLastFoundWasSelf = false;
    FMajorCodeType = MajorCodeType;
    FNumSymbolsToResolve = 0;
    FPrevToken = TToken::toNone;
    FPrev2Token = TToken::toNone;
    FTypeOfStatement = TStatement::tsUnknown;
    if (FMinorCodeTypeStack.Count() == 0) {
        // Most statements start outside every minor code type: none to pop, and no with to keep.
        if (FLastFound) SetLastFound(nullptr);
        FSteerStack.Clear();
        FTypecastStack.Clear();
        return;
    }
    // Noted before the pops below, since unwinding to a marker beneath the raise would take the
    // raise away with it.
    const bool wasRaise = InMinorCodeType(mtRaise);
    // The statement's first token has been read already: the condition its keyword opened (if, while)
    // or the loop header (for) lies on top of what the previous statement left, and outlives clearing
    // that. Unwinding to an assignment marker left below a for would drop the header, and its start and
    // end value would then be recorded as one expression.
    const TMinorCodeType opened = FMinorCodeTypeStack.At(FMinorCodeTypeStack.Count() - 1);
    const bool keepOpened = opened == mtIfCondition || opened == mtWhileCondition || opened == mtForInit1;
    if (keepOpened) PopMinorCodeType(opened);
    // Inside a with header the element found and the steering types still belong to the expression
    // being read, so they stay.
    if (!InMinorCodeType(mtWithHeader)) {
        if (FLastFound) SetLastFound(nullptr);
        // In a with block the steering entries up to the count stored for the last with are kept,
        // so that its members can still be found by plain name.
        if (!InMinorCodeType(mtWithBlock))
            FSteerStack.Clear();
        else if (!FWithBlocks.empty())
            FSteerStack.Truncate(FWithBlocks.back().Count);
        FTypecastStack.Clear();
    }
    // One after the other, each written out, so that each is the inline test of a count when absent.
    PopAllMinorCodeType(mtAs);
    PopAllMinorCodeType(mtInExpression);
    PopAllMinorCodeType(mtInFreeAndNil);
    PopAllMinorCodeType(mtInGenericsUse);
    PopAllMinorCodeType(mtInlineVar);
    PopAllMinorCodeType(mtInlineConst);
    if (!InMinorCodeType(mtForInit1)) PopAllMinorCodeType(mtLeftSideOfAssignment);
    PopAllMinorCodeType(mtRightSideOfAssignment);
    if (wasRaise && !InMinorCodeType(mtRaise)) PushMinorCodeType(mtRaise);
    if (keepOpened) PushMinorCodeType(opened);
}

// ---------------------------------------------------------------- token stream

void TParserContext::TokenSideEffects(TToken Token, int8_t ReservedHint) {
    using enum TToken;
    using enum TMinorCodeType;
    // While an expression is recorded each token is added as text; AfterIdentifierResolved later
    // ties an element to the name.
    if (FExprRecorder->IsRecording()) {
        TExpressionRecording& port = ExpressionRecording();
        if (Token == toAnsiString || Token == toUnicodeString) {
            std::string quoted;
            quoted.reserve(FCurrTokenString.size() + 2);
            quoted += '\'';
            quoted += FCurrTokenString;
            quoted += '\'';
            port.AddNamelessString(quoted);
        } else if (Token == toSymbol) {
            port.AddString(FCurrTokenString);
        } else {
            // A number or an operator: the parser resolves only identifiers to elements.
            port.AddNamelessString(FCurrTokenString);
        }
    }
    switch (Token) {
    case toSymbol:
        // A reserved word right after a point is a member name (R.Type) and waits for resolution too.
        if (FPrevToken == toDot ||
            !(ReservedHint >= 0 ? ReservedHint != 0 : IsReservedWord(FCurrTokenString)))
            FNumSymbolsToResolve = 1;
        // Kept because the token behind the word has been read by the time the element is known,
        // and the location has then moved on.
        if (SameTextAscii(FCurrTokenString, "exit") || SameTextAscii(FCurrTokenString, "halt"))
            FCurrExitHaltLoc = Location();
        break;
    case toEquals:
        if (InMinorDeclType(TMinorDeclType::dtConstDeclaration))
            StartExprRecording(TExprType::exConstDeclaration);
        else if (InMinorDeclType(TMinorDeclType::dtParameterBlock))
            StartExprRecording(TExprType::exDefaultParam);
        break;
    // Counting depth makes the outermost pair the one that is recorded: in F((A + B) * C) the
    // inner parenthesis raises the count to 2 and starts nothing, and its end lowers it to 1 and
    // stops nothing.
    case toLeftPar:
        if (++FNumPendingParens == 1 &&
            (FMajorCodeType == TMajorCodeType::ctCode || InMinorDeclType(TMinorDeclType::dtConstDeclaration)))
            StartExprRecording(TExprType::exParam);
        break;
    case toRightPar:
        if (--FNumPendingParens == 0 && (FExprRecorder->ExprType() == TExprType::exDefaultParam ||
                                         FExprRecorder->ExprType() == TExprType::exParam))
            StopExprRecording();
        break;
    // In a declaration the bracket opens array bounds, so the first expression is a low bound; in
    // code it opens an index.
    case toLeftBrack:
        PushMinorCodeType(mtInBrackets);
        if (++FNumPendingBrackets == 1)
            StartExprRecording(FMajorCodeType == TMajorCodeType::ctDeclaration
                                   ? TExprType::exArrayLowDeclaration
                                   : TExprType::exIndex);
        // Pushed when the array in front of the bracket is already known; a name still pending
        // there is handled by AfterIdentifierResolved with puBeforeElement.
        if (FLastFound && FLastFound->IsArray() && FLastFound->PasType() && FLastFound->PasType()->BaseType())
            PushSteer(FLastFound->PasType()->BaseType(), TPurpose::puNone);
        break;
    case toRightBrack: {
        PopMinorCodeType(mtInBrackets);
        const TExprType t = FExprRecorder->ExprType();
        if (--FNumPendingBrackets == 0 && (t == TExprType::exArrayHighDeclaration ||
                                           t == TExprType::exArrayLowDeclaration || t == TExprType::exIndex))
            StopExprRecording();
        break;
    }
    case toAssignment:
        // When the name before := is still pending, the markers are left alone:
        // AfterIdentifierResolved makes the move from left to right side once the element is
        // known.
        if (!AnySymbolToResolve()) {
            // Unwinding to the left-side marker may drop the inline variable markers above it, so
            // their presence is noted first and restored afterwards.
            const bool inlineVar = InMinorCodeType(mtInlineVar);
            const bool forInlineVar = InMinorCodeType(mtForInlineVar);
            PopAllMinorCodeType(mtLeftSideOfAssignment);
            if (inlineVar && !InMinorCodeType(mtInlineVar)) PushMinorCodeType(mtInlineVar);
            if (forInlineVar && !InMinorCodeType(mtForInlineVar)) PushMinorCodeType(mtForInlineVar);
            if (!InMinorCodeType(mtWithBlock)) FSteerStack.Clear();
            PushMinorCodeType(mtRightSideOfAssignment);
            FTypeOfStatement = TStatement::tsAssignment;
            // Calls opened later lie deeper than this, which is how InArgumentOfAssignedCall tells
            // an argument from the assigned value.
            FAssignCallDepth = CallStackCount();
        }
        StopExprRecording();
        StartExprRecording(InMinorDeclType(TMinorDeclType::dtForLoopHeader) ? TExprType::exAssignmentForLoop
                                                                            : TExprType::exAssignment);
        break;
    case toSemicolon: {
        PopMinorDeclType(TMinorDeclType::dtResourceString);
        PopMinorCodeType(mtRepeatCondition);
        const TExprType t = FExprRecorder->ExprType();
        // A name still pending before the semicolon needs the recording open to receive its
        // element; AfterIdentifierResolved stops it then. Constant and default parameter values
        // are stopped at once.
        if (!(AnySymbolToResolve() && t != TExprType::exConstDeclaration && t != TExprType::exDefaultParam))
            StopExprRecording();
        break;
    }
    // array[0..9, 1..5] is recorded as four expressions: the bracket starts a low bound, each
    // double dot turns low into high, the comma turns high back into low, and the closing bracket
    // ends the last.
    case toDoubleDot:
        if (FExprRecorder->IsRecording() && FExprRecorder->ExprType() == TExprType::exArrayLowDeclaration) {
            StopExprRecording();
            StartExprRecording(TExprType::exArrayHighDeclaration);
        }
        break;
    case toComma:
        if (FExprRecorder->IsRecording()) {
            const TExprType t = FExprRecorder->ExprType();
            if ((t == TExprType::exArrayHighDeclaration || t == TExprType::exIndex) &&
                FNumPendingParens == 0) {
                StopExprRecording();
                StartExprRecording(t == TExprType::exIndex ? TExprType::exIndex
                                                           : TExprType::exArrayLowDeclaration);
            } else if (FNumPendingParens == 1 && FNumPendingBrackets == 0 && t == TExprType::exParam) {
                // Commas split arguments only at the first level: in F(A, G(B, C)) the second
                // comma is seen at depth 2, so G(B, C) stays one expression.
                StopExprRecording();
                StartExprRecording(TExprType::exParam);
            }
        }
        SetLastFound(nullptr);
        break;
    case toDiv:
    case toMultiply:
    case toPlus:
    case toMinus:
        SetLastFound(nullptr);
        break;
    default:
        break;
    }
}

void TParserContext::KeywordSideEffects(TCodeKind Keyword) {
    using enum TCodeKind;
    using enum TMinorCodeType;
    // Keyword values that differ by a multiple of 128 share a case: 130 is handled as 2.
    switch (static_cast<TCodeKind>(static_cast<int>(Keyword) % 128)) {
    case sAnd:
    case sGoto:
    case sOr:
    case sXor:
        // Each of these words adds one decision point to the current subprogram; outside a
        // subprogram IncDP does nothing.
        IncDP();
        SetLastFound(nullptr);
        break;
    case sAs:
        PushMinorCodeType(mtAs);
        // An operand left from an earlier cast must not be taken for this one;
        // AfterIdentifierResolved sets it when a variable stands right before the word.
        FAsOperand = {};
        break;
    case sDo:
        // The word ends either a for header or a while condition. The for is tested first and only
        // one marker is popped; with neither marker open only the recording stops.
        if (InMinorCodeType(mtForInit2))
            PopMinorCodeType(mtForInit2);
        else if (InMinorCodeType(mtWhileCondition))
            PopMinorCodeType(mtWhileCondition);
        StopExprRecording();
        break;
    case sTo:
    case sDownTo:
        // Splits for I := A to B in two: the start value is closed and B is recorded as an
        // expression of its own.
        if (InMinorCodeType(mtForInit1)) {
            PopMinorCodeType(mtForInit1);
            PushMinorCodeType(mtForInit2);
            StopExprRecording();
            StartExprRecording(TExprType::exToCondition);
        }
        break;
    case sElse: {
        StopExprRecording();
        // The name right before else (then P := @Buffer else) is recorded after this: the address
        // operator in front of it still applies to it.
        const bool afterAt = InMinorCodeType(mtAfterAt);
        PopMinorCodeType(mtRightSideOfAssignment);
        if (afterAt && !InMinorCodeType(mtAfterAt) && AnySymbolToResolve()) PushMinorCodeType(mtAfterAt);
        break;
    }
    case sFor:
        if (FMajorCodeType == TMajorCodeType::ctCode) PushMinorCodeType(mtForInit1);
        break;
    case sIf:
        PushMinorCodeType(mtIfCondition);
        StartExprRecording(TExprType::exIfCondition);
        break;
    case sInherited: {
        PushMinorCodeType(mtInInherited);
        TAbsSubprog* sub = CurrSubProg();
        if (sub && (sub->IsExactlyConstructor() || sub->IsExactlyDestructor())) sub->SetInheritedCalled(true);
        // A bare inherited; names no method, so no resolved name would come to close the marker.
        if (NextToken() == TToken::toSemicolon) PopMinorCodeType(mtInInherited);
        break;
    }
    case sRaise:
        PushMinorCodeType(mtRaise);
        break;
    case sResourceString:
        PushMinorDeclType(TMinorDeclType::dtResourceString);
        break;
    case sThen:
        StopExprRecording();
        PopMinorCodeType(mtIfCondition);
        break;
    case sThreadVar:
        PushMinorDeclType(TMinorDeclType::dtThreadVarDeclaration);
        break;
    case sUntil:
        // Until has no closing keyword; the marker is popped at the next semicolon.
        PushMinorCodeType(mtRepeatCondition);
        StartExprRecording(TExprType::exUntilCondition);
        break;
    case sWhile:
        PushMinorCodeType(mtWhileCondition);
        StartExprRecording(TExprType::exWhileCondition);
        break;
    case sWith:
        ++FNumPendingWith;
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------- plain state with side effects

void TParserContext::MarkAsOperand(TAbsBaseElement* Typ) {
    // Taken and cleared in one go, so that one noted operand serves one cast only.
    TAbsBaseElement* const operand = FAsOperand.Obj;
    const int32_t index = FAsOperand.RefIndex;
    FAsOperand = {};
    // (X as IWork).Run: an interface reference takes the object, as IWork(X) does; its count frees it.
    if (!operand || !Typ->IsExactlyType() || Typ->TypeKind() != TPascalKindOfType::ktInterface) return;
    // The reference noted before the cast must still be the newest one of the element last found;
    // otherwise LastRef would give a different use of it and the wrong one would be marked.
    if (operand != FLastFound || index != operand->NumRefs() - 1) return;
    TRef r = operand->LastRef();
    if (r.Has(TKindType::kfCastOperand)) return;
    // The reference is held as a copy, so the change counts only once SetLastRef writes it back.
    r.Kind.Include(TKindType::kfCastOperand);
    r.Tag1 = Typ;
    operand->SetLastRef(r);
}

void TParserContext::SetLastAssigned(TAbsBaseElement* Obj) {
    if (Obj == FLastAssigned) return;
    // A[I] := X: the index is the first name of its designator, resolved with A set aside.
    TAbsBaseElement* const before = FLastFound ? FLastFound : FLastFoundAside;
    if (FCurrToken == TToken::toRightBrack && before && before->IsArray())
        FLastAssigned = before;
    else
        FLastAssigned = Obj;
}

void TParserContext::SetLastFound(TAbsBaseElement* Obj) {
    if (Obj == FLastFound) return;
    FPrevLastFound = FLastFound;
    FLastFound = Obj;
}

void TParserContext::SetTypeOfStatement(TStatement T) {
    if (T == FTypeOfStatement) return;
    FTypeOfStatement = T;
    if (T == TStatement::tsAssignment) PushMinorCodeType(TMinorCodeType::mtLeftSideOfAssignment);
}

TBaseExpression* TParserContext::LastExpression() const {
    return FExprRecorder->LastExpression();
}

void TParserContext::SetLastExpression(TBaseExpression* E) {
    FExprRecorder->SetLastExpression(E);
}

void TParserContext::PushMinorDeclType(TMinorDeclType T) {
    FMinorDeclTypeStack.PushMinorDeclType(T);
    if (T == TMinorDeclType::dtPropRead || T == TMinorDeclType::dtPropWrite) SetLastFound(nullptr);
}

// ---------------------------------------------------------------- identifier resolution

void TParserContext::AfterIdentifierResolved(TAbsBaseElement* Obj) {
    using enum TToken;
    using enum TMinorCodeType;
    if (FMajorCodeType == TMajorCodeType::ctCode && Obj) {
        if (TCloneCodeManager* clones = CloneManager()) clones->LastObject(CloneBinding(Obj));
    }
    // Exit and halt get their reference here, at the place of the word itself; the fallback is
    // where the parser stands now.
    if (FReported && Obj &&
        (IsIntrinsicRoutineVar(Obj, TIntrinsicRoutine::irExit) ||
         IsIntrinsicRoutineVar(Obj, TIntrinsicRoutine::irHalt))) {
        const TLoc at = FCurrExitHaltLoc.IsDefined() ? FCurrExitHaltLoc : Location();
        // One inside an anonymous method leaves that method only: the paths of the routine holding it
        // go on.
        TKindSet kinds{};
        if (InAnonymousCode()) kinds.Include(TKindType::kfInAnonymousCode);
        Obj->Refs().FinalAddReference(Obj, at, kinds, nullptr, nullptr, nullptr, nullptr, nullptr);
    }
    // Gives the name its element in the recorded expression, and must come before the semicolon
    // case below stops the recording.
    if (Obj) FExprRecorder->UpdateAfterIdResolved(Obj);
    if (Obj && FCurrToken == toSymbol && SameTextAscii(FCurrTokenString, "is") && Obj->NumRefs() > 0) {
        TRef r = Obj->LastRef();
        r.Kind.Include(TKindType::kfIs);
        r.Kind.Include(TKindType::kfSafeRead);
        Obj->SetLastRef(r);
    }
    // The type name behind "is": in X is T, FLastFound is still X, whose marked reference now
    // receives T.
    if (Obj && Obj->IsExactlyType() && FLastFound && FLastFound->NumRefs() > 0) {
        TRef r = FLastFound->LastRef();
        if (r.IsIs()) {
            r.Tag1 = Obj;
            FLastFound->SetLastRef(r);
        }
    }
    FNumSymbolsToResolve = 0;
    PopMinorCodeType(mtInUnitRef);
    switch (FCurrToken) {
    case toLeftPar:
        PopAllMinorCodeType(mtInInherited);
        break;
    case toRightPar:
        // (X as T): the pushed type lets a member behind the parenthesis be looked up in T.
        if (InMinorCodeType(mtAs) && Obj) {
            MarkAsOperand(Obj);
            PushSteer(Obj->SteeringType(), TPurpose::puAfterAs);
            PopMinorCodeType(mtAs);
        }
        break;
    case toLeftBrack:
        if (Obj)
            PushSteer(Obj->SteeringType(), TPurpose::puBeforeElement);
        else
            PushSteer(nullptr, TPurpose::puNil);
        break;
    case toRightBrack: {
        // The name just resolved is the last one of the index. With A[I] and A an array of TItem,
        // the entry on top changes in place from the array type to TItem.
        const TSteerTypeItem top = FSteerStack.Peek();
        if (FSteerStack.AnyItems() && top.Purpose == TPurpose::puBeforeElement && top.Typ &&
            top.Typ->IsArray())
            FSteerStack.Poke({top.Typ->BaseType(), TPurpose::puAfterElement});
        if (InMinorCodeType(mtAs) && Obj) {
            PushSteer(Obj->SteeringType(), TPurpose::puAfterElement);
            PopMinorCodeType(mtAs);
        }
        break;
    }
    case toAssignment:
        // Reached when the name was pending as := was read: the moves TokenSideEffects put off are
        // made now, and the target's steering types and casts must not reach the right side.
        PopMinorCodeType(mtLeftSideOfAssignment);
        FSteerStack.Clear();
        FTypecastStack.Clear();
        PushMinorCodeType(mtRightSideOfAssignment);
        SetLastFound(nullptr);
        FTypeOfStatement = TStatement::tsAssignment;
        break;
    case toSemicolon:
        FSteerStack.Clear();
        FTypecastStack.Clear();
        PopMinorDeclType(TMinorDeclType::dtResourceString);
        PopAllMinorCodeType(mtRaise);
        PopAllMinorCodeType(mtInInherited);
        // Ends a recording that the semicolon left open for this name.
        StopExprRecording();
        SetLastFound(nullptr);
        break;
    default:
        if (InMinorCodeType(mtInInherited) && FCurrToken == toSymbol && FCurrKeyword != TCodeKind::sNone)
            PopMinorCodeType(mtInInherited);
        // X as T: a variable named right before "as" may be the whole operand of the cast.
        if (FCurrToken == toSymbol && FCurrKeyword == TCodeKind::sAs && FPrevToken == toSymbol && Obj &&
            Obj->IsAnyVariableKind() && Obj->NumRefs() > 0)
            FAsOperand = {.Obj = Obj, .RefIndex = Obj->NumRefs() - 1};
        SteerAfterIdentifier(Obj);
        break;
    }
    FCurrSymbol.clear();
    if (Obj && Obj != FLastFound) {
        if (FCurrToken == toSemicolon) {
            // The statement is over; nothing is found last.
        } else if (FCurrToken == toRightPar) {
            // In (X as T) the name before the parenthesis is a type; X stays the element last
            // found, so that what follows refers to the object.
            if (!FLastFound || !Obj->IsExactlyType()) SetLastFound(Obj);
        } else {
            SetLastFound(Obj);
        }
    }
    // for X in List: the loop variable is resolved only now, and what follows belongs to the
    // second part of the header.
    if (FCurrKeyword == TCodeKind::sIn && InMinorCodeType(mtForInit1)) {
        PopMinorCodeType(mtForInit1);
        PushMinorCodeType(mtForInit2);
    }
    // Comes after the steering steps because it reads the current steering type.
    NoteCreationAssignment(Obj);
}

void TParserContext::SteerAfterIdentifier(TAbsBaseElement* Obj) {
    // The type that led to a member has done its work once the member is found: for R.Name the
    // entry of R makes way for that of Name. Entries of a with header stay.
    if (FPrevToken == TToken::toDot && FSteerStack.AnyItems() &&
        FSteerStack.PeekPurpose() != TPurpose::puWithHeader)
        FSteerStack.Pop();
    if (!Obj || NextToken() == TToken::toSemicolon || FCurrToken == TToken::toComma ||
        FCurrToken == TToken::toEquals)
        return;
    if (Obj->IsTyped()) {
        TPascalType* ownType = Obj->PasType();
        if (ownType && ownType->HasGenericParams()) {
            PushSteer(ownType, TPurpose::puNone);
        } else if (FCurrToken != TToken::toRightChevron) {
            TPascalType* steering = Obj->SteeringType();
            if (!(steering && CurrSteerType() && DescendsFrom(steering, CurrSteerType()))) {
                if (Obj->IsExactlyProperty()) {
                    TAbsBaseElement* reader = static_cast<TPascalProperty*>(Obj)->ReadObj();
                    if (reader) steering = reader->SteeringType();
                }
                // A class reference steers by the class it refers to, whose members are called
                // through it.
                if (steering && steering->IsClassRef() && steering->BaseType())
                    steering = steering->BaseType();
                PushSteer(steering, TPurpose::puNone);
            }
        }
    }
    if (Obj->IsAnyFunction() || Obj->IsExactlyProperty())
        PushSteer(Obj->SteeringType(), TPurpose::puFuncCalled);
}

void TParserContext::NoteCreationAssignment(TAbsBaseElement* Obj) {
    if (FMajorCodeType != TMajorCodeType::ctCode || InMinorCodeType(TMinorCodeType::mtInInherited) || !Obj ||
        !FLastAssigned)
        return;
    const bool inRaise = InMinorCodeType(TMinorCodeType::mtRaise);
    // In X := F(TItem.Create) the new object goes to F's parameter and says nothing about what X
    // holds.
    if (!FLastAssigned->IsAnyVariableKind() || InArgumentOfAssignedCall()) return;
    auto* target = static_cast<TAbsPascalVariable*>(FLastAssigned);
    if (Obj->IsExactlyConstructor()) {
        // For X := TItem.Create the current steering type is TItem, the class X now holds; under a
        // raise no class is noted.
        if (!inRaise) target->SetLastSetAs(CurrSteerType());
        if (target->IsClassOrObject() || target->IsInterface()) target->RegisterCreated(Obj, nullptr);
    } else if (Obj->IsClassOrObjectType() && target->IsClassRef() && !inRaise) {
        // A class reference keeps the class assigned to it only in unconditional code; in a branch
        // the value is uncertain and null is noted.
        target->SetLastSetAs(InConditionalCode() ? nullptr : Obj);
    } else if (Obj->IsSubprog() && target->IsProceduralTypeVariable()) {
        // A routine called there (P := F(X), P := F(X).Member) gives the value; it is not the value.
        const TToken next = FCurrToken;
        const bool called = next == TToken::toLeftPar || next == TToken::toDot ||
                            next == TToken::toLeftBrack || next == TToken::toCaret;
        target->SetLastSetAs(InConditionalCode() || called ? nullptr : Obj);
    }
}

bool TParserContext::InArgumentOfAssignedCall() const {
    // If := was read at depth 0, the argument list of F in X := F(Y) is at depth 1 and answers
    // true.
    return CallStackCount() > FAssignCallDepth;
}

void TParserContext::CheckUnresolvedIdentifier(const TWithStack* WithStack) {
    // A constructor that no element was found for still counts as a creation, registered with a
    // null constructor.
    if (SameTextAscii(FCurrSymbol, "create")) {
        if (FLastAssigned && IsObjectTypedVariable(FLastAssigned) && !InArgumentOfAssignedCall())
            static_cast<TAbsPascalVariable*>(FLastAssigned)->RegisterCreated(nullptr, nullptr);
        return;
    }
    if ((SameTextAscii(FCurrSymbol, "free") || SameTextAscii(FCurrSymbol, "release")) &&
        FMajorCodeType == TMajorCodeType::ctCode && !InMinorCodeType(TMinorCodeType::mtInInherited)) {
        // X.Free releases the element found last; a plain Free inside with X do falls back to the
        // first class object of the with stack.
        if (FLastFound && IsObjectTypedVariable(FLastFound)) {
            static_cast<TAbsPascalVariable*>(FLastFound)->RegisterFreed();
        } else if (WithStack) {
            TAbsBaseElement* obj = WithStack->GetFirstClassObj();
            if (obj && IsObjectTypedVariable(obj)) static_cast<TAbsPascalVariable*>(obj)->RegisterFreed();
        }
    }
}

// ---------------------------------------------------------------- steering types and typecasts

void TParserContext::PushSteer(TPascalType* P, TPurpose Purpose) {
    if (P == BooleanTypeElement()) return;
    // The special purpose protects the entry: SteerAfterIdentifier does not pop it behind a point.
    if (Purpose == TPurpose::puNone && InMinorCodeType(TMinorCodeType::mtWithHeader))
        Purpose = TPurpose::puWithHeader;
    FSteerStack.Push({P, Purpose});
}

void TParserContext::ChangeCurrSteerType(TPascalType* P) {
    FSteerStack.Poke({P, TPurpose::puNone});
}

void TParserContext::StartTypecast(TPascalType* Typ, bool Alone) {
    // Checked before anything changes, so a cast nested too deep leaves stack and flags in step.
    if (FTypecastStack.Count() >= TFixedPointerStack::Capacity) throw ENestingTooDeep();
    // The flag's index is the count before the push: the first cast uses 0, and StopTypecast finds
    // it again as Count() - 1.
    FTypecastAlone.set(static_cast<std::size_t>(FTypecastStack.Count()), Alone);
    FTypecastStack.Push(Typ);
}

void TParserContext::StopTypecast() {
    if (!FTypecastStack.AnyItems()) return;
    auto* top = static_cast<TPascalType*>(FTypecastStack.PeekTop());
    const bool alone = FTypecastAlone.test(static_cast<std::size_t>(FTypecastStack.Count() - 1));
    // Only a variable that already has a reference can carry the cast; a closing bracket just
    // before means an indexed element is cast, not the variable as a whole.
    if (FLastFound && FLastFound->IsAnyVariableKind() && FLastFound->NumRefs() > 0 &&
        !FLastFound->PreDefined() && FPrevToken != TToken::toRightBrack) {
        TRef r = FLastFound->LastRef();
        // A(B(X)): X is what B casts; the outer cast takes B's value, not X.
        if (!r.Has(TKindType::kfCastOperand)) {
            r.Kind.Include(TKindType::kfTypecasted);
            if (alone) r.Kind.Include(TKindType::kfCastOperand);
            r.Tag1 = top;
            FLastFound->SetLastRef(r);
        }
    }
    TPascalType* t = top;
    // PItem(P)^.Name needs the members of what PItem points to, so the pointed type steers; a
    // pointer without a base type of its own takes that of its bottom type.
    if (t && t->PasTypeKind() == TPascalKindOfType::ktPointer) {
        if (t->BaseType())
            t = t->BaseType();
        else if (t->BottomType() && t->BottomType()->BaseType())
            t = t->BottomType()->BaseType();
    }
    if (NextToken() != TToken::toRightBrack) PushSteer(t, TPurpose::puTypecasted);
    FTypecastStack.PopElem();
}

TPascalType* TParserContext::BottomTypecast() const {
    for (int32_t i = 0; i < FTypecastStack.Count(); ++i) {
        auto* e = static_cast<TAbsElement*>(FTypecastStack.Peek(i));
        if (e && e->IsExactlyType()) return static_cast<TPascalType*>(e);
    }
    return nullptr;
}

// ---------------------------------------------------------------- calls and structures

TAbsSubprog* TParserContext::PopCallStack() {
    if (FCallStack.empty()) return nullptr;
    TAbsSubprog* top = FCallStack.back();
    FCallStack.pop_back();
    return top;
}

int32_t TParserContext::PopCallParamIndexStack() {
    if (FCallParamIndexStack.empty()) return -1;
    const int32_t top = FCallParamIndexStack.back();
    FCallParamIndexStack.pop_back();
    return top;
}

void TParserContext::PokeCallParamIndexStack(int32_t Index) {
    if (!FCallParamIndexStack.empty()) FCallParamIndexStack.back() = Index;
}

namespace {

bool IsLoopStructure(const TStructure& S) {
    return S.IsForStructure() || S.IsRepeatStructure() || S.IsWhileStructure();
}

bool IsConditionStructure(const TStructure& S) {
    return S.IsIfStructure() || S.IsCaseStructure();
}

} // namespace

void TParserContext::SetCurrStructure(TStructure* S) {
    // A null structure closes the current one. The counters go down by the same tests that raised
    // them, so they match the stack only while a structure keeps its kind.
    if (!S) {
        if (!FStructureStack.empty()) {
            const TStructure& top = *FStructureStack.back();
            FLoopsOnStack -= IsLoopStructure(top) ? 1 : 0;
            FConditionsOnStack -= IsConditionStructure(top) ? 1 : 0;
            FStructureStack.pop_back();
        }
        return;
    }
    if (!FStructureStack.empty() && !S->IsCaseLabel() && S->ParentBlock())
        S->ParentBlock()->AddChildStructure(S);
    FStructureStack.push_back(S);
    FLoopsOnStack += IsLoopStructure(*S) ? 1 : 0;
    FConditionsOnStack += IsConditionStructure(*S) ? 1 : 0;
}

// ---------------------------------------------------------------- subprograms and symbols

TAbsSubprog* TParserContext::CurrSubProg() const {
    return FSubProgsStack.empty() ? nullptr : FSubProgsStack.back()->Sub();
}

void TParserContext::PushSubProgRecord(TAbsSubprog* Sub) {
    if (FSpareSubProgRecords.empty()) {
        FSubProgsStack.push_back(std::make_unique<TCurrentSubProg>(Sub));
        return;
    }
    FSubProgsStack.push_back(std::move(FSpareSubProgRecords.back()));
    FSpareSubProgRecords.pop_back();
    FSubProgsStack.back()->Reset(Sub);
}

// PopLocals reads the top record, so it has to run before that record is popped.
void TParserContext::PopSubProgRecord() {
    if (FSubProgsStack.empty()) return;
    FSpareSubProgRecords.push_back(std::move(FSubProgsStack.back()));
    FSubProgsStack.pop_back();
}

void TParserContext::RegisterSymbol(TAbsBaseElement* Obj) {
    if (!Obj) return;
    TCurrentSubProg* rec = TopSubProgRecord();
    if (FCurrScope == TElementFlags::efLocal_Scope && rec) {
        rec->AddPendingLocalSymbol(Obj);
        if (!Obj->SubProgOwner()) Obj->SetSubProgOwner(rec->Sub());
        return;
    }
    // Outside a subprogram a local-scope symbol has no record to wait in: it is found at once.
    if (FSymbolFinder) FSymbolFinder->AddSymbol(Obj);
}

void TParserContext::PopLocals() {
    TCurrentSubProg* rec = TopSubProgRecord();
    // Removes just as many symbols as the record counted, so those of an enclosing subprogram
    // stay.
    if (rec && FSymbolFinder) FSymbolFinder->PopLocalSymbols(rec->NumLocalsAdded());
}

void TParserContext::AddDecisionPoints(int Delta) {
    TAbsSubprog* sub = CurrSubProg();
    if (!sub) return;
    // The count is unsigned: taking one from 0 would wrap round to 4294967295, so it stops at 0.
    // Only the sign of Delta matters; 5 adds one just as 1 does.
    const uint32_t dp = sub->DecisionPoints();
    if (Delta > 0)
        sub->SetDecisionPoints(dp + 1);
    else if (dp > 0)
        sub->SetDecisionPoints(dp - 1);
}

void TParserContext::IncDP() {
    AddDecisionPoints(1);
}

void TParserContext::DecDP() {
    AddDecisionPoints(-1);
}

// ---------------------------------------------------------------- expressions

void TParserContext::StartExprRecording(TExprType Typ) {
    // Constants declared in interfaced scope are recorded even with FReported off or
    // FSkipExpressions on; any other expression needs the first on and the second off.
    if ((FReported && !FSkipExpressions) || (FCurrScope == TElementFlags::efInterfaced_Scope &&
                                             InMinorDeclType(TMinorDeclType::dtConstDeclaration)))
        FExprRecorder->StartRecording(Typ);
}

void TParserContext::StopExprRecording() {
    FExprRecorder->StopRecording();
}

void TParserContext::StartSkipRecording() {
    FExprRecorder->StartSkipRecording();
}

void TParserContext::StopSkipRecording() {
    FExprRecorder->StopSkipRecording();
}

void TParserContext::OverloadCallResolved(TAbsSubprog* OldSub, TAbsSubprog* NewSub) {
    if (!FExprRecorder->IsRecording()) return;
    TExpressionRecording& port = ExpressionRecording();
    // Searched from the end and stopped at the first hit: with F recorded twice, as in F(1) +
    // F(2), only the later entry is replaced.
    for (int32_t i = port.NumAddedStrings() - 1; i >= 0; --i) {
        if (port.AddedObject(i) == OldSub) {
            port.SetAddedObject(i, NewSub);
            return;
        }
    }
}

} // namespace rux
