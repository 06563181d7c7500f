// PAbsPars: the root of the parser classes (the code parsers and the form-file parser). It owns one
// tokenizer, one statement buffer and one parser context, turns buffered tokens into the context's
// current token, feeds the tokens of reported code to the clone-token collector, offers the small
// expect-and-advance operations of every grammar rule, and raises syntax errors in the one message
// format that the engine reports to its host:
//   @0;;<file>;;Syntax error type #<n> (<token>);<line>;0 for <compiler display name>
// Every syntax error ends the parse of the module by exception (EOwnHandledError); nothing is kept for
// recovery.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/model/source_location.h"
#include "engine/parser/compiler_set.h"
#include "engine/parser/syntax_error_numbers.h"
#include "foundation/compiler_version.h"
#include "foundation/parser_vocabulary.h"

namespace rux {

class TAnsiTokenizer;
class TCloneCodeManager;
class TParserContext;
class TStatementBuf;
class TSymbolFinder;
struct TNameKeySlots;

// The message line of syntax error N raised on the token Token at Loc for the compiler. The line field
// is the real (1-based) line of the file that holds the location.
std::string SyntaxErrorMessage(int N, std::string_view Token, TLoc Loc, TCompilerVersion Compiler);
// The text of syntax error 12: the module does not begin with program, library, package or unit.
std::string ModuleLoadingErrorMessage(std::string_view ModuleName);

class TAbstractParser {
public:
    // Compiler picks the tokenizer and is the target of the version tests.
    explicit TAbstractParser(TCompilerVersion Compiler);
    virtual ~TAbstractParser();
    TAbstractParser(const TAbstractParser&) = delete;
    TAbstractParser& operator=(const TAbstractParser&) = delete;

    // Raises the syntax error of number ErrorNumber at the current token; never returns.
    [[noreturn]] virtual void SyntaxError(int ErrorNumber);

    TParserContext& Context() { return *FContext; }
    const TParserContext& Context() const { return *FContext; }
    TSymbolFinder* SymbolFinder() const { return FSymbolFinder; }
    const std::string& ModuleName() const { return FModuleName; }
    void SetModuleName(std::string_view Name);
    TModuleIndex ModIndex() const { return FModIndex; }
    void SetModIndex(TModuleIndex M);
    TCompilerVersion Compiler() const { return FCompiler; }
    int32_t CurrTokenSourceLine() const { return FCurrTokenSourceLine; }
    // Counts the tokens read: two tokens read one right after the other have serials one apart.
    uint32_t TokenSerial() const { return FTokenSerial; }
    TStatementBuf* StatementBuf() const { return FStatementBuf.get(); }

    // Frees the statement buffer while the parser object lives on; no token can be read afterwards
    // (every read then answers the end of the text).
    void ReleaseEarly();

    // The current token's location: the module and the context's current line, one line less at the
    // end of the text.
    TLoc Location() const;

    // Advance once, then check (syntax errors 3, 6, 7, 9 and 8).
    void ExpectKeyword(std::string_view S);
    void ExpectSemicolon();
    void ExpectToken(TToken Token);
    void ExpectSimpleIdentifier();
    // Advance once; a semicolon is consumed (ReadNextToken True), anything else stays for the caller.
    void PassSemicolon();

    // The tokenizer of the bound text.
    TAnsiTokenizer& Tokenizer() { return *FTokenizer; }

protected:
    // Binds a module's text (not copied: it must outlive the parse) and forgets buffered tokens.
    void BindSource(std::string_view Source);
    void AdvanceToken();
    // The buffer's current token made current again, without moving and without the clone collector.
    void ReloadCurrentToken();
    // -1, Font.Name, Vcl.Forms.TForm.
    void ReadDottedValue(std::string& S);
    // "[ ... ]" with nested brackets (syntax error 1 at the end of the text), "( ... )" (error 2).
    void ReadBracketedText(std::string& S);
    void ReadParenthesizedText(std::string& S);
    void RequireCompilerFrom(TCompilerVersion Minimum);
    void RequireCompilerIn(const TCompilerSet& Compilers);

    TSymbolFinder* FSymbolFinder = nullptr;
    int32_t FOldCurrLine = 0;

private:
    void TakeToken(TToken Token, TCodeKind Keyword, std::string_view Text, int32_t Line, bool FeedClones);
    // The name key of an identifier, ignoring case.
    int32_t NameKeyOf(std::string_view Text);
    void ReadEnclosedText(std::string& S, TToken Open, TToken Close, int ErrorAtEnd);

    TCompilerVersion FCompiler;
    std::string FModuleName;
    TModuleIndex FModIndex = 0;
    std::unique_ptr<TAnsiTokenizer> FTokenizer;
    std::unique_ptr<TStatementBuf> FStatementBuf;
    std::unique_ptr<TParserContext> FContext;
    int32_t FCurrTokenSourceLine = 0;
    uint32_t FTokenSerial = 0;
    TNameKeySlots* FNameKeys = nullptr;         // this thread's name-key cache, taken when a text is bound
    TCloneCodeManager* FCloneManager = nullptr; // the run's clone-token collector, taken when a text is bound
    // The tokenizer's keyword table has the level of the process-wide one (checked when a text is bound).
    bool FTokenizerKeywordsCurrent = false;
};

} // namespace rux
