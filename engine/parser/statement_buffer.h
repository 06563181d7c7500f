// PTokBuf: the statement buffer between a tokenizer and the parsers.
//
// Tokens are read one statement at a time (up to the next ";", asm, begin, do, else, end, then or the
// end of the text, at most 4,096 tokens) into fixed arrays, so that the parser can look ahead within
// the statement and ask whether it is an assignment, which identifier is its target and which are its
// sources. Every parser owns one buffer; its parser context asks the look-ahead questions through it.
//
// Indexes run from 0 to NumLoaded() - 1 within the current statement; CurrIndex() is -1 before the first
// token of a statement has been handed out. An "identifier" in the look-ahead rules below is a toSymbol
// token that is not a reserved word.
//
// Texts: every string_view handed out stays valid until the second Fill after the one that loaded its
// token (texts read as written point into the module text and live as long as it does). So a fill made
// by a look-ahead never invalidates the text of the current token.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/parser/tokenizer.h"
#include "foundation/parser_vocabulary.h"

namespace rux {

class TStatementBuf {
public:
    static constexpr int kCapacity = 4096;

    // Binds the tokenizer (not owned; it must outlive the buffer).
    explicit TStatementBuf(TAnsiTokenizer& Tokenizer);
    ~TStatementBuf();
    TStatementBuf(const TStatementBuf&) = delete;
    TStatementBuf& operator=(const TStatementBuf&) = delete;

    // Reads the next statement from the tokenizer; CurrIndex becomes -1. Called by Next and the filling
    // peeks when no token remains. Exceptions of the tokenizer ("Line too long") pass through and leave
    // the buffer empty.
    void Fill();
    // Forgets the buffered tokens; for a newly bound text.
    void Clear();
    bool NeedsFilling() const { return FNumRemaining == 0; }

    // Hands out the next token (filling first when none remains): kind, keyword, 0-based line, text.
    std::string_view Next(TToken& Token, TCodeKind& Keyword, int32_t& SourceLine) {
        if (NeedsFilling()) Fill();
        ++FCurrIndex;
        --FNumRemaining;
        const TSlots& s = *FSlots;
        Token = s.Tokens[FCurrIndex];
        Keyword = s.Keywords[FCurrIndex];
        SourceLine = s.SourceLine[FCurrIndex];
        FPrevLine = FCurrLine;
        FCurrLine = SourceLine;
        return s.Strings[FCurrIndex];
    }
    // The current token again. Right after a fill it is the last token handed out before it (toNone
    // with line -1 before any).
    std::string_view Current(TToken& Token, TCodeKind& Keyword, int32_t& SourceLine) const;

    // The token after the current one, filling first when none remains.
    std::string_view PeekNext(TToken& Token);
    int32_t PeekNextSourceLine();
    // The next token's kind and the name key (InternName) of its text in lower case; fills when needed.
    int32_t PeekNextStringKey(TToken& Token);
    // Keyword of the next buffered token; sNone when none remains. Never fills.
    TCodeKind PeekNextKeywordNoFill() const;
    // The buffered token NumAhead places after the next one (0 = the next one); toNone and an empty text
    // when it is not buffered or is toEndOfFile. Never fills.
    std::string_view PeekNextNoFill(TToken& Token, int NumAhead) const;

    // Hands out tokens until CurrIndex reaches Idx, within the buffered statement only (an index beyond
    // it stops at its last token); nothing happens when Idx is not beyond CurrIndex.
    void MoveTo(int Idx);
    // Reads on until the current token is the reserved word implementation (True; also when it already
    // is) or the end of the text (False).
    bool GotoImplementation();

    // The nearest identifier at or before the current token is the assignment's target and no caret
    // follows it.
    bool LastSymbolIsAssigned() const;
    // The nearest identifier at or before the current token, right of ":=", is one of the sources.
    bool LastSymbolIsAssignSource() const;
    // Number of actual parameters of the call that starts at the current token; 0 when it is no call
    // with parameters.
    int GetNumCallParams() const;
    // With the current token "<": the ">" that closes it is followed by ".", at index Idx.
    bool HasDotAfterGenerics(int& Idx) const;
    // Number of type parameters of the "<" list at the next token (or at the current one); 0 when
    // neither is "<".
    int PeekNumGenericParams() const;
    // Whether the "<" at the current token (at the next one when NextIsLeftChevron) opens a list of type
    // arguments: only identifiers, string, commas, points and nested chevrons up to a closing ">", with at
    // least one token between the two. NumGenericParams is the number of arguments.
    bool PossibleGenericsUse(int& NumGenericParams, bool NextIsLeftChevron) const;

    TStatement TypeOfStatement() const { return FTypeOfStatement; }
    int CurrIndex() const { return FCurrIndex; }
    int32_t CurrLine() const { return FCurrLine; }
    int32_t PrevLine() const { return FPrevLine; }
    int NumLoaded() const { return FNumLoaded; }
    int NumRemaining() const { return FNumRemaining; }
    // Index of the first ":=" (-1 when none), of the assignment's target (-1 when none), and of the
    // identifiers read on its right side (from the last one backwards).
    int AssignIndex() const { return FAssignIndex; }
    int AssignedSymbolIndex() const { return FAssignedSymbolIndex; }
    const std::vector<int>& AssignSourceIndexes() const { return FAssignSourceIndexa; }

    // The buffered tokens by index, 0 <= Index < NumLoaded().
    TToken TokenAt(int Index) const { return FSlots->Tokens[Index]; }
    TCodeKind KeywordAt(int Index) const { return FSlots->Keywords[Index]; }
    std::string_view TextAt(int Index) const { return FSlots->Strings[Index]; }
    int32_t SourceLineAt(int Index) const { return FSlots->SourceLine[Index]; }
    int32_t LinePosAt(int Index) const { return FSlots->LinePos[Index]; }

private:
    // A token's text. Being trivial, it leaves a new buffer's slots unwritten (see TSlotsPool).
    struct TSlotText {
        const char* Data;
        std::size_t Size;
        TSlotText& operator=(std::string_view Text) {
            Data = Text.data();
            Size = Text.size();
            return *this;
        }
        operator std::string_view() const { return {Data, Size}; }
    };
    struct TSlots {
        std::array<TToken, kCapacity> Tokens;
        std::array<TCodeKind, kCapacity> Keywords;
        std::array<TSlotText, kCapacity> Strings;
        std::array<int32_t, kCapacity> LinePos;
        std::array<int32_t, kCapacity> SourceLine;
        std::array<uint32_t, kCapacity> ArenaOffset; // where a decoded text lies in the arena
        std::array<uint32_t, kCapacity> ArenaLength;
        std::array<bool, kCapacity> InArena;
    };
    class TSlotsPool;

    bool IsIdentifier(int Index) const {
        return FSlots->Tokens[Index] == TToken::toSymbol && FSlots->Keywords[Index] == TCodeKind::sNone;
    }
    // Answers whether a text went to the arena; ImplementationEnd becomes the end of the first
    // reserved word implementation read, when there is one.
    template <bool Utf8> bool ReadStatement(std::string& Arena, const char*& ImplementationEnd);
    // A fill that began at Start read implementation, ending at ImplementationEnd: the skip from the
    // second fill's start would end at Start.
    void NoteImplementation(const TAnsiTokenizer::TScanPosition& Start, const char* ImplementationEnd);
    // Keeps the outcome of a skip from From with the lines CurrLineIn and PrevLineIn that read up to
    // ImplementationEnd: the tokenizer goes to Result, with the lines CurrLineOut and PrevLineOut.
    void RememberSkip(const TAnsiTokenizer::TScanPosition& From, int32_t CurrLineIn, int32_t PrevLineIn,
                      const char* ImplementationEnd, const TAnsiTokenizer::TScanPosition& Result,
                      int32_t CurrLineOut, int32_t PrevLineOut);
    // With the buffer empty: moves the tokenizer to the start of the statement that holds the reserved
    // word implementation or the end of the text.
    template <bool Utf8> void SkipToStatementOfImplementation();
    void FindAssignment();
    void CollectAssignSources();

    TAnsiTokenizer& FTokenizer;
    std::unique_ptr<TSlots> FSlots;
    // Decoded texts of the statement; two arenas used in turn keep the previous statement's texts alive
    // through one more fill.
    std::string FArenas[2];
    int FArena = 0;

    int FNumLoaded = 0;
    int FNumRemaining = 0;
    int FCurrIndex = -1;
    int32_t FCurrLine = -1;
    int32_t FPrevLine = -1;
    TStatement FTypeOfStatement = TStatement::tsUnknown;
    int FAssignIndex = -1;
    int FAssignedSymbolIndex = -1;
    std::vector<int> FAssignSourceIndexa;

    // The token that was current when the last fill began; Current answers with it until Next.
    TToken FSavedToken = TToken::toNone;
    TCodeKind FSavedKeyword = TCodeKind::sNone;
    int32_t FSavedLine = -1;
    std::string_view FSavedText;
    std::string FSavedTextCopy;

    // The outcome of the last skip to the implementation part and what it depended on. Fills note it
    // too: the interface pass reads a unit from its first statement on up to the statement that holds
    // implementation, which is what the skip of a later pass from the end of the first statement finds.
    struct TSkipMemo {
        bool Valid = false;
        const char* TextBegin = nullptr;
        const char* TextEnd = nullptr;
        const char* SourceEnd = nullptr;
        TAnsiTokenizer::TScanPosition From{};
        int32_t CurrLineIn = 0, PrevLineIn = 0;
        const char* ReadTo = nullptr; // end of the bytes the skip read
        uint64_t Hash = 0;
        TAnsiTokenizer::TScanPosition Result{};
        int32_t CurrLineOut = 0, PrevLineOut = 0;
    };
    TSkipMemo FSkipMemo;
    // Fills since the text was bound, and where the second one began (the place a skip starts from
    // after the first statement), with the lines then.
    int FFillsSinceClear = 0;
    TAnsiTokenizer::TScanPosition FSecondFillFrom{};
    int32_t FSecondFillCurrLine = 0, FSecondFillPrevLine = 0;
    bool FImplementationNoted = false; // a fill since the text was bound held implementation
};

} // namespace rux
