// PCodTok: the tokenizers that turn the text of one module into tokens, counting lines.
#include "engine/parser/tokenizer.h"

#include <array>
#include <cstring>

#include "foundation/exceptions.h"

namespace rux {

namespace {

using T = TToken;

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
constexpr std::array<uint8_t, 256> kClasses = BuildClasses();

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
constexpr std::array<TToken, 256> kSingleCharTokens = BuildSingleCharTokens();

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

constexpr uint32_t kReplacementChar = 0xFFFD;
constexpr uint32_t kCodeLimit = 0x110000; // first value beyond Unicode

void AppendUtf8(std::string& Out, uint32_t Code) {
    if (Code >= kCodeLimit || (Code >= 0xD800 && Code <= 0xDFFF)) Code = kReplacementChar;
    if (Code < 0x80) {
        Out.push_back(static_cast<char>(Code));
    } else if (Code < 0x800) {
        Out.push_back(static_cast<char>(0xC0 | (Code >> 6)));
        Out.push_back(static_cast<char>(0x80 | (Code & 0x3F)));
    } else if (Code < 0x10000) {
        Out.push_back(static_cast<char>(0xE0 | (Code >> 12)));
        Out.push_back(static_cast<char>(0x80 | ((Code >> 6) & 0x3F)));
        Out.push_back(static_cast<char>(0x80 | (Code & 0x3F)));
    } else {
        Out.push_back(static_cast<char>(0xF0 | (Code >> 18)));
        Out.push_back(static_cast<char>(0x80 | ((Code >> 12) & 0x3F)));
        Out.push_back(static_cast<char>(0x80 | ((Code >> 6) & 0x3F)));
        Out.push_back(static_cast<char>(0x80 | (Code & 0x3F)));
    }
}

// Digits of a run that may hold digit separators: an underscore counts when more underscores and then
// a digit of the run follow. Returns the end of the run.
template <typename IsRunDigit>
const char* SkipDigitRun(const char* P, const char* End, bool Separators, bool& HasSeparators,
                         IsRunDigit IsRun) {
    for (;;) {
        if (P < End && IsRun(*P)) {
            ++P;
            continue;
        }
        if (Separators && P < End && *P == '_') {
            const char* q = P;
            while (q < End && *q == '_')
                ++q;
            if (q < End && IsRun(*q)) {
                HasSeparators = true;
                P = q;
                continue;
            }
        }
        return P;
    }
}

const std::string_view kTextColon = ":", kTextAssignment = ":=", kTextLeftPar = "(", kTextLeftBrack = "[",
                       kTextRightBrack = "]", kTextDoubleDot = "..", kTextDot = ".", kTextDiv = "/",
                       kTextMinus = "-";

} // namespace

TAnsiTokenizer::TAnsiTokenizer(TCompilerVersion Compiler)
    : FKeywords(Compiler),
      FDigitSeparators(static_cast<int>(Compiler) >= static_cast<int>(TCompilerVersion::D11Win32)),
      FMultiLineStrings(static_cast<int>(Compiler) >= static_cast<int>(TCompilerVersion::D12Win32)) {
    FScratch.reserve(256);
    Initialize(std::string_view());
}

void TAnsiTokenizer::Initialize(std::string_view Text) {
    const char* begin = Text.data();
    const char* end = begin + Text.size();
    if (Text.empty()) begin = end = nullptr;
    FTextBegin = begin;
    FTextEnd = end;
    if (Text.size() >= 3 && std::memcmp(begin, "\xEF\xBB\xBF", 3) == 0) begin += 3;
    if (begin != end) {
        if (const void* zero = std::memchr(begin, 0, static_cast<std::size_t>(end - begin)))
            end = static_cast<const char*>(zero);
    }
    // The scannable text stops at the first line that is too long, so that the tokens before it are
    // still delivered and the error comes when the scan reaches that line.
    FLineTooLong = false;
    for (const char* line = begin; line < end;) {
        const std::size_t rest = static_cast<std::size_t>(end - line);
        const void* lf = std::memchr(line, '\n', rest < kMaxLineLength ? rest : kMaxLineLength);
        if (!lf) {
            if (rest >= kMaxLineLength) {
                end = line;
                FLineTooLong = true;
            }
            break;
        }
        line = static_cast<const char*>(lf) + 1;
    }
    FSourcePtr = begin;
    FSourceEnd = end;
    FLinePtr = begin;
    FSourceLine = 0;
    FTransient = false;
    FIsUnicode = false;
    FScratch.clear();
}

void TAnsiTokenizer::RaiseLineTooLong() const {
    std::string message = "Line too long";
    if (!FModuleName.empty()) message += " in " + FModuleName;
    message += " on line " + std::to_string(FSourceLine + 1);
    throw EOwnHandledError(message);
}

void TAnsiTokenizer::CountLines(const char* From, const char* To) {
    while (From < To) {
        const void* lf = std::memchr(From, '\n', static_cast<std::size_t>(To - From));
        if (!lf) return;
        NewLineAt(static_cast<const char*>(lf));
        From = static_cast<const char*>(lf) + 1;
    }
}

std::string_view TAnsiTokenizer::NumberText(const char* Start, const char* Stop, bool HasSeparators) {
    if (!HasSeparators) return View(Start, Stop);
    // Digit separators are dropped so that the text reads as a plain number everywhere it is evaluated.
    FScratch.clear();
    for (const char* p = Start; p < Stop; ++p)
        if (*p != '_') FScratch.push_back(*p);
    FTransient = true;
    return FScratch;
}

void TAnsiTokenizer::NextToken(TToken& Token, TCodeKind& Keyword, std::string_view& S) {
    Scan<false>(Token, Keyword, S);
}

void TUTF8Tokenizer::NextToken(TToken& Token, TCodeKind& Keyword, std::string_view& S) {
    Scan<true>(Token, Keyword, S);
}

std::unique_ptr<TAnsiTokenizer> CreateCompilerTokenizer(TCompilerVersion Compiler) {
    if (static_cast<int>(Compiler) > static_cast<int>(TCompilerVersion::D8NET))
        return std::make_unique<TUTF8Tokenizer>(Compiler);
    return std::make_unique<TAnsiTokenizer>(Compiler);
}

template <bool Utf8> void TAnsiTokenizer::Scan(TToken& Token, TCodeKind& Keyword, std::string_view& S) {
    const char* p = FSourcePtr;
    const char* const end = FSourceEnd;
    Keyword = TCodeKind::sNone;
    FTransient = false;
    FIsUnicode = false;

    for (;;) {
        while (p < end && U(*p) <= 32) {
            if (*p == '\n') NewLineAt(p);
            ++p;
        }
        if (p >= end) {
            FSourcePtr = p;
            if (FLineTooLong) RaiseLineTooLong();
            Token = T::toEndOfFile;
            S = {};
            return;
        }

        const char* const start = p;
        const char c = *p;
        constexpr uint8_t identPart = ccIdentStart | ccDigit | (Utf8 ? ccHigh : 0);
        if (kClasses[U(c)] & (ccIdentStart | (Utf8 ? ccHigh : 0))) {
            unsigned char seen = U(c);
            ++p;
            while (p < end && (kClasses[U(*p)] & identPart))
                seen |= U(*p++);
            FIsUnicode = (seen & 0x80) != 0;
            Token = T::toSymbol;
            S = View(start, p);
            // Reserved words are 2 to 14 ASCII letters long.
            if (IsLetter(c) && S.size() >= 2 && S.size() <= 14)
                Keyword = FTextEnd - start >= 16 ? FKeywords.KeywordKindOfPadded(start, S.size())
                                                 : FKeywords.KeywordKindOf(S);
            FSourcePtr = p;
            return;
        }

        if (const TToken single = kSingleCharTokens[U(c)]; single != T::toNone) {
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
                    p = ScanMultiLineString(p, quotes, Token);
                    S = FScratch;
                    FTransient = true;
                    FSourcePtr = p;
                    return;
                }
            }
            [[fallthrough]];
        case '#':
            p = ScanString<Utf8>(p, Token);
            S = FScratch;
            FTransient = true;
            FSourcePtr = p;
            return;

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
            bool restart = false;
            p = ScanNumber<Utf8>(p, Token, S, restart);
            if (restart) continue;
            FSourcePtr = p;
            return;
        }

        case '$':
            p = ScanPrefixedNumber(p, false, Utf8 && FDigitSeparators, S);
            Token = T::toInteger;
            FSourcePtr = p;
            return;

        case '%':
            if (Utf8 && FDigitSeparators && IsBinaryDigit(next)) {
                p = ScanPrefixedNumber(p, true, true, S);
                Token = T::toInteger;
                FSourcePtr = p;
                return;
            }
            break; // no token starts with it

        case '-':
            // The older compilers read a sign directly before a number as part of it.
            if (!Utf8 && (IsDigit(next) || (next == '.' && p + 2 < end && IsDigit(p[2])))) {
                bool restart = false;
                p = ScanNumber<Utf8>(p, Token, S, restart);
                if (restart) continue;
                FSourcePtr = p;
                return;
            }
            Token = T::toMinus;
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
            Token = T::toComment;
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
                Token = T::toComment;
                S = View(body, stop);
                FSourcePtr = after;
                return;
            }
            if (next == '.') {
                Token = T::toLeftBrack;
                S = kTextLeftBrack;
                FSourcePtr = p + 2;
                return;
            }
            Token = T::toLeftPar;
            S = kTextLeftPar;
            FSourcePtr = p + 1;
            return;

        case '/':
            if (next == '/') {
                const char* body = p + 2;
                const void* lf = std::memchr(body, '\n', static_cast<std::size_t>(end - body));
                const char* stop = lf ? static_cast<const char*>(lf) : end;
                Token = T::toSlashComment;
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
            Token = T::toDiv;
            S = kTextDiv;
            FSourcePtr = p + 1;
            return;

        case '.':
            if (next == '.') {
                Token = T::toDoubleDot;
                S = kTextDoubleDot;
                FSourcePtr = p + 2;
            } else if (next == ')') {
                Token = T::toRightBrack;
                S = kTextRightBrack;
                FSourcePtr = p + 2;
            } else {
                Token = T::toDot;
                S = kTextDot;
                FSourcePtr = p + 1;
            }
            return;

        case ':':
            if (next == '=') {
                Token = T::toAssignment;
                S = kTextAssignment;
                FSourcePtr = p + 2;
            } else {
                Token = T::toColon;
                S = kTextColon;
                FSourcePtr = p + 1;
            }
            return;

        default:
            break;
        }

        // A byte that no rule accepts comes back alone, as a token of no kind, so that the parser can
        // report it.
        Token = T::toNone;
        S = View(start, start + 1);
        FSourcePtr = start + 1;
        return;
    }
}

template <bool Utf8> const char* TAnsiTokenizer::ScanString(const char* P, TToken& Token) {
    const char* const end = FSourceEnd;
    FScratch.clear();
    bool unicode = false;
    uint32_t pendingHigh = 0; // a high surrogate waiting for its low half
    auto flushPending = [&] {
        if (pendingHigh) AppendUtf8(FScratch, kReplacementChar);
        pendingHigh = 0;
    };

    while (P < end) {
        if (*P == '\'') {
            flushPending();
            ++P;
            for (;;) {
                const char* run = P;
                while (P < end && *P != '\'' && *P != '\r' && *P != '\n') {
                    if (U(*P) >= 0x80) unicode = true;
                    ++P;
                }
                FScratch.append(run, static_cast<std::size_t>(P - run));
                if (P >= end) break;
                if (*P == '\'') {
                    if (P + 1 < end && P[1] == '\'') {
                        FScratch.push_back('\'');
                        P += 2;
                        continue;
                    }
                    ++P;
                    break;
                }
                // A line break: the older tokenizer reads on over it (leaving it out of the value), the
                // newer one ends the quoted part there.
                if (*P == '\n') NewLineAt(P);
                ++P;
                if (Utf8) break;
            }
        } else if (*P == '#') {
            ++P;
            uint32_t code = 0;
            if (P < end && *P == '$') {
                ++P;
                for (; P < end && IsHexDigit(*P); ++P) {
                    const uint32_t digit =
                        IsDigit(*P) ? uint32_t(*P - '0') : uint32_t((*P | 0x20) - 'a' + 10);
                    code = code >= kCodeLimit ? kCodeLimit : code * 16 + digit;
                }
            } else {
                for (; P < end && IsDigit(*P); ++P)
                    code = code >= kCodeLimit ? kCodeLimit : code * 10 + uint32_t(*P - '0');
            }
            if (code > 0xFF) unicode = true;
            if (code >= 0xD800 && code <= 0xDBFF) {
                flushPending();
                pendingHigh = code;
            } else if (code >= 0xDC00 && code <= 0xDFFF && pendingHigh) {
                AppendUtf8(FScratch, 0x10000 + ((pendingHigh - 0xD800) << 10) + (code - 0xDC00));
                pendingHigh = 0;
            } else {
                flushPending();
                AppendUtf8(FScratch, code);
            }
        } else {
            break;
        }
    }
    flushPending();
    FIsUnicode = Utf8 && unicode;
    Token = FIsUnicode ? T::toUnicodeString : T::toAnsiString;
    return P;
}

const char* TAnsiTokenizer::ScanMultiLineString(const char* P, std::size_t Quotes, TToken& Token) {
    const char* const end = FSourceEnd;
    P += Quotes;
    if (*P == '\r') ++P;
    NewLineAt(P);
    const char* const content = ++P;

    // Find the closing run: a line holding, after blanks and tabs, the same number of quotes. Its
    // indentation is taken off every line of the value, as the compiler does.
    const char* closingLine = nullptr;
    std::size_t indent = 0;
    for (const char* line = content; line < end;) {
        const char* s = line;
        while (s < end && (*s == ' ' || *s == '\t'))
            ++s;
        std::size_t n = 0;
        while (n < Quotes && s + n < end && s[n] == '\'')
            ++n;
        if (n == Quotes) {
            closingLine = line;
            indent = static_cast<std::size_t>(s - line);
            P = s + Quotes;
            break;
        }
        const void* lf = std::memchr(line, '\n', static_cast<std::size_t>(end - line));
        if (!lf) {
            line = end;
            break;
        }
        NewLineAt(static_cast<const char*>(lf));
        line = static_cast<const char*>(lf) + 1;
    }
    const char* const stop = closingLine ? closingLine : end;
    if (!closingLine) P = end;

    FScratch.clear();
    bool unicode = false;
    for (const char* line = content; line < stop;) {
        const void* lf = std::memchr(line, '\n', static_cast<std::size_t>(stop - line));
        const char* lineEnd = lf ? static_cast<const char*>(lf) : stop;
        const char* s = line;
        if (closingLine)
            for (std::size_t i = 0; i < indent && s < lineEnd && (*s == ' ' || *s == '\t'); ++i)
                ++s;
        const char* textEnd = (lf && lineEnd > s && lineEnd[-1] == '\r') ? lineEnd - 1 : lineEnd;
        for (const char* b = s; b < textEnd; ++b)
            unicode = unicode || U(*b) >= 0x80;
        FScratch.append(s, static_cast<std::size_t>(textEnd - s));
        if (lf) FScratch.push_back('\n');
        line = lineEnd + (lf ? 1 : 0);
    }
    // The line break before the closing quotes belongs to no line of the value.
    if (closingLine && !FScratch.empty() && FScratch.back() == '\n') FScratch.pop_back();
    FIsUnicode = unicode;
    Token = unicode ? T::toUnicodeString : T::toAnsiString;
    return P;
}

template <bool Utf8>
const char* TAnsiTokenizer::ScanNumber(const char* P, TToken& Token, std::string_view& S, bool& Restart) {
    const char* const end = FSourceEnd;
    const char* const start = P;
    const bool separators = Utf8 && FDigitSeparators;
    bool hasSeparators = false;
    auto isDigit = [](char C) { return IsDigit(C); };
    auto atDoubleDotOrBracket = [&](const char* Q) { return Q + 1 < end && (Q[1] == '.' || Q[1] == ')'); };
    TToken kind = T::toInteger;

    if (Utf8) {
        P = SkipDigitRun(P + 1, end, separators, hasSeparators, isDigit);
        while (P < end) {
            const char c = *P;
            if (c == '.') {
                // 1..9 is a range and 1.) a number before the bracket ".)".
                if (atDoubleDotOrBracket(P)) break;
                kind = T::toFloat;
                P = SkipDigitRun(P + 1, end, separators, hasSeparators, isDigit);
            } else if (c == 'E' || c == 'e') {
                kind = T::toFloat;
                ++P;
                if (P < end && (*P == '+' || *P == '-')) ++P;
                P = SkipDigitRun(P, end, separators, hasSeparators, isDigit);
            } else {
                break;
            }
        }
        if (P < end && *P == 'd') {
            ++P;
            kind = T::toAnsiString;
        } else if (P < end && (IsLetter(*P) || *P == '_' || U(*P) >= 0x80)) {
            Restart = true;
            return P;
        }
    } else {
        bool afterDigit = IsDigit(*P);
        if (*P == '-') kind = T::toMinus;
        ++P;
        while (P < end && IsDigit(*P)) {
            ++P;
            kind = T::toInteger;
            afterDigit = true;
        }
        bool ended = false;
        if (afterDigit && P < end) {
            if (*P == 'd') {
                Token = T::toAnsiString;
                S = View(start, P + 1);
                return P + 1;
            }
            ended = *P == '+' || *P == '-' || (*P == '.' && P + 1 < end && P[1] == '.');
        }
        while (!ended && P < end) {
            const char c = *P;
            if (c == '.') {
                if (atDoubleDotOrBracket(P)) break;
                kind = T::toFloat;
                ++P;
            } else if (IsDigit(c)) {
                ++P;
            } else if (c == 'E' || c == 'e') {
                ++P;
                if (P < end && (*P == '+' || *P == '-')) ++P;
            } else {
                break;
            }
        }
        if (P < end && (IsLetter(*P) || *P == '_')) {
            Restart = true;
            return P;
        }
    }
    Token = kind;
    S = NumberText(start, P, hasSeparators);
    return P;
}

const char* TAnsiTokenizer::ScanPrefixedNumber(const char* P, bool Binary, bool Separators,
                                               std::string_view& S) {
    const char* const end = FSourceEnd;
    const char* const start = P++;
    bool hasSeparators = false;
    if (Binary)
        P = SkipDigitRun(P, end, Separators, hasSeparators, [](char C) { return IsBinaryDigit(C); });
    else if (P < end && IsHexDigit(*P))
        P = SkipDigitRun(P, end, Separators, hasSeparators, [](char C) { return IsHexDigit(C); });
    S = NumberText(start, P, hasSeparators);
    return P;
}

template void TAnsiTokenizer::Scan<false>(TToken&, TCodeKind&, std::string_view&);
template void TAnsiTokenizer::Scan<true>(TToken&, TCodeKind&, std::string_view&);

} // namespace rux
