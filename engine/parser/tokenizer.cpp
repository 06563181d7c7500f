// PCodTok: the tokenizers that turn the text of one module into tokens, counting lines.
#include "engine/parser/tokenizer.h"

#include <array>
#include <cstring>

#include "engine/parser/tokenizer_scan.h"
#include "foundation/exceptions.h"

namespace rux {

using namespace token_chars;

namespace {

using Tok = TToken;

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
    // The scannable text stops at the first line that is too long, so that the tokens before it are
    // still delivered and the error comes when the scan reaches that line.
    FLineTooLong = false;
    if (const char* line = LongLine(begin, end)) {
        end = line;
        FLineTooLong = true;
    }
    FSourcePtr = begin;
    FSourceEnd = end;
    FLinePtr = begin;
    FSourceLine = 0;
    FTransient = false;
    FIsUnicode = false;
    FScratch.clear();
}

const char* TAnsiTokenizer::LongLine(const char* Begin, const char* End) {
    // Every line that ends within a window of kMaxLineLength bytes is short, so the window moves on to
    // just after the last line feed in it, found from its end: one look per window, not per line.
    for (const char* line = Begin; static_cast<std::size_t>(End - line) >= kMaxLineLength;) {
        const char* lf = line + kMaxLineLength;
        while (lf != line && lf[-1] != '\n')
            --lf;
        if (lf == line) return line;
        line = lf;
    }
    return nullptr;
}

void TAnsiTokenizer::RaiseLineTooLong() const {
    std::string message = "Line too long";
    if (FLinePlace) {
        message += FLinePlace(FSourceLine);
    } else {
        if (!FModuleName.empty()) message += " in " + FModuleName;
        message += " on line " + std::to_string(FSourceLine + 1);
    }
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
    Token = FIsUnicode ? Tok::toUnicodeString : Tok::toAnsiString;
    return P;
}

const char* TAnsiTokenizer::ScanMultiLineString(const char* P, std::size_t Quotes, TToken& Token) {
    const char* const end = FSourceEnd;
    P += Quotes;
    if (*P == '\r') ++P;
    NewLineAt(P);
    const char* const content = ++P;

    // Find the closing run: the same number of quotes, on a line of their own after blanks and tabs
    // or after the last line's text (abc'''). The closing line's indentation is taken off every line of
    // the value, as the compiler does; text before the closing quotes is the value's last line.
    const auto quotesAt = [&](const char* q) {
        std::size_t n = 0;
        while (n < Quotes && q + n < end && q[n] == '\'')
            ++n;
        return n == Quotes;
    };
    const char* closingLine = nullptr;
    const char* closingText = nullptr; // the end of the text before the closing quotes, if any
    std::size_t indent = 0;
    for (const char* line = content; line < end;) {
        const char* s = line;
        while (s < end && (*s == ' ' || *s == '\t'))
            ++s;
        const void* lf = std::memchr(s, '\n', static_cast<std::size_t>(end - s));
        const char* const lineEnd = lf ? static_cast<const char*>(lf) : end;
        const char* q = s;
        for (;;) {
            const void* quote = std::memchr(q, '\'', static_cast<std::size_t>(lineEnd - q));
            q = quote ? static_cast<const char*>(quote) : lineEnd;
            if (q == lineEnd || quotesAt(q)) break;
            while (q < lineEnd && *q == '\'') // a shorter run is text
                ++q;
        }
        if (q < lineEnd) {
            closingLine = line;
            if (q != s) closingText = q;
            indent = static_cast<std::size_t>(s - line);
            P = q + Quotes;
            break;
        }
        if (!lf) {
            line = end;
            break;
        }
        NewLineAt(lineEnd);
        line = lineEnd + 1;
    }
    const char* const stop = closingText ? closingText : closingLine ? closingLine : end;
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
    // The line break before quotes that close on a line of their own belongs to no line of the value.
    if (closingLine && !closingText && !FScratch.empty() && FScratch.back() == '\n') FScratch.pop_back();
    FIsUnicode = unicode;
    Token = unicode ? Tok::toUnicodeString : Tok::toAnsiString;
    return P;
}

template <bool Utf8>
const char* TAnsiTokenizer::ScanNumber(const char* P, TToken& Token, std::string_view& S) {
    const char* const end = FSourceEnd;
    const char* const start = P;
    const bool separators = Utf8 && FDigitSeparators;
    bool hasSeparators = false;
    auto isDigit = [](char C) { return IsDigit(C); };
    auto atDoubleDotOrBracket = [&](const char* Q) { return Q + 1 < end && (Q[1] == '.' || Q[1] == ')'); };
    // E starts an exponent only where one is written: in "n > 1else" the number ends before the word.
    auto atExponent = [&](const char* Q) {
        if (Q + 1 < end && IsDigit(Q[1])) return true;
        return Q + 2 < end && (Q[1] == '+' || Q[1] == '-') && IsDigit(Q[2]);
    };
    TToken kind = Tok::toInteger;

    if (Utf8) {
        P = SkipDigitRun(P + 1, end, separators, hasSeparators, isDigit);
        while (P < end) {
            const char c = *P;
            if (c == '.') {
                // 1..9 is a range and 1.) a number before the bracket ".)".
                if (atDoubleDotOrBracket(P)) break;
                kind = Tok::toFloat;
                P = SkipDigitRun(P + 1, end, separators, hasSeparators, isDigit);
            } else if ((c == 'E' || c == 'e') && atExponent(P)) {
                kind = Tok::toFloat;
                ++P;
                if (*P == '+' || *P == '-') ++P;
                P = SkipDigitRun(P, end, separators, hasSeparators, isDigit);
            } else {
                break;
            }
        }
    } else {
        bool afterDigit = IsDigit(*P);
        if (*P == '-') kind = Tok::toMinus;
        ++P;
        while (P < end && IsDigit(*P)) {
            ++P;
            kind = Tok::toInteger;
            afterDigit = true;
        }
        bool ended = false;
        if (afterDigit && P < end)
            ended = *P == '+' || *P == '-' || (*P == '.' && P + 1 < end && P[1] == '.');
        while (!ended && P < end) {
            const char c = *P;
            if (c == '.') {
                if (atDoubleDotOrBracket(P)) break;
                kind = Tok::toFloat;
                ++P;
            } else if (IsDigit(c)) {
                ++P;
            } else if ((c == 'E' || c == 'e') && atExponent(P)) {
                ++P;
                if (*P == '+' || *P == '-') ++P;
            } else {
                break;
            }
        }
    }
    // A form file writes a date as a number with the suffix d (45000.5d). In code a letter ends the
    // number and starts the next token: "n - 1do" is "1 do", "n > 2then" is "2 then".
    if (FFormText && P < end && *P == 'd' && kind != Tok::toMinus) {
        Token = Tok::toAnsiString;
        S = View(start, P + 1);
        return P + 1;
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
    // Separators may stand right after the prefix too ($_FF, %_0101).
    if (Binary)
        P = SkipDigitRun(P, end, Separators, hasSeparators, [](char C) { return IsBinaryDigit(C); });
    else
        P = SkipDigitRun(P, end, Separators, hasSeparators, [](char C) { return IsHexDigit(C); });
    S = NumberText(start, P, hasSeparators);
    return P;
}

template const char* TAnsiTokenizer::ScanString<false>(const char*, TToken&);
template const char* TAnsiTokenizer::ScanString<true>(const char*, TToken&);
template const char* TAnsiTokenizer::ScanNumber<false>(const char*, TToken&, std::string_view&);
template const char* TAnsiTokenizer::ScanNumber<true>(const char*, TToken&, std::string_view&);

} // namespace rux
