// PCodTok: the scan of one token, inline so that the statement buffer's fill reads a statement in one
// loop without a call per token. Included by the tokenizers and the statement buffer only.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "engine/parser/tokenizer.h"

namespace rux {

namespace token_chars {

enum : uint8_t {
    ccIdentStart = 1, // A-Z, a-z, _, &
    ccDigit = 2,      // 0-9
    ccHex = 4,        // 0-9, A-F, a-f
    ccLetter = 8,     // A-Z, a-z
    ccHigh = 16,      // 0x80 and above: identifier characters for the UTF-8 tokenizer
};

constexpr std::array<uint8_t, 256> BuildClasses() {
    std::array<uint8_t, 256> c{};
    for (int i = 'A'; i <= 'Z'; ++i)
        c[i] |= ccIdentStart | ccLetter;
    for (int i = 'a'; i <= 'z'; ++i)
        c[i] |= ccIdentStart | ccLetter;
    c['_'] |= ccIdentStart;
    c['&'] |= ccIdentStart;
    for (int i = '0'; i <= '9'; ++i)
        c[i] |= ccDigit | ccHex;
    for (int i = 'A'; i <= 'F'; ++i)
        c[i] |= ccHex;
    for (int i = 'a'; i <= 'f'; ++i)
        c[i] |= ccHex;
    for (int i = 0x80; i <= 0xFF; ++i)
        c[i] |= ccHigh;
    return c;
}
inline constexpr std::array<uint8_t, 256> kClasses = BuildClasses();

// Tokens of one character that never start a longer token; their text is the character itself.
constexpr std::array<TToken, 256> BuildSingleCharTokens() {
    std::array<TToken, 256> t{};
    t['='] = TToken::toEquals;
    t[')'] = TToken::toRightPar;
    t['['] = TToken::toLeftBrack;
    t[']'] = TToken::toRightBrack;
    t['^'] = TToken::toCaret;
    t[';'] = TToken::toSemicolon;
    t[','] = TToken::toComma;
    t['\\'] = TToken::toBackslash;
    t['*'] = TToken::toMultiply;
    t['+'] = TToken::toPlus;
    t['<'] = TToken::toLeftChevron;
    t['>'] = TToken::toRightChevron;
    t['@'] = TToken::toAt;
    return t;
}
inline constexpr std::array<TToken, 256> kSingleCharTokens = BuildSingleCharTokens();

inline unsigned char U(char C) {
    return static_cast<unsigned char>(C);
}
inline bool IsDigit(char C) {
    return kClasses[U(C)] & ccDigit;
}
inline bool IsHexDigit(char C) {
    return kClasses[U(C)] & ccHex;
}
inline bool IsBinaryDigit(char C) {
    return C == '0' || C == '1';
}
inline bool IsLetter(char C) {
    return kClasses[U(C)] & ccLetter;
}

inline std::string_view View(const char* From, const char* To) {
    return std::string_view(From, static_cast<std::size_t>(To - From));
}

// The end of the run of identifier characters (letters, digits, "_", "&" and, for the UTF-8 tokenizer,
// bytes of 0x80 and more) that begins at P, which lies before End; ORs the run's bytes of 0x80 and more
// into Seen (when NoteHigh). When it notes them, sixteen bytes at a time where they are readable (the
// test for the high bytes comes with the vector test); else a byte at a time, the end tested once for eight.
template <bool Utf8, bool NoteHigh>
inline const char* IdentifierEnd(const char* P, const char* End, unsigned char& Seen) {
    constexpr uint8_t identPart = ccIdentStart | ccDigit | (Utf8 ? ccHigh : 0);
    if constexpr (!NoteHigh) {
        // Most names are a few bytes long: a look-up per byte, with the test of the end made once for
        // eight bytes, costs less than the setting up of a sixteen-byte test.
        while (End - P >= 8) {
#pragma GCC unroll 8
            for (int k = 0; k < 8; ++k)
                if (!(kClasses[U(P[k])] & identPart)) return P + k;
            P += 8;
        }
        while (P < End && (kClasses[U(*P)] & identPart))
            ++P;
        return P;
    }
#ifdef __SSE2__
    while (End - P >= 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(P));
        // A byte lies in a range when its distance from the range's first byte, as an unsigned byte, is
        // at most the range's width; bytes of 0x80 and more lie in neither range.
        const __m128i fromA = _mm_sub_epi8(_mm_or_si128(chunk, _mm_set1_epi8(0x20)), _mm_set1_epi8('a'));
        const __m128i letters = _mm_cmpeq_epi8(_mm_min_epu8(fromA, _mm_set1_epi8(25)), fromA);
        const __m128i from0 = _mm_sub_epi8(chunk, _mm_set1_epi8('0'));
        const __m128i digits = _mm_cmpeq_epi8(_mm_min_epu8(from0, _mm_set1_epi8(9)), from0);
        const __m128i marks = _mm_or_si128(_mm_cmpeq_epi8(chunk, _mm_set1_epi8('_')),
                                           _mm_cmpeq_epi8(chunk, _mm_set1_epi8('&')));
        const unsigned high = static_cast<unsigned>(_mm_movemask_epi8(chunk));
        unsigned ident =
            static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(letters, digits), marks)));
        if (Utf8) ident |= high;
        const unsigned stop = ~ident & 0xFFFFu;
        if (stop != 0) {
            const unsigned taken = (stop & (0u - stop)) - 1; // the bytes before the first stop
            if (NoteHigh && (high & taken)) Seen |= 0x80;
            return P + std::countr_zero(stop);
        }
        if (NoteHigh && high) Seen |= 0x80;
        P += 16;
    }
#endif
    for (; P < End && (kClasses[U(*P)] & identPart); ++P)
        if (NoteHigh) Seen |= U(*P);
    return P;
}

inline constexpr std::string_view kTextColon = ":", kTextAssignment = ":=", kTextLeftPar = "(",
                                  kTextLeftBrack = "[", kTextRightBrack = "]", kTextDoubleDot = "..",
                                  kTextDot = ".", kTextDiv = "/", kTextMinus = "-";

} // namespace token_chars

template <bool Utf8, bool NoteUnicode>
[[gnu::always_inline]] inline void TAnsiTokenizer::Scan(TToken& Token, TCodeKind& Keyword,
                                                        std::string_view& S) {
    using namespace token_chars;
    using Tok = TToken;
    const char* p = FSourcePtr;
    const char* const end = FSourceEnd;
    Keyword = TCodeKind::sNone;
    FTransient = false;
    FIsUnicode = false;
    // The helpers that are not inline answer through locals of their own, so that Token and S, which
    // they never see, can stay in registers of a caller that reads a statement in one loop.
    const auto scanNumber = [&](const char* From) {
        TToken kind = Tok::toNone;
        std::string_view number;
        const char* const stop = ScanNumber<Utf8>(From, kind, number);
        Token = kind;
        S = number;
        return stop;
    };

    for (;;) {
        while (p < end && U(*p) <= 32) {
            if (*p == '\n') NewLineAt(p);
            ++p;
        }
        if (p >= end) {
            FSourcePtr = p;
            if (FLineTooLong) RaiseLineTooLong();
            Token = Tok::toEndOfFile;
            S = {};
            return;
        }

        const char* const start = p;
        const char c = *p;
        if (kClasses[U(c)] & (ccIdentStart | (Utf8 ? ccHigh : 0))) {
            unsigned char seen = U(c);
            p = IdentifierEnd<Utf8, NoteUnicode>(p + 1, end, seen);
            if (NoteUnicode) FIsUnicode = (seen & 0x80) != 0;
            Token = Tok::toSymbol;
            S = View(start, p);
            // Reserved words are 2 to 14 ASCII letters long.
            if (IsLetter(c) && S.size() >= 2 && S.size() <= 14)
                Keyword = FTextEnd - start >= 16 ? FKeywords.KeywordKindOfPadded(start, S.size())
                                                 : FKeywords.KeywordKindOf(S);
            FSourcePtr = p;
            return;
        }

        if (const TToken single = kSingleCharTokens[U(c)]; single != Tok::toNone) {
            Token = single;
            S = View(start, start + 1);
            FSourcePtr = start + 1;
            return;
        }

        const char next = p + 1 < end ? p[1] : '\0';
        switch (c) {
        case '\'':
            if (Utf8 && FMultiLineStrings) {
                const char* q = p;
                while (q < end && *q == '\'')
                    ++q;
                const std::size_t quotes = static_cast<std::size_t>(q - p);
                if (quotes >= 3 && quotes % 2 == 1 && q < end &&
                    (*q == '\n' || (*q == '\r' && q + 1 < end && q[1] == '\n'))) {
                    TToken kind = Tok::toNone;
                    p = ScanMultiLineString(p, quotes, kind);
                    Token = kind;
                    S = FScratch;
                    FTransient = true;
                    FSourcePtr = p;
                    return;
                }
            }
            [[fallthrough]];
        case '#': {
            TToken kind = Tok::toNone;
            p = ScanString<Utf8>(p, kind);
            Token = kind;
            S = FScratch;
            FTransient = true;
            FSourcePtr = p;
            return;
        }

        case '0':
        case '1':
        case '2':
        case '3':
        case '4':
        case '5':
        case '6':
        case '7':
        case '8':
        case '9': {
            FSourcePtr = scanNumber(p);
            return;
        }

        case '$': {
            std::string_view number;
            p = ScanPrefixedNumber(p, false, Utf8 && FDigitSeparators, number);
            S = number;
            Token = Tok::toInteger;
            FSourcePtr = p;
            return;
        }

        case '%':
            if (Utf8 && FDigitSeparators && (IsBinaryDigit(next) || next == '_')) {
                // Without a binary digit after it (and its separators) the sign starts no number.
                std::string_view number;
                if (const char* q = ScanPrefixedNumber(p, true, true, number); q > p + 1) {
                    S = number;
                    Token = Tok::toInteger;
                    FSourcePtr = q;
                    return;
                }
            }
            break; // no token starts with it

        case '-':
            // The older compilers read a sign directly before a number as part of it.
            if (!Utf8 && (IsDigit(next) || (next == '.' && p + 2 < end && IsDigit(p[2])))) {
                FSourcePtr = scanNumber(p);
                return;
            }
            Token = Tok::toMinus;
            S = kTextMinus;
            FSourcePtr = p + 1;
            return;

        case '{': {
            const char* body = p + 1;
            const void* close = std::memchr(body, '}', static_cast<std::size_t>(end - body));
            const char* stop = close ? static_cast<const char*>(close) : end;
            CountLines(body, stop);
            if (!close && FLineTooLong) {
                FSourcePtr = end;
                RaiseLineTooLong();
            }
            Token = Tok::toComment;
            S = View(body, stop);
            FSourcePtr = close ? stop + 1 : end;
            return;
        }

        case '(':
            if (next == '*') {
                const char* body = p + 2;
                const char* stop = body;
                const char* after = end;
                for (;;) {
                    const void* star = std::memchr(stop, '*', static_cast<std::size_t>(end - stop));
                    if (!star) {
                        stop = end;
                        break;
                    }
                    stop = static_cast<const char*>(star);
                    if (stop + 1 < end && stop[1] == ')') {
                        after = stop + 2;
                        break;
                    }
                    ++stop;
                }
                CountLines(body, stop);
                if (after == end && stop == end && FLineTooLong) {
                    FSourcePtr = end;
                    RaiseLineTooLong();
                }
                Token = Tok::toComment;
                S = View(body, stop);
                FSourcePtr = after;
                return;
            }
            if (next == '.') {
                Token = Tok::toLeftBrack;
                S = kTextLeftBrack;
                FSourcePtr = p + 2;
                return;
            }
            Token = Tok::toLeftPar;
            S = kTextLeftPar;
            FSourcePtr = p + 1;
            return;

        case '/':
            if (next == '/') {
                const char* body = p + 2;
                const void* lf = std::memchr(body, '\n', static_cast<std::size_t>(end - body));
                const char* stop = lf ? static_cast<const char*>(lf) : end;
                Token = Tok::toSlashComment;
                S = View(body, stop);
                p = stop;
                if (lf) {
                    NewLineAt(p);
                    ++p;
                    if (p < end && *p == '\r') {
                        ++p;
                        if (p < end && *p == '\n') {
                            NewLineAt(p);
                            ++p;
                        }
                    }
                }
                FSourcePtr = p;
                return;
            }
            Token = Tok::toDiv;
            S = kTextDiv;
            FSourcePtr = p + 1;
            return;

        case '.':
            if (next == '.') {
                Token = Tok::toDoubleDot;
                S = kTextDoubleDot;
                FSourcePtr = p + 2;
            } else if (next == ')') {
                Token = Tok::toRightBrack;
                S = kTextRightBrack;
                FSourcePtr = p + 2;
            } else {
                Token = Tok::toDot;
                S = kTextDot;
                FSourcePtr = p + 1;
            }
            return;

        case ':':
            if (next == '=') {
                Token = Tok::toAssignment;
                S = kTextAssignment;
                FSourcePtr = p + 2;
            } else {
                Token = Tok::toColon;
                S = kTextColon;
                FSourcePtr = p + 1;
            }
            return;

        default:
            break;
        }

        // A byte that no rule accepts comes back alone, as a token of no kind, so that the parser can
        // report it.
        Token = Tok::toNone;
        S = View(start, start + 1);
        FSourcePtr = start + 1;
        return;
    }
}

} // namespace rux
