/*
 * Finds the first include directive in one line of Pascal source and cuts the line into the text
 * before it, the directive itself and the text after it. A cheap look for "$I " or "$IN" rejects
 * lines early; the rest are walked from left to right so that literals and comments can hide a
 * directive. One call handles one directive: ExpandFileLines calls again with the text behind it
 * until the answer is false.
 */
#include "engine/run/preprocess/include_directive.h"

#include "foundation/ascii_case.h"
#include "foundation/exceptions.h"

namespace rux {
namespace {

// The cast keeps UTF-8 bytes from 0x80 up out of the trim; as signed chars they would be negative
// and count as blanks.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ')
        s.remove_prefix(1);
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ')
        s.remove_suffix(1);
    return s;
}

// Only "$I " and "$INCLUDE " (any case) open an include directive, so a line in which no "$" is
// followed by an I and then a blank or an N holds none, whatever its comments and literals. Most
// lines with a "$" hold other directives ($IFDEF, $IF, $DEFINE, switches), which this passes over
// without walking the line.
bool MayHoldIncludeDirective(std::string_view line) {
    for (std::size_t at = line.find('$'); at != std::string_view::npos; at = line.find('$', at + 1))
        if (at + 2 < line.size() && AsciiUpper(line[at + 1]) == 'I' &&
            (line[at + 2] == ' ' || AsciiUpper(line[at + 2]) == 'N'))
            return true;
    return false;
}

} // namespace

bool MatchIncludeKeyword(std::string_view Text, std::size_t Index, std::size_t& NamePos) {
    if (Index >= Text.size()) return false;
    if (AsciiUpper(Text[Index]) == 'I' && Index + 1 < Text.size() && Text[Index + 1] == ' ' &&
        Text.size() > Index + 2) {
        NamePos = Index + 2;
        return true;
    }
    if (StartsWithTextAscii(Text.substr(Index), "INCLUDE") && Index + 7 < Text.size() &&
        Text[Index + 7] == ' ' && Text.size() > Index + 8) {
        NamePos = Index + 8;
        return true;
    }
    return false;
}

// Split is written only once a directive with a name is found; on false or an exception it keeps
// its former contents.
bool SplitAtIncludeDirective(std::string_view ModuleName, std::string_view Line, bool LineComments,
                             TIncludeSplit& Split) {
    if (!MayHoldIncludeDirective(Line)) return false;
    std::size_t i = 0;
    const std::size_t n = Line.size();
    while (i < n) {
        const char c = Line[i];
        if (c == '\'') {
            // A doubled quote needs no case of its own: 'it''s' is passed over as two adjacent
            // literals.
            const std::size_t close = Line.find('\'', i + 1);
            if (close == std::string_view::npos) return false;
            i = close + 1;
            continue;
        }
        if (c == '/' && LineComments && i + 1 < n && Line[i + 1] == '/') return false;
        const bool brace = c == '{';
        const bool parenStar = c == '(' && i + 1 < n && Line[i + 1] == '*';
        if (!brace && !parenStar) {
            ++i;
            continue;
        }
        const std::size_t open = brace ? 1 : 2;
        const std::string_view closing = brace ? "}" : "*)";
        const std::size_t dollar = i + open;
        // "$I " with at least one character after the blank, or "$INCLUDE " with two.
        std::size_t nameStart = std::string_view::npos;
        if (dollar < n && Line[dollar] == '$') {
            if (StartsWithTextAscii(Line.substr(dollar + 1), "I ") && n > dollar + 3)
                nameStart = dollar + 3;
            else if (StartsWithTextAscii(Line.substr(dollar + 1), "INCLUDE ") && n > dollar + 10)
                nameStart = dollar + 9;
        }
        // The search starts behind the opening, so the star of "(*)" cannot also serve as the
        // start of "*)".
        const std::size_t close =
            Line.find(closing, nameStart != std::string_view::npos ? nameStart : dollar);
        if (close == std::string_view::npos) return false;
        if (nameStart == std::string_view::npos) {
            // Any other comment or directive is skipped whole, so a "//" or quote inside it has no
            // effect.
            i = close + closing.size();
            continue;
        }
        std::string_view name = Trim(Line.substr(nameStart, close - nameStart));
        if (name.empty()) throw EIncludeBroken();
        if (name.size() >= 2 && name.front() == '\'' && name.back() == '\'') {
            name = name.substr(1, name.size() - 2);
        } else {
            // Only a quoted name may hold blanks; unquoted, "x.inc extra" gives "x.inc".
            const std::size_t blank = name.find(' ');
            if (blank != std::string_view::npos) name = name.substr(0, blank);
        }
        // For module Main, "*.inc" gives "Main.inc". The flag lets TFileExpansion::Fits refuse the
        // expansion to other modules.
        Split.NamesModule = !name.empty() && name.front() == '*';
        if (Split.NamesModule)
            Split.FileName = std::string(ModuleName) + std::string(name.substr(1));
        else
            Split.FileName.assign(name);
        const std::size_t end = close + closing.size();
        Split.Before.assign(Line.substr(0, i));
        Split.DirectiveText.assign(Line.substr(i, end - i));
        Split.After.assign(Line.substr(end));
        return true;
    }
    return false;
}

} // namespace rux
