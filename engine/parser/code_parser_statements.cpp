// PCodPars: statements, code structures and code paths. The body of a subprogram or module block, the
// statement dispatcher and one parser per structured statement. Besides reading the statements it builds
// the code-structure tree (case, if, for, while, repeat and try structures), counts the code paths of
// every subprogram, and fills the anomaly lists that concern statements: empty blocks and branches,
// code after Exit or raise, raises, with statements.
//
// A statement starts at its first token and leaves the token that ends it current: ";" or else when the
// enclosing list goes on (True), the list's end otherwise (False). Lists consume the semicolons between
// their statements. Every loop consumes a token or returns, so that half-typed or hostile code ends in
// a syntax error or at the end of the text, never in a loop.
#include <optional>

#include "engine/model/elements/abs_element.h"
#include "engine/model/elements/pascal_type.h"
#include "engine/model/elements/subprogram.h"
#include "engine/model/elements/variables.h"
#include "engine/model/services/expression_recording.h"
#include "engine/model/structures/case_structure.h"
#include "engine/model/structures/code_structures.h"
#include "engine/model/structures/jump_label.h"
#include "engine/model/structures/structure.h"
#include "engine/model/well_known_names.h"
#include "engine/parser/clone_code_manager.h"
#include "engine/parser/code_parser.h"
#include "engine/parser/keywords.h"
#include "engine/parser/nesting_limit.h"
#include "engine/parser/object_handler.h"
#include "engine/parser/parser_context.h"
#include "engine/parser/parser_host_services.h"
#include "engine/parser/ref_registrator.h"
#include "engine/parser/statement_buffer.h"
#include "engine/parser/symbol_finder.h"
#include "engine/parser/tokenizer.h"
#include "engine/parser/with_stack.h"
#include "engine/predefined/intrinsic_routine.h"
#include "foundation/ascii_case.h"
#include "foundation/string_table.h"

namespace rux {

namespace {

using K = TCodeKind;
using T = TToken;
using I = TPascalIdKind;
using M = TMinorCodeType;

bool IsNetCompiler(TCompilerVersion V) {
    return V == TCompilerVersion::D8NET || V == TCompilerVersion::D2005NET ||
           V == TCompilerVersion::D2006NET || V == TCompilerVersion::D2007NET;
}

} // namespace

// ---------------------------------------------------------------- bodies and lists

TCodeParser::TCodeNestingGuard::TCodeNestingGuard(int32_t& Depth) : FDepth(Depth) {
    if (++FDepth > kMaxCodeNesting) {
        --FDepth;
        throw ENestingTooDeep();
    }
}

bool TCodeParser::ParseStatement() {
    const bool GoesOn = ParseStatementCore();
    // The seam's callers read statement after statement: the separator is theirs to skip.
    if (GoesOn && Tok() != T::toEndOfFile) Next();
    return GoesOn;
}

void TCodeParser::ParseStatementList(int32_t* Count) {
    for (;;) {
        if (Count && !IsKw(K::sEnd) && Tok() != T::toSemicolon) ++*Count;
        if (!ParseStatementCore()) return;
        // else ends a list too (the if or case around it takes it); ";" and a label's ":" separate.
        if (Tok() != T::toSemicolon && Tok() != T::toColon) return;
        Next();
    }
}

void TCodeParser::ParseSubprogramBody(TAbsSubprog* Sub, TLoc DeclLocation) {
    TParserContext& C = Context();
    FNumCP.Reset();
    NoteImplementationBegins(Sub, DeclLocation, true);
    if (TCloneCodeManager* clones = ParserHostServices().CloneCodeManager()) clones->NewSub();
    C.SetMajorCodeType(TMajorCodeType::ctCode);
    const bool Method = Sub && Sub->ClassScope() != TElementFlags::efNone;
    if (Method) C.PushMinorCodeType(M::mtInMethod);
    PublishPendingLocals();
    Next();
    if (IsKw(K::sEnd)) {
        if (FReported && FStructures) FStructures->EmptyBlocks.AddLocation(Location());
    } else {
        ParseStatementList();
    }
    if (C.CurrSubProg() == Sub) PopSubProg(true);
    if (Method) C.PopMinorCodeType(M::mtInMethod);
    if (Sub) Sub->SetNumCodePaths(FNumCP.Total());
    if (IsKw(K::sEnd)) Next();
}

void TCodeParser::ParseBeginBlock() {
    Next();
    bool OneSimple = false;
    if (IsKw(K::sEnd)) {
        if (FReported && FStructures) FStructures->EmptyBlocks.AddLocation(Location());
    } else {
        const bool Simple = IsSimpleStatementStart();
        int32_t Count = 0;
        ParseStatementList(&Count);
        OneSimple = Simple && Count == 1;
    }
    if (IsKw(K::sEnd)) Next();
    FBlockOneSimple = OneSimple;
}

bool TCodeParser::IsSimpleStatementStart() const {
    return Tok() == T::toSymbol && !IsFixedKw();
}

// ---------------------------------------------------------------- the dispatcher

bool TCodeParser::OnStartsExceptionHandler() {
    switch (PeekToken()) {
    case T::toSymbol:
        return !IsFixedKeyword(Tokenizer().Keywords().KeywordKindOf(PeekText()));
    case T::toAssignment:
    case T::toLeftPar:
    case T::toDot:
    case T::toLeftBrack:
    case T::toCaret:
    case T::toSemicolon:
    case T::toColon:
    case T::toEndOfFile:
        return false;
    default:
        return true;
    }
}

bool TCodeParser::ParseStatementCore() {
    const TCodeNestingGuard Guard(FCodeNesting);
    TParserContext& C = Context();
    C.NewStatement(TMajorCodeType::ctCode);
    if (StatementBuf() && StatementBuf()->NeedsFilling()) StatementBuf()->Fill();
    if (StatementBuf() && StatementBuf()->TypeOfStatement() == TStatement::tsAssignment)
        C.SetTypeOfStatement(TStatement::tsAssignment);
    else if (StatementBuf())
        C.SetTypeOfStatement(StatementBuf()->TypeOfStatement());
    TStatementState State;
    for (;;) {
        const TToken Tok0 = Tok();
        const bool WasAfterName = State.AfterName;
        State.AfterName = false;
        if (Tok0 == T::toEndOfFile) return false;
        const std::optional<bool> Ends =
            Tok0 == T::toSymbol ? ParseStatementWord(State) : ParseStatementToken(Tok0, WasAfterName, State);
        if (Ends) return *Ends;
    }
}

void TCodeParser::ParseNameInStatement(TStatementState& State) {
    ParseIdentifierStatement(State.RaiseInStatement, State.SteerForNext);
    State.SteerForNext = nullptr;
    State.AfterName = true;
}

std::optional<bool> TCodeParser::ParseStatementWord(TStatementState& State) {
    TParserContext& C = Context();
    // A keyword right after a point is a member name.
    const TCodeKind Kw = C.PrevToken() == T::toDot ? K::sNone : C.CurrKeyword();
    switch (Kw) {
    case K::sNone:
        ParseNameInStatement(State);
        return {};
    case K::sAs:
    case K::sIn:
    case K::sIs:
        if (PeekToken() == T::toColon)
            ParseNameInStatement(State);
        else
            Next();
        return {};
    case K::sAnd:
    case K::sDiv:
    case K::sDo:
    case K::sMod:
    case K::sNil:
    case K::sNot:
    case K::sOr:
    case K::sShl:
    case K::sShr:
    case K::sString:
    case K::sThen:
    case K::sXor:
        Next();
        return {};
    case K::sAsm:
        if (IsNetCompiler(Compiler())) SyntaxError(224);
        if (TAbsSubprog* Sub = C.CurrSubProg()) AddDirective(Sub, TDirective::pdAsmCode);
        SkipAsmBlock();
        if (IsKw(K::sEnd)) Next();
        return {};
    case K::sBegin:
        ParseBeginBlock();
        return {};
    case K::sCase:
        ParseCaseStatement();
        return {};
    case K::sIf:
        return ParseIfStatement();
    case K::sFor:
        return ParseForStatement();
    case K::sWhile:
        return ParseWhileStatement();
    case K::sRepeat:
        ParseRepeatStatement();
        return {};
    case K::sTry:
        ParseTryStatement();
        return {};
    case K::sGoto:
        ParseGotoTarget();
        return {};
    case K::sConst:
    case K::sVar:
        ParseInlineDeclaration(Kw == K::sVar);
        return {};
    case K::sElse:
        return true;
    case K::sEnd:
        return ParseEndInStatement();
    case K::sExcept:
    case K::sFinally:
        if (!FPendingTry.empty()) return false;
        SyntaxError(222);
    case K::sFinalization:
    case K::sUntil:
        return false;
    case K::sFunction:
    case K::sProcedure:
        if (Compiler() < TCompilerVersion::D2009Win) SyntaxError(Kw == K::sFunction ? 226 : 227);
        ParseAnonymousMethod(Kw == K::sFunction);
        return {};
    case K::sInherited:
        ParseInheritedInStatement();
        return {};
    case K::sInline:
    case K::sNewInline:
        if (Compiler() > TCompilerVersion::D1) SyntaxError(225);
        if (TAbsSubprog* Sub = C.CurrSubProg()) AddDirective(Sub, TDirective::pdInlineCode);
        SkipParenthesised();
        Next();
        return {};
    case K::sOn:
        // An exception handler names its class or variable next (on E: Exception do, on EAbort do);
        // before what may follow a name, on is a name like any other (On := True, On(X), On.Free, oN: a
        // label, On end).
        if (!OnStartsExceptionHandler())
            ParseNameInStatement(State);
        else
            ParseExceptionHandler();
        return {};
    case K::sRaise:
        NoteRaiseInStatement();
        State.RaiseInStatement = true;
        Next();
        return {};
    case K::sWith:
        return ParseWithStatement();
    default:
        SyntaxError(228);
    }
}

void TCodeParser::ParseInlineDeclaration(bool IsVar) {
    TParserContext& C = Context();
    if (Compiler() < TCompilerVersion::D103Win32) {
        Next();
        return;
    }
    if (IsVar) {
        C.PushMinorCodeType(M::mtInlineVar);
        ParseVarSection();
        C.PopMinorCodeType(M::mtInlineVar);
        PublishPendingLocals();
    } else {
        Next();
        if (IsName()) {
            ParseConstantDeclaration(nullptr, true);
            PublishPendingLocals();
        }
    }
    C.SetMajorCodeType(TMajorCodeType::ctCode);
}

std::optional<bool> TCodeParser::ParseEndInStatement() {
    TParserContext& C = Context();
    if (PeekToken() == T::toAssignment) {
        Next();
        return {};
    }
    TStructure* S = C.CurrStructure();
    // The next statement is not buffered yet: the peek reads it.
    if (S && S->IsIfStructure() && C.CurrTokenLineStatus() == TTokenLineStatus::tsFirst &&
        PeekToken() == T::toSymbol && SameTextAscii(PeekText(), "else")) {
        // "end" on a line of its own before else: the main block ends on the line before.
        TLoc Stop = Location();
        Stop.SetLine(Stop.GetLine() - 1);
        S->MainBlock()->SetStopLoc(Stop);
    }
    return false;
}

void TCodeParser::ParseInheritedInStatement() {
    TParserContext& C = Context();
    if (PeekToken() == T::toSemicolon) {
        NoteCall(nullptr);
        if (TAbsSubprog* Sub = C.CurrSubProg())
            for (int32_t I = 0; I < Sub->NumParameters(); ++I)
                Sub->GetParam(I)->SetMustKeep(true);
    }
    Next();
    FAfterInherited = NameFollowsInherited();
}

bool TCodeParser::NameFollowsInherited() {
    if (Tok() != T::toSymbol) return false;
    switch (Kw()) {
    case K::sElse:
    case K::sEnd:
    case K::sExcept:
    case K::sFinally:
    case K::sUntil:
    case K::sAnd:
    case K::sOr:
    case K::sXor:
    case K::sDiv:
    case K::sMod:
    case K::sShl:
    case K::sShr:
        return false;
    default:
        return true;
    }
}

void TCodeParser::NoteRaiseInStatement() {
    TToken NextTok = T::toNone;
    std::string Text;
    if (StatementBuf()) {
        Text = std::string(StatementBuf()->PeekNext(NextTok));
    }
    if (FReported && FStructures) {
        const TLoc Loc = Location();
        FStructures->Raises.AddLocation(NextTok == T::toSemicolon ? std::string("re-raise") : Text, Loc);
        if (Context().InAnonymousCode()) FStructures->AnonymousRaises.AddLocation(Loc);
        NoteLongRaise(Loc);
        FPendingRaise = Loc;
    }
}

std::optional<bool> TCodeParser::ParseStatementToken(TToken Tok0, bool WasAfterName, TStatementState& State) {
    TParserContext& C = Context();
    switch (Tok0) {
    case T::toInteger:
        if (PeekToken() == T::toColon) {
            // A numeric label: the statement it marks follows.
            Next();
            Next();
            return ParseStatementCore();
        }
        ParseExpressionFrom(0, nullptr, nullptr, -1, true);
        return {};
    case T::toFloat:
    case T::toCaret:
    case T::toEquals:
    case T::toDiv:
    case T::toMultiply:
    case T::toPlus:
    case T::toMinus:
    case T::toLeftChevron:
    case T::toRightChevron:
    case T::toDoubleDot:
        ParseExpressionFrom(0, nullptr, nullptr, -1, true);
        return {};
    case T::toLeftPar:
        if (WasAfterName) {
            ParseCallTail(nullptr);
            State.AfterName = true;
        } else {
            // (Sender as TButton).Caption := ...: the statement starts with an expression, whose end is
            // what := assigns.
            ParseExpressionFrom(0, nullptr, nullptr, -1, true);
            State.AfterName = Tok() == T::toAssignment;
        }
        return {};
    case T::toLeftBrack:
        ParseExpression(2, nullptr, nullptr, -1);
        if (Tok() == T::toRightBrack) Next();
        State.AfterName = true;
        return {};
    case T::toAssignment:
        if (!WasAfterName && C.PrevToken() != T::toCaret && C.PrevToken() != T::toSymbol) SyntaxError(229);
        ParseExpression(0, nullptr, nullptr, -1);
        return {};
    case T::toDot:
        State.SteerForNext = C.CurrSteerType();
        Next();
        return {};
    case T::toSemicolon:
        return true;
    case T::toColon:
        // A label: L1: Statement. The labelled statement is the statement (if A then L1: B else C).
        if ((WasAfterName && C.LastFound() && C.LastFound()->IsExactlyLabel()) ||
            (WasAfterName && C.PrevToken() == T::toSymbol)) {
            Next();
            return ParseStatementCore();
        }
        SyntaxError(230);
    case T::toAnsiString:
    case T::toUnicodeString:
    case T::toRightPar:
    case T::toRightBrack:
    case T::toComma:
    case T::toAt:
        Next();
        return {};
    default:
        SyntaxError(230);
    }
}

void TCodeParser::NoteLongRaise(TLoc Loc) {
    const TStatementBuf* Buf = StatementBuf();
    if (!Buf) return;
    const int From = Buf->CurrIndex();
    if (From < 0 || From >= Buf->NumLoaded()) return;
    // The statement ends at the ";" or the word that closes its block, outside brackets.
    const int32_t FirstLine = Buf->SourceLineAt(From);
    int32_t LastLine = FirstLine;
    int Depth = 0;
    for (int I = From + 1; I < Buf->NumLoaded(); ++I) {
        const TToken Token = Buf->TokenAt(I);
        if (Token == T::toEndOfFile) break;
        if (Token == T::toLeftPar || Token == T::toLeftBrack) {
            ++Depth;
        } else if (Token == T::toRightPar || Token == T::toRightBrack) {
            if (Depth > 0) --Depth;
        } else if (Depth == 0) {
            if (Token == T::toSemicolon) break;
            if (Token == T::toSymbol) {
                const TCodeKind Word = Buf->KeywordAt(I);
                if (Word == K::sEnd || Word == K::sElse || Word == K::sExcept || Word == K::sFinally ||
                    Word == K::sUntil)
                    break;
            }
        }
        LastLine = Buf->SourceLineAt(I);
    }
    if (LastLine <= FirstLine) return;
    FStructures->LongRaiseStarts.AddLocation(Loc);
    FStructures->LongRaiseEnds.AddLocation(BuildLoc(Loc.GetModule(), Loc.GetLine() + (LastLine - FirstLine)));
}

bool TCodeParser::ParseIdentifierStatement(bool RaiseInStatement, TPascalType* SteerType) {
    TParserContext& C = Context();
    if (FPendingExit.IsDefined()) {
        if (FStructures) FStructures->DangerExits.AddLocation(FPendingExit);
        FPendingExit = UndefinedLoc;
    }
    if (!RaiseInStatement && FPendingRaise.IsDefined() && !C.InMinorCodeType(M::mtInExcept)) {
        if (FStructures) FStructures->DangerRaises.AddLocation(FPendingRaise);
        FPendingRaise = UndefinedLoc;
    }
    const bool IsExit = TokKey() >= 0 && TokKey() == WellKnownNameKey(TWellKnownName::wnExit);
    const TLoc NameLoc = Location();
    const bool OuterAssigns = FStatementAssigns;
    FStatementAssigns = false;
    TAbsBaseElement* E = ParseDesignator(TIdKindFilter{}, SteerType, nullptr, -1, nullptr);
    const bool Assigned = FDesignatorAssigned;
    const bool Assigns = FStatementAssigns;
    FStatementAssigns = OuterAssigns;
    if (FReported && FStructures && E && !C.InAnonymousCode()) {
        if (IsIntrinsicRoutineVar(E, TIntrinsicRoutine::irBreak))
            FStructures->LoopBreaks.AddLocation(NameLoc);
        else if (IsIntrinsicRoutineVar(E, TIntrinsicRoutine::irContinue))
            FStructures->LoopContinues.AddLocation(NameLoc);
    }
    if (IsExit && (!E || E->PreDefined())) {
        if (Compiler() >= TCompilerVersion::D2009Win && Tok() == T::toLeftPar) {
            TAbsSubprog* Sub = C.CurrSubProg();
            if (Sub && Sub->IsAnyFunction() && PeekToken() != T::toRightPar) {
                // The set of the result records the result-set location too.
                static_cast<TPascalFunction*>(Sub)->ResultVar()->AddRef(Location(),
                                                                        TKindSet{TKindType::kfSet}, &C);
            }
            FLastNameUnresolved = FLastNameUncertain = false; // Exit(Value) calls no unknown routine
            FLastNameSignature = nullptr;
            ParseCallTail(nullptr);
        }
        if (FReported && !C.InMinorCodeType(M::mtInExcept)) FPendingExit = Location();
        return true;
    }
    // A statement of a name that sets nothing calls a routine: one the analysis sees, or one of an
    // object of a type it cannot see (FLock.Enter).
    if (!Assigns && !(E && E->IsSubprog()) && !(E && E->IsExactlyLabel()) && Tok() != T::toColon)
        NoteCall(nullptr);
    if (E && E->IsSubprog() && !Assigned) {
        TAbsSubprog* Called = ParseCallTail(static_cast<TAbsSubprog*>(E));
        // In a raise statement (raise F(...), raise E at F) the function's result is used.
        if (Called && Called->IsAnyFunction() && Tok() != T::toDot && !RaiseInStatement &&
            !CallResultUseUnknown(Called))
            static_cast<TPascalFunction*>(Called)->AddCalledAsProc(Location(), &C);
    }
    return true;
}

// ---------------------------------------------------------------- structured statements

void TCodeParser::NoteCall(const TAbsSubprog* Sub) {
    if (!FReported || !FStructures || Context().MajorCodeType() != TMajorCodeType::ctCode) return;
    if (Sub && Sub->Intrinsic()) return;
    FStructures->AddCallLine(Location());
}

void TCodeParser::NoteStructure(TStructure* S) {
    TParserContext& C = Context();
    if (TBaseExpression* E = C.LastExpression()) ExpressionRecording().SetStructure(E, S);
}

bool TCodeParser::ParseCaseStatement() {
    TParserContext& C = Context();
    C.IncDP();
    const int32_t StackSize = C.StructureStackCount();
    // The statement read up to the first branch's end holds that branch's assignment (case F(X) of
    // 0: Y := 1;): the selector is no left side of it; the branch takes the left side back.
    C.PopAllMinorCodeType(M::mtLeftSideOfAssignment);
    ParseExpression(0, nullptr, nullptr, -1);
    TCaseStructure* Case = nullptr;
    if (FStructures) {
        Case = FStructures->New<TCaseStructure>(Location(), C.CurrStructure());
        C.SetCurrStructure(Case);
        NoteStructure(Case);
        // The selector's type is what its last operand gives when that ends it (the name of X.Kind, the
        // cast of TKind(A[I]), the result of F(X)); otherwise the labels tell it.
        TPascalType* Selector = TrailingOperandType();
        if (Selector) Case->SetSelectorType(Selector);
        if (!Selector || Selector->PasTypeKind() == TPascalKindOfType::ktUnknown)
            Case->NoteSelectorTypeNotKnown();
    }
    TCaseLabel* Label = nullptr;
    int32_t NumLabels = 0;
    bool First = true;
    while (ParseCaseBranch(First, Case, Label, NumLabels))
        First = false;
    if (IsKw(K::sElse)) {
        ClearPendingJumps();
        if (Case) {
            C.SetCurrStructure(Case);
            Case->CreateElseBlock(Location(), C.CurrTokenLineStatus());
        }
        C.DecDP();
        const TLoc ElseLoc = Location();
        Next();
        if (FReported && FStructures) {
            if (Tok() == T::toSemicolon)
                FStructures->EmptyIf.AddLocation(Location());
            else if (Tok() == T::toSymbol && TokText() == "end")
                FStructures->EmptyIf.AddLocation(ElseLoc);
        }
        ParseStatementList();
    }
    if (Case && Case->StopLoc().IsUndefined()) Case->SetStopLoc(Location());
    while (C.StructureStackCount() > StackSize)
        C.SetCurrStructure(nullptr);
    ClearPendingJumps();
    if (IsKw(K::sEnd)) Next();
    return true;
}

void TCodeParser::OpenCaseBranch(bool First, TCaseStructure* Case, TCaseLabel*& Label, int32_t& NumLabels,
                                 TAbsBaseElement*& Lower, TAbsBaseElement*& Higher) {
    TParserContext& C = Context();
    if (!Label) {
        if (Case) Label = Case->AddLabel(Location());
        ++NumLabels;
        if (!First) {
            FNumCP.CloseLevel(false);
            FNumCP.DropOnePath();
            FNumCP.OpenLevel();
        }
        FNumCP.OpenLevel();
    }
    if (Label) {
        if (C.CurrStructure() != Label) C.SetCurrStructure(Label);
        Label->AddCaseList(Lower, Higher != Lower ? Higher : nullptr);
    }
    Lower = nullptr;
    Higher = nullptr;
    C.IncDP();
}

bool TCodeParser::ParseCaseBranch(bool First, TCaseStructure* Case, TCaseLabel*& Label, int32_t& NumLabels) {
    TParserContext& C = Context();
    TCaseLabel* BranchLabel = nullptr;
    TAbsBaseElement* Lower = nullptr;
    TAbsBaseElement* Higher = nullptr;
    int Parens = 0;
    bool AfterName = false;
    auto CloseBranches = [&] {
        FNumCP.CloseLevel(false);
        for (int32_t I = 1; I < NumLabels; ++I)
            FNumCP.CloseLevel(true);
        return false;
    };
    Next();
    for (;;) {
        const TToken Tok0 = Tok();
        const bool WasAfterName = AfterName;
        AfterName = false;
        if (Tok0 == T::toEndOfFile) SyntaxError(87);
        if (Tok0 == T::toSymbol) {
            TCodeKind Kw = C.PrevToken() == T::toDot ? K::sNone : C.CurrKeyword();
            if (Kw == K::sElse || Kw == K::sEnd) return CloseBranches();
            // The words that are names as well as keywords stand for a constant: on always (On:, oN, Off:),
            // as, in and is where a colon, a comma or ".." follows (As..Is:); else in is an operator.
            if (Kw == K::sOn) {
                Kw = K::sNone;
            } else if (Kw == K::sAs || Kw == K::sIn || Kw == K::sIs) {
                const T After = PeekToken();
                if (After == T::toColon || After == T::toComma || After == T::toDoubleDot) Kw = K::sNone;
            }
            switch (Kw) {
            case K::sNone:
            case K::sString: {
                FDesignatorRangeLow = nullptr;
                TAbsBaseElement* E =
                    ParseDesignator(TIdKindFilter{I::ikConst}, nullptr, nullptr, -1, nullptr);
                // A range (A..B) is read as one designator: its first name is the lower bound.
                if (TAbsBaseElement* Low = FDesignatorRangeLow; Low && Low->IsExactlyConstant() && !Lower)
                    Lower = Low;
                if (E && E->IsExactlyConstant()) {
                    if (!Lower)
                        Lower = E;
                    else
                        Higher = E;
                }
                if (!E && FLastNameUnresolved && Case) Case->NoteValueNotKnown();
                AfterName = true;
                continue;
            }
            case K::sAnd:
            case K::sDiv:
            case K::sMod:
            case K::sNot:
            case K::sOr:
            case K::sShl:
            case K::sShr:
            case K::sXor:
            case K::sNil:
            case K::sIn:
                Next();
                continue;
            default:
                SyntaxError(86);
            }
        }
        switch (Tok0) {
        case T::toAnsiString:
        case T::toUnicodeString:
        case T::toInteger:
        case T::toFloat:
        case T::toDoubleDot:
        case T::toCaret:
        case T::toEquals:
        case T::toDiv:
        case T::toMultiply:
        case T::toPlus:
        case T::toMinus:
        case T::toLeftChevron:
        case T::toRightChevron:
        case T::toDot:
            Next();
            continue;
        case T::toLeftPar:
            if (WasAfterName) {
                ParseCallTail(nullptr);
                AfterName = true;
                continue;
            }
            ++Parens;
            Next();
            continue;
        case T::toRightPar:
            if (Parens > 0) --Parens;
            Next();
            continue;
        case T::toComma:
            OpenCaseBranch(First && !BranchLabel, Case, BranchLabel, NumLabels, Lower, Higher);
            Label = BranchLabel;
            Next();
            continue;
        case T::toColon: {
            if (C.LastFound() && C.LastFound()->IsExactlyLabel()) {
                Next();
                ParseStatementCore();
                continue;
            }
            if (Parens > 0) SyntaxError(84);
            OpenCaseBranch(First && !BranchLabel, Case, BranchLabel, NumLabels, Lower, Higher);
            Label = BranchLabel;
            Next();
            if (IsKw(K::sElse)) {
                // "1: else": an empty branch; the else part follows.
                if (BranchLabel) BranchLabel->SetEmpty(true);
                continue;
            }
            if (Tok() == T::toSemicolon && BranchLabel) BranchLabel->SetEmpty(true);
            if (C.TypeOfStatement() == TStatement::tsAssignment && !C.InMinorCodeType(M::mtLeftSideOfAssignment))
                C.PushMinorCodeType(M::mtLeftSideOfAssignment);
            ParseStatementCore();
            continue;
        }
        case T::toSemicolon:
            ClearPendingJumps();
            return true;
        default:
            SyntaxError(86);
        }
    }
}

bool TCodeParser::ParseIfStatement() {
    TParserContext& C = Context();
    FNumCP.OpenLevel();
    C.IncDP();
    ParseExpression(0, nullptr, nullptr, -1);
    TIfStructure* If = nullptr;
    if (FStructures) {
        If = FStructures->New<TIfStructure>(Location(), C.CurrStructure());
        C.SetCurrStructure(If);
        NoteStructure(If);
    }
    Next();
    if (FReported && FStructures && (Tok() == T::toSemicolon || IsKw(K::sElse)))
        FStructures->EmptyIf.AddLocation(Location());
    if (If) {
        TLoc Start = Location();
        if (IsKw(K::sBegin) && C.CurrTokenLineStatus() == TTokenLineStatus::tsLast)
            Start.SetLine(Start.GetLine() + 1);
        If->MainBlock()->SetStartLoc(Start);
    }
    // A branch is simple when it is one assignment or call, alone or in a begin block of its own.
    const bool MainSimple = IsSimpleStatementStart();
    const bool MainBlock = IsKw(K::sBegin);
    FBlockOneSimple = false;
    bool GoesOn = ParseStatementCore();
    if (If) If->SetSimpleMain(MainSimple || (MainBlock && FBlockOneSimple));
    const bool HasElse = GoesOn && IsKw(K::sElse);
    if (HasElse) {
        FNumCP.CloseLevel(false);
        FNumCP.DropOnePath();
        FNumCP.OpenLevel();
        ClearPendingJumps();
        if (If) If->CreateElseBlock(Location(), C.CurrTokenLineStatus());
        Next();
        if (FReported && FStructures &&
            (Tok() == T::toSemicolon || (Tok() == T::toSymbol && TokText() == "else")))
            FStructures->EmptyIf.AddLocation(Location());
        const bool ElseSimple = IsSimpleStatementStart();
        const bool ElseBlock = IsKw(K::sBegin);
        FBlockOneSimple = false;
        GoesOn = ParseStatementCore();
        if (If) If->SetSimpleElse(ElseSimple || (ElseBlock && FBlockOneSimple));
    }
    if (If) {
        if (If->StopLoc().IsUndefined()) If->SetStopLoc(Location());
        if (C.CurrStructure() == If) C.SetCurrStructure(nullptr);
    }
    ClearPendingJumps();
    // With else the two branches are alternatives; without it the statement runs or not.
    FNumCP.CloseLevel(HasElse);
    return GoesOn;
}

bool TCodeParser::ParseForStatement() {
    TParserContext& C = Context();
    TForStructure* For = nullptr;
    if (FStructures) {
        For = FStructures->New<TForStructure>(Location(), C.CurrStructure());
        C.SetCurrStructure(For);
    }
    C.PushMinorDeclType(TMinorDeclType::dtForLoopHeader);
    FNumCP.OpenLevel();
    C.IncDP();
    Next();
    TAbsBaseElement* LoopVar = nullptr;
    if (IsKw(K::sVar)) {
        if (Compiler() < TCompilerVersion::D103Win32) SyntaxError(261);
        Next();
        C.PushMinorCodeType(M::mtForInlineVar);
        TPascalVariable* V = ParseVariableDeclaration();
        C.PopMinorCodeType(M::mtForInlineVar);
        if (V) {
            if (V->NumRefs() > 0 && V->LastRef().IsSet()) {
                TRef R = V->LastRef();
                R.Kind.Include(TKindType::kfForInit1);
                V->SetLastRef(R);
            } else {
                V->AddRef(Location(), TKindSet{TKindType::kfForInit1, TKindType::kfSet}, &C);
            }
        }
        PublishPendingLocals();
        LoopVar = V;
    } else if (IsName() || (Tok() == T::toSymbol && !IsFixedKw())) {
        LoopVar = ParseDesignator(TIdKindFilter{}, nullptr, nullptr, -1, nullptr);
    } else {
        SyntaxError(220);
    }
    if (LoopVar && LoopVar->IsAnyVariableKind()) {
        static_cast<TAbsPascalVariable*>(LoopVar)->SetIsForLoopVar(true);
        if (For) For->SetLoopVariable(LoopVar);
    }
    // The rest of the header: the bound after to or downto, the list after in.
    while (IsKw(K::sTo) || IsKw(K::sDownTo) || IsKw(K::sIn) || Tok() == T::toAssignment)
        ParseExpression(0, nullptr, nullptr, -1);
    C.PopMinorDeclType(TMinorDeclType::dtForLoopHeader);
    if (IsKw(K::sDo)) Next();
    if (FReported && FStructures && Tok() == T::toSemicolon) FStructures->EmptyFor.AddLocation(Location());
    if (For) For->MainBlock()->SetStartLoc(Location());
    const bool GoesOn = ParseStatementCore();
    if (For) {
        if (For->StopLoc().IsUndefined()) For->SetStopLoc(Location());
        if (C.CurrStructure() == For) C.SetCurrStructure(nullptr);
    }
    FNumCP.CloseLevel(false);
    if (For && For->LoopsAtLeastOnce()) FNumCP.DropOnePath();
    return GoesOn;
}

bool TCodeParser::ParseWhileStatement() {
    TParserContext& C = Context();
    TWhileStructure* While = nullptr;
    if (FStructures) {
        While = FStructures->New<TWhileStructure>(Location(), C.CurrStructure());
        C.SetCurrStructure(While);
    }
    FNumCP.OpenLevel();
    C.IncDP();
    ParseExpression(0, nullptr, nullptr, -1);
    if (While) NoteStructure(While);
    if (IsKw(K::sDo)) Next();
    if (While) While->MainBlock()->SetStartLoc(Location());
    if (FReported && FStructures && Tok() == T::toSemicolon) FStructures->EmptyWhile.AddLocation(Location());
    const bool GoesOn = ParseStatementCore();
    if (While) {
        if (While->StopLoc().IsUndefined()) While->SetStopLoc(Location());
        if (C.CurrStructure() == While) C.SetCurrStructure(nullptr);
    }
    ClearPendingJumps();
    FNumCP.CloseLevel(false);
    return GoesOn;
}

bool TCodeParser::ParseRepeatStatement() {
    TParserContext& C = Context();
    TRepeatStructure* Repeat = nullptr;
    if (FStructures) {
        Repeat = FStructures->New<TRepeatStructure>(Location(), C.CurrStructure());
        C.SetCurrStructure(Repeat);
    }
    C.IncDP();
    Next();
    if (FReported && FStructures && IsKw(K::sUntil)) FStructures->EmptyRepeat.AddLocation(Location());
    if (Repeat) Repeat->MainBlock()->SetStartLoc(Location());
    ParseStatementList();
    if (Repeat && Repeat->StopLoc().IsUndefined()) Repeat->SetStopLoc(Location());
    if (IsKw(K::sUntil)) {
        const bool untilFalse = PeekToken() == T::toSymbol && SameTextAscii(PeekText(), "false");
        ParseExpression(0, nullptr, nullptr, -1);
        if (Repeat) {
            NoteStructure(Repeat);
            // The condition is the one word False when the two tokens before the next are until and False.
            if (untilFalse && C.PrevToken() == T::toSymbol && C.Prev2Token() == T::toSymbol)
                Repeat->SetLoopsForever(true);
        }
    }
    if (Repeat && C.CurrStructure() == Repeat) C.SetCurrStructure(nullptr);
    ClearPendingJumps();
    return true;
}

bool TCodeParser::ParseTryStatement() {
    TParserContext& C = Context();
    TTryStructure* Try = nullptr;
    if (FStructures) {
        Try = FStructures->New<TTryStructure>(Location(), C.CurrStructure());
        C.SetCurrStructure(Try);
    }
    Next();
    if (Try) Try->MainBlock()->SetStartLoc(Location());
    FPendingTry.push_back(Try);
    ParseStatementList();
    TMinorCodeType Part = M::mtUnknown;
    if (IsKw(K::sExcept) || IsKw(K::sFinally)) {
        const bool IsExcept = IsKw(K::sExcept);
        Part = IsExcept ? M::mtInExcept : M::mtInFinally;
        C.PushMinorCodeType(Part);
        ClearPendingJumps();
        if (Try) {
            if (IsExcept)
                Try->SetExceptLine(C.CurrLine());
            else
                Try->SetFinallyLine(C.CurrLine());
        }
        if (FReported && FStructures && PeekToken() == T::toSymbol && SameTextAscii(PeekText(), "end"))
            (IsExcept ? FStructures->EmptyExcept : FStructures->EmptyFinally).AddLocation(Location());
        Next();
        ParseStatementList();
        if (IsExcept && IsKw(K::sElse)) {
            if (Try) Try->CreateElseBlock(Location(), C.CurrTokenLineStatus());
            Next();
            if (FReported && FStructures && Tok() == T::toSemicolon)
                FStructures->EmptyIf.AddLocation(Location());
            ParseStatementList();
        }
    }
    if (Try) {
        if (Try->StopLoc().IsUndefined()) Try->SetStopLoc(Location());
    }
    FPendingTry.pop_back();
    if (Try && C.CurrStructure() == Try) C.SetCurrStructure(nullptr);
    if (Part != M::mtUnknown) C.RemoveMinorCodeType(Part);
    ClearPendingJumps();
    if (IsKw(K::sEnd)) Next();
    return true;
}

void TCodeParser::ParseExceptionHandler() {
    TParserContext& C = Context();
    const TLoc OnLoc = Location();
    TTryStructure* Try = FPendingTry.empty() ? nullptr : FPendingTry.back();
    C.PushMinorCodeType(M::mtInOn);
    Next();
    if (Tok() == T::toColon) {
        Next();
        ParseDesignator(TIdKindFilter{}, nullptr, nullptr, -1, nullptr);
        C.PopMinorCodeType(M::mtInOn);
        return;
    }
    if (Tok() != T::toSymbol) SyntaxError(165);
    TPascalVariable* ExceptVar = nullptr;
    if (PeekToken() == T::toColon) {
        ExceptVar = ObjectHandler().AddVar(Location());
        ExceptVar->SetExceptionVar(true);
        PublishPendingLocals();
        Next();
    }
    bool Recorded = false;
    if (Try && Tok() != T::toColon) {
        Try->HandledExceptions().emplace_back(TokText());
        Try->HandledExceptionsLoc().AddLocation(OnLoc);
        Recorded = true;
    }
    if (Tok() == T::toColon) Next();
    TAbsBaseElement* Type = nullptr;
    if (Tok() == T::toSymbol)
        Type = ParseDesignator(TIdKindFilter{I::ikType, I::ikVar}, nullptr, nullptr, -1, nullptr);
    if (ExceptVar && Type && Type->IsExactlyType()) ExceptVar->SetPasType(static_cast<TPascalType*>(Type));
    if (!IsKw(K::sDo)) SyntaxError(164);
    if (!Recorded && Try && Type) {
        Try->HandledExceptions().push_back(Type->Name());
        Try->HandledExceptionsLoc().AddLocation(OnLoc);
    }
    C.PopMinorCodeType(M::mtInOn);
    if (FReported && FStructures && PeekToken() == T::toSemicolon) FStructures->EmptyOn.AddLocation(OnLoc);
}

void TCodeParser::ParseGotoTarget() {
    TParserContext& C = Context();
    Next();
    if (Tok() == T::toSymbol) {
        if (IsFixedKw()) SyntaxError(140);
        ParseDesignator(TIdKindFilter{I::ikLabel}, nullptr, nullptr, -1, nullptr);
        return;
    }
    if (Tok() != T::toInteger) SyntaxError(141);
    // A numeric label: its digits are its name.
    const int32_t Key = KeyOfName(TokText());
    bool IsSelf = false;
    TAbsElement* Found = Key >= 0 ? Finder().FindSymbol(Key, IsSelf) : nullptr;
    if (Found && Found->IsAbsBaseElementType())
        RefRegistrator().AddReadRef(Location(), static_cast<TAbsBaseElement*>(Found), TKindSet{},
                                    C.LastFound(), TokText());
    Next();
}

bool TCodeParser::ParseWithStatement() {
    TParserContext& C = Context();
    FMultiWithID = 1;
    FWithHeaderObjects = 1;
    if (FReported && FStructures) FStructures->WithStatements.AddLocation(Location());
    C.PushMinorCodeType(M::mtWithHeader);
    const int32_t WithsBefore = FWithStack->Count();
    // The header is one name (with Result do): the word "with" is the current token.
    const bool HeaderIsName =
        PeekToken() == T::toSymbol && PeekToken(1) == T::toSymbol && SameTextAscii(PeekText(1), "do");
    FLastExprElement = nullptr;
    ParseExpression(0, nullptr, nullptr, -1);
    C.PopMinorCodeType(M::mtWithHeader);
    FMultiWithID = 0;
    // An object whose type is not known leaves no entry: its members are not known. Any one of the
    // objects of the header may be such an object.
    const bool UnknownObject = FWithStack->Count() - WithsBefore < FWithHeaderObjects;
    if (UnknownObject) ++FUnknownWithDepth;
    // A variable named alone whose type is not known: what the block writes that resolves to nothing
    // may be its member.
    TAbsBaseElement* UnknownVariable = HeaderIsName && FLastExprElement &&
                                               FLastExprElement->IsAnyVariableKind() &&
                                               FLastExprElement->TypeKind() == TPascalKindOfType::ktUnknown
                                           ? FLastExprElement
                                           : nullptr;
    if (UnknownVariable) FUnknownWithVariables.push_back(UnknownVariable);
    if (IsKw(K::sDo)) Next();
    C.PushMinorCodeType(M::mtWithBlock);
    C.BeginWithBlock();
    const bool GoesOn = ParseStatementCore();
    C.EndWithBlock();
    C.PopMinorCodeType(M::mtWithBlock);
    if (UnknownObject) --FUnknownWithDepth;
    if (UnknownVariable) FUnknownWithVariables.pop_back();
    FWithStack->PopByID(C.NumPendingWith());
    if (C.NumPendingWith() > 0) C.SetNumPendingWith(C.NumPendingWith() - 1);
    return GoesOn;
}

// ---------------------------------------------------------------- asm and old inline code

namespace {

// The prefixes of an instruction, after which its mnemonic still follows (LOCK XADD, REP MOVSB).
bool IsAsmPrefix(std::string_view Name) {
    for (const std::string_view Prefix : {"LOCK", "REP", "REPE", "REPNE", "REPZ", "REPNZ"})
        if (SameTextAscii(Name, Prefix)) return true;
    return false;
}

} // namespace

void TCodeParser::SkipAsmBlock() {
    TParserContext& C = Context();
    TToken Previous = T::toNone;
    int32_t PreviousLine = -1;
    // The next name begins an instruction: its mnemonic (SAR AL, CL) names no routine of the code,
    // whatever the code declares by that name.
    bool AtMnemonic = true;
    // An operand such as [RCX + 4 * R8] is an addressing mode, not an expression of the language: what
    // the brackets and parentheses of the instructions hold is recorded for no expression check.
    const bool Skipping = C.ExprRecorder().SkipRecording();
    if (!Skipping) C.StartSkipRecording();
    struct TResume {
        TParserContext& C;
        bool Skipping;
        ~TResume() {
            if (!Skipping) C.StopSkipRecording();
        }
    } Resume{C, Skipping};
    Next();
    for (;;) {
        const TToken Tok0 = Tok();
        if (Tok0 == T::toEndOfFile) SyntaxError(80);
        if (IsKw(K::sEnd) && (Previous != T::toAt || PeekToken() == T::toSemicolon)) return;
        if (C.CurrLine() != PreviousLine) AtMnemonic = true;
        PreviousLine = C.CurrLine();
        if (Tok0 == T::toSemicolon) {
            AtMnemonic = true;
        } else if (Tok0 == T::toSymbol) {
            // A name followed by a colon is a label, with the instruction after it.
            const bool Label = PeekToken() == T::toColon;
            const bool Mnemonic = AtMnemonic && !Label && Previous != T::toAt;
            if (!Mnemonic && !IsFixedKw() && TokKey() >= 0) {
                bool IsSelf = false;
                TAbsElement* Found = Finder().FindSymbol(TokKey(), IsSelf);
                if (Found && Found->IsAbsBaseElementType())
                    RefRegistrator().AddPlainRead(Location(), static_cast<TAbsBaseElement*>(Found), true,
                                                  false);
            }
            if (Previous != T::toAt) AtMnemonic = Label || (Mnemonic && IsAsmPrefix(TokText()));
        }
        Previous = Tok0;
        Next();
    }
}

void TCodeParser::SkipParenthesised() {
    Next();
    if (Tok() != T::toLeftPar) SyntaxError(149);
    int Depth = 0;
    for (;;) {
        if (Tok() == T::toEndOfFile) SyntaxError(150);
        if (Tok() == T::toLeftPar) ++Depth;
        if (Tok() == T::toRightPar && --Depth == 0) return;
        Next();
    }
}

} // namespace rux
