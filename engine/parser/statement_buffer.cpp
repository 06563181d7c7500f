// PTokBuf: the statement buffer between a tokenizer and the parsers.
#include "engine/parser/statement_buffer.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <type_traits>

#include "engine/parser/operator_tokens.h"
#include "engine/parser/tokenizer_scan.h"
#include "foundation/exceptions.h"
#include "foundation/name_key_cache.h"
#include "foundation/spare_pool.h"

namespace rux {

namespace {

using Tok = TToken;

// The reserved words that end a statement, by kind; only names have a kind.
constexpr std::array<bool, 256> BuildStatementEndWords() {
    std::array<bool, 256> ends{};
    for (TCodeKind k : {TCodeKind::sAsm, TCodeKind::sBegin, TCodeKind::sDo, TCodeKind::sElse, TCodeKind::sEnd,
                        TCodeKind::sThen})
        ends[static_cast<uint8_t>(k)] = true;
    return ends;
}
constexpr std::array<bool, 256> kStatementEndWords = BuildStatementEndWords();
constexpr uint32_t kStatementEndTokens = uint32_t(1) << static_cast<unsigned>(Tok::toEndOfFile) |
                                         uint32_t(1) << static_cast<unsigned>(Tok::toSemicolon);
static_assert(kTTokenCount <= 32, "a token's bit fits in 32 bits");

// A bit test and a table look-up for every token read, without branching on its kind.
bool EndsStatement(TToken Token, TCodeKind Keyword) {
    return ((kStatementEndTokens >> static_cast<unsigned>(Token)) & 1u) |
           kStatementEndWords[static_cast<uint8_t>(Keyword)];
}

// Depth change of a parenthesis or bracket when a statement is walked backwards.
int BackwardDepthStep(TToken Token) {
    switch (Token) {
    case Tok::toRightPar:
    case Tok::toRightBrack:
        return 1;
    case Tok::toLeftPar:
    case Tok::toLeftBrack:
        return -1;
    default:
        return 0;
    }
}

} // namespace

// Slot arrays of finished buffers (over 100 KB each, one per parser). A reused one holds the tokens of
// an earlier text, which is the state of any buffer after Clear: only slots below NumLoaded are read. So
// a new one is left unwritten, and only the pages that its longest statement reaches take memory.
class TStatementBuf::TSlotsPool : public TSparePool<std::unique_ptr<TSlots>, 8> {
    static_assert(std::is_trivially_default_constructible_v<TSlots>, "new slots are left unwritten");

public:
    static TSlotsPool& Instance() {
        static TSlotsPool Pool;
        return Pool;
    }
    std::unique_ptr<TSlots> TakeOrMake() {
        std::unique_ptr<TSlots> Slots = Take();
        return Slots ? std::move(Slots) : std::make_unique_for_overwrite<TSlots>();
    }
};

TStatementBuf::TStatementBuf(TAnsiTokenizer& Tokenizer)
    : FTokenizer(Tokenizer), FSlots(TSlotsPool::Instance().TakeOrMake()) {
    FAssignSourceIndexa.reserve(32);
}

TStatementBuf::~TStatementBuf() {
    if (FSlots) TSlotsPool::Instance().Give(std::move(FSlots));
}

void TStatementBuf::Clear() {
    FFillsSinceClear = 0;
    FImplementationNoted = false;
    FNumLoaded = 0;
    FNumRemaining = 0;
    FCurrIndex = -1;
    FAssignIndex = -1;
    FAssignedSymbolIndex = -1;
    FAssignSourceIndexa.clear();
    FTypeOfStatement = TStatement::tsUnknown;
    FSavedToken = Tok::toNone;
    FSavedKeyword = TCodeKind::sNone;
    FSavedLine = -1;
    FSavedText = {};
}

void TStatementBuf::Fill() {
    TSlots& s = *FSlots;
    if (FCurrIndex >= 0 && FCurrIndex < FNumLoaded) {
        FSavedToken = s.Tokens[FCurrIndex];
        FSavedKeyword = s.Keywords[FCurrIndex];
        FSavedLine = s.SourceLine[FCurrIndex];
        FSavedText = s.Strings[FCurrIndex];
        if (s.InArena[FCurrIndex]) {
            FSavedTextCopy.assign(FSavedText);
            FSavedText = FSavedTextCopy;
        }
    }
    FNumLoaded = 0;
    FNumRemaining = 0;
    FCurrIndex = -1;
    FAssignIndex = -1;
    FAssignedSymbolIndex = -1;
    FAssignSourceIndexa.clear();
    FTypeOfStatement = TStatement::tsCall;
    FArena ^= 1;
    std::string& arena = FArenas[FArena];
    arena.clear();

    const TAnsiTokenizer::TScanPosition start = FTokenizer.ScanPosition();
    if (++FFillsSinceClear == 2) {
        FSecondFillFrom = start;
        FSecondFillCurrLine = FCurrLine;
        FSecondFillPrevLine = FPrevLine;
    }
    bool anyInArena = false;
    const char* implementationEnd = nullptr;
    try {
        anyInArena = FTokenizer.Utf8() ? ReadStatement<true>(arena, implementationEnd)
                                       : ReadStatement<false>(arena, implementationEnd);
    } catch (...) {
        FNumLoaded = 0;
        throw;
    }
    if (implementationEnd && !FImplementationNoted) NoteImplementation(start, implementationEnd);
    if (anyInArena)
        for (int i = 0; i < FNumLoaded; ++i)
            if (s.InArena[i])
                s.Strings[i] = std::string_view(arena.data() + s.ArenaOffset[i], s.ArenaLength[i]);

    FNumRemaining = FNumLoaded;
    if (FTypeOfStatement == TStatement::tsAssignment) {
        FindAssignment();
        CollectAssignSources();
    }
}

// The tokens of one statement, read by the tokenizer's scan inlined into one loop. Answers whether a
// text went to the arena (its view is placed by the caller, once the arena has stopped growing).
template <bool Utf8> bool TStatementBuf::ReadStatement(std::string& Arena, const char*& ImplementationEnd) {
    TSlots& s = *FSlots;
    TAnsiTokenizer& tokenizer = FTokenizer;
    bool anyInArena = false;
    int n = 0;
    for (;;) {
        TToken token;
        TCodeKind keyword;
        std::string_view text;
        tokenizer.Scan<Utf8, false>(token, keyword, text);
        if (token == Tok::toAssignment) FTypeOfStatement = TStatement::tsAssignment;
        // Only names have a keyword kind.
        if (keyword == TCodeKind::sImplementation && !ImplementationEnd)
            ImplementationEnd = tokenizer.ScanPosition().SourcePtr;
        s.Tokens[n] = token;
        s.Keywords[n] = keyword;
        s.LinePos[n] = tokenizer.LinePos();
        s.SourceLine[n] = tokenizer.SourceLine();
        const bool transient = tokenizer.TextIsTransient();
        s.InArena[n] = transient;
        if (transient) {
            s.ArenaOffset[n] = static_cast<uint32_t>(Arena.size());
            Arena.append(text);
            s.ArenaLength[n] = static_cast<uint32_t>(text.size());
            s.Strings[n] = std::string_view();
            anyInArena = true;
        } else {
            s.Strings[n] = text;
        }
        ++n;
        if (n == kCapacity || EndsStatement(token, keyword)) break;
    }
    FNumLoaded = n;
    return anyInArena;
}

std::string_view TStatementBuf::Current(TToken& Token, TCodeKind& Keyword, int32_t& SourceLine) const {
    if (FCurrIndex < 0) {
        Token = FSavedToken;
        Keyword = FSavedKeyword;
        SourceLine = FSavedLine;
        return FSavedText;
    }
    const TSlots& s = *FSlots;
    Token = s.Tokens[FCurrIndex];
    Keyword = s.Keywords[FCurrIndex];
    SourceLine = s.SourceLine[FCurrIndex];
    return s.Strings[FCurrIndex];
}

std::string_view TStatementBuf::PeekNext(TToken& Token) {
    if (NeedsFilling()) Fill();
    Token = FSlots->Tokens[FCurrIndex + 1];
    return FSlots->Strings[FCurrIndex + 1];
}

int32_t TStatementBuf::PeekNextSourceLine() {
    if (NeedsFilling()) Fill();
    return FSlots->SourceLine[FCurrIndex + 1];
}

int32_t TStatementBuf::PeekNextStringKey(TToken& Token) {
    if (NeedsFilling()) Fill();
    Token = FSlots->Tokens[FCurrIndex + 1];
    return CachedNameKey(ThreadNameKeys(), FSlots->Strings[FCurrIndex + 1]);
}

TCodeKind TStatementBuf::PeekNextKeywordNoFill() const {
    return FNumRemaining > 0 ? FSlots->Keywords[FCurrIndex + 1] : TCodeKind::sNone;
}

std::string_view TStatementBuf::PeekNextNoFill(TToken& Token, int NumAhead) const {
    const int i = FCurrIndex + 1 + NumAhead;
    if (NumAhead >= 0 && i < FNumLoaded && FSlots->Tokens[i] != Tok::toEndOfFile) {
        Token = FSlots->Tokens[i];
        return FSlots->Strings[i];
    }
    Token = Tok::toNone;
    return {};
}

void TStatementBuf::MoveTo(int Idx) {
    // Only within the buffered statement: a fill would restart the indexes, so an index beyond the
    // buffer could never be reached.
    Idx = std::min(Idx, FNumLoaded - 1);
    TToken token;
    TCodeKind keyword;
    int32_t line;
    while (FCurrIndex < Idx)
        Next(token, keyword, line);
}

bool TStatementBuf::GotoImplementation() {
    TToken token;
    TCodeKind keyword;
    int32_t line;
    Current(token, keyword, line);
    for (;;) {
        if (token == Tok::toSymbol && keyword == TCodeKind::sImplementation) return true;
        if (token == Tok::toEndOfFile) return false;
        if (NeedsFilling()) {
            // The fills after a skip start elsewhere than the second fill of a walk from the start.
            FImplementationNoted = true;
            if (FTokenizer.Utf8())
                SkipToStatementOfImplementation<true>();
            else
                SkipToStatementOfImplementation<false>();
        }
        Next(token, keyword, line);
    }
}

namespace {

// A hash of the bytes From .. To, eight at a time: it tells whether a text read before is unchanged.
uint64_t HashBytes(const char* From, const char* To) {
    constexpr uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;
    uint64_t h = static_cast<uint64_t>(To - From);
    for (; To - From >= 8; From += 8) {
        uint64_t w;
        std::memcpy(&w, From, 8);
        h = (h ^ w) * kMultiplier;
        h ^= h >> 29;
    }
    uint64_t w = 0;
    std::memcpy(&w, From, static_cast<std::size_t>(To - From));
    h = (h ^ w) * kMultiplier;
    return h ^ (h >> 32);
}

} // namespace

void TStatementBuf::NoteImplementation(const TAnsiTokenizer::TScanPosition& Start,
                                       const char* ImplementationEnd) {
    FImplementationNoted = true;
    // The first fill holds no statement before it to skip; a text bound without clearing the buffer
    // may have left the second fill's start in another text.
    const auto at = [](const char* P) { return reinterpret_cast<std::uintptr_t>(P); };
    if (FFillsSinceClear < 2 || at(FSecondFillFrom.SourcePtr) < at(FTokenizer.FTextBegin) ||
        at(FSecondFillFrom.SourcePtr) > at(Start.SourcePtr))
        return;
    // Fills read on from where the last one stopped (a skip leaves the tokenizer where a fill would
    // stop), with the same statement ends as the skip's, and Next leaves the lines of the last two
    // tokens handed out, as the skip does.
    RememberSkip(FSecondFillFrom, FSecondFillCurrLine, FSecondFillPrevLine, ImplementationEnd, Start,
                 FCurrLine, FPrevLine);
}

void TStatementBuf::RememberSkip(const TAnsiTokenizer::TScanPosition& From, int32_t CurrLineIn,
                                 int32_t PrevLineIn, const char* ImplementationEnd,
                                 const TAnsiTokenizer::TScanPosition& Result, int32_t CurrLineOut,
                                 int32_t PrevLineOut) {
    TSkipMemo& memo = FSkipMemo;
    memo = {true,
            FTokenizer.FTextBegin,
            FTokenizer.FTextEnd,
            FTokenizer.FSourceEnd,
            From,
            CurrLineIn,
            PrevLineIn,
            ImplementationEnd < FTokenizer.FSourceEnd ? ImplementationEnd + 1 : ImplementationEnd,
            0,
            Result,
            CurrLineOut,
            PrevLineOut};
    memo.Hash = HashBytes(From.SourcePtr, memo.ReadTo);
}

template <bool Utf8> void TStatementBuf::SkipToStatementOfImplementation() {
    // The statements before the one that holds implementation (or the end of the text) are read by the
    // tokenizer alone, without being buffered; that one is then read again by the next fill, so that the
    // buffer ends up exactly as if every statement had been filled. The current and previous lines
    // become those of the last two tokens skipped, as Next would have left them. An error of the
    // tokenizer is left to that fill.
    //
    // The passes over a unit skip its interface twice from the same place, so the outcome of the last
    // skip is kept and used again when the text, the place and the lines are the same and the bytes
    // read (up to and including the one after implementation) hash alike.
    const TAnsiTokenizer::TScanPosition from = FTokenizer.ScanPosition();
    TSkipMemo& memo = FSkipMemo;
    if (memo.Valid && memo.TextBegin == FTokenizer.FTextBegin && memo.TextEnd == FTokenizer.FTextEnd &&
        memo.SourceEnd == FTokenizer.FSourceEnd && memo.From.SourcePtr == from.SourcePtr &&
        memo.From.LinePtr == from.LinePtr && memo.From.SourceLine == from.SourceLine &&
        memo.CurrLineIn == FCurrLine && memo.PrevLineIn == FPrevLine &&
        memo.Hash == HashBytes(from.SourcePtr, memo.ReadTo)) {
        FTokenizer.Rewind(memo.Result);
        FCurrLine = memo.CurrLineOut;
        FPrevLine = memo.PrevLineOut;
        return;
    }
    memo.Valid = false;

    TAnsiTokenizer::TScanPosition start = from;
    int32_t currLineAtStart = FCurrLine, prevLineAtStart = FPrevLine;
    int32_t currLine = FCurrLine, prevLine = FPrevLine;
    int count = 0;
    try {
        for (;;) {
            TToken token;
            TCodeKind keyword;
            std::string_view text;
            FTokenizer.Scan<Utf8, false>(token, keyword, text);
            if (token == Tok::toSymbol && keyword == TCodeKind::sImplementation) {
                RememberSkip(from, FCurrLine, FPrevLine, FTokenizer.ScanPosition().SourcePtr, start,
                             currLineAtStart, prevLineAtStart);
                break;
            }
            if (token == Tok::toEndOfFile) break;
            prevLine = currLine;
            currLine = FTokenizer.SourceLine();
            if (++count == kCapacity || EndsStatement(token, keyword)) {
                start = FTokenizer.ScanPosition();
                currLineAtStart = currLine;
                prevLineAtStart = prevLine;
                count = 0;
            }
        }
    } catch (const EOwnHandledError&) {
    }
    FTokenizer.Rewind(start);
    FCurrLine = currLineAtStart;
    FPrevLine = prevLineAtStart;
}

void TStatementBuf::FindAssignment() {
    const TSlots& s = *FSlots;
    for (int i = 0; i < FNumLoaded; ++i)
        if (s.Tokens[i] == Tok::toAssignment) {
            FAssignIndex = i;
            break;
        }
    int depth = 0;
    for (int i = FAssignIndex - 1; i >= 0; --i) {
        depth += BackwardDepthStep(s.Tokens[i]);
        if (depth != 0) continue;
        if (s.Tokens[i] == Tok::toDot) return;
        if (IsIdentifier(i)) {
            FAssignedSymbolIndex = i;
            return;
        }
    }
}

void TStatementBuf::CollectAssignSources() {
    const TSlots& s = *FSlots;
    // Parentheses around the whole right side (X := (Y as I)) leave what they hold the source.
    int first = FAssignIndex + 1, last = FNumLoaded - 1;
    while (last > first && (s.Tokens[last] == Tok::toSemicolon ||
                            (s.Tokens[last] == Tok::toSymbol && s.Keywords[last] != TCodeKind::sNone)))
        --last;
    for (int close = -1; first < last && s.Tokens[first] == Tok::toLeftPar; close = -1) {
        for (int i = first, depth = 0; i <= last && close < 0; ++i) {
            depth -= BackwardDepthStep(s.Tokens[i]);
            if (depth == 0) close = i;
        }
        if (close != last) break;
        ++first;
        --last;
    }
    int depth = 0;
    int dots = 0;
    for (int i = last; i >= first; --i) {
        const TToken token = s.Tokens[i];
        depth += BackwardDepthStep(token);
        if (depth != 0) continue;
        // Only points and operators of the statement's own level count, so that f(a.b) still reads f.
        if (token == Tok::toDot) {
            ++dots;
        } else if (IsOperatorSymbol(token)) {
            dots = 0;
        } else if (dots == 0 && IsIdentifier(i)) {
            FAssignSourceIndexa.push_back(i);
        }
    }
}

bool TStatementBuf::LastSymbolIsAssigned() const {
    int i = std::min(FCurrIndex, FNumLoaded - 1);
    while (i >= 0 && !IsIdentifier(i))
        --i;
    if (i < 0 || i != FAssignedSymbolIndex) return false;
    return i + 1 >= FNumLoaded || FSlots->Tokens[i + 1] != Tok::toCaret;
}

bool TStatementBuf::LastSymbolIsAssignSource() const {
    if (FAssignIndex < 0 || FCurrIndex <= FAssignIndex) return false;
    int i = std::min(FCurrIndex, FNumLoaded - 1);
    while (i > FAssignIndex && !IsIdentifier(i))
        --i;
    if (i <= FAssignIndex) return false;
    return std::find(FAssignSourceIndexa.begin(), FAssignSourceIndexa.end(), i) != FAssignSourceIndexa.end();
}

namespace {

// Whether the "<" at index Open, right after a name, opens type arguments: only names, strings, points,
// commas and nested chevrons up to its closing ">", which a call, a point, an index or the end of the
// argument follows. In F(a < b, c > d) the "<" and ">" compare values.
bool OpensTypeArguments(const std::array<TToken, TStatementBuf::kCapacity>& Tokens,
                        const std::array<TCodeKind, TStatementBuf::kCapacity>& Keywords, int Open,
                        int NumLoaded) {
    if (Open == 0 || Tokens[Open - 1] != Tok::toSymbol || Keywords[Open - 1] != TCodeKind::sNone)
        return false;
    int depth = 0;
    for (int i = Open + 1; i < NumLoaded; ++i) {
        switch (Tokens[i]) {
        case Tok::toLeftChevron:
            ++depth;
            break;
        case Tok::toRightChevron: {
            if (depth-- > 0) break;
            if (i == Open + 1) return false;
            if (i + 1 >= NumLoaded) return true;
            switch (Tokens[i + 1]) {
            case Tok::toLeftPar:
            case Tok::toRightPar:
            case Tok::toDot:
            case Tok::toComma:
            case Tok::toSemicolon:
            case Tok::toLeftBrack:
            case Tok::toRightBrack:
            case Tok::toAssignment:
            case Tok::toCaret:
            case Tok::toRightChevron:
                return true;
            default:
                return false;
            }
        }
        case Tok::toComma:
        case Tok::toDot:
        case Tok::toAnsiString:
        case Tok::toUnicodeString:
            break;
        case Tok::toSymbol:
            if (Keywords[i] == TCodeKind::sNone || Keywords[i] == TCodeKind::sString) break;
            return false;
        default:
            return false;
        }
    }
    return false;
}

} // namespace

int TStatementBuf::GetNumCallParams() const {
    const TSlots& s = *FSlots;
    int parDepth = 0, brackDepth = 0, chevronDepth = 0, count = 0;
    for (int i = std::max(FCurrIndex, 0); i < FNumLoaded; ++i) {
        switch (s.Tokens[i]) {
        case Tok::toSymbol:
            if (count == 0 && s.Keywords[i] != TCodeKind::sNone) return 0;
            break;
        case Tok::toLeftPar:
            if (parDepth == 0 && brackDepth == 0 && i != FNumLoaded - 1 && s.Tokens[i + 1] != Tok::toRightPar)
                count = 1;
            ++parDepth;
            break;
        case Tok::toRightPar:
            if (parDepth >= 2) {
                --parDepth;
                break;
            }
            return count;
        case Tok::toLeftBrack:
            ++brackDepth;
            break;
        case Tok::toRightBrack:
            --brackDepth;
            break;
        case Tok::toLeftChevron:
            // Only type arguments nest; a comparison's "<" and ">" leave the commas counted.
            if (chevronDepth > 0 || OpensTypeArguments(s.Tokens, s.Keywords, i, FNumLoaded)) ++chevronDepth;
            break;
        case Tok::toRightChevron:
            if (chevronDepth > 0) --chevronDepth;
            break;
        case Tok::toComma:
            if (parDepth == 0) return 0;
            if (parDepth == 1 && brackDepth == 0 && chevronDepth == 0) ++count;
            break;
        case Tok::toDot:
            if (i == FCurrIndex) return 0;
            break;
        case Tok::toDiv:
        case Tok::toMultiply:
        case Tok::toPlus:
        case Tok::toMinus:
            if (parDepth == 0) return 0;
            break;
        default:
            break;
        }
    }
    return count;
}

bool TStatementBuf::HasDotAfterGenerics(int& Idx) const {
    const TSlots& s = *FSlots;
    Idx = -1;
    int depth = 1;
    for (int i = FCurrIndex + 1; i < FNumLoaded; ++i) {
        if (s.Tokens[i] == Tok::toLeftChevron) {
            ++depth;
        } else if (s.Tokens[i] == Tok::toRightChevron) {
            if (--depth == 0) {
                if (i + 1 < FNumLoaded && s.Tokens[i + 1] == Tok::toDot) {
                    Idx = i;
                    return true;
                }
                return false;
            }
        }
    }
    return false;
}

int TStatementBuf::PeekNumGenericParams() const {
    const TSlots& s = *FSlots;
    int from;
    if (FCurrIndex + 1 < FNumLoaded && s.Tokens[FCurrIndex + 1] == Tok::toLeftChevron)
        from = FCurrIndex + 2;
    else if (FCurrIndex >= 0 && FCurrIndex < FNumLoaded && s.Tokens[FCurrIndex] == Tok::toLeftChevron)
        from = FCurrIndex + 1;
    else
        return 0;
    int count = 1;
    int level = 1;
    for (int i = from; i < FNumLoaded; ++i) {
        const TToken token = s.Tokens[i];
        if (token == Tok::toLeftChevron) {
            ++level;
        } else if (token == Tok::toRightChevron) {
            if (--level == 0) break;
        } else if (level == 1 && (token == Tok::toSemicolon || token == Tok::toComma)) {
            if (token == Tok::toComma && i + 1 < FNumLoaded) {
                const TCodeKind k = s.Keywords[i + 1];
                if (k == TCodeKind::sClass || k == TCodeKind::sConstructor || k == TCodeKind::sRecord)
                    continue;
            }
            ++count;
        }
    }
    return count;
}

bool TStatementBuf::PossibleGenericsUse(int& NumGenericParams, bool NextIsLeftChevron) const {
    const TSlots& s = *FSlots;
    NumGenericParams = 1;
    const int open = FCurrIndex + (NextIsLeftChevron ? 1 : 0);
    int depth = 0;
    for (int i = open + 1; i < FNumLoaded; ++i) {
        switch (s.Tokens[i]) {
        case Tok::toLeftChevron:
            ++depth;
            break;
        case Tok::toRightChevron:
            // a <> b is a comparison, not an empty list of type arguments.
            if (depth == 0) return i > open + 1;
            --depth;
            break;
        case Tok::toComma:
            if (depth == 0) ++NumGenericParams;
            break;
        case Tok::toDot:
            break;
        case Tok::toSymbol:
            if (s.Keywords[i] == TCodeKind::sNone || s.Keywords[i] == TCodeKind::sString) break;
            return false;
        default:
            return false;
        }
    }
    return false;
}

} // namespace rux
