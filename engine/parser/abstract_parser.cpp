#include "engine/parser/abstract_parser.h"

#include <cstring>

#include "engine/api/message_lines.h"
#include "engine/model/services/run_queries.h"
#include "engine/parser/clone_code_manager.h"
#include "engine/parser/keywords.h"
#include "engine/parser/parser_context.h"
#include "engine/parser/parser_host_services.h"
#include "engine/parser/statement_buffer.h"
#include "engine/parser/tokenizer.h"
#include "foundation/ascii_case.h"
#include "foundation/exceptions.h"
#include "foundation/name_key_cache.h"
#include "foundation/string_table.h"

namespace rux {

std::string SyntaxErrorMessage(int N, std::string_view Token, TLoc Loc, TCompilerVersion Compiler) {
    const TRunQueries& run = RunQueries();
    const std::string token = Token == ";" ? std::string("semicolon") : std::string(Token);
    return SyntaxErrorLine(run.LocFilePath(Loc),
                           "Syntax error type #" + std::to_string(N) + " (" + token + ")",
                           run.RealLineOfLoc(Loc), CompilerDisplayName(Compiler));
}

std::string ModuleLoadingErrorMessage(std::string_view ModuleName) {
    return ModuleLoadingErrorText(ModuleName);
}

TAbstractParser::TAbstractParser(TCompilerVersion Compiler)
    : FCompiler(Compiler), FTokenizer(CreateCompilerTokenizer(Compiler)),
      FStatementBuf(std::make_unique<TStatementBuf>(*FTokenizer)),
      FContext(std::make_unique<TParserContext>(this, FStatementBuf.get())) {
    // A line of the module's text stands for a line of the module's file or of one of its include files.
    FTokenizer->SetLinePlace([this](int32_t Line) {
        const TRunQueries& run = RunQueries();
        const TLoc loc = BuildLoc(FModIndex, Line);
        std::string file = run.LocFilePath(loc);
        if (file.empty()) file = FModuleName;
        return (file.empty() ? std::string() : " in " + file) + " on line " +
               std::to_string(run.RealLineOfLoc(loc));
    });
}

TAbstractParser::~TAbstractParser() = default;

void TAbstractParser::SyntaxError(int ErrorNumber) {
    if (ErrorNumber == kSyntaxErrorModuleLoading)
        throw EOwnHandledError(ModuleLoadingErrorMessage(FModuleName));
    throw EOwnHandledError(
        SyntaxErrorMessage(ErrorNumber, FContext->CurrTokenString(), Location(), FCompiler));
}

void TAbstractParser::SetModuleName(std::string_view Name) {
    FModuleName.assign(Name.data(), Name.size());
    FTokenizer->SetModuleName(Name);
}

void TAbstractParser::SetModIndex(TModuleIndex M) {
    FModIndex = M;
    FContext->SetMyModIndex(M);
}

void TAbstractParser::ReleaseEarly() {
    // The current token's text may lie in the buffer.
    FContext->ViewCurrTokenString({});
    FContext->SetStatBuf(nullptr);
    FStatementBuf.reset();
}

TLoc TAbstractParser::Location() const {
    const TExpandedLine line = FContext->CurrLine();
    // At the end of the text the error belongs to the last line that has text; a text without a final
    // line break ends on that line itself, which must not become the undefined line -1.
    return BuildLoc(FModIndex, FContext->CurrToken() == TToken::toEndOfFile && line > 0 ? line - 1 : line);
}

void TAbstractParser::BindSource(std::string_view Source) {
    // The current token's text may lie in the previous text, which need not be alive any more.
    FContext->ViewCurrTokenString({});
    FTokenizer->Initialize(Source);
    // The module is parsed on this thread, and keywords are set up before any module is read.
    FNameKeys = ThreadNameKeys();
    // The run's services are set up before any module is read.
    FCloneManager = ParserHostServices().CloneCodeManager();
    FTokenizerKeywordsCurrent = FTokenizer->Keywords().Level() == CurrentKeywords().Level();
    if (FStatementBuf) FStatementBuf->Clear();
    FContext->NoteNewSource();
}

[[gnu::always_inline]] inline int32_t TAbstractParser::NameKeyOf(std::string_view Text) {
    // A name read where it stands in the module text mostly has eight more bytes of it after its end.
    return FTokenizer->HasBytesAfter(Text, 8) ? CachedNameKeyPadded(FNameKeys, Text)
                                              : CachedNameKey(FNameKeys, Text);
}

// Inline in both callers: AdvanceToken runs for every token the parsers read.
[[gnu::always_inline]] inline void TAbstractParser::TakeToken(TToken Token, TCodeKind Keyword,
                                                              std::string_view Text, int32_t Line,
                                                              bool FeedClones) {
    TParserContext& c = *FContext;
    FCurrTokenSourceLine = Line;
    // &begin is the identifier begin (its keyword kind is already sNone); && and a lone & stay.
    if (Token == TToken::toSymbol) {
        if (Text.size() >= 2 && Text[0] == '&' && Text[1] != '&') {
            Text.remove_prefix(1);
        } else if (FTokenizerKeywordsCurrent) {
            // The tokenizer looked the word up in a table of the same level as the context's: its
            // keyword kind answers whether the word is reserved. An escaped word (&begin) has kind
            // sNone although its text is reserved, so it is left to the context.
            c.SetNextSymbolIsReserved(Keyword != TCodeKind::sNone);
        }
    }
    // The text is a view into the module text or the statement buffer, which keeps it valid until its
    // second fill after this one: the token is current until the next advance, which at most fills once.
    c.ViewCurrTokenString(Text);
    c.SetCurrLine(Line);
    c.SetCurrToken(Token);
    c.SetCurrKeyword(Keyword);
    if (Token == TToken::toSymbol && !IsFixedKeyword(Keyword)) {
        c.SetCurrStringKey(NameKeyOf(Text));
    } else {
        c.SetCurrStringKey(-1);
    }
    if (FeedClones && FCloneManager && c.MajorCodeType() == TMajorCodeType::ctCode && c.Reported())
        if (const TAbsSubprog* sub = c.CurrSubProg())
            FCloneManager->AddToken(static_cast<int16_t>(FModIndex), Line, sub, Token, Keyword);
}

void TAbstractParser::AdvanceToken() {
    TToken token = TToken::toEndOfFile;
    TCodeKind keyword = TCodeKind::sNone;
    int32_t line = FContext->CurrLine();
    std::string_view text;
    if (FStatementBuf) text = FStatementBuf->Next(token, keyword, line);
    ++FTokenSerial;
    TakeToken(token, keyword, text, line, true);
}

void TAbstractParser::ReloadCurrentToken() {
    if (!FStatementBuf) return;
    TToken token = TToken::toNone;
    TCodeKind keyword = TCodeKind::sNone;
    int32_t line = 0;
    const std::string_view text = FStatementBuf->Current(token, keyword, line);
    TakeToken(token, keyword, text, line, false);
}

void TAbstractParser::ExpectKeyword(std::string_view S) {
    AdvanceToken();
    if (!SameTextAscii(FContext->CurrTokenString(), S)) SyntaxError(kSyntaxErrorKeywordExpected);
}

void TAbstractParser::ExpectSemicolon() {
    AdvanceToken();
    if (FContext->CurrToken() != TToken::toSemicolon) SyntaxError(kSyntaxErrorSemicolonExpected);
}

void TAbstractParser::ExpectToken(TToken Token) {
    AdvanceToken();
    if (FContext->CurrToken() != Token) SyntaxError(kSyntaxErrorTokenExpected);
}

void TAbstractParser::ExpectSimpleIdentifier() {
    AdvanceToken();
    if (FContext->CurrToken() != TToken::toSymbol) SyntaxError(kSyntaxErrorIdentifierExpected);
    if (IsFixedKeyword(FContext->CurrKeyword())) SyntaxError(kSyntaxErrorFixedKeyword);
}

void TAbstractParser::PassSemicolon() {
    AdvanceToken();
    FContext->SetReadNextToken(FContext->CurrToken() == TToken::toSemicolon);
}

void TAbstractParser::ReadDottedValue(std::string& S) {
    S.clear();
    bool dotFollows = false;
    do {
        AdvanceToken();
        const TToken t = FContext->CurrToken();
        if (S.empty() && (t == TToken::toPlus || t == TToken::toMinus)) {
            S += FContext->CurrTokenString();
            AdvanceToken();
        }
        S += FContext->CurrTokenString();
        TToken next = TToken::toNone;
        if (FStatementBuf) FStatementBuf->PeekNext(next);
        dotFollows = next == TToken::toDot;
        if (dotFollows) {
            AdvanceToken();
            S += '.';
        }
    } while (dotFollows);
}

void TAbstractParser::ReadEnclosedText(std::string& S, TToken Open, TToken Close, int ErrorAtEnd) {
    S.clear();
    S.push_back(Open == TToken::toLeftBrack ? '[' : '(');
    int depth = 1;
    AdvanceToken();
    for (;;) {
        const TToken t = FContext->CurrToken();
        if (t == TToken::toEndOfFile) SyntaxError(ErrorAtEnd);
        S += FContext->CurrTokenString();
        if (t == Open) {
            ++depth;
        } else if (t == Close) {
            if (depth-- == 1) return;
        }
        AdvanceToken();
    }
}

void TAbstractParser::ReadBracketedText(std::string& S) {
    ReadEnclosedText(S, TToken::toLeftBrack, TToken::toRightBrack, kSyntaxErrorBracketsAtEnd);
}

void TAbstractParser::ReadParenthesizedText(std::string& S) {
    ReadEnclosedText(S, TToken::toLeftPar, TToken::toRightPar, kSyntaxErrorParensAtEnd);
}

void TAbstractParser::RequireCompilerFrom(TCompilerVersion Minimum) {
    if (static_cast<int>(FCompiler) < static_cast<int>(Minimum)) SyntaxError(kSyntaxErrorNeedsLaterCompiler);
}

void TAbstractParser::RequireCompilerIn(const TCompilerSet& Compilers) {
    if (!Compilers.Contains(FCompiler)) SyntaxError(kSyntaxErrorNotForCompiler);
}

} // namespace rux
