// PCodTok: the tokenizers that turn the text of one module into tokens, counting lines.
//
// TAnsiTokenizer reads the sources of the compilers BP7 .. D8NET, TUTF8Tokenizer those of all later
// ones: it accepts bytes of 0x80 and more in identifiers, marks string literals holding them as
// toUnicodeString and, from Delphi 11 on, reads binary literals (%1010) and digit separators (1_000);
// from Delphi 12 on, multi-line strings. Each parser owns one tokenizer, which feeds its statement
// buffer; nothing else reads tokens directly.
//
// The module text is scanned where it lies (no copy); it must stay alive and unchanged while tokens are
// read. Token texts are views: into the module text where the token is written as is, otherwise (decoded
// string literals, numbers written with digit separators) into the tokenizer's scratch buffer, valid only
// until the next NextToken (TextIsTransient tells which). Nothing is allocated per token.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/parser/keywords.h"
#include "foundation/compiler_version.h"
#include "foundation/parser_vocabulary.h"

namespace rux {

class TAnsiTokenizer {
public:
    // A line of this many bytes or more (line feed not counted) raises "Line too long".
    static constexpr std::size_t kMaxLineLength = 65536;

    explicit TAnsiTokenizer(TCompilerVersion Compiler);
    virtual ~TAnsiTokenizer() = default;
    TAnsiTokenizer(const TAnsiTokenizer&) = delete;
    TAnsiTokenizer& operator=(const TAnsiTokenizer&) = delete;

    // Binds a module's text and starts at its first byte, on line 0; a UTF-8 byte-order mark is
    // skipped. A zero byte between tokens is white space, as the compiler reads it. Rebinding is
    // allowed at any time.
    void Initialize(std::string_view Text);
    void Initialize(const char* Text) { Initialize(std::string_view(Text)); }
    // A temporary string would be gone before its first token is read.
    void Initialize(std::string&& Text) = delete;

    // Reads the next token: its kind, its keyword kind (KeywordKindOf of the text for toSymbol, sNone
    // otherwise) and its text. At the end of the text toEndOfFile with an empty text, on every call.
    // A byte that starts no token comes back alone as toNone. Raises EOwnHandledError "Line too long"
    // when the scan reaches a line of kMaxLineLength bytes or more; the tokens before it are delivered.
    virtual void NextToken(TToken& Token, TCodeKind& Keyword, std::string_view& S);

    // A scan position of the bound text, to come back to with Rewind (the statement buffer's fast skip
    // reads ahead and then lets the statement that holds what it looked for be read again).
    struct TScanPosition {
        const char* SourcePtr;
        const char* LinePtr;
        int32_t SourceLine;
    };
    TScanPosition ScanPosition() const { return {FSourcePtr, FLinePtr, FSourceLine}; }
    void Rewind(const TScanPosition& Position) {
        FSourcePtr = Position.SourcePtr;
        FLinePtr = Position.LinePtr;
        FSourceLine = Position.SourceLine;
    }

    // Text lies within the bound text, which has at least Count more bytes after it.
    bool HasBytesAfter(std::string_view Text, std::size_t Count) const {
        const auto at = reinterpret_cast<std::uintptr_t>(Text.data());
        return at >= reinterpret_cast<std::uintptr_t>(FTextBegin) &&
               reinterpret_cast<std::uintptr_t>(FTextEnd) - at >= Text.size() + Count;
    }

    // 0-based line of the scan position, i.e. just after the last token.
    int32_t SourceLine() const { return FSourceLine; }
    // 0-based byte column of the scan position.
    int32_t LinePos() const { return static_cast<int32_t>(FSourcePtr - FLinePtr); }
    // The last token's text lies in the scratch buffer and is overwritten by the next NextToken.
    bool TextIsTransient() const { return FTransient; }
    // The last token's text holds a byte of 0x80 or more (the UTF-8 tokenizer only).
    bool IsUnicode() const { return FIsUnicode; }

    // Module name for the "Line too long" message; the parser sets it when it binds a module.
    const std::string& ModuleName() const { return FModuleName; }
    void SetModuleName(std::string_view Name) { FModuleName = Name; }
    // Where a 0-based line of the bound text really stands, for the "Line too long" message
    // (" in <file> on line <n>"): the parser knows the file and line that each line of a module's
    // text came from. Without it the message names the module and the line of the text.
    void SetLinePlace(std::function<std::string(int32_t)> Place) { FLinePlace = std::move(Place); }

    TCompilerVersion Compiler() const { return FKeywords.Compiler(); }
    const TKeywordTable& Keywords() const { return FKeywords; }

    // Whether this is the UTF-8 tokenizer.
    bool Utf8() const { return FUtf8; }

    // The text is a form file's: a number directly followed by d is one token, a date, of kind
    // toAnsiString with the text as written (45000.5d). In code a letter after a number starts a token
    // of its own.
    void SetFormText(bool On) { FFormText = On; }

protected:
    // One token; defined inline (tokenizer_scan.h), so that the statement buffer's fill reads a whole
    // statement in one loop. Without NoteUnicode, IsUnicode answers False for every name, which spares
    // the scan of a name its test of every byte (the statement buffer never asks).
    template <bool Utf8, bool NoteUnicode = true>
    void Scan(TToken& Token, TCodeKind& Keyword, std::string_view& S);
    bool FUtf8 = false;

private:
    friend class TStatementBuf;

    template <bool Utf8> const char* ScanString(const char* P, TToken& Token);
    const char* ScanMultiLineString(const char* P, std::size_t Quotes, TToken& Token);
    template <bool Utf8> const char* ScanNumber(const char* P, TToken& Token, std::string_view& S);
    const char* ScanPrefixedNumber(const char* P, bool Binary, bool Separators, std::string_view& S);
    std::string_view NumberText(const char* Start, const char* Stop, bool HasSeparators);
    void CountLines(const char* From, const char* To);
    void NewLineAt(const char* LineFeed) {
        ++FSourceLine;
        FLinePtr = LineFeed + 1;
    }
    [[noreturn]] void RaiseLineTooLong() const;
    // The start of the first line of Begin..End that is too long; nil when none is.
    static const char* LongLine(const char* Begin, const char* End);

    TKeywordTable FKeywords;
    bool FDigitSeparators;  // %binary and digit separators (Delphi 11 and later, UTF-8 tokenizer)
    bool FMultiLineStrings; // Delphi 12 and later, UTF-8 tokenizer
    bool FFormText = false;

    const char* FTextBegin = nullptr;
    const char* FTextEnd = nullptr;   // end of the bound text (FSourceEnd may lie before it)
    const char* FSourcePtr = nullptr; // scan position
    const char* FSourceEnd = nullptr; // end of the scannable text
    const char* FLinePtr = nullptr;   // start of the scan position's line
    bool FLineTooLong = false;        // FSourceEnd is the start of a line that is too long
    int32_t FSourceLine = 0;

    std::string FScratch; // decoded texts, reused for every token
    bool FTransient = false;
    bool FIsUnicode = false;
    std::string FModuleName;
    std::function<std::string(int32_t)> FLinePlace;
};

class TUTF8Tokenizer : public TAnsiTokenizer {
public:
    explicit TUTF8Tokenizer(TCompilerVersion Compiler) : TAnsiTokenizer(Compiler) { FUtf8 = true; }
    void NextToken(TToken& Token, TCodeKind& Keyword, std::string_view& S) override;
};

// A TUTF8Tokenizer for compilers later than D8NET, else a TAnsiTokenizer.
std::unique_ptr<TAnsiTokenizer> CreateCompilerTokenizer(TCompilerVersion Compiler);

} // namespace rux
