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
#include "engine/parser/expr_recorder.h"
#include "engine/parser/keywords.h"
#include "engine/parser/nesting_limit.h"
#include "engine/parser/object_handler.h"
#include "engine/parser/parser_context.h"
#include "engine/parser/parser_host_services.h"
#include "engine/parser/ref_registrator.h"
#include "engine/parser/statement_buffer.h"
#include "engine/parser/structure_scope.h"
#include "engine/parser/symbol_finder.h"
#include "engine/parser/tokenizer.h"
#include "engine/parser/with_stack.h"
#include "engine/predefined/intrinsic_routine.h"
#include "foundation/ascii_case.h"
#include "foundation/string_table.h"

namespace rux {

namespace {

using CK = TCodeKind;
using Tok = TToken;
using PIK = TPascalIdKind;
using MCT = TMinorCodeType;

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
    if (GoesOn && Tok() != Tok::toEndOfFile) Next();
    return GoesOn;
}

void TCodeParser::ParseStatementList(int32_t* Count) {
    for (;;) {
        if (Count && !IsKw(CK::sEnd) && Tok() != Tok::toSemicolon) ++*Count;
        if (!ParseStatementCore()) return;
        // else ends a list too (the if or case around it takes it); ";" and a label's ":" separate.
        if (Tok() != Tok::toSemicolon && Tok() != Tok::toColon) return;
        Next();
    }
}

void TCodeParser::ParseSubprogramBody(TAbsSubprog* Sub, TLoc DeclLocation) {
    TParserContext& Ctx = Context();
    FNumCP.Reset();
    NoteImplementationBegins(Sub, DeclLocation, true);
    if (TCloneCodeManager* clones = ParserHostServices().CloneCodeManager()) clones->NewSub();
    Ctx.SetMajorCodeType(TMajorCodeType::ctCode);
    const bool Method = Sub && Sub->ClassScope() != TElementFlags::efNone;
    if (Method) Ctx.PushMinorCodeType(MCT::mtInMethod);
    PublishPendingLocals();
    Next();
    if (IsKw(CK::sEnd)) {
        if (FReported && FStructures) FStructures->EmptyBlocks.AddLocation(Location());
    } else {
        ParseStatementList();
    }
    if (Ctx.CurrSubProg() == Sub) PopSubProg(true);
    if (Method) Ctx.PopMinorCodeType(MCT::mtInMethod);
    if (Sub) Sub->SetNumCodePaths(FNumCP.Total());
    if (IsKw(CK::sEnd)) Next();
}

void TCodeParser::ParseBeginBlock() {
    Next();
    bool OneSimple = false;
    if (IsKw(CK::sEnd)) {
        if (FReported && FStructures) FStructures->EmptyBlocks.AddLocation(Location());
    } else {
        const bool Simple = IsSimpleStatementStart();
        int32_t Count = 0;
        ParseStatementList(&Count);
        OneSimple = Simple && Count == 1;
    }
    if (IsKw(CK::sEnd)) Next();
    FBlockOneSimple = OneSimple;
}

bool TCodeParser::IsSimpleStatementStart() const {
    return Tok() == Tok::toSymbol && !IsFixedKw();
}

// ---------------------------------------------------------------- the dispatcher

bool TCodeParser::OnStartsExceptionHandler() {
    switch (PeekToken()) {
    case Tok::toSymbol:
        return !IsFixedKeyword(Tokenizer().Keywords().KeywordKindOf(PeekText()));
    case Tok::toAssignment:
    case Tok::toLeftPar:
    case Tok::toDot:
    case Tok::toLeftBrack:
    case Tok::toCaret:
    case Tok::toSemicolon:
    case Tok::toColon:
    case Tok::toEndOfFile:
        return false;
    default:
        return true;
    }
}

bool TCodeParser::ParseStatementCore() {
    const TCodeNestingGuard Guard(FCodeNesting);
    TParserContext& Ctx = Context();
    Ctx.NewStatement(TMajorCodeType::ctCode);
    if (StatementBuf() && StatementBuf()->NeedsFilling()) StatementBuf()->Fill();
    if (StatementBuf() && StatementBuf()->TypeOfStatement() == TStatement::tsAssignment)
        Ctx.SetTypeOfStatement(TStatement::tsAssignment);
    else if (StatementBuf())
        Ctx.SetTypeOfStatement(StatementBuf()->TypeOfStatement());
    TStatementState State;
    for (;;) {
        const TToken Tok0 = Tok();
        const bool WasAfterName = State.AfterName;
        State.AfterName = false;
        if (Tok0 == Tok::toEndOfFile) return false;
        const std::optional<bool> Ends = Tok0 == Tok::toSymbol
                                             ? ParseStatementWord(State)
                                             : ParseStatementToken(Tok0, WasAfterName, State);
        if (Ends) return *Ends;
    }
}

void TCodeParser::ParseNameInStatement(TStatementState& State) {
    ParseIdentifierStatement(State.RaiseInStatement, State.SteerForNext);
    State.SteerForNext = nullptr;
    State.AfterName = true;
}

std::optional<bool> TCodeParser::ParseStatementWord(TStatementState& State) {
    TParserContext& Ctx = Context();
    // A keyword right after a point is a member name.
    const TCodeKind Kw = Ctx.PrevToken() == Tok::toDot ? CK::sNone : Ctx.CurrKeyword();
    switch (Kw) {
    case CK::sNone:
        ParseNameInStatement(State);
        return {};
    case CK::sAs:
    case CK::sIn:
    case CK::sIs:
        if (PeekToken() == Tok::toColon)
            ParseNameInStatement(State);
        else
            Next();
        return {};
    case CK::sAnd:
    case CK::sDiv:
    case CK::sDo:
    case CK::sMod:
    case CK::sNil:
    case CK::sNot:
    case CK::sOr:
    case CK::sShl:
    case CK::sShr:
    case CK::sString:
    case CK::sThen:
    case CK::sXor:
        Next();
        return {};
    case CK::sAsm:
        if (IsNetCompiler(Compiler())) SyntaxError(kSyntaxErrorAsmStatementOnDotNet);
        if (TAbsSubprog* Sub = Ctx.CurrSubProg()) AddDirective(Sub, TDirective::pdAsmCode);
        SkipAsmBlock();
        if (IsKw(CK::sEnd)) Next();
        return {};
    case CK::sBegin:
        ParseBeginBlock();
        return {};
    case CK::sCase:
        ParseCaseStatement();
        return {};
    case CK::sIf:
        return ParseIfStatement();
    case CK::sFor:
        return ParseForStatement();
    case CK::sWhile:
        return ParseWhileStatement();
    case CK::sRepeat:
        ParseRepeatStatement();
        return {};
    case CK::sTry:
        ParseTryStatement();
        return {};
    case CK::sGoto:
        ParseGotoTarget();
        return {};
    case CK::sConst:
    case CK::sVar:
        ParseInlineDeclaration(Kw == CK::sVar);
        return {};
    case CK::sElse:
        return true;
    case CK::sEnd:
        return ParseEndInStatement();
    case CK::sExcept:
    case CK::sFinally:
        if (!FPendingTry.empty()) return false;
        SyntaxError(kSyntaxErrorExceptOutsideTry);
    case CK::sFinalization:
    case CK::sUntil:
        return false;
    case CK::sFunction:
    case CK::sProcedure:
        if (Compiler() < TCompilerVersion::D2009Win)
            SyntaxError(Kw == CK::sFunction ? kSyntaxErrorAnonymousFunctionStatement
                                            : kSyntaxErrorAnonymousProcedureStatement);
        ParseAnonymousMethod(Kw == CK::sFunction);
        return {};
    case CK::sInherited:
        ParseInheritedInStatement();
        return {};
    case CK::sInline:
    case CK::sNewInline:
        if (Compiler() > TCompilerVersion::D1) SyntaxError(kSyntaxErrorInlineStatement);
        if (TAbsSubprog* Sub = Ctx.CurrSubProg()) AddDirective(Sub, TDirective::pdInlineCode);
        SkipParenthesised();
        Next();
        return {};
    case CK::sOn:
        // An exception handler names its class or variable next (on E: Exception do, on EAbort do);
        // before what may follow a name, on is a name like any other (On := True, On(X), On.Free, oN: a
        // label, On end).
        if (!OnStartsExceptionHandler())
            ParseNameInStatement(State);
        else
            ParseExceptionHandler();
        return {};
    case CK::sRaise:
        NoteRaiseInStatement();
        State.RaiseInStatement = true;
        Next();
        return {};
    case CK::sWith:
        return ParseWithStatement();
    default:
        SyntaxError(kSyntaxErrorStatementKeyword);
    }
}

void TCodeParser::ParseInlineDeclaration(bool IsVar) {
    TParserContext& Ctx = Context();
    if (Compiler() < TCompilerVersion::D103Win32) {
        Next();
        return;
    }
    if (IsVar) {
        Ctx.PushMinorCodeType(MCT::mtInlineVar);
        ParseVarSection();
        Ctx.PopMinorCodeType(MCT::mtInlineVar);
        PublishPendingLocals();
    } else {
        Next();
        if (IsName()) {
            ParseConstantDeclaration(nullptr, true);
            PublishPendingLocals();
        }
    }
    Ctx.SetMajorCodeType(TMajorCodeType::ctCode);
}

std::optional<bool> TCodeParser::ParseEndInStatement() {
    TParserContext& Ctx = Context();
    if (PeekToken() == Tok::toAssignment) {
        Next();
        return {};
    }
    TStructure* S = Ctx.CurrStructure();
    // The next statement is not buffered yet: the peek reads it.
    // An if statement that has its else part already ends before this end: the else after it belongs to
    // an outer statement (if A then begin if B then X else Y end else Z).
    if (S && S->IsIfStructure() && !S->HasElseBlock() &&
        Ctx.CurrTokenLineStatus() == TTokenLineStatus::tsFirst && PeekToken() == Tok::toSymbol &&
        SameTextAscii(PeekText(), "else")) {
        // "end" on a line of its own before else: the main block ends on the line before.
        TLoc Stop = Location();
        Stop.SetLine(Stop.GetLine() - 1);
        S->MainBlock()->SetStopLoc(Stop);
    }
    return false;
}

void TCodeParser::ParseInheritedInStatement() {
    TParserContext& Ctx = Context();
    if (PeekToken() == Tok::toSemicolon) {
        NoteCall(nullptr);
        if (TAbsSubprog* Sub = Ctx.CurrSubProg())
            for (int32_t I = 0; I < Sub->NumParameters(); ++I)
                Sub->GetParam(I)->SetMustKeep(true);
    }
    Next();
    FAfterInherited = NameFollowsInherited();
}

bool TCodeParser::NameFollowsInherited() {
    if (Tok() != Tok::toSymbol) return false;
    switch (Kw()) {
    case CK::sElse:
    case CK::sEnd:
    case CK::sExcept:
    case CK::sFinally:
    case CK::sUntil:
    case CK::sAnd:
    case CK::sOr:
    case CK::sXor:
    case CK::sDiv:
    case CK::sMod:
    case CK::sShl:
    case CK::sShr:
        return false;
    default:
        return true;
    }
}

void TCodeParser::NoteRaiseInStatement() {
    TToken NextTok = Tok::toNone;
    std::string Text;
    if (StatementBuf()) {
        Text = std::string(StatementBuf()->PeekNext(NextTok));
    }
    if (FReported && FStructures) {
        const TLoc Loc = Location();
        FStructures->Raises.AddLocation(NextTok == Tok::toSemicolon ? std::string("re-raise") : Text, Loc);
        if (Context().InAnonymousCode()) FStructures->AnonymousRaises.AddLocation(Loc);
        NoteLongRaise(Loc);
        FPendingRaise = Loc;
    }
}

std::optional<bool> TCodeParser::ParseStatementToken(TToken Tok0, bool WasAfterName, TStatementState& State) {
    TParserContext& Ctx = Context();
    switch (Tok0) {
    case Tok::toInteger:
        if (PeekToken() == Tok::toColon) {
            // A numeric label: the statement it marks follows.
            Next();
            Next();
            return ParseStatementCore();
        }
        ParseExpressionFrom(0, nullptr, nullptr, -1, true);
        return {};
    case Tok::toFloat:
    case Tok::toCaret:
    case Tok::toEquals:
    case Tok::toDiv:
    case Tok::toMultiply:
    case Tok::toPlus:
    case Tok::toMinus:
    case Tok::toLeftChevron:
    case Tok::toRightChevron:
    case Tok::toDoubleDot:
        ParseExpressionFrom(0, nullptr, nullptr, -1, true);
        return {};
    case Tok::toLeftPar:
        if (WasAfterName) {
            ParseCallTail(nullptr);
            State.AfterName = true;
        } else {
            // (Sender as TButton).Caption := ...: the statement starts with an expression, whose end is
            // what := assigns.
            ParseExpressionFrom(0, nullptr, nullptr, -1, true);
            State.AfterName = Tok() == Tok::toAssignment;
        }
        return {};
    case Tok::toLeftBrack:
        ParseExpression(2, nullptr, nullptr, -1);
        if (Tok() == Tok::toRightBrack) Next();
        State.AfterName = true;
        return {};
    case Tok::toAssignment:
        if (!WasAfterName && Ctx.PrevToken() != Tok::toCaret && Ctx.PrevToken() != Tok::toSymbol)
            SyntaxError(kSyntaxErrorAssignmentWithoutTarget);
        ParseExpression(0, nullptr, nullptr, -1);
        return {};
    case Tok::toDot:
        State.SteerForNext = Ctx.CurrSteerType();
        Next();
        return {};
    case Tok::toSemicolon:
        return true;
    case Tok::toColon:
        // A label: L1: Statement. The labelled statement is the statement (if A then L1: B else C).
        if ((WasAfterName && Ctx.LastFound() && Ctx.LastFound()->IsExactlyLabel()) ||
            (WasAfterName && Ctx.PrevToken() == Tok::toSymbol)) {
            Next();
            return ParseStatementCore();
        }
        SyntaxError(kSyntaxErrorStatementToken);
    case Tok::toAnsiString:
    case Tok::toUnicodeString:
    case Tok::toRightPar:
    case Tok::toRightBrack:
    case Tok::toComma:
    case Tok::toAt:
        Next();
        return {};
    default:
        SyntaxError(kSyntaxErrorStatementToken);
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
        if (Token == Tok::toEndOfFile) break;
        if (Token == Tok::toLeftPar || Token == Tok::toLeftBrack) {
            ++Depth;
        } else if (Token == Tok::toRightPar || Token == Tok::toRightBrack) {
            if (Depth > 0) --Depth;
        } else if (Depth == 0) {
            if (Token == Tok::toSemicolon) break;
            if (Token == Tok::toSymbol) {
                const TCodeKind Word = Buf->KeywordAt(I);
                if (Word == CK::sEnd || Word == CK::sElse || Word == CK::sExcept || Word == CK::sFinally ||
                    Word == CK::sUntil)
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
    TParserContext& Ctx = Context();
    if (FPendingExit.IsDefined()) {
        if (FStructures) FStructures->DangerExits.AddLocation(FPendingExit);
        FPendingExit = UndefinedLoc;
    }
    if (!RaiseInStatement && FPendingRaise.IsDefined() && !Ctx.InMinorCodeType(MCT::mtInExcept)) {
        if (FStructures) FStructures->DangerRaises.AddLocation(FPendingRaise);
        FPendingRaise = UndefinedLoc;
    }
    const bool IsExit = TokKey() >= 0 && TokKey() == WellKnownNameKey(TWellKnownName::wnExit);
    const TLoc NameLoc = Location();
    const int32_t NameSourceLine = StatementBuf() ? StatementBuf()->CurrLine() : -1;
    const bool OuterAssigns = FStatementAssigns;
    FStatementAssigns = false;
    TAbsBaseElement* E = ParseDesignator(TIdKindFilter{}, SteerType, nullptr, -1, nullptr);
    const bool Assigned = FDesignatorAssigned;
    const bool Assigns = FStatementAssigns;
    FStatementAssigns = OuterAssigns;
    if (FReported && FStructures && E && !Ctx.InAnonymousCode()) {
        if (IsIntrinsicRoutineVar(E, TIntrinsicRoutine::irBreak))
            FStructures->LoopBreaks.AddLocation(NameLoc);
        else if (IsIntrinsicRoutineVar(E, TIntrinsicRoutine::irContinue))
            FStructures->LoopContinues.AddLocation(NameLoc);
    }
    if (IsExit && (!E || E->PreDefined())) {
        if (Compiler() >= TCompilerVersion::D2009Win && Tok() == Tok::toLeftPar) {
            TAbsSubprog* Sub = Ctx.CurrSubProg();
            if (Sub && Sub->IsAnyFunction() && PeekToken() != Tok::toRightPar) {
                // The set of the result records the result-set location too.
                static_cast<TPascalFunction*>(Sub)->ResultVar()->AddRef(Location(),
                                                                        TKindSet{TKindType::kfSet}, &Ctx);
            }
            FLastNameUnresolved = FLastNameUncertain = false; // Exit(Value) calls no unknown routine
            FLastNameSignature = nullptr;
            ParseCallTail(nullptr);
        }
        if (FReported && !Ctx.InMinorCodeType(MCT::mtInExcept)) FPendingExit = Location();
        return true;
    }
    // A statement of a name that sets nothing calls a routine: one the analysis sees, or one of an
    // object of a type it cannot see (FLock.Enter).
    if (!Assigns && !(E && E->IsSubprog()) && !(E && E->IsExactlyLabel()) && Tok() != Tok::toColon)
        NoteCall(nullptr);
    if (E && E->IsSubprog() && !Assigned) {
        TAbsSubprog* Called = ParseCallTail(static_cast<TAbsSubprog*>(E));
        // Where the routine never returns, the paths end after the arguments, which may go on over lines.
        if (FReported && FStructures && Called && !Called->PreDefined() && !Ctx.InAnonymousCode() &&
            StatementBuf() && NameSourceLine >= 0 && StatementBuf()->PrevLine() > NameSourceLine) {
            FStructures->LongCallStarts.AddLocation(NameLoc);
            FStructures->LongCallEnds.AddLocation(BuildLoc(
                NameLoc.GetModule(), NameLoc.GetLine() + (StatementBuf()->PrevLine() - NameSourceLine)));
        }
        // In a raise statement (raise F(...), raise E at F) the function's result is used.
        if (Called && Called->IsAnyFunction() && Tok() != Tok::toDot && !RaiseInStatement &&
            !CallResultUseUnknown(Called))
            static_cast<TPascalFunction*>(Called)->AddCalledAsProc(Location(), &Ctx);
    }
    return true;
}

// ---------------------------------------------------------------- structured statements

void TCodeParser::NoteCall(const TAbsSubprog* Sub) {
    if (!FReported || !FStructures || Context().MajorCodeType() != TMajorCodeType::ctCode) return;
    if (Sub && Sub->Intrinsic()) return;
    // A call without an argument list is noted at the token after its name, which may open the next
    // line (Bmp := TBitmap.Create, then else): the call is on the line of the token before.
    TLoc at = Location();
    if (const TExpandedLine prev = Context().PrevLine();
        Tok() != Tok::toLeftPar && prev >= 0 && prev < at.GetLine())
        at.SetLine(prev);
    FStructures->AddCallLine(at);
}

void TCodeParser::NoteStructure(TStructure* S) {
    TParserContext& Ctx = Context();
    if (TBaseExpression* E = Ctx.ExprRecorder().MadeExpression()) ExpressionRecording().SetStructure(E, S);
}

bool TCodeParser::ParseCaseStatement() {
    TParserContext& Ctx = Context();
    Ctx.IncDP();
    const int32_t StackSize = Ctx.StructureStackCount();
    // The statement read up to the first branch's end holds that branch's assignment (case F(X) of
    // 0: Y := 1;): the selector is no left side of it; the branch takes the left side back.
    Ctx.PopAllMinorCodeType(MCT::mtLeftSideOfAssignment);
    ParseExpression(0, nullptr, nullptr, -1);
    {
        const TStructureScope<TCaseStructure> Scope(*this, StackSize);
        TCaseStructure* const Case = Scope.Get();
        if (Case) {
            NoteStructure(Case);
            // The selector's type is what its last operand gives when that ends it (the name of X.Kind,
            // the cast of TKind(A[I]), the result of F(X)); otherwise the labels tell it.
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
        if (IsKw(CK::sElse)) {
            ClearPendingJumps();
            if (Case) {
                Ctx.SetCurrStructure(Case);
                Case->CreateElseBlock(Location(), Ctx.CurrTokenLineStatus());
            }
            Ctx.DecDP();
            const TLoc ElseLoc = Location();
            Next();
            if (FReported && FStructures) {
                if (Tok() == Tok::toSemicolon)
                    FStructures->EmptyIf.AddLocation(Location());
                else if (Tok() == Tok::toSymbol && TokText() == "end")
                    FStructures->EmptyIf.AddLocation(ElseLoc);
            }
            ParseStatementList();
        }
    }
    ClearPendingJumps();
    if (IsKw(CK::sEnd)) Next();
    return true;
}

void TCodeParser::OpenCaseBranch(bool First, TCaseStructure* Case, TCaseLabel*& Label, int32_t& NumLabels,
                                 TAbsBaseElement*& Lower, TAbsBaseElement*& Higher) {
    TParserContext& Ctx = Context();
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
        if (Ctx.CurrStructure() != Label) Ctx.SetCurrStructure(Label);
        Label->AddCaseList(Lower, Higher != Lower ? Higher : nullptr);
    }
    Lower = nullptr;
    Higher = nullptr;
    Ctx.IncDP();
}

bool TCodeParser::ParseCaseBranch(bool First, TCaseStructure* Case, TCaseLabel*& Label, int32_t& NumLabels) {
    TParserContext& Ctx = Context();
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
        if (Tok0 == Tok::toEndOfFile) SyntaxError(kSyntaxErrorCaseBranchAtEnd);
        if (Tok0 == Tok::toSymbol) {
            TCodeKind Kw = Ctx.PrevToken() == Tok::toDot ? CK::sNone : Ctx.CurrKeyword();
            if (Kw == CK::sElse || Kw == CK::sEnd) return CloseBranches();
            // The words that are names as well as keywords stand for a constant: on always (On:, oN, Off:),
            // as, in and is where a colon, a comma or ".." follows (As..Is:); else in is an operator.
            if (Kw == CK::sOn) {
                Kw = CK::sNone;
            } else if (Kw == CK::sAs || Kw == CK::sIn || Kw == CK::sIs) {
                const TToken After = PeekToken();
                if (After == Tok::toColon || After == Tok::toComma || After == Tok::toDoubleDot)
                    Kw = CK::sNone;
            }
            switch (Kw) {
            case CK::sNone:
            case CK::sString: {
                FDesignatorRangeLow = nullptr;
                TAbsBaseElement* E =
                    ParseDesignator(TIdKindFilter{PIK::ikConst}, nullptr, nullptr, -1, nullptr);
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
            case CK::sAnd:
            case CK::sDiv:
            case CK::sMod:
            case CK::sNot:
            case CK::sOr:
            case CK::sShl:
            case CK::sShr:
            case CK::sXor:
            case CK::sNil:
            case CK::sIn:
                Next();
                continue;
            default:
                SyntaxError(kSyntaxErrorCaseBranchToken);
            }
        }
        switch (Tok0) {
        case Tok::toAnsiString:
        case Tok::toUnicodeString:
        case Tok::toInteger:
        case Tok::toFloat:
        case Tok::toDoubleDot:
        case Tok::toCaret:
        case Tok::toEquals:
        case Tok::toDiv:
        case Tok::toMultiply:
        case Tok::toPlus:
        case Tok::toMinus:
        case Tok::toLeftChevron:
        case Tok::toRightChevron:
        case Tok::toDot:
            Next();
            continue;
        case Tok::toLeftPar:
            if (WasAfterName) {
                ParseCallTail(nullptr);
                AfterName = true;
                continue;
            }
            ++Parens;
            Next();
            continue;
        case Tok::toRightPar:
            if (Parens > 0) --Parens;
            Next();
            continue;
        case Tok::toComma:
            OpenCaseBranch(First && !BranchLabel, Case, BranchLabel, NumLabels, Lower, Higher);
            Label = BranchLabel;
            Next();
            continue;
        case Tok::toColon: {
            if (Ctx.LastFound() && Ctx.LastFound()->IsExactlyLabel()) {
                Next();
                ParseStatementCore();
                continue;
            }
            if (Parens > 0) SyntaxError(kSyntaxErrorCaseLabelColonInParens);
            OpenCaseBranch(First && !BranchLabel, Case, BranchLabel, NumLabels, Lower, Higher);
            Label = BranchLabel;
            Next();
            if (IsKw(CK::sElse)) {
                // "1: else": an empty branch; the else part follows.
                if (BranchLabel) BranchLabel->SetEmpty(true);
                continue;
            }
            if (Tok() == Tok::toSemicolon && BranchLabel) BranchLabel->SetEmpty(true);
            if (Ctx.TypeOfStatement() == TStatement::tsAssignment &&
                !Ctx.InMinorCodeType(MCT::mtLeftSideOfAssignment))
                Ctx.PushMinorCodeType(MCT::mtLeftSideOfAssignment);
            ParseStatementCore();
            continue;
        }
        case Tok::toSemicolon:
            ClearPendingJumps();
            return true;
        default:
            SyntaxError(kSyntaxErrorCaseBranchToken);
        }
    }
}

bool TCodeParser::ParseIfStatement() {
    TParserContext& Ctx = Context();
    FNumCP.OpenLevel();
    Ctx.IncDP();
    ParseExpression(0, nullptr, nullptr, -1);
    bool GoesOn = false;
    bool HasElse = false;
    {
        const TStructureScope<TIfStructure> Scope(*this);
        TIfStructure* const If = Scope.Get();
        if (If) NoteStructure(If);
        Next();
        if (FReported && FStructures && (Tok() == Tok::toSemicolon || IsKw(CK::sElse)))
            FStructures->EmptyIf.AddLocation(Location());
        if (If) {
            TLoc Start = Location();
            if (IsKw(CK::sBegin) && Ctx.CurrTokenLineStatus() == TTokenLineStatus::tsLast)
                Start.SetLine(Start.GetLine() + 1);
            If->MainBlock()->SetStartLoc(Start);
        }
        // A branch is simple when it is one assignment or call, alone or in a begin block of its own.
        const bool MainSimple = IsSimpleStatementStart();
        const bool MainBlock = IsKw(CK::sBegin);
        FBlockOneSimple = false;
        GoesOn = ParseStatementCore();
        if (If) If->SetSimpleMain(MainSimple || (MainBlock && FBlockOneSimple));
        HasElse = GoesOn && IsKw(CK::sElse);
        if (HasElse) {
            FNumCP.CloseLevel(false);
            FNumCP.DropOnePath();
            FNumCP.OpenLevel();
            ClearPendingJumps();
            if (If) If->CreateElseBlock(Location(), Ctx.CurrTokenLineStatus());
            Next();
            if (FReported && FStructures &&
                (Tok() == Tok::toSemicolon || (Tok() == Tok::toSymbol && TokText() == "else")))
                FStructures->EmptyIf.AddLocation(Location());
            const bool ElseSimple = IsSimpleStatementStart();
            const bool ElseBlock = IsKw(CK::sBegin);
            FBlockOneSimple = false;
            GoesOn = ParseStatementCore();
            if (If) If->SetSimpleElse(ElseSimple || (ElseBlock && FBlockOneSimple));
        }
    }
    ClearPendingJumps();
    // With else the two branches are alternatives; without it the statement runs or not.
    FNumCP.CloseLevel(HasElse);
    return GoesOn;
}

bool TCodeParser::ParseForStatement() {
    TParserContext& Ctx = Context();
    TForStructure* For = nullptr;
    bool GoesOn = false;
    {
        const TStructureScope<TForStructure> Scope(*this);
        For = Scope.Get();
        Ctx.PushMinorDeclType(TMinorDeclType::dtForLoopHeader);
        FNumCP.OpenLevel();
        Ctx.IncDP();
        Next();
        TAbsBaseElement* LoopVar = nullptr;
        if (IsKw(CK::sVar)) {
            if (Compiler() < TCompilerVersion::D103Win32) SyntaxError(kSyntaxErrorEarlyForInlineVar);
            Next();
            Ctx.PushMinorCodeType(MCT::mtForInlineVar);
            TPascalVariable* V = ParseVariableDeclaration();
            Ctx.PopMinorCodeType(MCT::mtForInlineVar);
            if (V) {
                if (V->NumRefs() > 0 && V->LastRef().IsSet()) {
                    TRef R = V->LastRef();
                    R.Kind.Include(TKindType::kfForInit1);
                    V->SetLastRef(R);
                } else {
                    V->AddRef(Location(), TKindSet{TKindType::kfForInit1, TKindType::kfSet}, &Ctx);
                }
            }
            PublishPendingLocals();
            LoopVar = V;
        } else if (IsName() || (Tok() == Tok::toSymbol && !IsFixedKw())) {
            LoopVar = ParseDesignator(TIdKindFilter{}, nullptr, nullptr, -1, nullptr);
        } else {
            SyntaxError(kSyntaxErrorForVariableExpected);
        }
        if (LoopVar && LoopVar->IsAnyVariableKind()) {
            static_cast<TAbsPascalVariable*>(LoopVar)->SetIsForLoopVar(true);
            if (For) For->SetLoopVariable(LoopVar);
        }
        // The rest of the header: the bound after to or downto, the list after in.
        while (IsKw(CK::sTo) || IsKw(CK::sDownTo) || IsKw(CK::sIn) || Tok() == Tok::toAssignment)
            ParseExpression(0, nullptr, nullptr, -1);
        Ctx.PopMinorDeclType(TMinorDeclType::dtForLoopHeader);
        if (IsKw(CK::sDo)) Next();
        if (FReported && FStructures && Tok() == Tok::toSemicolon)
            FStructures->EmptyFor.AddLocation(Location());
        if (For) For->MainBlock()->SetStartLoc(Location());
        GoesOn = ParseStatementCore();
    }
    FNumCP.CloseLevel(false);
    if (For && For->LoopsAtLeastOnce()) FNumCP.DropOnePath();
    return GoesOn;
}

bool TCodeParser::ParseWhileStatement() {
    TParserContext& Ctx = Context();
    bool GoesOn = false;
    {
        const TStructureScope<TWhileStructure> Scope(*this);
        TWhileStructure* const While = Scope.Get();
        FNumCP.OpenLevel();
        Ctx.IncDP();
        ParseExpression(0, nullptr, nullptr, -1);
        if (While) NoteStructure(While);
        if (IsKw(CK::sDo)) Next();
        if (While) While->MainBlock()->SetStartLoc(Location());
        if (FReported && FStructures && Tok() == Tok::toSemicolon)
            FStructures->EmptyWhile.AddLocation(Location());
        GoesOn = ParseStatementCore();
    }
    ClearPendingJumps();
    FNumCP.CloseLevel(false);
    return GoesOn;
}

bool TCodeParser::ParseRepeatStatement() {
    TParserContext& Ctx = Context();
    {
        TStructureScope<TRepeatStructure> Scope(*this);
        TRepeatStructure* const Repeat = Scope.Get();
        Ctx.IncDP();
        Next();
        if (FReported && FStructures && IsKw(CK::sUntil)) FStructures->EmptyRepeat.AddLocation(Location());
        if (Repeat) Repeat->MainBlock()->SetStartLoc(Location());
        ParseStatementList();
        // The loop ends before its condition.
        Scope.StopHere();
        if (IsKw(CK::sUntil)) {
            const bool untilFalse = PeekToken() == Tok::toSymbol && SameTextAscii(PeekText(), "false");
            ParseExpression(0, nullptr, nullptr, -1);
            if (Repeat) {
                NoteStructure(Repeat);
                // The condition is the one word False when the two tokens before the next are until and
                // False.
                if (untilFalse && Ctx.PrevToken() == Tok::toSymbol && Ctx.Prev2Token() == Tok::toSymbol)
                    Repeat->SetLoopsForever(true);
            }
        }
    }
    ClearPendingJumps();
    return true;
}

bool TCodeParser::ParseTryStatement() {
    TParserContext& Ctx = Context();
    TMinorCodeType Part = MCT::mtUnknown;
    {
        const TStructureScope<TTryStructure> Scope(*this);
        TTryStructure* const Try = Scope.Get();
        Next();
        if (Try) Try->MainBlock()->SetStartLoc(Location());
        FPendingTry.push_back(Try);
        ParseStatementList();
        if (IsKw(CK::sExcept) || IsKw(CK::sFinally)) {
            const bool IsExcept = IsKw(CK::sExcept);
            Part = IsExcept ? MCT::mtInExcept : MCT::mtInFinally;
            Ctx.PushMinorCodeType(Part);
            ClearPendingJumps();
            if (Try) {
                if (IsExcept)
                    Try->SetExceptLine(Ctx.CurrLine());
                else
                    Try->SetFinallyLine(Ctx.CurrLine());
            }
            if (FReported && FStructures && PeekToken() == Tok::toSymbol && SameTextAscii(PeekText(), "end"))
                (IsExcept ? FStructures->EmptyExcept : FStructures->EmptyFinally).AddLocation(Location());
            Next();
            ParseStatementList();
            if (IsExcept && IsKw(CK::sElse)) {
                if (Try) Try->CreateElseBlock(Location(), Ctx.CurrTokenLineStatus());
                Next();
                if (FReported && FStructures && Tok() == Tok::toSemicolon)
                    FStructures->EmptyIf.AddLocation(Location());
                ParseStatementList();
            }
        }
    }
    FPendingTry.pop_back();
    if (Part != MCT::mtUnknown) Ctx.RemoveMinorCodeType(Part);
    ClearPendingJumps();
    if (IsKw(CK::sEnd)) Next();
    return true;
}

void TCodeParser::ParseExceptionHandler() {
    TParserContext& Ctx = Context();
    const TLoc OnLoc = Location();
    TTryStructure* Try = FPendingTry.empty() ? nullptr : FPendingTry.back();
    Ctx.PushMinorCodeType(MCT::mtInOn);
    Next();
    if (Tok() == Tok::toColon) {
        Next();
        ParseDesignator(TIdKindFilter{}, nullptr, nullptr, -1, nullptr);
        Ctx.PopMinorCodeType(MCT::mtInOn);
        return;
    }
    if (Tok() != Tok::toSymbol) SyntaxError(kSyntaxErrorOnToken);
    TPascalVariable* ExceptVar = nullptr;
    if (PeekToken() == Tok::toColon) {
        ExceptVar = ObjectHandler().AddVar(Location());
        ExceptVar->SetExceptionVar(true);
        PublishPendingLocals();
        Next();
    }
    bool Recorded = false;
    if (Try && Tok() != Tok::toColon) {
        Try->HandledExceptions().emplace_back(TokText());
        Try->HandledExceptionsLoc().AddLocation(OnLoc);
        Recorded = true;
    }
    if (Tok() == Tok::toColon) Next();
    TAbsBaseElement* Type = nullptr;
    if (Tok() == Tok::toSymbol)
        Type = ParseDesignator(TIdKindFilter{PIK::ikType, PIK::ikVar}, nullptr, nullptr, -1, nullptr);
    if (ExceptVar && Type && Type->IsExactlyType()) ExceptVar->SetPasType(static_cast<TPascalType*>(Type));
    if (!IsKw(CK::sDo)) SyntaxError(kSyntaxErrorOnDoExpected);
    if (!Recorded && Try && Type) {
        Try->HandledExceptions().push_back(Type->Name());
        Try->HandledExceptionsLoc().AddLocation(OnLoc);
    }
    Ctx.PopMinorCodeType(MCT::mtInOn);
    if (FReported && FStructures && PeekToken() == Tok::toSemicolon) FStructures->EmptyOn.AddLocation(OnLoc);
}

void TCodeParser::ParseGotoTarget() {
    TParserContext& Ctx = Context();
    Next();
    if (Tok() == Tok::toSymbol) {
        if (IsFixedKw()) SyntaxError(kSyntaxErrorGotoKeyword);
        ParseDesignator(TIdKindFilter{PIK::ikLabel}, nullptr, nullptr, -1, nullptr);
        return;
    }
    if (Tok() != Tok::toInteger) SyntaxError(kSyntaxErrorGotoTarget);
    // A numeric label: its digits are its name.
    const int32_t Key = KeyOfName(TokText());
    bool IsSelf = false;
    TAbsElement* Found = Key >= 0 ? Finder().FindSymbol(Key, IsSelf) : nullptr;
    if (Found && Found->IsAbsBaseElementType())
        RefRegistrator().AddReadRef(Location(), static_cast<TAbsBaseElement*>(Found), TKindSet{},
                                    Ctx.LastFound(), TokText());
    Next();
}

bool TCodeParser::ParseWithStatement() {
    TParserContext& Ctx = Context();
    FMultiWithID = 1;
    FWithHeaderObjects = 1;
    if (FReported && FStructures) FStructures->WithStatements.AddLocation(Location());
    Ctx.PushMinorCodeType(MCT::mtWithHeader);
    const int32_t WithsBefore = FWithStack->Count();
    // The header is one name (with Result do): the word "with" is the current token.
    const bool HeaderIsName =
        PeekToken() == Tok::toSymbol && PeekToken(1) == Tok::toSymbol && SameTextAscii(PeekText(1), "do");
    FLastExprElement = nullptr;
    ParseExpression(0, nullptr, nullptr, -1);
    Ctx.PopMinorCodeType(MCT::mtWithHeader);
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
    if (IsKw(CK::sDo)) Next();
    Ctx.PushMinorCodeType(MCT::mtWithBlock);
    Ctx.BeginWithBlock();
    const bool GoesOn = ParseStatementCore();
    Ctx.EndWithBlock();
    Ctx.PopMinorCodeType(MCT::mtWithBlock);
    if (UnknownObject) --FUnknownWithDepth;
    if (UnknownVariable) FUnknownWithVariables.pop_back();
    FWithStack->PopByID(Ctx.NumPendingWith());
    if (Ctx.NumPendingWith() > 0) Ctx.SetNumPendingWith(Ctx.NumPendingWith() - 1);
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
    TParserContext& Ctx = Context();
    TToken Previous = Tok::toNone;
    int32_t PreviousLine = -1;
    // The next name begins an instruction: its mnemonic (SAR AL, CL) names no routine of the code,
    // whatever the code declares by that name.
    bool AtMnemonic = true;
    // An operand such as [RCX + 4 * R8] is an addressing mode, not an expression of the language: what
    // the brackets and parentheses of the instructions hold is recorded for no expression check.
    const bool Skipping = Ctx.ExprRecorder().SkipRecording();
    if (!Skipping) Ctx.StartSkipRecording();
    struct TResume {
        TParserContext& Ctx;
        bool Skipping;
        ~TResume() {
            if (!Skipping) Ctx.StopSkipRecording();
        }
    } Resume{Ctx, Skipping};
    Next();
    for (;;) {
        const TToken Tok0 = Tok();
        if (Tok0 == Tok::toEndOfFile) SyntaxError(kSyntaxErrorAsmBlockAtEnd);
        if (IsKw(CK::sEnd) && (Previous != Tok::toAt || PeekToken() == Tok::toSemicolon)) return;
        if (Ctx.CurrLine() != PreviousLine) AtMnemonic = true;
        PreviousLine = Ctx.CurrLine();
        if (Tok0 == Tok::toSemicolon) {
            AtMnemonic = true;
        } else if (Tok0 == Tok::toSymbol) {
            // A name followed by a colon is a label, with the instruction after it.
            const bool Label = PeekToken() == Tok::toColon;
            const bool Mnemonic = AtMnemonic && !Label && Previous != Tok::toAt;
            if (!Mnemonic && !IsFixedKw() && TokKey() >= 0) {
                bool IsSelf = false;
                TAbsElement* Found = Finder().FindSymbol(TokKey(), IsSelf);
                if (Found && Found->IsAbsBaseElementType())
                    RefRegistrator().AddPlainRead(Location(), static_cast<TAbsBaseElement*>(Found), true,
                                                  false);
            }
            if (Previous != Tok::toAt) AtMnemonic = Label || (Mnemonic && IsAsmPrefix(TokText()));
        }
        Previous = Tok0;
        Next();
    }
}

void TCodeParser::SkipParenthesised() {
    Next();
    if (Tok() != Tok::toLeftPar) SyntaxError(kSyntaxErrorOldInlineParenExpected);
    int Depth = 0;
    for (;;) {
        if (Tok() == Tok::toEndOfFile) SyntaxError(kSyntaxErrorOldInlineAtEnd);
        if (Tok() == Tok::toLeftPar) ++Depth;
        if (Tok() == Tok::toRightPar && --Depth == 0) return;
        Next();
    }
}

} // namespace rux
