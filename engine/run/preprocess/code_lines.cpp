/*
 * Gathers the lines of a module and rewrites them in one pass: comments and directives go, code
 * excluded by conditional directives turns into blanks, and the lines get a status and character
 * counts for the metrics queries. Lines are first added as views; ConcludeAdding sizes the
 * per-line arrays, lets the scanner write into one text buffer and then drops the views. The
 * scanner's main loop hands literals, comments and directives to methods that move the read
 * position themselves, while the directive handler decides which code is valid. Results for runs
 * of include-file lines go into a cache and are replayed when the same lines come up in the same
 * state.
 */
#include "engine/run/preprocess/code_lines.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <utility>

#include "engine/run/preprocess/include_directive.h"
#include "engine/run/preprocess/include_scan_cache.h"
#include "engine/run/preprocess/scanner_stops.h"
#include "foundation/ascii_case.h"
#include "foundation/byte_search.h"
#include "foundation/exceptions.h"

namespace rux {
namespace {

bool IsBlank(char c) {
    // The cast matters where char is signed: a byte from 0x80 up would be negative there and pass
    // for a blank, so trimming would eat into non-ASCII text.
    return static_cast<unsigned char>(c) <= ' ';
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
    return Utf16LineLength(s);
}

// Character classes of the scanner; every byte not listed is "other".
enum TCharClass : std::uint8_t {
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

// The value-initialised table starts as ccOther, so only the exceptions are set. Tabs and the
// other control characters count as blanks, as in IsBlank.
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
    // Without the cast a byte from 0x80 up could become a negative index where char is signed.
    return kClasses[static_cast<unsigned char>(c)];
}

bool IsFormExtension(std::string_view ext) {
    const std::string lower = AsciiLowerCase(ext);
    return lower == ".dfm" || lower == ".fmx" || lower == ".xfm" || lower == ".nfm";
}

// The extension with its dot, or nothing. A dot in a folder name does not count: "a.b\c" has its
// last separator after its last dot and gives an empty result, while "a\b.dfm" gives ".dfm".
std::string_view ExtensionOf(std::string_view path) {
    const std::size_t dot = path.find_last_of('.');
    if (dot == std::string_view::npos) return {};
    const std::size_t sep = path.find_last_of("\\/:");
    if (sep != std::string_view::npos && sep > dot) return {};
    return path.substr(dot);
}

// Reads an optional sign and decimal digits. Empty text is valid and means section 0, which
// ReportSectionIsSuppressed takes as all sections of a report. A lone sign, another character or
// too large a number gives false and leaves value untouched.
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
        // Checked before the multiplication: up to this bound v * 10 + 9 still fits, so the next
        // step cannot overflow whatever digit follows.
        if (v > (INT64_MAX - 9) / 10) return false;
        v = v * 10 + (s[i] - '0');
    }
    value = negative ? -v : v;
    return true;
}

} // namespace

// The line scanner: one pass over the lines of a TCodeLines. Each line is read from its original text
// and written anew (comments and directives dropped, excluded code blanked), so that a line costs time
// in proportion to its length however many comments it holds.
class TLineScanner {
public:
    // Dereferences the table's directive handler, so a scanner may only be made where there is
    // one; ConcludeAdding checks that first.
    explicit TLineScanner(TCodeLines& lines)
        : L(lines), H(*lines.FDirHandler), FCompiler(H.Compiler()),
          FOldDialect(FCompiler == TCompilerVersion::BP7 || FCompiler == TCompilerVersion::D1),
          FMarkers(lines.FOptions.SuppressedLines && !lines.FOptions.SuppressedLineMarker.empty()),
          FMarker(lines.FOptions.SuppressedLineMarker) {}
    // The handler outlives the scanner but the journal it writes to belongs to FRecording. A scan
    // that ends early, by an exception or at the module's "end.", must therefore detach it here.
    ~TLineScanner() {
        if (FRecording) H.SetJournal(nullptr);
    }
    TLineScanner(const TLineScanner&) = delete;
    TLineScanner& operator=(const TLineScanner&) = delete;

    void Run();

private:
    TCodeLineStatus& Status(std::size_t line) { return L.FStatus[line]; }
    // Code on a line that already holds a comment makes it stPartComment, which counts both as a
    // code line and as a comment line. Otherwise the line becomes stCode, also when it was marked
    // excluded before.
    void MarkCode(std::size_t line) {
        TCodeLineStatus& s = Status(line);
        s = (s == TCodeLineStatus::stComment || s == TCodeLineStatus::stPartComment)
                ? TCodeLineStatus::stPartComment
                : TCodeLineStatus::stCode;
    }
    // A line with nothing but excluded text stays stInvalid; one that already had code or a
    // comment becomes stPartInvalid. Neither status counts as code in GetLOC.
    void MarkExcluded(std::size_t line) {
        TCodeLineStatus& s = Status(line);
        s = (s == TCodeLineStatus::stBlank || s == TCodeLineStatus::stInvalid)
                ? TCodeLineStatus::stInvalid
                : TCodeLineStatus::stPartInvalid;
    }
    // Keeps stPartComment, since a line known to hold code beside its comment must not fall back
    // to a pure comment line.
    void MarkCommentLine(std::size_t line) {
        if (Status(line) != TCodeLineStatus::stPartComment) Status(line) = TCodeLineStatus::stComment;
    }
    // Called as a line is stored, so the value is the state after the last directive on that line:
    // a directive in mid-line decides for the whole line.
    void FinishLine(std::size_t line) { L.FScopedEnums[line] = FScopedEnumsOn ? 1 : 0; }

    // Starts reading line `line` at `pos`; its rewritten text starts empty.
    void LoadLine(std::size_t line, std::size_t pos) {
        // A comment or directive that runs on past an include stretch being kept spoils its result.
        if (FRecording && line > FRecordingEnd) StopRecording(false);
        FLine = line;
        FSrc = L.InputLine(line);
        FPos = pos;
        L.DropOpenLine();
        FMarkerKnown = false;
        FMarkerParsedAt = std::string::npos;
    }
    // Stores the rewritten text of the current line (lines are stored in their order).
    void StoreLine() {
        L.CloseOpenLine();
        FinishLine(FLine);
    }
    // Stores line `line`, inside a comment or directive, as empty.
    void StoreEmptyLine(std::size_t line) {
        L.CloseOpenLine();
        FinishLine(line);
    }
    // Stores the current line and loads the next one; false at the end of the lines.
    bool NextLine() {
        StoreLine();
        // After StoreLine, because StopRecording copies the last line's stored text and its
        // per-line values, which do not exist before that.
        if (FRecording && FLine == FRecordingEnd) StopRecording(true);
        if (FLine + 1 >= L.FViews.size()) return false;
        LoadLine(FLine + 1, 0);
        return true;
    }
    // The blank that stands for a removed comment or directive; it counts as a character of excluded
    // code where the code is excluded.
    void ReplacementBlank() {
        Put(' ');
        if (!FValid) MarkExcluded(FLine);
    }

    std::string FileNameOfLine(std::size_t line) const {
        return L.FOwner ? L.FOwner->FileNameOfIndex(L.FFileIndex[line]) : std::string();
    }
    // Where line `line` really stands: " at row " with its line in its own file (an include file's
    // lines are counted in that file), " in " and that file's name.
    std::string PlaceOfLine(std::size_t line, std::int32_t rowsAfter = 0) const {
        return " at row " + std::to_string(L.FLineIndex[line] + 1 + rowsAfter) + " in " +
               FileNameOfLine(line);
    }
    [[noreturn]] void SyntaxError(std::size_t row) const {
        throw EOwnHandledError("Syntax error" + PlaceOfLine(row));
    }

    // Include stretches (include_scan_cache.h): runs of lines from one include file.
    void FindIncludeStretches();
    void EnterIncludeStretch();
    void ReplayIncludeStretch(const TIncludeScan& scan, std::size_t first, std::size_t last);
    void StopRecording(bool keep);
    void NotifyExtraPath(std::string extraPath);

    void Literal();
    void Comment(bool brace);
    void Directive(bool brace);
    void LineComment();
    bool StringWord();
    void Closer();
    bool ModuleEnds();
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
    std::size_t FPendingG = 0; // position of its "g" in the rewritten line
    std::vector<TSuppressedReportInfo> FEntries;

    std::size_t FLine = 0; // the line being read
    std::string_view FSrc; // its original text
    std::size_t FPos = 0;  // the read position in FSrc
    // Its rewritten text so far is the table's open line, written where it is stored.
    std::string_view Out() const { return L.OpenLine(); }
    void Put(std::string_view s) {
        if (!s.empty()) std::memcpy(L.AppendText(s.size()), s.data(), s.size());
    }
    void Put(char c) { *L.AppendText(1) = c; }
    void PutBlanks(std::size_t n) { std::memset(L.AppendText(n), ' ', n); }

    // The next suppression marker in FSrc at or after the brace being read, and its parsed answer.
    bool FMarkerKnown = false;
    std::size_t FMarkerAt = std::string::npos;
    std::size_t FMarkerParsedAt = std::string::npos;
    TCodeLineStatus FMarkerStatus = TCodeLineStatus::stBlank;
    std::vector<TSuppressedReportInfo> FMarkerEntries;

    std::string FDirectiveText; // a directive that spans lines, joined

    // The include stretches of the module (first and last line), the next one to come, and the one
    // whose result is being kept.
    std::vector<std::pair<std::size_t, std::size_t>> FStretches;
    std::size_t FNextStretch = 0;
    std::size_t FNextStretchLine = std::string::npos;
    std::unique_ptr<TIncludeScan> FRecording;
    std::size_t FRecordingStart = 0;
    std::size_t FRecordingEnd = 0;
};

// The main loop. A turn copies a run of plain bytes, then deals with the one byte that stopped it.
// Methods that consume input themselves end in continue; cases that leave the switch by break have
// their byte copied, or blanked in excluded code, below it. With no lines the handler is still
// initialized and finalized.
void TLineScanner::Run() {
    H.Initialize();
    if (!L.FViews.empty()) {
        FindIncludeStretches();
        LoadLine(0, 0);
        for (;;) {
            // Has to come before a byte of the line is read, as a stretch is taken from the cache
            // or recorded only from its very start. After a replay FSrc is empty, so the code
            // below goes straight on to NextLine.
            if (FLine >= FNextStretchLine) EnterIncludeStretch();
            // The bytes up to the next one that needs a look of its own are copied as they stand, or
            // blanked in excluded code.
            if (const std::size_t stop = NextScannerStop(FSrc, FPos, FValid && FPending); stop > FPos) {
                const std::string_view run = FSrc.substr(FPos, stop - FPos);
                if (FValid) {
                    Put(run);
                    // The status is tested first, since a line already known to hold code need not
                    // have its run looked through again.
                    const TCodeLineStatus s = Status(FLine);
                    if (s != TCodeLineStatus::stCode && s != TCodeLineStatus::stPartComment &&
                        RunHoldsCode(run))
                        MarkCode(FLine);
                } else {
                    PutBlanks(run.size());
                    MarkExcluded(FLine);
                }
                FPos = stop;
            }
            // Also the way on after a comment, literal or directive that reached the end of its
            // line.
            if (FPos >= FSrc.size()) {
                if (!NextLine()) break;
                continue;
            }
            const char c = FSrc[FPos];
            switch (ClassOf(c)) {
            case ccQuote:
                Literal();
                continue;
            case ccParen:
                if (FPos + 1 < FSrc.size() && FSrc[FPos + 1] == '*') {
                    Comment(false);
                    continue;
                }
                break;
            case ccBrace:
                Comment(true);
                continue;
            case ccSlash:
                // In the old dialects "//" opens no comment, so both slashes are taken as code.
                if (!FOldDialect && FPos + 1 < FSrc.size() && FSrc[FPos + 1] == '/') {
                    LineComment();
                    // The rest of the line belongs to the comment, so the next line is loaded at
                    // once; the jump to done is needed because a break would leave only the
                    // switch.
                    if (!NextLine()) goto done;
                    continue;
                }
                if (FValid) MarkCode(FLine);
                break;
            case ccS:
                // When the text here is not the keyword, the "s" is treated as an ordinary code
                // character below.
                if (FValid && StringWord()) continue;
                if (FValid) MarkCode(FLine);
                break;
            case ccCloser:
                // Runs before the closing character is written, so a waiting keyword is replaced
                // while it still ends where it was found, and the character then follows the new
                // word.
                if (FValid) Closer();
                break;
            case ccBracket:
                // A length follows, as in string[20], which already makes it a short string: the
                // keyword stays as written.
                if (FValid) FPending = false;
                break;
            case ccDot:
                // The module is complete at its "end.": this returns past the checks after the
                // loop, so neither a waiting string keyword nor the handler's Finalize is dealt
                // with for such a module.
                if (ModuleEnds()) return;
                break;
            case ccBlank:
                break;
            case ccOther:
                if (FValid) MarkCode(FLine);
                break;
            }
            if (FValid) {
                Put(c);
            } else {
                Put(' ');
                MarkExcluded(FLine);
            }
            ++FPos;
        }
    }
done:
    // A string word still waiting at the end of the lines: the row after the last one.
    if (FPending) throw EOwnHandledError("Syntax error" + PlaceOfLine(L.FViews.size() - 1, 1));
    // Finalize reports a conditional directive left open. Its message has no place, so the first
    // source path is added; without an owner that part stays empty.
    try {
        H.Finalize();
    } catch (const EEndifDirectiveMissing& e) {
        throw EOwnHandledError(std::string(e.what()) + " in " +
                               (L.FOwner ? L.FOwner->FirstSourcePath() : ""));
    }
}

// Copies a literal in one piece so that braces, slashes or "string" inside it are not taken for
// syntax. A doubled quote needs no special case: 'it''s' is read as 'it' followed at once by 's'.
// An unclosed literal ends with its line.
void TLineScanner::Literal() {
    const std::size_t close = FSrc.find('\'', FPos + 1);
    const std::size_t end = close == std::string::npos ? FSrc.size() : close + 1;
    // A literal is code, so a blank line becomes a code line and a comment line a mixed one; other
    // states stay.
    if (FValid) {
        TCodeLineStatus& st = Status(FLine);
        if (st == TCodeLineStatus::stBlank) st = TCodeLineStatus::stCode;
        if (st == TCodeLineStatus::stComment) st = TCodeLineStatus::stPartComment;
        Put(FSrc.substr(FPos, end - FPos));
    } else {
        PutBlanks(end - FPos);
        MarkExcluded(FLine);
    }
    FPos = end;
}

// Reads a comment from its opening to its closing mark, over as many lines as it takes, and leaves
// FPos behind it. A "$" right after the opening makes it a directive instead. Excluded code gets
// the same search, since a directive inside a comment must not take effect there either; only the
// status changes are left out.
void TLineScanner::Comment(bool brace) {
    if (FPos + (brace ? 1 : 2) < FSrc.size() && FSrc[FPos + (brace ? 1 : 2)] == '$') {
        Directive(brace);
        return;
    }
    const std::size_t lines = L.FViews.size();
    const std::size_t open = brace ? 1 : 2;
    const std::string_view closing = brace ? "}" : "*)";
    const std::size_t startLine = FLine;
    // A marker in a brace comment is read from the text after the brace, before the comment goes.
    bool marker = false;
    TCodeLineStatus markerStatus = TCodeLineStatus::stBlank;
    if (brace && FMarkers) {
        // The answer depends only on where the next marker stands (and on the line's end), so it is
        // found and parsed once per marker, not once per comment in front of it.
        if (!FMarkerKnown || (FMarkerAt != std::string::npos && FMarkerAt < FPos + 1)) {
            FMarkerAt = FSrc.find(FMarker, FPos + 1);
            FMarkerKnown = true;
        }
        if (FMarkerAt != std::string::npos) {
            if (FMarkerParsedAt != FMarkerAt) {
                // The text for the parser runs from behind the brace to the end of the line; the
                // last character, the closing brace when the comment ends the line, is cut off
                // before the second trim.
                std::string_view after = Trim(std::string_view(FSrc).substr(FPos + 1));
                if (!after.empty()) after.remove_suffix(1);
                FMarkerStatus = ParseSuppression(Trim(after));
                FMarkerEntries = FEntries;
                FMarkerParsedAt = FMarkerAt;
            }
            marker = true;
            markerStatus = FMarkerStatus;
            // A copy, as the entries may be moved into the table below while another comment
            // before the same marker can still need them.
            FEntries = FMarkerEntries;
        }
    }
    if (FValid) {
        TCodeLineStatus& st = Status(FLine);
        if (st == TCodeLineStatus::stCode) st = TCodeLineStatus::stPartComment;
        if (st == TCodeLineStatus::stBlank) st = TCodeLineStatus::stComment;
    }
    bool blankFollows = false;
    const std::size_t close = FSrc.find(closing, FPos + open);
    if (close != std::string::npos) {
        // The delimiters count too: "{ab}" adds 2 + 2 = 4 and "(*ab*)" adds 2 + 4 = 6. The sum is
        // added to, not set, because a line can hold several comments.
        L.FNumCommentChars[FLine] +=
            CharCount(std::string_view(FSrc).substr(FPos + open, close - FPos - open)) + (brace ? 2 : 4);
        FPos = close + closing.size();
        // No blank before a full stop: end{...}. must still read end.
        blankFollows = FPos >= FSrc.size() || FSrc[FPos] != '.';
    } else {
        L.FNumCommentChars[FLine] +=
            CharCount(std::string_view(FSrc).substr(FPos + open)) + static_cast<std::int32_t>(open);
        // The text before the comment ends this line. The following lines are stored in order,
        // empty while the comment goes on, so that line numbers keep matching the source.
        StoreLine();
        std::size_t l = FLine + 1;
        for (; l < lines; ++l) {
            const std::string_view t = L.InputLine(l);
            const std::size_t c = t.find(closing);
            if (FValid) MarkCommentLine(l);
            if (c == std::string::npos) {
                // Inner lines count without their indentation. A comment of "{ab", "  cd" and "e}"
                // adds 3, 2 and 2 to its three lines.
                L.FNumCommentChars[l] += CharCount(Trim(t));
                StoreEmptyLine(l);
                continue;
            }
            L.FNumCommentChars[l] += CharCount(std::string_view(t).substr(0, c)) + (brace ? 1 : 2);
            // The closing line restarts with empty text behind the comment. No blank is needed in
            // its place, as nothing stands before it on that line.
            LoadLine(l, c + closing.size());
            break;
        }
        // The comment ran to the end of the lines; the error names the line where it began, not
        // the last one.
        if (l >= lines) SyntaxError(startLine);
    }
    // FLine is now the line where the comment closed, and the marker's status replaces what the
    // comment set there. The entries are stored under the same line number, which
    // ReportSectionIsSuppressed looks for.
    if (marker) Status(FLine) = markerStatus;
    if (marker && markerStatus == TCodeLineStatus::stPartCodeSuppressed) {
        L.FSuppressedLineInfoArray.push_back({static_cast<std::int32_t>(FLine), std::move(FEntries)});
        FEntries.clear();
    }
    // The blank left in the comment's place comes after it, like the code that follows.
    if (blankFollows) ReplacementBlank();
}

// Reads a directive, gives its text to the handler and takes over the answer: whether the code
// that follows is valid. Directives in excluded code go to the handler as well, because it has to
// follow nested conditionals to know which one an ending belongs to. The directive itself leaves
// no text behind but at most a blank.
void TLineScanner::Directive(bool brace) {
    const std::size_t lines = L.FViews.size();
    const std::size_t open = brace ? 2 : 3;
    const std::string_view closing = brace ? "}" : "*)";
    const std::size_t startLine = FLine;
    // The directive's text without its delimiters, and the part of it on the line where it closes.
    // A directive on one line is read where it stands; one over several lines is joined with blanks.
    std::string_view text;
    std::string_view closingPart;
    bool blankFollows = false;
    const std::size_t close = FSrc.find(closing, FPos + open);
    if (close != std::string::npos) {
        text = closingPart = std::string_view(FSrc).substr(FPos + open, close - FPos - open);
        FPos = close + closing.size();
        blankFollows = FPos >= FSrc.size() || FSrc[FPos] != '.';
    } else {
        // For example "{$IF A" followed by "or B}" becomes "IF A or B": the blank added at each
        // line change keeps the words on both sides apart.
        FDirectiveText.assign(FSrc, FPos + open, std::string::npos);
        StoreLine();
        std::size_t l = FLine + 1;
        for (; l < lines; ++l) {
            const std::string_view t = L.InputLine(l);
            const std::size_t c = t.find(closing);
            FDirectiveText += ' ';
            if (c == std::string::npos) {
                FDirectiveText += t;
                StoreEmptyLine(l);
                continue;
            }
            FDirectiveText.append(t, 0, c);
            LoadLine(l, c + closing.size());
            closingPart = std::string_view(FSrc).substr(0, c);
            break;
        }
        if (l >= lines) SyntaxError(startLine);
        text = FDirectiveText;
    }
    // Kept before the handler answers, since the answer may change FValid. The include check and
    // the scoped-enums switch depend on whether the directive itself stood in valid code, not on
    // what it leads to.
    const bool included = FValid;
    // With this option an include directive that still stands in valid code at this point counts
    // as a file that was not found, and the scan ends with the name that follows the keyword.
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
        // The handler gets the line where the directive closes, while error messages name the line
        // where it starts.
        result = H.CheckExpression(text, extraPath, L.FOwner ? L.FOwner->ModuleIndex() : 0,
                                   static_cast<std::int32_t>(FLine));
    } catch (const EDirectiveError& e) {
        throw EOwnHandledError(std::string(e.what()) + PlaceOfLine(startLine));
    }
    // Other results, such as rUnknown, leave the state as it was, so a directive that is no
    // conditional does not switch code on or off.
    if (result == TCheckResult::rValid) FValid = true;
    if (result == TCheckResult::rInvalid || result == TCheckResult::rInvalidHasBeenValid) FValid = false;
    if (included) {
        if (TDirectiveHandler::ScopedEnumsOn(text)) FScopedEnumsOn = true;
        if (TDirectiveHandler::ScopedEnumsOff(text)) FScopedEnumsOn = false;
    }
    if (FValid && !extraPath.empty() && L.FOwner) {
        // Kept as the directive gave it, before NotifyExtraPath puts this module's name in place
        // of a leading "*": a replay in another module then gets that module's name.
        if (FRecording) FRecording->ExtraPaths.push_back(extraPath);
        NotifyExtraPath(std::move(extraPath));
    }
    // A directive on one line leaves a blank, which counts in the state that the directive set.
    if (blankFollows) ReplacementBlank();
}

// Needs an owner and a path that is not empty, which the callers see to. A leading "*" stands for
// the module's name: in a module Unit1, "*.dfm" becomes "Unit1.dfm" and is set as its form file;
// other extensions are added as extra paths.
void TLineScanner::NotifyExtraPath(std::string extraPath) {
    if (extraPath[0] == '*') extraPath = L.FOwner->ModuleName() + extraPath.substr(1);
    const std::string_view ext = ExtensionOf(extraPath);
    if (IsFormExtension(ext))
        L.FOwner->SetFormFile(AsciiLowerCase(ext), extraPath);
    else
        L.FOwner->AddExtraPath(extraPath);
}

void TLineScanner::FindIncludeStretches() {
    FStretches.clear();
    if (FMarkers) return; // suppression markers are not kept with a stretch
    // The runs of lines from one include file (one that includes another has a run before and one
    // after it). What a run was read from is compared line by line before its scan is taken, so
    // nothing else about the file need be known.
    const std::size_t n = L.FViews.size();
    for (std::size_t i = 0; i < n;) {
        const std::int32_t f = L.FFileIndex[i];
        std::size_t end = i + 1;
        while (end < n && L.FFileIndex[end] == f)
            ++end;
        if (f > 0 && end - i >= TIncludeScanCache::kMinLines && end - i <= TIncludeScanCache::kMaxLines)
            FStretches.emplace_back(i, end - 1);
        i = end;
    }
    FNextStretch = 0;
    // Without stretches the line is npos, which no line number reaches, so the test in Run costs a
    // single comparison.
    FNextStretchLine = FStretches.empty() ? std::string::npos : FStretches[0].first;
}

// Decides, at the first line of a stretch, between replaying a kept result, recording a new one
// and plain scanning. FNextStretch moves on in each case, so a stretch is considered once.
void TLineScanner::EnterIncludeStretch() {
    // A stretch counts only where its first line is read from its start (not after a comment or
    // directive that began before it).
    while (FNextStretch < FStretches.size() && FStretches[FNextStretch].first < FLine)
        ++FNextStretch;
    if (FNextStretch == FStretches.size() || FStretches[FNextStretch].first != FLine) {
        FNextStretchLine =
            FNextStretch < FStretches.size() ? FStretches[FNextStretch].first : std::string::npos;
        return;
    }
    const auto [first, last] = FStretches[FNextStretch++];
    FNextStretchLine = FNextStretch < FStretches.size() ? FStretches[FNextStretch].first : std::string::npos;
    // A kept result covers whole lines from a clean start. Text already written, a string keyword
    // still waiting from earlier lines or a recording under way would mix in something that the
    // cached lines do not account for.
    if (FPos != 0 || !Out().empty() || FPending || FRecording) return;
    TIncludeScanCache& cache = H.ScanCache();
    const std::size_t count = last - first + 1;
    const std::span<const std::string_view> lines = std::span(L.FViews).subspan(first, count);
    // Null unless the stretch is exactly one run of an expansion; the source then stays empty and
    // the cache has just the lines to go by.
    const TCodeLines::TExpansionRun* run = L.ExpansionRunOf(first, last);
    const TIncludeScanSource source =
        run ? TIncludeScanSource{run->Source, run->SourceFirst} : TIncludeScanSource{};
    // The result of the same lines can differ with the state in which they are read, so the
    // handler, both scanner flags and the include option take part in the look-up.
    if (const TIncludeScan* scan =
            cache.Find(lines, source, H, FValid, FScopedEnumsOn, L.FOptions.BreakOnMissingInc)) {
        ReplayIncludeStretch(*scan, first, last);
        return;
    }
    if (!cache.HasRoom()) return;
    FRecording = std::make_unique<TIncludeScan>();
    TIncludeScan& r = *FRecording;
    r.Source = source;
    r.InputEnds.reserve(count);
    for (const std::string_view line : lines)
        r.AddInput(line);
    // Saved before the first byte of the stretch is read: these values describe the state in which
    // the recorded result holds.
    H.SaveState(r.EntryState);
    r.EntryValid = FValid;
    r.EntryScopedEnums = FScopedEnumsOn;
    r.BreakOnMissingInc = L.FOptions.BreakOnMissingInc;
    r.Journal.BaseLine = static_cast<std::int32_t>(first);
    FRecordingStart = first;
    FRecordingEnd = last;
    // From here on the handler notes its actions in the recording, until StopRecording or the
    // destructor detaches it.
    H.SetJournal(&r.Journal);
}

// Ends a recording and, when keep is set, fills in the result and hands it to the cache. The
// journal is detached first, because it is destroyed with the recording if that is dropped.
void TLineScanner::StopRecording(bool keep) {
    H.SetJournal(nullptr);
    std::unique_ptr<TIncludeScan> r = std::move(FRecording);
    // A string keyword still waiting may be rewritten by what comes after the stretch, so its
    // result would depend on foreign lines. A journal that is tainted is dropped as well.
    if (!keep || FPending || r->Journal.Tainted) return;
    const auto from = static_cast<std::ptrdiff_t>(FRecordingStart);
    const auto to = static_cast<std::ptrdiff_t>(FRecordingEnd + 1);
    const std::size_t start = L.FLineStart[FRecordingStart];
    // The last line is kept apart from the others. If "ab", "c" and "d" are stored from offset
    // 100, the line starts are 100, 104 and 107: Output holds the first 7 bytes with their line
    // breaks, OutputEnds is 4 and 7, and LastOutput is "d".
    r->Output.assign(L.Text().substr(start, L.FLineStart[FRecordingEnd] - start));
    r->OutputEnds.reserve(FRecordingEnd - FRecordingStart);
    for (std::size_t line = FRecordingStart + 1; line <= FRecordingEnd; ++line)
        r->OutputEnds.push_back(L.FLineStart[line] - start);
    r->LastOutput = L.StoredLine(FRecordingEnd);
    r->Status.assign(L.FStatus.begin() + from, L.FStatus.begin() + to);
    r->CommentChars.assign(L.FNumCommentChars.begin() + from, L.FNumCommentChars.begin() + to);
    r->ScopedEnums.assign(L.FScopedEnums.begin() + from, L.FScopedEnums.begin() + to);
    H.SaveState(r->ExitState);
    r->ExitValid = FValid;
    r->ExitScopedEnums = FScopedEnumsOn;
    H.ScanCache().Add(std::move(r));
}

// Puts a kept result in place of scanning the lines: text, per-line values, handler state, scanner
// flags and the notices to the owner. EnterIncludeStretch has made sure that the open line is
// empty, so the stored lines can be appended directly.
void TLineScanner::ReplayIncludeStretch(const TIncludeScan& scan, std::size_t first, std::size_t last) {
    L.StoreLines(scan.Output, scan.OutputEnds);
    const auto at = static_cast<std::ptrdiff_t>(first);
    const std::size_t count = last - first + 1;
    std::copy_n(scan.Status.begin(), count, L.FStatus.begin() + at);
    std::copy_n(scan.CommentChars.begin(), count, L.FNumCommentChars.begin() + at);
    std::copy_n(scan.ScopedEnums.begin(), count, L.FScopedEnums.begin() + at);
    H.RestoreState(scan.ExitState);
    FValid = scan.ExitValid;
    FScopedEnumsOn = scan.ExitScopedEnums;
    // The journal was written for another position, and perhaps another module, so this module's
    // index and first line are passed along.
    H.ReplayJournal(scan.Journal, L.FOwner ? L.FOwner->ModuleIndex() : 0, static_cast<std::int32_t>(first));
    if (L.FOwner)
        for (const std::string& path : scan.ExtraPaths)
            NotifyExtraPath(path);
    // The last line is stored as the scanner stores every line, on the way to the next.
    FLine = last;
    // Nothing is left to read on this line: Run finds the position at the end of the empty text
    // and calls NextLine, which closes the line written below.
    FSrc = {};
    FPos = 0;
    Put(scan.LastOutput);
}

// Handles "//" up to the end of the line; the caller then moves to the next one. The characters
// are counted in excluded code too, with 2 for the slashes.
void TLineScanner::LineComment() {
    const std::string_view comment = std::string_view(FSrc).substr(FPos + 2);
    if (FValid) {
        TCodeLineStatus& st = Status(FLine);
        if (st == TCodeLineStatus::stCode)
            st = TCodeLineStatus::stPartComment;
        else if (st != TCodeLineStatus::stPartComment)
            st = TCodeLineStatus::stComment;
        // A marker after "//" works only where code stands before it on the line. On a line of its
        // own the comment stays an ordinary comment.
        if (FMarkers && st == TCodeLineStatus::stPartComment &&
            comment.find(FMarker) != std::string_view::npos) {
            st = ParseSuppression(Trim(comment));
            if (st == TCodeLineStatus::stPartCodeSuppressed) {
                L.FSuppressedLineInfoArray.push_back({static_cast<std::int32_t>(FLine), std::move(FEntries)});
                FEntries.clear();
            }
        }
    } else {
        MarkExcluded(FLine);
    }
    L.FNumCommentChars[FLine] += CharCount(comment) + 2;
    // The code before the comment, trimmed; a string keyword waiting on this line moves with it.
    const std::string_view out = Out();
    std::size_t first = 0;
    while (first < out.size() && IsBlank(out[first]))
        ++first;
    std::size_t last = out.size();
    while (last > first && IsBlank(out[last - 1]))
        --last;
    // In "  S: string // x" the "g" stands at 10; cutting two leading blanks moves it to 8, and
    // without this shift Closer would look in the wrong place.
    if (FPending && FPendingLine == FLine) {
        if (FPendingG >= first && FPendingG < last)
            FPendingG -= first;
        else
            FPending = false;
    }
    L.CutOpenLine(first, last);
    FPos = FSrc.size();
}

// Notes the keyword string and copies it in its own spelling; whether it must change is known only
// at the closing character, in Closer. False means that nothing was consumed.
bool TLineScanner::StringWord() {
    if (FOldDialect) return false;
    if (FSrc.size() - FPos < 6 || !SameTextAscii(std::string_view(FSrc).substr(FPos + 1, 5), "tring"))
        return false;
    // The character before is taken from the rewritten text and the one after from the source, so
    // parts of longer names such as "MyString" or "strings" do not match.
    if (!Out().empty() && IsAsciiNameChar(Out().back())) return false;
    if (FPos + 6 < FSrc.size() && IsAsciiNameChar(FSrc[FPos + 6])) return false;
    FPending = true;
    FPendingLine = FLine;
    // Taken before the word is appended: the "s" will stand at the present length and the "g" five
    // places further.
    FPendingG = Out().size() + 5;
    Put(FSrc.substr(FPos, 6));
    FPos += 6;
    return true;
}

// Settles a waiting string keyword at ")", ";", "=" or "]". Where long strings are switched off,
// "S: string;" becomes "S: ShortString;", so that what reads the text later need not know the
// switch.
void TLineScanner::Closer() {
    if (!FPending) return;
    FPending = false;
    // The switch is asked at the closing character, so a directive between the keyword and this
    // point counts.
    if (H.IsSwitch("H+")) return;
    const bool here = FPendingLine == FLine;
    // The keyword may stand on an earlier line, which is stored by now; on the present line it is
    // still in the open text.
    const std::string_view t = here ? Out() : L.StoredLine(FPendingLine);
    const std::size_t start = FPendingG - 5;
    // The word is where it was found unless the line was rewritten since: check before replacing.
    if (FPendingG >= t.size() || !SameTextAscii(t.substr(start, 6), "string")) return;
    // The open line follows the stored ones and is replaced in the same way.
    L.ReplaceInStoredLine(FPendingLine, start, 6, "ShortString");
}

// Tells whether the full stop just met ends the module. It looks at the rewritten text, where
// excluded code is blanks, so an "end." in an excluded branch does not count, while one with a
// comment between the word and the stop does.
bool TLineScanner::ModuleEnds() {
    const std::string_view out = Out();
    const std::size_t n = out.size();
    if (n < 3 || !SameTextAscii(out.substr(n - 3, 3), "end")) return false;
    // "Legend." is the end of a longer name, and "&end" is an identifier written with the escape
    // sign.
    if (n > 3 && (IsAsciiNameChar(out[n - 4]) || out[n - 4] == '&')) return false;
    Put('.');
    StoreLine();
    // Lines after the module's end are dropped: the per-line arrays shrink to the lines stored so
    // far, with one spare entry in those that had spare entries before.
    const std::size_t count = FLine + 1;
    L.FFileIndex.resize(count);
    L.FLineIndex.resize(count);
    L.FStatus.resize(count + 1);
    L.FNumRawChars.resize(count + 1);
    L.FNumCommentChars.resize(count + 1);
    L.FScopedEnums.resize(count + 1);
    return true;
}

// Reads the list behind a marker into FEntries: pieces split at ";", each with a four-character
// report code and an optional section. "ABCD12; EFGH" gives ABCD with section 12 and EFGH with
// section 0, provided that both codes are known. One character after the marker is skipped as a
// separator, and case does not matter.
TCodeLineStatus TLineScanner::ParseSuppression(std::string_view text) {
    FEntries.clear();
    const std::size_t at = text.find(FMarker);
    std::string rest;
    if (at != std::string_view::npos && at + FMarker.size() + 1 <= text.size())
        rest = AsciiUpperCase(Trim(text.substr(at + FMarker.size() + 1)));
    std::string_view r = rest;
    while (!r.empty()) {
        const std::size_t semi = r.find(';');
        const std::string_view piece = Trim(r.substr(0, semi));
        // Pieces too short for a code are passed over, which also covers the empty piece after a
        // final semicolon.
        if (piece.size() > 3) {
            const TDgxReport report = ReportKindOfCode(piece.substr(0, 4));
            std::int64_t section = 0;
            if (report != TDgxReport::prNone && ReadSection(piece.substr(4), section))
                FEntries.push_back({report, section});
        }
        if (semi == std::string_view::npos) break;
        r.remove_prefix(semi + 1);
    }
    // Without one usable entry the marker suppresses the whole line; this holds for a bare marker
    // as well as for a list whose codes or sections were all unreadable.
    return FEntries.empty() ? TCodeLineStatus::stCodeSuppressed : TCodeLineStatus::stPartCodeSuppressed;
}

TCodeLines::TCodeLines(ICodeLinesOwner* Owner, IDirectiveHandler DirHandler, TCodeScanOptions Options)
    : FOwner(Owner), FDirHandler(std::move(DirHandler)), FOptions(std::move(Options)) {}

void TCodeLines::Reserve(std::size_t Lines) {

    FViews.reserve(Lines);
    FFileIndex.reserve(Lines);
    FLineIndex.reserve(Lines);
}

// Stores the view, not the text: what it points to has to live until ConcludeAdding is done, which
// KeepText can ensure.
void TCodeLines::AddLineView(std::string_view S, std::int32_t FileIndex, std::int32_t LineIndex) {
    FFirstLineOfBuilt = false;
    FViews.push_back(S);
    FFileIndex.push_back(FileIndex);
    FLineIndex.push_back(LineIndex);
}

// Adds a part of an expansion without copying its text and notes where it came from.
// ConcludeAdding uses the note to take over character counts, the scanner to name a stretch's
// source to the cache. The range must lie within the expansion.
void TCodeLines::AddExpansionLines(const std::shared_ptr<const TFileExpansion>& Expansion, std::size_t First,
                                   std::size_t Count, std::int32_t FileIndex) {
    if (Count == 0) return;
    FFirstLineOfBuilt = false;
    const std::size_t at = FViews.size();
    const auto from = static_cast<std::ptrdiff_t>(First);
    const auto to = static_cast<std::ptrdiff_t>(First + Count);
    FViews.insert(FViews.end(), Expansion->Lines.begin() + from, Expansion->Lines.begin() + to);
    FFileIndex.insert(FFileIndex.end(), Count, FileIndex);
    FLineIndex.insert(FLineIndex.end(), Expansion->LineIndexes.begin() + from,
                      Expansion->LineIndexes.begin() + to);
    // A run that goes on where the last one stopped (an include between them inserted nothing) joins it.
    if (!FExpansionRuns.empty()) {
        TExpansionRun& last = FExpansionRuns.back();
        if (last.Source == Expansion && last.First + last.Count == at &&
            last.SourceFirst + last.Count == First) {
            last.Count += Count;
            return;
        }
    }
    FExpansionRuns.push_back({at, Count, Expansion, First});
}

// Returns a run only when it covers exactly the lines First to Last. The binary search works
// because runs are added in line order. The pointer is into the vector and lasts until the runs
// change.
const TCodeLines::TExpansionRun* TCodeLines::ExpansionRunOf(std::size_t First, std::size_t Last) const {
    const auto run =
        std::lower_bound(FExpansionRuns.begin(), FExpansionRuns.end(), First,
                         [](const TExpansionRun& r, std::size_t line) { return r.First < line; });
    return run != FExpansionRuns.end() && run->First == First && run->Count == Last - First + 1 ? &*run
                                                                                                : nullptr;
}

// Comparing with the last text alone is enough to avoid repeats when many views of one text are
// added in a row; null is ignored.
void TCodeLines::KeepText(std::shared_ptr<const void> Text) {
    if (Text && (FKeptTexts.empty() || FKeptTexts.back() != Text)) FKeptTexts.push_back(std::move(Text));
}

void TCodeLines::AddLine(std::string S, std::int32_t FileIndex, std::int32_t LineIndex) {
    FFirstLineOfBuilt = false;
    // The view points into the string inside FOwned, so that container has to leave its elements
    // in place as it grows.
    FViews.push_back(FOwned.emplace_back(std::move(S)));
    FFileIndex.push_back(FileIndex);
    FLineIndex.push_back(LineIndex);
}

// Grows the buffer and copies the bytes in use, the open line among them. Views into the old
// buffer are invalid afterwards, so pointers have to be fetched again.
void TCodeLines::ReserveText(std::size_t Size) {
    if (Size <= FTextCapacity) return;
    std::unique_ptr<char[]> text(new char[Size]);
    if (FTextSize > 0) std::memcpy(text.get(), FText.get(), FTextSize);
    FText = std::move(text);
    FTextCapacity = Size;
}

// FLineStart has one entry more than there are stored lines: the last is where the next line
// begins. Storing "ab" at offset 0 gives the starts 0 and 4, as the line break takes two bytes.
void TCodeLines::StoreLine(std::string_view S) {
    if (FLineStart.empty()) FLineStart.push_back(0);
    char* at = AppendText(S.size() + 2);
    if (!S.empty()) std::memcpy(at, S.data(), S.size());
    at[S.size()] = '\r';
    at[S.size() + 1] = '\n';
    FLineStart.push_back(FTextSize);
}

// Keeps the bytes First to Last, without Last, of the open line. The parts may overlap, hence
// memmove.
void TCodeLines::CutOpenLine(std::size_t First, std::size_t Last) {
    char* const line = FText.get() + FLineStart.back();
    if (First > 0) std::memmove(line, line + First, Last - First);
    FTextSize = FLineStart.back() + Last - First;
}

// Appends several lines at once. Text already has its line breaks, and Ends, counted from its
// beginning, tells where each line stops and the next one starts. The open line must be empty, or
// its bytes would become part of the first line.
void TCodeLines::StoreLines(std::string_view Text, std::span<const std::size_t> Ends) {
    if (FLineStart.empty()) FLineStart.push_back(0);
    const std::size_t start = FTextSize;
    char* at = AppendText(Text.size());
    if (!Text.empty()) std::memcpy(at, Text.data(), Text.size());
    const std::size_t line = FLineStart.size();
    FLineStart.resize(line + Ends.size());
    for (std::size_t i = 0; i < Ends.size(); ++i)
        FLineStart[line + i] = start + Ends[i];
}

// Replaces a part of a line in the middle of the buffer and shifts what follows. Putting 11
// characters in place of 6 moves the tail and the later line starts by 5. For the open line there
// are no later starts to change.
void TCodeLines::ReplaceInStoredLine(std::size_t Line, std::size_t Pos, std::size_t Count,
                                     std::string_view With) {
    const std::size_t at = FLineStart[Line] + Pos;
    // Worked out before the size changes below, as it counts the bytes behind the replaced part in
    // the old text.
    const std::size_t tail = FTextSize - at - Count;
    if (With.size() > Count)
        AppendText(With.size() - Count);
    else
        FTextSize -= Count - With.size();
    // Fetched after AppendText, which may have moved the buffer.
    char* text = FText.get();
    std::memmove(text + at + With.size(), text + at + Count, tail);
    if (!With.empty()) std::memcpy(text + at, With.data(), With.size());
    for (std::size_t i = Line + 1; i < FLineStart.size(); ++i)
        FLineStart[i] = FLineStart[i] + With.size() - Count;
}

// Makes added lines of the stored ones again, for lines that are added after an earlier
// ConcludeAdding. The texts are copied out because the next scan writes over the buffer. The file
// and line indexes already run over stored and added lines together and stay as they are.
void TCodeLines::UnstoreLines() {
    const std::size_t stored = StoredCount();
    if (stored == 0) return;
    std::vector<std::string_view> views;
    views.reserve(stored + FViews.size());
    for (std::size_t i = 0; i < stored; ++i)
        views.push_back(FOwned.emplace_back(StoredLine(i)));
    views.insert(views.end(), FViews.begin(), FViews.end());
    FViews = std::move(views);
    // Runs count from the first added line, and the former stored lines now stand before it.
    for (TExpansionRun& run : FExpansionRuns)
        run.First += stored;
    FTextSize = 0;
    FLineStart.clear();
}

// Ends the adding: prepares the per-line arrays, has the lines scanned, or stored unchanged when
// there is no directive handler, then lets go of the added views and indexes the lines. Raw
// lengths are taken first, because the original text is gone afterwards.
void TCodeLines::ConcludeAdding() {
    UnstoreLines();
    const std::size_t lines = FViews.size();
    const std::size_t size = lines + 5;
    FStatus.assign(size, TCodeLineStatus::stBlank);
    FNumRawChars.assign(size, 0);
    FNumCommentChars.assign(size, 0);
    FScopedEnums.assign(size, 0);
    FSuppressedLineInfoArray.clear();
    std::size_t bytes = 0;
    for (std::size_t i = 0; i < lines; ++i)
        bytes += InputLine(i).size() + 2;
    // The lengths of lines that came from an expansion that counted them are taken from it.
    std::size_t line = 0;
    for (const TExpansionRun& run : FExpansionRuns) {
        for (; line < run.First; ++line)
            FNumRawChars[line] = CharCount(InputLine(line));
        if (run.Source->CharCounts.empty()) {
            // The position is not moved on here, so these lines are counted by the loop before the
            // next run or by the one after the last.
            if (!run.Source->Ascii) continue;
            // ASCII lines: as many characters as bytes.
            for (const std::size_t end = line + run.Count; line < end; ++line)
                FNumRawChars[line] = static_cast<std::int32_t>(InputLine(line).size());
            continue;
        }
        std::copy_n(run.Source->CharCounts.begin() + static_cast<std::ptrdiff_t>(run.SourceFirst), run.Count,
                    FNumRawChars.begin() + static_cast<std::ptrdiff_t>(line));
        line += run.Count;
    }
    for (; line < lines; ++line)
        FNumRawChars[line] = CharCount(InputLine(line));
    // The scanner's lines are no longer than the added ones but for a rewritten string keyword.
    ReserveText(bytes + 64);
    FLineStart.reserve(lines + 1);
    // The first line starts at offset 0; the scanner needs this entry before it closes a line,
    // since it writes to the open line at once.
    FLineStart.assign(1, 0);
    if (FDirHandler) {
        // The scanner writes each line where it is stored, as the open line after the stored ones.
        try {
            TLineScanner(*this).Run();
        } catch (...) {
            // The lines that the scan did not reach are kept as added, so that the table stays whole.
            DropOpenLine();
            // The broken line was not closed, so it is the first one stored here in its original
            // form. The exception then goes on to the caller, without a line index.
            for (std::size_t i = StoredCount(); i < lines; ++i)
                StoreLine(InputLine(i));
            DropAddedLines();
            throw;
        }
    } else {
        for (std::size_t i = 0; i < lines; ++i)
            StoreLine(InputLine(i));
    }
    DropAddedLines();
    BuildLineIndex();
}

// The swap gives the memory of the views back, which clear would keep. Views into the owned and
// kept texts are gone before those texts are.
void TCodeLines::DropAddedLines() {
    std::vector<std::string_view>().swap(FViews);
    FExpansionRuns.clear();
    FOwned.clear();
    FKeptTexts.clear();
}

// For the module's own file, index 0, notes at which position each of its lines first stands, or
// -1. The first one wins, so the answer agrees with the linear search in IndexOf.
void TCodeLines::BuildLineIndex() {
    FFirstLineOf.clear();
    // Indexes come from our own loader; absurd ones (negative, or beyond any file's length) are left
    // to the linear search rather than sized for.
    const std::size_t count = static_cast<std::size_t>(Count());
    for (std::size_t i = 0; i < count; ++i) {
        if (FFileIndex[i] != 0) continue;
        const std::int32_t line = FLineIndex[i];
        if (line < 0 || line >= kMaxIndexedLines) continue;
        const auto at = static_cast<std::size_t>(line);
        if (FFirstLineOf.size() <= at) FFirstLineOf.resize(std::max(at + 1, 2 * FFirstLineOf.size()), -1);
        if (FFirstLineOf[at] < 0) FFirstLineOf[at] = static_cast<std::int32_t>(i);
    }
    FFirstLineOfBuilt = true;
}

// Splits at CR LF, CR and LF. "a", CR LF, LF, "b" gives "a", an empty line and "b"; empty text
// gives no line, and a final line break adds none.
void TCodeLines::LoadFromText(std::string_view Text) {
    // One copy of the text, kept for the views of its lines, rather than a string of each line.
    auto kept = std::make_shared<const std::string>(Text);
    const std::string_view text = *kept;
    // The view stays good: moving the pointer hands over ownership and leaves the string where it
    // is.
    KeepText(std::move(kept));
    const char* const end = text.data() + text.size();
    for (const char* start = text.data(); start != end;) {
        const char* const eol = FindEitherByte(start, end, '\r', '\n');
        // Count() is taken before the line is in, so it is the line's own number.
        AddLineView(std::string_view(start, static_cast<std::size_t>(eol - start)), 0, Count());
        if (eol == end) break;
        start = eol + 1;
        if (*eol == '\r' && start != end && *start == '\n') ++start;
    }
}

// Stored lines come first and already have their line breaks; lines added since then get theirs
// here.
std::string TCodeLines::SaveToText() const {
    std::size_t total = FTextSize;
    for (const std::string_view s : FViews)
        total += s.size() + 2;
    std::string out;
    out.reserve(total);
    out = Text();
    for (const std::string_view s : FViews) {
        out += s;
        out.append("\r\n", 2);
    }
    return out;
}

std::vector<std::string> TCodeLines::Lines() const {
    std::vector<std::string> lines;
    lines.reserve(static_cast<std::size_t>(Count()));
    for (std::size_t i = 0; i < StoredCount(); ++i)
        lines.emplace_back(StoredLine(i));
    for (const std::string_view s : FViews)
        lines.emplace_back(s);
    return lines;
}

// Renumbers the lines as one file from 0. The index is made from these numbers and is rebuilt if
// it was in use.
void TCodeLines::FixLineInfo(std::int32_t FileIndex) {
    for (std::size_t i = 0; i < static_cast<std::size_t>(Count()); ++i) {
        FFileIndex[i] = FileIndex;
        FLineIndex[i] = static_cast<std::int32_t>(i);
    }
    if (FFirstLineOfBuilt) BuildLineIndex();
}

// Line numbers run through the stored lines and on into the added ones. Outside the range the
// result is empty; otherwise it is a view that a later change of the table can invalidate.
std::string_view TCodeLines::GetSourceLine(std::int32_t Index) const {
    if (Index < 0 || Index >= Count()) return {};
    const auto line = static_cast<std::size_t>(Index);
    const std::size_t stored = StoredCount();
    return line < stored ? StoredLine(line) : FViews[line - stored];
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

// The table answers for file 0 while it is up to date; adding a line switches it off. Other files
// and line numbers out of its range are searched for from the start, and -1 means not found.
std::int32_t TCodeLines::IndexOf(std::int32_t FileIndex, std::int32_t LineIndex) const {
    if (FFirstLineOfBuilt && FileIndex == 0 && LineIndex >= 0 && LineIndex < kMaxIndexedLines) {
        const auto line = static_cast<std::size_t>(LineIndex);
        return line < FFirstLineOf.size() ? FFirstLineOf[line] : -1;
    }
    for (std::size_t i = 0; i < static_cast<std::size_t>(Count()); ++i)
        if (FFileIndex[i] == FileIndex && FLineIndex[i] == LineIndex) return static_cast<std::int32_t>(i);
    return -1;
}

namespace {

// Calls f for the positions from Start to Stop, both included, cut to the array: with size 10, a
// range of -3 to 20 becomes 0 to 9. An empty array gives a last position of -1 and no call.
template <typename F> void ForRange(std::size_t size, std::int32_t Start, std::int32_t Stop, F f) {
    if (Stop < Start) return;
    const std::int64_t first = std::max<std::int64_t>(Start, 0);
    const std::int64_t last = std::min<std::int64_t>(Stop, static_cast<std::int64_t>(size) - 1);
    for (std::int64_t i = first; i <= last; ++i)
        f(static_cast<std::size_t>(i));
}

// Suppressed lines are still code, and a line with code beside a comment counts too; wholly or
// partly excluded lines do not.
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

// Adds the full original length of the code lines, with indentation and comments on them, but
// without line breaks.
std::int64_t TCodeLines::GetChars(std::int32_t Start, std::int32_t Stop) const {
    std::int64_t n = 0;
    ForRange(FStatus.size(), Start, Stop, [&](std::size_t i) {
        if (IsCodeStatus(FStatus[i])) n += FNumRawChars[i];
    });
    return n;
}

// A line with both code and a comment counts here and in GetLOC, so the two numbers can add up to
// more than the lines there are.
std::int32_t TCodeLines::GetNumCommentLines(std::int32_t Start, std::int32_t Stop) const {
    std::int32_t n = 0;
    ForRange(FStatus.size(), Start, Stop, [&](std::size_t i) {
        n += (FStatus[i] == TCodeLineStatus::stComment || FStatus[i] == TCodeLineStatus::stPartComment) ? 1
                                                                                                        : 0;
    });
    return n;
}

// Does not look at the status: comments within excluded code are included, while directives were
// not counted.
std::int64_t TCodeLines::GetNumCommentChars(std::int32_t Start, std::int32_t Stop) const {
    std::int64_t n = 0;
    ForRange(FNumCommentChars.size(), Start, Stop, [&](std::size_t i) { n += FNumCommentChars[i]; });
    return n;
}

// Excluded lines are neither blank nor comment here, though their stored text is blank.
bool TCodeLines::IsBlankOrCommentLine(std::int32_t LineIndex) const {
    if (LineIndex < 0 || static_cast<std::size_t>(LineIndex) >= FStatus.size()) return false;
    const TCodeLineStatus s = FStatus[static_cast<std::size_t>(LineIndex)];
    return s == TCodeLineStatus::stBlank || s == TCodeLineStatus::stComment;
}

// Lines outside the table count as suppressed, so nothing is reported for a place that does not
// exist.
bool TCodeLines::IsTotallySuppressedLine(std::int32_t LineIndex) const {
    if (LineIndex < 0 || static_cast<std::size_t>(LineIndex) >= FStatus.size()) return true;
    return FStatus[static_cast<std::size_t>(LineIndex)] == TCodeLineStatus::stCodeSuppressed;
}

// Answers for lines whose marker lists certain reports; a line suppressed as a whole gives false
// here and is asked about through IsTotallySuppressedLine. An entry with section 0 covers every
// section of its report.
bool TCodeLines::ReportSectionIsSuppressed(std::int32_t LineIndex, TDgxReport Report,
                                           std::int64_t Section) const {
    if (LineIndex < 0 || static_cast<std::size_t>(LineIndex) >= FStatus.size()) return true;
    if (FStatus[static_cast<std::size_t>(LineIndex)] != TCodeLineStatus::stPartCodeSuppressed) return false;
    for (const TSuppressedLineInfo& info : FSuppressedLineInfoArray) {
        if (info.LineIndex != LineIndex) continue;
        for (const TSuppressedReportInfo& r : info.ReportInfoArray)
            if (r.Report == Report && (r.Section == 0 || r.Section == Section)) return true;
        return false;
    }
    return false;
}

} // namespace rux
