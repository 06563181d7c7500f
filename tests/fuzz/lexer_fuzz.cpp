// libFuzzer target over the lexer: any bytes, read by the tokenizer of any compiler, then by the statement
// buffer with every look-ahead asked at every token, and fed to the clone-token collector. Every run
// must end (token and statement counts are bounded by the text's length), keep its line numbers
// monotonic and read no byte outside the text; "Line too long" is the only error allowed.
//
// The first input byte picks the compiler (its value modulo the number of compilers), the rest is text.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

#include "engine/parser/clone_code_manager.h"
#include "engine/parser/keywords.h"
#include "engine/parser/statement_buffer.h"
#include "engine/parser/tokenizer.h"
#include "foundation/exceptions.h"

namespace {

using namespace rux;

void Check(bool Condition) {
    if (!Condition) __builtin_trap();
}

// Reads every byte of a token text, so that the address sanitizer sees a text that outlived its buffer.
void Touch(std::string_view S) {
    volatile unsigned char sum = 0;
    for (char c : S)
        sum = static_cast<unsigned char>(sum + static_cast<unsigned char>(c));
}

void ReadTokens(TAnsiTokenizer& Tokenizer, std::string_view Text) {
    Tokenizer.Initialize(Text);
    TCloneCodeManager clones;
    clones.NewSub();
    std::size_t count = 0;
    int32_t lastLine = 0;
    try {
        for (;;) {
            TToken token;
            TCodeKind keyword;
            std::string_view s;
            Tokenizer.NextToken(token, keyword, s);
            Check(Tokenizer.SourceLine() >= lastLine && Tokenizer.LinePos() >= 0);
            lastLine = Tokenizer.SourceLine();
            Touch(s);
            if (token == TToken::toEndOfFile) break;
            Check(++count <= Text.size());
            Check(token != TToken::toSymbol || keyword == Tokenizer.Keywords().KeywordKindOf(s));
            Check(token == TToken::toSymbol || keyword == TCodeKind::sNone);
            clones.AddToken(static_cast<TModuleIndex>(count / 7 % 3), lastLine, nullptr, token, keyword);
            if (count % 5 == 0) clones.LastObject(reinterpret_cast<const TAbsBaseElement*>(&clones));
        }
        TToken token;
        TCodeKind keyword;
        std::string_view s;
        Tokenizer.NextToken(token, keyword, s);
        Check(token == TToken::toEndOfFile && s.empty());
    } catch (const EOwnHandledError&) {
    }
    for (const auto& m : clones.Modules()) {
        Check(m->Start() <= m->Stop() && m->Stop() < clones.NumTokens());
        for (const auto& sub : m->Subs())
            for (const auto& st : sub->Stats())
                Check(st->Start() <= st->Stop() && st->Stop() <= m->Stop());
    }
}

void AskEverything(TStatementBuf& Buf) {
    int n = 0;
    Check(Buf.GetNumCallParams() >= 0);
    Check(Buf.PeekNumGenericParams() >= 0);
    if (Buf.HasDotAfterGenerics(n)) Check(n > Buf.CurrIndex() && n + 1 < Buf.NumLoaded());
    if (Buf.PossibleGenericsUse(n, false)) Check(n >= 1);
    if (Buf.PossibleGenericsUse(n, true)) Check(n >= 1);
    Buf.LastSymbolIsAssigned();
    Buf.LastSymbolIsAssignSource();
    Buf.PeekNextKeywordNoFill();
    for (int ahead = -1; ahead < 4; ++ahead) {
        TToken token;
        Touch(Buf.PeekNextNoFill(token, ahead));
    }
    TToken token;
    TCodeKind keyword;
    int32_t line;
    Touch(Buf.Current(token, keyword, line));
}

void ReadStatements(TAnsiTokenizer& Tokenizer, std::string_view Text) {
    Tokenizer.Initialize(Text);
    TStatementBuf buf(Tokenizer);
    std::size_t statements = 0;
    try {
        for (;;) {
            TToken token = TToken::toNone;
            TCodeKind keyword;
            int32_t line;
            // Every other statement is begun by a filling peek, which must keep the current token.
            if (statements % 2) {
                std::string_view before = buf.Current(token, keyword, line);
                Touch(buf.PeekNext(token));
                Touch(before);
            } else {
                buf.Fill();
            }
            Check(++statements <= Text.size() + 2);
            Check(buf.NumLoaded() >= 1 && buf.NumLoaded() <= TStatementBuf::kCapacity);
            AskEverything(buf);
            while (buf.NumRemaining() > 0) {
                Touch(buf.Next(token, keyword, line));
                AskEverything(buf);
            }
            if (token == TToken::toEndOfFile) break;
        }
    } catch (const EOwnHandledError&) {
    }

    Tokenizer.Initialize(Text);
    buf.Clear();
    try {
        buf.GotoImplementation();
        buf.MoveTo(TStatementBuf::kCapacity);
    } catch (const EOwnHandledError&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, std::size_t Size) {
    if (Size == 0) return 0;
    const auto compiler = static_cast<TCompilerVersion>(Data[0] % kTCompilerVersionCount);
    // An exact-size copy: any read past the text's end is a sanitizer finding.
    const std::size_t n = Size - 1;
    const auto copy = std::make_unique<char[]>(n ? n : 1);
    if (n) std::memcpy(copy.get(), Data + 1, n);
    const std::string_view text(copy.get(), n);

    TCodeKind kind;
    FindKeywordD3AndLater(text, kind);
    TKeywordTable(compiler).DirectiveKindOf(text);

    auto tokenizer = CreateCompilerTokenizer(compiler);
    ReadTokens(*tokenizer, text);
    ReadStatements(*tokenizer, text);
    return 0;
}
