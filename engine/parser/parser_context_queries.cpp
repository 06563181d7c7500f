// The side-effect-free half of TParserContext: where the parser stands, and look-aheads in the statement
// buffer that never refill it.
#include "engine/model/elements/abs_element.h"
#include "engine/model/elements/pascal_type.h"
#include "engine/model/elements/subprogram.h"
#include "engine/model/elements/variables.h"
#include "engine/model/structures/structure.h"
#include "engine/parser/abstract_parser.h"
#include "engine/parser/parser_context.h"
#include "engine/parser/statement_buffer.h"
#include "foundation/ascii_case.h"

namespace rux {

// Answers what the parser's callers need to know about the current position, from two sources: the
// context's own flags, counters and stacks, and the tokens already loaded in the statement buffer.
// Larger answers are built from smaller ones: the reference snapshot takes in the look-ahead for
// true and false, the line status combines the three token-on-line tests, and the expected
// argument count falls back on the counted one. The buffer pointer may be null, and each buffer
// query then gives a neutral answer (toNone, sNone, 0 or false). Out parameters of the look-aheads
// are reset before that test, so a caller never reads a stale value.
TLoc TParserContext::Location() const {
    if (FParser) return FParser->Location();
    // Without a parser the line comes from the context itself; at the end of the file it is one
    // less, so 120 gives 119.
    return BuildLoc(FMyModIndex, FCurrToken == TToken::toEndOfFile ? FCurrLine - 1 : FCurrLine);
}

bool TParserContext::InIfMain() const {
    const TStructure* top = CurrStructure();
    return top && top->IsIfStructure() && !top->HasElseBlock();
}

bool TParserContext::InIfElse() const {
    const TStructure* top = CurrStructure();
    return top && top->IsIfStructure() && top->HasElseBlock();
}

// Gathers the position into one value. Conditions are looked up anywhere in the code type stack,
// so an outer one still counts inside nested code, while the if branch is taken from the innermost
// structure alone.
TRefRecordingState TParserContext::RefRecordingState() const {
    using enum TMinorCodeType;
    using enum TKindType;
    const TMinorCodeTypeStack& code = FMinorCodeTypeStack;
    const TStructure* top = CurrStructure();
    TRefRecordingState s;
    s.CurrToken = FCurrToken;
    TKindSet& k = s.PositionKinds;
    if (FLoopsOnStack > 0) k.Include(kfInLoop);
    if (InAnonymousCode()) k.Include(kfInAnonymousCode);
    if (FConditionsOnStack > 0) k.Include(kfInConditionalCode);
    if (code.Exists(mtIfCondition)) k.Include(kfInIfCondition);
    if (top && top->IsIfStructure()) k.Include(top->HasElseBlock() ? kfInIfElse : kfInIfMain);
    if (code.Exists(mtRepeatCondition)) k.Include(kfInRepeatCondition);
    if (code.Exists(mtWhileCondition)) k.Include(kfInWhileCondition);
    if (InPropertyDeclaration()) k.Include(kfPropDeclaration);
    s.AfterAt = code.Exists(mtAfterAt);
    if (s.AfterAt) k.Include(kfAfterAt);
    // The two for kinds exclude each other: if both are on the stack, mtForInit1 wins.
    if (code.Exists(mtForInit1))
        k.Include(kfForInit1);
    else if (code.Exists(mtForInit2))
        k.Include(kfForInit2);
    if (code.Exists(mtInExcept)) k.Include(kfInExcept);
    s.AnySteerType = FSteerStack.AnyItems();
    s.InTypedConstValue = FMinorDeclTypeStack.Exists(TMinorDeclType::dtTypedConstDeclaration);
    // Uses AfterAt and InTypedConstValue, so both must be set before this line.
    s.SafeContext = s.AfterAt || code.Exists(mtInSafeRef) || code.Exists(mtWithHeader) || s.InTypedConstValue;
    // Being on the left side is not enough: while either depth counter is above zero, the
    // reference is not treated as an assignment target.
    s.InLeftSideOfAssignment =
        code.Exists(mtLeftSideOfAssignment) && FCastReadThroughDepth == 0 && FReadInTargetDepth == 0;
    s.NextIsTrueFalse = NextIsTrueFalse();
    // Applies to a name after a dot when FLastFound is null: the previously found element is
    // handed on as the object before the point. Otherwise the field keeps its default.
    if (!FLastFound && FPrevToken == TToken::toSymbol && FPrev2Token == TToken::toDot)
        s.PassedObjectBeforePoint = FPrevLastFound;
    return s;
}

bool TParserContext::LastSymbolIsAssignSource() const {
    return FStatBuf && FStatBuf->LastSymbolIsAssignSource();
}

TToken TParserContext::PeekNextTokenNoFill(std::string* Symbol, int NumAhead) const {
    if (Symbol) Symbol->clear();
    if (!FStatBuf) return TToken::toNone;
    TToken t = TToken::toNone;
    const std::string_view text = FStatBuf->PeekNextNoFill(t, NumAhead);
    if (Symbol) Symbol->assign(text.data(), text.size());
    return t;
}

namespace {
// The token NumAhead after the next one in the buffered statement, toNone beyond it or at its end, as
// TStatementBuf::PeekNextNoFill answers; asked for nearly every reference, so read in place.
TToken BufferedTokenAhead(const TStatementBuf& Buf, int NumAhead, int& At) {
    // At is set even when the answer is toNone, and may then lie outside the loaded tokens, so
    // callers must test the token first. With CurrIndex 3 and NumAhead 0, At is 4; if only 4
    // tokens are loaded (0 to 3), the result is toNone.
    At = Buf.CurrIndex() + 1 + NumAhead;
    if (NumAhead < 0 || At >= Buf.NumLoaded()) return TToken::toNone;
    const TToken t = Buf.TokenAt(At);
    return t == TToken::toEndOfFile ? TToken::toNone : t;
}
} // namespace

TToken TParserContext::PeekNextTokenNoFill2(int NumAhead) const {
    if (!FStatBuf) return TToken::toNone;
    int at = 0;
    return BufferedTokenAhead(*FStatBuf, NumAhead, at);
}

bool TParserContext::NextIsTrueFalse() const {
    if (!FStatBuf) return false;
    int at = 0;
    // This test also proves that at is a loaded index, which TextAt below relies on.
    if (BufferedTokenAhead(*FStatBuf, 0, at) != TToken::toSymbol) return false;
    const std::string_view text = FStatBuf->TextAt(at);
    // The length selects the one word worth comparing, so most names are rejected without a text
    // comparison.
    if (text.size() == 4) return SameTextAscii(text, "true");
    return text.size() == 5 && SameTextAscii(text, "false");
}

bool TParserContext::NextIsExternalSymbol() const {
    if (!FStatBuf) return false;
    TToken t = TToken::toNone;
    return SameTextAscii(FStatBuf->PeekNextNoFill(t, 0), "external");
}

TCodeKind TParserContext::PeekNextKeywordNoFill() const {
    return FStatBuf ? FStatBuf->PeekNextKeywordNoFill() : TCodeKind::sNone;
}

int TParserContext::PeekNumGenericParams() const {
    return FStatBuf ? FStatBuf->PeekNumGenericParams() : 0;
}

bool TParserContext::PossibleGenericsUse(int& NumGenericParams, bool NextIsLeftChevron) const {
    NumGenericParams = 0;
    return FStatBuf && FStatBuf->PossibleGenericsUse(NumGenericParams, NextIsLeftChevron);
}

bool TParserContext::HasDotAfterGenerics(int& Idx) const {
    Idx = -1;
    return FStatBuf && FStatBuf->HasDotAfterGenerics(Idx);
}

int TParserContext::NumCallParams() const {
    if (!FStatBuf) return 0;
    // Member lookups ask this for every candidate of a position; the statement is counted once.
    TCallParamsCache& c = FCallParamsCache;
    const int n = FStatBuf->NumLoaded();
    const int idx = FStatBuf->CurrIndex();
    const int32_t line0 = n > 0 ? FStatBuf->SourceLineAt(0) : -1;
    const int32_t pos0 = n > 0 ? FStatBuf->LinePosAt(0) : -1;
    // Index and token count alone could match in a later statement, so the first token's line and
    // position and the source generation belong to the key too. Anything new that changes the
    // count without changing one of these five values must also invalidate the cache.
    if (c.Generation == FSourceGeneration && c.NumLoaded == n && c.Index == idx && c.FirstLine == line0 &&
        c.FirstPos == pos0)
        return c.Value;
    c.Generation = FSourceGeneration;
    c.NumLoaded = n;
    c.Index = idx;
    c.FirstLine = line0;
    c.FirstPos = pos0;
    c.Value = FStatBuf->GetNumCallParams();
    return c.Value;
}

void TParserContext::MoveTo(int Idx) {
    // Const here covers only the pointer: the buffer's current index does move, and every later
    // look-ahead counts from the new place.
    if (FStatBuf) FStatBuf->MoveTo(Idx);
}

namespace {
// Line of the token after the current one; fills the buffer only when the statement is used up.
int32_t NextLineOf(TStatementBuf& Buf) {
    const int next = Buf.CurrIndex() + 1;
    if (next >= 0 && next < Buf.NumLoaded()) return Buf.SourceLineAt(next);
    return Buf.PeekNextSourceLine();
}
} // namespace

bool TParserContext::IsFirstToken() const {
    if (!FStatBuf) return false;
    return FStatBuf->PrevLine() != FStatBuf->CurrLine();
}

bool TParserContext::IsLastToken() const {
    if (!FStatBuf) return false;
    return NextLineOf(*FStatBuf) != FStatBuf->CurrLine();
}

bool TParserContext::IsSingleToken() const {
    if (!FStatBuf) return false;
    const bool nextOther = NextLineOf(*FStatBuf) != FStatBuf->CurrLine();
    // A negative previous line means there is no earlier token to share the line with, so the next
    // token alone decides.
    if (FStatBuf->PrevLine() < 0) return nextOther;
    return nextOther && FStatBuf->PrevLine() != FStatBuf->CurrLine();
}

TTokenLineStatus TParserContext::CurrTokenLineStatus() const {
    // Must be tested first, since a token alone on its line also passes the first and last tests
    // below.
    if (IsSingleToken()) return TTokenLineStatus::tsAlone;
    if (IsFirstToken()) return TTokenLineStatus::tsFirst;
    // A following begin does not count as company: in "if A then begin" on one line, "then" is
    // reported as tsLast.
    if (IsLastToken() || PeekNextKeywordNoFill() == TCodeKind::sBegin) return TTokenLineStatus::tsLast;
    return TTokenLineStatus::tsMiddle;
}

// Returns the number of arguments a routine named here should accept, or -1 when the count must
// not be used to choose. The -1 cases come before the property accessors, so they win there too.
int TParserContext::ExpectedNumCallParams() const {
    const TAbsSubprog* called = PeekCallStack();
    const int32_t paramIndex = PeekCallParamIndexStack();
    if (called && paramIndex != -1 && paramIndex >= 0 && paramIndex < called->NumParameters()) {
        const TPascalParameter* p = called->GetParam(paramIndex);
        if (p && p->PasTypeKind() == TPascalKindOfType::ktProcedure) return -1;
        // A parameter of a type the analysis does not know may take a routine as a value: a routine named
        // there without arguments need not fit a call without arguments.
        if (p && p->PasTypeKind() == TPascalKindOfType::ktUnknown && NumCallParams() == 0) return -1;
    }
    if (FAnyCallParamCount) return -1;
    if (FParsingDfm || InMinorCodeType(TMinorCodeType::mtRightSideOfAssignment) ||
        InMinorDeclType(TMinorDeclType::dtConstDeclaration))
        return -1;
    // An accessor takes the property's index parameters (an array property may have several) and the
    // index of an index specifier before the value; the reader of the declaration counts them.
    const int32_t indexParams = FCurrPropertyIndexParams >= 0
                                    ? FCurrPropertyIndexParams
                                    : (FCurrProperty && FCurrProperty->IsArray() ? 1 : 0);
    // With two index parameters, a read accessor is expected to take 2 parameters and a write
    // accessor 3, the last being the value.
    if (InMinorDeclType(TMinorDeclType::dtPropRead)) return indexParams;
    if (InMinorDeclType(TMinorDeclType::dtPropWrite)) return indexParams + 1;
    return NumCallParams();
}

// Tells whether FoundObj, named in a with header, calls for a with stack update, and with which
// type. When the result is false, Typecasted and TypecastType are left as the caller passed them.
bool TParserContext::UpdateWithStackNeeded(TAbsBaseElement* FoundObj, bool& Typecasted,
                                           TAbsTypedElement*& TypecastType) const {
    if (!FoundObj || InMinorCodeType(TMinorCodeType::mtRightSideOfAssignment) ||
        !InMinorCodeType(TMinorCodeType::mtWithHeader))
        return false;
    if (!FoundObj->PasType() && !FoundObj->IsExactlyType() && !FoundObj->IsAnyFunction()) return false;
    Typecasted = false;
    // A record, a class, an object, a class reference or a property keeps the type it is cast to
    // (with TWriterClass(C).Create do), else takes its own.
    if (FoundObj->IsRecord() || FoundObj->IsClassOrObjectType() || FoundObj->IsClassObjectVar() ||
        FoundObj->IsClassRefVar() || FoundObj->IsExactlyProperty()) {
        // A type passed in by the caller is a cast and is kept; only a missing one is filled in,
        // from PasType or else SteeringType.
        if (!TypecastType)
            TypecastType = FoundObj->PasType() ? FoundObj->PasType() : FoundObj->SteeringType();
        else
            Typecasted = true;
        return true;
    }
    if (!FoundObj->IsAnyFunction()) {
        // For other elements that are not functions, a cast passed in is dropped.
        TypecastType = nullptr;
        return true;
    }
    // The static_cast relies on the IsAnyFunction test just above; keep that order.
    const auto* fn = static_cast<const TPascalFunction*>(FoundObj);
    const bool given = TypecastType != nullptr;
    if (!given) TypecastType = fn->ResultVar() ? fn->ResultVar()->PasType() : nullptr;
    // A plain function without a cast leaves here with its result type and Typecasted false. A
    // constructor goes on and sets Typecasted even without a cast, as does any function that was
    // given one.
    if (!FoundObj->IsExactlyConstructor() && !given) return true;
    Typecasted = true;
    return true;
}

} // namespace rux
