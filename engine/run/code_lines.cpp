/*
 * Takes source lines, strips them in one pass to the code that counts, and keeps for each line
 * what the metrics, suppression and location queries need. Lines come in through AddLine or
 * LoadFromText; ConcludeAdding then sizes the per-line arrays, runs TLineScanner over the text and
 * builds the index behind IndexOf. The scanner rewrites FStrings in place and fills FStatus,
 * FNumCommentChars and FScopedEnums by line position, while FValid tells it whether the
 * conditional directives let the current text count. The status and count queries have meaning
 * only after ConcludeAdding, and lines added later need it again.
 */
#include "engine/run/code_lines.h"

#include <algorithm>
#include <array>
#include <utility>

#include "engine/run/include_directive.h"
#include "foundation/ascii_case.h"
#include "foundation/exceptions.h"

namespace rux {
namespace {

// Control characters count as blanks along with the space. The cast matters: where char is signed,
// bytes from 0x80 up would be negative and would be trimmed as blanks.
bool IsBlank(char c) {
    return static_cast<unsigned char>(c) <= ' ';
}

bool IsIdentChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// Lengths count as the platform counts them (UTF-16 units), so that the metrics agree for any text.
std::int32_t CharCount(std::string_view s) {
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x80) return static_cast<std::int32_t>(Utf16Length(s));
    return static_cast<std::int32_t>(s.size());
}

// Character classes of the scanner; every byte not listed is "other".
enum TCharClass : std::uint8_t {
    // Has to stay the first value: MakeClasses starts from a zero-filled table, so zero must mean
    // "other".
    ccOther,
    ccBlank,
    ccQuote,
    ccParen,   // (
    ccBrace,   // {
    ccSlash,   // /
    ccS,       // s or S
    ccCloser,  // ) ; = ]
    ccBracket, // [
    ccDot,     // .
};

constexpr std::array<TCharClass, 256> MakeClasses() {
    std::array<TCharClass, 256> t{};
    for (int c = 0; c <= ' '; ++c)
        t[c] = ccBlank;
    t['\''] = ccQuote;
    t['('] = ccParen;
    t['{'] = ccBrace;
    t['/'] = ccSlash;
    t['s'] = ccS;
    t['S'] = ccS;
    t[')'] = ccCloser;
    t[';'] = ccCloser;
    t['='] = ccCloser;
    t[']'] = ccCloser;
    t['['] = ccBracket;
    t['.'] = ccDot;
    return t;
}
constexpr std::array<TCharClass, 256> kClasses = MakeClasses();

TCharClass ClassOf(char c) {
    return kClasses[static_cast<unsigned char>(c)];
}

bool IsFormExtension(std::string_view ext) {
    const std::string lower = AsciiLowerCase(ext);
    return lower == ".dfm" || lower == ".fmx" || lower == ".xfm" || lower == ".nfm";
}

// The result includes the dot and points into path, so it must not outlive that text. A dot before
// the last separator belongs to a directory: "lib.v2\Main" gives an empty result,
// "lib.v2\Main.dfm" gives ".dfm".
std::string_view ExtensionOf(std::string_view path) {
    const std::size_t dot = path.find_last_of('.');
    if (dot == std::string_view::npos) return {};
    const std::size_t sep = path.find_last_of("\\/:");
    if (sep != std::string_view::npos && sep > dot) return {};
    return path.substr(dot);
}

// Empty text reads as section 0, which ReportSectionIsSuppressed takes as every section of the
// report. A sign alone or a character that is no digit, as in "12x", fails and leaves value as it
// was.
bool ReadSection(std::string_view s, std::int64_t& value) {
    s = Trim(s);
    if (s.empty()) {
        value = 0;
        return true;
    }
    bool negative = false;
    std::size_t i = 0;
    if (s[0] == '+' || s[0] == '-') {
        negative = s[0] == '-';
        ++i;
    }
    if (i == s.size()) return false;
    std::int64_t v = 0;
    for (; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        // Tested before the multiplication, so that v * 10 + 9 still fits in 64 bits.
        if (v > (INT64_MAX - 9) / 10) return false;
        v = v * 10 + (s[i] - '0');
    }
    value = negative ? -v : v;
    return true;
}

} // namespace

// The line scanner: one pass over the lines of a TCodeLines, rewriting them in place.
class TLineScanner {
public:
    // Needs a directive handler; ConcludeAdding makes a scanner only when there is one. FMarkers
    // also asks for a marker with text, because find would see an empty one in every comment.
    explicit TLineScanner(TCodeLines& lines)
        : L(lines), H(*lines.FDirHandler), FCompiler(H.Compiler()),
          FOldDialect(FCompiler == TCompilerVersion::BP7 || FCompiler == TCompilerVersion::D1),
          FMarkers(lines.FOptions.SuppressedLines && !lines.FOptions.SuppressedLineMarker.empty()),
          FMarker(lines.FOptions.SuppressedLineMarker) {}

    void Run();

private:
    TCodeLineStatus& Status(std::size_t line) { return L.FStatus[line]; }
    void MarkCode(std::size_t line) {
        TCodeLineStatus& s = Status(line);
        s = (s == TCodeLineStatus::stComment || s == TCodeLineStatus::stPartComment)
                ? TCodeLineStatus::stPartComment
                : TCodeLineStatus::stCode;
    }
    // A line with nothing marked before the excluded text becomes stInvalid, one with code or a
    // comment stPartInvalid. Neither counts in GetLOC, but valid code further along the same line
    // sets stCode again through MarkCode.
    void MarkExcluded(std::size_t line) {
        TCodeLineStatus& s = Status(line);
        s = (s == TCodeLineStatus::stBlank || s == TCodeLineStatus::stInvalid)
                ? TCodeLineStatus::stInvalid
                : TCodeLineStatus::stPartInvalid;
    }
    void MarkCommentLine(std::size_t line) {
        if (Status(line) != TCodeLineStatus::stPartComment) Status(line) = TCodeLineStatus::stComment;
    }
    // Called as the scan leaves a line, so each line records the scoped enums state that holds at
    // its end.
    void FinishLine(std::size_t line) { L.FScopedEnums[line] = FScopedEnumsOn ? 1 : 0; }

    std::string FileNameOfLine(std::size_t line) const {
        return L.FOwner ? L.FOwner->FileNameOfIndex(L.FFileIndex[line]) : std::string();
    }
    std::string ModuleName() const { return L.FOwner ? L.FOwner->ModuleName() : std::string(); }
    [[noreturn]] void SyntaxError(std::size_t row) const {
        throw EOwnHandledError("Syntax error at row " + std::to_string(row + 1) + " in " +
                               FileNameOfLine(row));
    }

    // Literal, Comment, Directive and a successful StringWord leave pos on the next unread
    // character, and Comment and Directive may also move line forward. Closer leaves pos on the
    // closer itself, which Run then steps over.
    void Literal(std::size_t line, std::size_t& pos);
    void Comment(std::size_t& line, std::size_t& pos, bool brace);
    void Directive(std::size_t& line, std::size_t& pos, bool brace);
    void LineComment(std::size_t line, std::size_t pos);
    bool StringWord(std::size_t line, std::size_t& pos);
    void Closer(std::size_t line, std::size_t& pos);
    bool ModuleEnds(std::size_t line, std::size_t pos);
    TCodeLineStatus ParseSuppression(std::string_view text);

    TCodeLines& L;
    TDirectiveHandler& H;
    TCompilerVersion FCompiler;
    bool FOldDialect; // BP7 and D1: no "//" comments, no long strings
    bool FMarkers;
    std::string FMarker;
    bool FValid = true;
    bool FScopedEnumsOn = false;
    bool FPending = false; // a string keyword waits for what follows it
    std::size_t FPendingLine = 0;
    std::size_t FPendingG = 0; // position of its "g"
    std::vector<TSuppressedReportInfo> FEntries;
};

// A case that continues has already set line and pos; one that breaks leaves a character to be
// blanked, if excluded, and stepped over. Brackets, closers and dots do not mark the line as code,
// so a line holding only ");" stays stBlank.
void TLineScanner::Run() {
    H.Initialize();
    std::vector<std::string>& lines = L.FStrings;
    std::size_t line = 0;
    std::size_t pos = 0;
    while (line < lines.size()) {
        std::string& s = lines[line];
        // The length is read again on every turn because the handlers shorten lines. An empty line
        // gets no further than this and keeps stBlank even inside excluded code.
        if (pos >= s.size()) {
            FinishLine(line);
            ++line;
            pos = 0;
            continue;
        }
        const char c = s[pos];
        switch (ClassOf(c)) {
        case ccQuote:
            Literal(line, pos);
            continue;
        case ccParen:
            if (pos + 1 < s.size() && s[pos + 1] == '*') {
                if (pos + 2 < s.size() && s[pos + 2] == '$')
                    Directive(line, pos, false);
                else
                    Comment(line, pos, false);
                continue;
            }
            break;
        case ccBrace:
            if (pos + 1 < s.size() && s[pos + 1] == '$')
                Directive(line, pos, true);
            else
                Comment(line, pos, true);
            continue;
        case ccSlash:
            if (!FOldDialect && pos + 1 < s.size() && s[pos + 1] == '/') {
                LineComment(line, pos);
                ++line;
                pos = 0;
                continue;
            }
            if (FValid) MarkCode(line);
            break;
        case ccS:
            if (FValid && StringWord(line, pos)) continue;
            if (FValid) MarkCode(line);
            break;
        case ccCloser:
            if (FValid) Closer(line, pos);
            break;
        case ccBracket:
            // In "string[20]" the bracket already makes a short string, so the waiting word is
            // left as it is.
            if (FValid) FPending = false;
            break;
        case ccDot:
            // The "end." of the module stops the scan at once, which also skips the check for a
            // waiting string keyword and H.Finalize below.
            if (ModuleEnds(line, pos)) return;
            break;
        case ccBlank:
            break;
        case ccOther:
            if (FValid) {
                MarkCode(line);
                // The rest of an identifier or number cannot change anything once the line is code.
                while (pos + 1 < s.size() && ClassOf(s[pos + 1]) == ccOther)
                    ++pos;
            }
            break;
        }
        if (!FValid) {
            // Excluded characters are overwritten rather than erased, so positions further along
            // the line stay valid.
            s[pos] = ' ';
            MarkExcluded(line);
        }
        ++pos;
    }
    // Reached only when no "end." closed the module. A string keyword that met neither a closer
    // nor "[" by then is reported at the row after the last line.
    if (FPending)
        throw EOwnHandledError("Syntax error at row " + std::to_string(lines.size() + 1) + " in " +
                               ModuleName());
    try {
        H.Finalize();
    } catch (const EEndifDirectiveMissing& e) {
        throw EOwnHandledError(std::string(e.what()) + " in " +
                               (L.FOwner ? L.FOwner->FirstSourcePath() : ""));
    }
}

void TLineScanner::Literal(std::size_t line, std::size_t& pos) {
    std::string& s = L.FStrings[line];
    // A doubled quote needs no special case: 'it''s' is read as two literals back to back. Jumping
    // to the closing quote keeps a "{" or "//" inside the text from opening a comment. Without a
    // closing quote the literal ends with the line.
    const std::size_t close = s.find('\'', pos + 1);
    const std::size_t end = close == std::string::npos ? s.size() : close + 1;
    if (FValid) {
        TCodeLineStatus& st = Status(line);
        if (st == TCodeLineStatus::stBlank) st = TCodeLineStatus::stCode;
        if (st == TCodeLineStatus::stComment) st = TCodeLineStatus::stPartComment;
    } else {
        std::fill(s.begin() + static_cast<std::ptrdiff_t>(pos), s.begin() + static_cast<std::ptrdiff_t>(end),
                  ' ');
        MarkExcluded(line);
    }
    pos = end;
}

// Cuts a comment out of the text. When it spans lines, the first keeps what stood before it, the
// inner ones become empty and the last keeps what follows. The number of lines stays the same, so
// the per-line arrays still match.
void TLineScanner::Comment(std::size_t& line, std::size_t& pos, bool brace) {
    std::vector<std::string>& lines = L.FStrings;
    const std::size_t open = brace ? 1 : 2;
    const std::string_view closing = brace ? "}" : "*)";
    const std::size_t startLine = line;
    // A marker in a brace comment is read from the text after the brace, before the comment goes.
    bool marker = false;
    TCodeLineStatus markerStatus = TCodeLineStatus::stBlank;
    if (brace && FMarkers) {
        std::string_view after = std::string_view(lines[line]).substr(pos + 1);
        if (after.find(FMarker) != std::string_view::npos) {
            after = Trim(after);
            // The last character of the line goes, which is the closing brace when the comment
            // ends the line; otherwise it would become part of the last report entry.
            if (!after.empty()) after.remove_suffix(1);
            marker = true;
            markerStatus = ParseSuppression(Trim(after));
        }
    }
    if (FValid) {
        TCodeLineStatus& st = Status(line);
        if (st == TCodeLineStatus::stCode) st = TCodeLineStatus::stPartComment;
        if (st == TCodeLineStatus::stBlank) st = TCodeLineStatus::stComment;
    }
    std::string& s = lines[line];
    const std::size_t close = s.find(closing, pos + open);
    std::size_t closingLine = line;
    if (close != std::string::npos) {
        // The delimiters count too: "{ab}" adds 4 characters and "(*ab*)" adds 6.
        L.FNumCommentChars[line] +=
            CharCount(std::string_view(s).substr(pos + open, close - pos - open)) + (brace ? 2 : 4);
        const std::size_t after = close + closing.size();
        // One space takes the comment's place, so that "a{x}b" remains two words. Before a dot
        // there is none: "end{ unit }." has to become "end.", since ModuleEnds looks at the three
        // characters right before the dot.
        const bool dotFollows = after < s.size() && s[after] == '.';
        s.replace(pos, after - pos, dotFollows ? 0 : 1, ' ');
    } else {
        L.FNumCommentChars[line] +=
            CharCount(std::string_view(s).substr(pos + open)) + static_cast<std::int32_t>(open);
        s.resize(pos);
        FinishLine(line);
        std::size_t l = line + 1;
        for (; l < lines.size(); ++l) {
            std::string& t = lines[l];
            const std::size_t c = t.find(closing);
            // Empty lines inside the comment become comment lines as well, though they add no
            // comment characters.
            if (FValid) MarkCommentLine(l);
            if (c == std::string::npos) {
                L.FNumCommentChars[l] += CharCount(Trim(t));
                t.clear();
                FinishLine(l);
                continue;
            }
            L.FNumCommentChars[l] += CharCount(std::string_view(t).substr(0, c)) + (brace ? 1 : 2);
            t.erase(0, c + closing.size());
            break;
        }
        // The error names the row where the comment opened, as the end of the text would not help
        // to find it.
        if (l >= lines.size()) SyntaxError(startLine);
        line = closingLine = l;
        pos = 0;
    }
    // Comes after the comment marking and replaces its status. If the marker comment spans several
    // lines, the closing line is the one suppressed.
    if (marker) Status(closingLine) = markerStatus;
    if (marker && markerStatus == TCodeLineStatus::stPartCodeSuppressed) {
        L.FSuppressedLineInfoArray.push_back({static_cast<std::int32_t>(closingLine), std::move(FEntries)});
        FEntries.clear();
    }
}

// Gathers the directive's text, joined with spaces when it spans lines, and lets the handler
// decide on FValid. This happens in excluded code too: the handler has to see nested conditionals
// to match each $ENDIF with its opening.
void TLineScanner::Directive(std::size_t& line, std::size_t& pos, bool brace) {
    std::vector<std::string>& lines = L.FStrings;
    const std::size_t open = brace ? 2 : 3;
    const std::string_view closing = brace ? "}" : "*)";
    const std::size_t startLine = line;
    std::string text = " ";
    std::string closingPart;
    std::string& s = lines[line];
    const std::size_t close = s.find(closing, pos + open);
    if (close != std::string::npos) {
        closingPart.assign(s, pos + open, close - pos - open);
        text += closingPart;
        const std::size_t after = close + closing.size();
        const bool dotFollows = after < s.size() && s[after] == '.';
        s.replace(pos, after - pos, dotFollows ? 0 : 1, ' ');
    } else {
        text.append(s, pos + open, std::string::npos);
        s.resize(pos);
        FinishLine(line);
        std::size_t l = line + 1;
        for (; l < lines.size(); ++l) {
            std::string& t = lines[l];
            const std::size_t c = t.find(closing);
            text += ' ';
            if (c == std::string::npos) {
                text += t;
                t.clear();
                FinishLine(l);
                continue;
            }
            closingPart.assign(t, 0, c);
            text += closingPart;
            t.erase(0, c + closing.size());
            break;
        }
        if (l >= lines.size()) SyntaxError(startLine);
        line = l;
        pos = 0;
    }
    // The state before the directive. One that stands in excluded code must neither raise the
    // missing include error nor switch scoped enums.
    const bool included = FValid;
    if (included && L.FOptions.BreakOnMissingInc) {
        const std::string_view part = Trim(closingPart);
        std::size_t namePos = 0;
        if (MatchIncludeKeyword(part, 0, namePos))
            throw EOwnHandledError("Cannot find " + std::string(Trim(part.substr(namePos))) +
                                   " referenced in " + FileNameOfLine(startLine));
    }
    std::string extraPath;
    TCheckResult result = TCheckResult::rUnknown;
    try {
        result = H.CheckExpression(text, extraPath, L.FOwner ? L.FOwner->ModuleIndex() : 0,
                                   static_cast<std::int32_t>(line));
    } catch (const EDirectiveError& e) {
        throw EOwnHandledError(std::string(e.what()) + " at row " + std::to_string(startLine + 1) + " in " +
                               FileNameOfLine(startLine));
    }
    // Any result other than the three tested here leaves FValid alone, as for a directive that is
    // no conditional.
    if (result == TCheckResult::rValid) FValid = true;
    if (result == TCheckResult::rInvalid || result == TCheckResult::rInvalidHasBeenValid) FValid = false;
    if (included) {
        if (TDirectiveHandler::ScopedEnumsOn(text)) FScopedEnumsOn = true;
        if (TDirectiveHandler::ScopedEnumsOff(text)) FScopedEnumsOn = false;
    }
    if (FValid && !extraPath.empty() && L.FOwner) {
        // In a module named Main, "*.dfm" becomes "Main.dfm" and goes to SetFormFile. The
        // extension must be taken after this step, because it points into extraPath.
        if (extraPath[0] == '*') extraPath = L.FOwner->ModuleName() + extraPath.substr(1);
        const std::string_view ext = ExtensionOf(extraPath);
        if (IsFormExtension(ext))
            L.FOwner->SetFormFile(AsciiLowerCase(ext), extraPath);
        else
            L.FOwner->AddExtraPath(extraPath);
    }
}

void TLineScanner::LineComment(std::size_t line, std::size_t pos) {
    std::string& s = L.FStrings[line];
    const std::string_view comment = std::string_view(s).substr(pos + 2);
    if (FValid) {
        TCodeLineStatus& st = Status(line);
        if (st == TCodeLineStatus::stCode)
            st = TCodeLineStatus::stPartComment;
        else if (st != TCodeLineStatus::stPartComment)
            st = TCodeLineStatus::stComment;
        // The marker counts only behind code. A line that is all comment has stComment here, so a
        // marker in it is passed over.
        if (FMarkers && st == TCodeLineStatus::stPartComment &&
            comment.find(FMarker) != std::string_view::npos) {
            st = ParseSuppression(Trim(comment));
            if (st == TCodeLineStatus::stPartCodeSuppressed) {
                L.FSuppressedLineInfoArray.push_back({static_cast<std::int32_t>(line), std::move(FEntries)});
                FEntries.clear();
            }
        }
    } else {
        MarkExcluded(line);
    }
    // The last use of comment, which points into s and becomes invalid when s is replaced below.
    // The 2 stands for the slashes.
    L.FNumCommentChars[line] += CharCount(comment) + 2;
    // The code before the comment, trimmed; a string keyword waiting on this line moves with it.
    std::size_t first = 0;
    while (first < pos && IsBlank(s[first]))
        ++first;
    std::size_t last = pos;
    while (last > first && IsBlank(s[last - 1]))
        --last;
    if (FPending && FPendingLine == line) {
        // For "  string // x" the "g" is at 7, first is 2 and last is 8; the line becomes "string"
        // and FPendingG becomes 5. Without the shift, Closer would not find the word when the
        // closer comes on a later line.
        if (FPendingG >= first && FPendingG < last)
            FPendingG -= first;
        else
            FPending = false;
    }
    s = s.substr(first, last - first);
    FinishLine(line);
}

// Only remembers the word, since what it means depends on what follows: Closer or "[" settles it.
// Longer words such as "substring" and "strings" are refused by the tests on both neighbours. A
// new keyword takes the place of one still waiting.
bool TLineScanner::StringWord(std::size_t line, std::size_t& pos) {
    if (FOldDialect) return false;
    const std::string& s = L.FStrings[line];
    if (s.size() - pos < 6 || !SameTextAscii(std::string_view(s).substr(pos + 1, 5), "tring")) return false;
    if (pos > 0 && IsIdentChar(s[pos - 1])) return false;
    if (pos + 6 < s.size() && IsIdentChar(s[pos + 6])) return false;
    FPending = true;
    FPendingLine = line;
    FPendingG = pos + 5;
    pos += 6;
    return true;
}

// Settles the waiting word, which may stand on an earlier line: under H+ it stays, otherwise it
// becomes ShortString. The switch is read as it stands at the closer, not at the word.
void TLineScanner::Closer(std::size_t line, std::size_t& pos) {
    if (!FPending) return;
    FPending = false;
    if (H.IsSwitch("H+")) return;
    std::string& t = L.FStrings[FPendingLine];
    const std::size_t start = FPendingG - 5;
    // The word is where it was found unless the line was rewritten since: check before replacing.
    if (FPendingG >= t.size() || !SameTextAscii(std::string_view(t).substr(start, 6), "string")) return;
    t.replace(start, 6, "ShortString");
    // The new word is 5 characters longer. In "x: string;" the semicolon moves from 9 to 14, and
    // pos moves with it so that Run goes on behind it.
    if (FPendingLine == line && start < pos) pos += 5;
}

// Accepts "end" only as a whole word, so "Append." and the escaped "&end." do not match. FValid
// need not be tested: excluded letters before the dot are already blanked.
bool TLineScanner::ModuleEnds(std::size_t line, std::size_t pos) {
    std::string& s = L.FStrings[line];
    if (pos < 3 || !SameTextAscii(std::string_view(s).substr(pos - 3, 3), "end")) return false;
    if (pos > 3 && (IsIdentChar(s[pos - 4]) || s[pos - 4] == '&')) return false;
    s.resize(pos + 1);
    FinishLine(line);
    const std::size_t count = line + 1;
    // The arrays are cut together because they are read by the same line position.
    // FSuppressedLineInfoArray needs no cut, as its entries refer to lines scanned so far.
    L.FStrings.resize(count);
    L.FFileIndex.resize(count);
    L.FLineIndex.resize(count);
    L.FStatus.resize(count + 1);
    L.FNumRawChars.resize(count + 1);
    L.FNumCommentChars.resize(count + 1);
    L.FScopedEnums.resize(count + 1);
    return true;
}

// Reads the list behind the marker. With marker "NO", the text "NO abcd12; wxyz" skips 3
// characters and gives "ABCD12; WXYZ": report ABCD with section 12, then WXYZ with section 0, if
// both codes are known. The entries stay in FEntries for the caller to move out.
TCodeLineStatus TLineScanner::ParseSuppression(std::string_view text) {
    FEntries.clear();
    const std::size_t at = text.find(FMarker);
    std::string rest;
    // One character after the marker is skipped as separator. The length test keeps substr from
    // raising when the marker ends the text.
    if (at != std::string_view::npos && at + FMarker.size() + 1 <= text.size())
        rest = AsciiUpperCase(Trim(text.substr(at + FMarker.size() + 1)));
    std::string_view r = rest;
    while (!r.empty()) {
        const std::size_t semi = r.find(';');
        const std::string_view piece = Trim(r.substr(0, semi));
        if (piece.size() > 3) {
            const TDgxReport report = ReportKindOfCode(piece.substr(0, 4));
            std::int64_t section = 0;
            if (report != TDgxReport::prNone && ReadSection(piece.substr(4), section))
                FEntries.push_back({report, section});
        }
        if (semi == std::string_view::npos) break;
        r.remove_prefix(semi + 1);
    }
    // Without a usable entry the whole line is suppressed, both for a marker alone and for one
    // whose codes or sections cannot be read.
    return FEntries.empty() ? TCodeLineStatus::stCodeSuppressed : TCodeLineStatus::stPartCodeSuppressed;
}

TCodeLines::TCodeLines(ICodeLinesOwner* Owner, IDirectiveHandler DirHandler, TCodeScanOptions Options)
    : FOwner(Owner), FDirHandler(std::move(DirHandler)), FOptions(std::move(Options)) {}

// The index no longer covers all lines, so IndexOf searches line by line until it is built again.
// The status and count arrays do not grow here; ConcludeAdding sizes them.
void TCodeLines::AddLine(std::string S, std::int32_t FileIndex, std::int32_t LineIndex) {
    FFirstLineOfBuilt = false;
    FStrings.push_back(std::move(S));
    FFileIndex.push_back(FileIndex);
    FLineIndex.push_back(LineIndex);
}

// Raw lengths are taken before the scan, which shortens the lines, and the index is built after
// it, because "end." may drop lines. The 5 spare entries stay blank and zero. Without a directive
// handler the text is left as it is and every status stays stBlank, so GetLOC gives 0.
void TCodeLines::ConcludeAdding() {
    const std::size_t size = FStrings.size() + 5;
    FStatus.assign(size, TCodeLineStatus::stBlank);
    FNumRawChars.assign(size, 0);
    FNumCommentChars.assign(size, 0);
    FScopedEnums.assign(size, 0);
    FSuppressedLineInfoArray.clear();
    for (std::size_t i = 0; i < FStrings.size(); ++i)
        FNumRawChars[i] = CharCount(FStrings[i]);
    if (FDirHandler) TLineScanner(*this).Run();
    BuildLineIndex();
}

void TCodeLines::BuildLineIndex() {
    FFirstLineOf.clear();
    // Indexes come from our own loader; absurd ones (negative, or beyond any file's length) are left
    // to the linear search rather than sized for.
    for (std::size_t i = FStrings.size(); i-- > 0;) {
        const std::int32_t file = FFileIndex[i];
        const std::int32_t line = FLineIndex[i];
        if (file < 0 || line < 0 || file >= kMaxIndexedFiles || line >= kMaxIndexedLines) continue;
        if (FFirstLineOf.size() <= static_cast<std::size_t>(file))
            FFirstLineOf.resize(static_cast<std::size_t>(file) + 1);
        std::vector<std::int32_t>& lines = FFirstLineOf[static_cast<std::size_t>(file)];
        if (lines.size() <= static_cast<std::size_t>(line))
            lines.resize(static_cast<std::size_t>(line) + 1, -1);
        // The loop runs backwards, so of two lines with the same file and line number the first is
        // written last and wins, just as in the linear search of IndexOf.
        lines[static_cast<std::size_t>(line)] = static_cast<std::int32_t>(i);
    }
    FFirstLineOfBuilt = true;
}

// Takes CR LF, a single LF or a single CR as line end: "a\r\n\r\nb" gives "a", "" and "b". A line
// end at the very end adds no empty line, and empty text adds none at all. The caller still has to
// call ConcludeAdding.
void TCodeLines::LoadFromText(std::string_view Text) {
    std::size_t start = 0;
    while (start < Text.size()) {
        const std::size_t eol = Text.find_first_of("\r\n", start);
        const std::size_t end = eol == std::string_view::npos ? Text.size() : eol;
        AddLine(std::string(Text.substr(start, end - start)), 0, Count());
        if (eol == std::string_view::npos) break;
        start = eol + 1;
        if (Text[eol] == '\r' && start < Text.size() && Text[start] == '\n') ++start;
    }
}

// Each line ends with CR LF, the last one too, whatever line ends the text came with.
std::string TCodeLines::SaveToText() const {
    std::size_t total = 0;
    for (const std::string& s : FStrings)
        total += s.size() + 2;
    std::string out;
    out.reserve(total);
    for (const std::string& s : FStrings) {
        out += s;
        out += "\r\n";
    }
    return out;
}

// Renumbers the lines that are left from 0 and assigns them all to one file. An index already
// built would hold the old numbers, so it is made again.
void TCodeLines::FixLineInfo(std::int32_t FileIndex) {
    for (std::size_t i = 0; i < FStrings.size(); ++i) {
        FFileIndex[i] = FileIndex;
        FLineIndex[i] = static_cast<std::int32_t>(i);
    }
    if (FFirstLineOfBuilt) BuildLineIndex();
}

const std::string& TCodeLines::GetSourceLine(std::int32_t Index) const {
    static const std::string kEmpty;
    return Index >= 0 && Index < Count() ? FStrings[static_cast<std::size_t>(Index)] : kEmpty;
}

std::int32_t TCodeLines::GetFileIndex(std::int32_t Index) const {
    return Index >= 0 && Index < Count() ? FFileIndex[static_cast<std::size_t>(Index)] : -1;
}

std::int32_t TCodeLines::GetLineIndex(std::int32_t Index) const {
    return Index >= 0 && Index < Count() ? FLineIndex[static_cast<std::size_t>(Index)] : -1;
}

bool TCodeLines::ScopedEnums(std::int32_t LineIndex) const {
    return LineIndex >= 0 && static_cast<std::size_t>(LineIndex) < FScopedEnums.size() &&
           FScopedEnums[static_cast<std::size_t>(LineIndex)] != 0;
}

std::int32_t TCodeLines::IndexOf(std::int32_t FileIndex, std::int32_t LineIndex) const {
    // These limits must match those in BuildLineIndex. Lines beyond them are not in the index, and
    // a wider test here would answer -1 for lines that exist.
    if (FFirstLineOfBuilt && FileIndex >= 0 && LineIndex >= 0 && FileIndex < kMaxIndexedFiles &&
        LineIndex < kMaxIndexedLines) {
        const auto file = static_cast<std::size_t>(FileIndex);
        const auto line = static_cast<std::size_t>(LineIndex);
        return file < FFirstLineOf.size() && line < FFirstLineOf[file].size() ? FFirstLineOf[file][line] : -1;
    }
    for (std::size_t i = 0; i < FStrings.size(); ++i)
        if (FFileIndex[i] == FileIndex && FLineIndex[i] == LineIndex) return static_cast<std::int32_t>(i);
    return -1;
}

namespace {

// Start and Stop are both included and are cut to the array: with size 15, -3 to 100 visits 0 to
// 14. Counting in 64 bits lets an empty array give a last of -1 and keeps the loop from
// overflowing when Stop is the largest 32-bit value.
template <typename F> void ForRange(std::size_t size, std::int32_t Start, std::int32_t Stop, F f) {
    if (Stop < Start) return;
    const std::int64_t first = std::max<std::int64_t>(Start, 0);
    const std::int64_t last = std::min<std::int64_t>(Stop, static_cast<std::int64_t>(size) - 1);
    for (std::int64_t i = first; i <= last; ++i)
        f(static_cast<std::size_t>(i));
}

// Suppressed lines and lines shared with a comment count as code; partly excluded ones do not.
bool IsCodeStatus(TCodeLineStatus s) {
    return s == TCodeLineStatus::stCode || s == TCodeLineStatus::stCodeSuppressed ||
           s == TCodeLineStatus::stPartCodeSuppressed || s == TCodeLineStatus::stPartComment;
}

} // namespace

std::int32_t TCodeLines::GetLOC(std::int32_t Start, std::int32_t Stop) const {
    std::int32_t n = 0;
    ForRange(FStatus.size(), Start, Stop, [&](std::size_t i) { n += IsCodeStatus(FStatus[i]) ? 1 : 0; });
    return n;
}

// Adds the raw lengths of code lines, indentation and comments included: "x; // y" adds 7.
std::int64_t TCodeLines::GetChars(std::int32_t Start, std::int32_t Stop) const {
    std::int64_t n = 0;
    ForRange(FStatus.size(), Start, Stop, [&](std::size_t i) {
        if (IsCodeStatus(FStatus[i])) n += FNumRawChars[i];
    });
    return n;
}

// A stPartComment line counts here and in GetLOC, so the two can add up to more than the number of
// lines. A line whose status a marker has set counts only as code.
std::int32_t TCodeLines::GetNumCommentLines(std::int32_t Start, std::int32_t Stop) const {
    std::int32_t n = 0;
    ForRange(FStatus.size(), Start, Stop, [&](std::size_t i) {
        n += (FStatus[i] == TCodeLineStatus::stComment || FStatus[i] == TCodeLineStatus::stPartComment) ? 1
                                                                                                        : 0;
    });
    return n;
}

std::int64_t TCodeLines::GetNumCommentChars(std::int32_t Start, std::int32_t Stop) const {
    std::int64_t n = 0;
    ForRange(FNumCommentChars.size(), Start, Stop, [&](std::size_t i) { n += FNumCommentChars[i]; });
    return n;
}

bool TCodeLines::IsBlankOrCommentLine(std::int32_t LineIndex) const {
    if (LineIndex < 0 || static_cast<std::size_t>(LineIndex) >= FStatus.size()) return false;
    const TCodeLineStatus s = FStatus[static_cast<std::size_t>(LineIndex)];
    return s == TCodeLineStatus::stBlank || s == TCodeLineStatus::stComment;
}

// A position outside the arrays counts as suppressed, here and in ReportSectionIsSuppressed,
// whereas IsBlankOrCommentLine answers false for it.
bool TCodeLines::IsTotallySuppressedLine(std::int32_t LineIndex) const {
    if (LineIndex < 0 || static_cast<std::size_t>(LineIndex) >= FStatus.size()) return true;
    return FStatus[static_cast<std::size_t>(LineIndex)] == TCodeLineStatus::stCodeSuppressed;
}

bool TCodeLines::ReportSectionIsSuppressed(std::int32_t LineIndex, TDgxReport Report,
                                           std::int64_t Section) const {
    if (LineIndex < 0 || static_cast<std::size_t>(LineIndex) >= FStatus.size()) return true;
    // A wholly suppressed line also answers false here, so a caller has to ask
    // IsTotallySuppressedLine as well.
    if (FStatus[static_cast<std::size_t>(LineIndex)] != TCodeLineStatus::stPartCodeSuppressed) return false;
    for (const TSuppressedLineInfo& info : FSuppressedLineInfoArray) {
        if (info.LineIndex != LineIndex) continue;
        // Section 0 in an entry covers the whole report. With entries A/0 and B/12, A is
        // suppressed for section 7, B for section 12 but not for 7.
        for (const TSuppressedReportInfo& r : info.ReportInfoArray)
            if (r.Report == Report && (r.Section == 0 || r.Section == Section)) return true;
        return false;
    }
    return false;
}

} // namespace rux
