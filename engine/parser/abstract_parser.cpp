#include "engine/parser/abstract_parser.h"

#include <cstring>

#include "engine/model/analysis_globals.h"
#include "engine/model/run_queries.h"
#include "engine/parser/clone_code_manager.h"
#include "engine/parser/keywords.h"
#include "engine/parser/parser_context.h"
#include "engine/parser/statement_buffer.h"
#include "engine/parser/tokenizer.h"
#include "foundation/ascii_case.h"
#include "foundation/exceptions.h"
#include "foundation/string_table.h"

namespace rux {

// Name keys of the identifiers read lately on this thread, by a hash of their lower-case text: code
// repeats its identifiers, within a module and across the modules of a project, and this look-up costs
// a fraction of the name table's (a hash under a shared lock). The cache outlives the parsers, so it
// remembers the name table's generation and starts afresh when the table was reset; a parser checks
// that when it binds a text (the table is never reset while a text is parsed).
struct TNameKeySlot {
    static constexpr std::size_t kWords = 8;
    static constexpr std::size_t kMaxLength = kWords * 8;
    std::uint64_t Words[kWords]; // the lower-case text, zero bytes after its end
    std::int32_t Key = -1;
    std::uint8_t Length = 0;
};

struct TNameKeyCache {
    static constexpr std::size_t kSlots = 4096;
    std::uint64_t Generation = 0;
    std::unique_ptr<TNameKeySlot[]> Slots;

    // The slots, emptied when the name table was reset since they were filled.
    TNameKeySlot* Current() {
        const std::uint64_t generation = NameTableGeneration();
        if (!Slots) {
            Slots = std::make_unique<TNameKeySlot[]>(kSlots);
        } else if (Generation != generation) {
            for (std::size_t i = 0; i < kSlots; ++i)
                Slots[i].Length = 0;
        }
        Generation = generation;
        return Slots.get();
    }
};

namespace {
thread_local TNameKeyCache GNameKeyCache;
} // namespace

std::string SyntaxErrorMessage(int N, std::string_view Token, TLoc Loc, TCompilerVersion Compiler) {
    const TRunQueries& run = RunQueries();
    const std::string token = Token == ";" ? std::string("semicolon") : std::string(Token);
    return "@0;;" + run.LocFilePath(Loc) + ";;Syntax error type #" + std::to_string(N) + " (" + token + ");" +
           std::to_string(run.RealLineOfLoc(Loc)) + ";0 for " + CompilerDisplayName(Compiler);
}

std::string ModuleLoadingErrorMessage(std::string_view ModuleName) {
    std::string msg = "Error loading module ";
    msg += ModuleName;
    msg += ".\r\nCheck that the file format is ANSI or UTF8.";
    return msg;
}

TAbstractParser::TAbstractParser(TCompilerVersion Compiler)
    : FCompiler(Compiler), FTokenizer(CreateCompilerTokenizer(Compiler)),
      FStatementBuf(std::make_unique<TStatementBuf>(*FTokenizer)),
      FContext(std::make_unique<TParserContext>(this, FStatementBuf.get())) {}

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
    FTokenizer->Initialize(Source);
    // The module is parsed on this thread, and keywords are set up before any module is read.
    FNameKeys = GNameKeyCache.Current();
    FTokenizerKeywordsCurrent = FTokenizer->Keywords().Level() == CurrentKeywords().Level();
    if (FStatementBuf) FStatementBuf->Clear();
    FContext->NoteNewSource();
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
    c.SetCurrTokenString(Text);
    c.SetCurrLine(Line);
    c.SetCurrToken(Token);
    c.SetCurrKeyword(Keyword);
    if (Token == TToken::toSymbol && !IsFixedKeyword(Keyword)) {
        c.SetCurrStringKey(NameKeyOf(Text));
    } else {
        c.SetCurrStringKey(-1);
    }
    if (FeedClones && c.MajorCodeType() == TMajorCodeType::ctCode && c.Reported()) {
        TAnalysisGlobals* g = AnalysisGlobals();
        if (g && g->CloneCodeManager())
            if (const TAbsSubprog* sub = c.CurrSubProg())
                g->CloneCodeManager()->AddToken(static_cast<int16_t>(FModIndex), Line, sub, Token, Keyword);
    }
}


namespace {

constexpr std::uint64_t kEveryByte = 0x0101010101010101ull;

// Eight bytes with their ASCII capitals made lower case; other bytes (also those of 0x80 and more) stay.
inline std::uint64_t LowerAsciiWord(std::uint64_t X) {
    const std::uint64_t low7 = X & (kEveryByte * 0x7F);
    const std::uint64_t atLeastA = low7 + kEveryByte * (0x80 - 'A');
    const std::uint64_t beyondZ = low7 + kEveryByte * (0x80 - 'Z' - 1);
    const std::uint64_t upper = atLeastA & ~beyondZ & ~X & (kEveryByte * 0x80);
    return X | (upper >> 2);
}

} // namespace

int32_t TAbstractParser::NameKeyOf(std::string_view Text) {
    if (Text.empty() || Text.size() > TNameKeySlot::kMaxLength || !FNameKeys) {
        FLowerCase.assign(Text.data(), Text.size());
        for (char& ch : FLowerCase)
            ch = AsciiLower(ch);
        return InternName(FLowerCase);
    }
    // The text is lowered and hashed eight bytes at a time; the last word is padded with zero bytes.
    std::uint64_t lower[TNameKeySlot::kWords];
    const char* const text = Text.data();
    const std::size_t size = Text.size();
    const std::size_t full = size / 8;
    std::uint64_t hash = 0;
    for (std::size_t w = 0; w < full; ++w) {
        std::uint64_t word;
        std::memcpy(&word, text + w * 8, 8);
        lower[w] = LowerAsciiWord(word);
        hash = (hash ^ lower[w]) * 0x9E3779B97F4A7C15ull;
    }
    std::size_t words = full;
    if (const std::size_t rest = size - full * 8) {
        const char* const tail = text + full * 8;
        std::uint64_t word = 0;
        std::size_t at = 0;
        if (rest & 4) {
            std::uint32_t four;
            std::memcpy(&four, tail, 4);
            word = four;
            at = 4;
        }
        if (rest & 2) {
            std::uint16_t two;
            std::memcpy(&two, tail + at, 2);
            word |= std::uint64_t(two) << (8 * at);
            at += 2;
        }
        if (rest & 1) word |= std::uint64_t(static_cast<unsigned char>(tail[at])) << (8 * at);
        lower[full] = LowerAsciiWord(word);
        hash = (hash ^ lower[full]) * 0x9E3779B97F4A7C15ull;
        words = full + 1;
    }
    TNameKeySlot& slot = FNameKeys[(hash >> 52) & (TNameKeyCache::kSlots - 1)];
    if (slot.Length == size) {
        std::size_t w = 0;
        while (w < words && slot.Words[w] == lower[w])
            ++w;
        if (w == words) return slot.Key;
    }
    const std::int32_t key = InternName(std::string_view(reinterpret_cast<const char*>(lower), size));
    slot.Key = key;
    slot.Length = static_cast<std::uint8_t>(size);
    std::memcpy(slot.Words, lower, words * 8);
    return key;
}

void TAbstractParser::AdvanceToken() {
    TToken token = TToken::toEndOfFile;
    TCodeKind keyword = TCodeKind::sNone;
    int32_t line = FContext->CurrLine();
    std::string_view text;
    if (FStatementBuf) text = FStatementBuf->Next(token, keyword, line);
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
