// Include directives in source lines ({$I name}, {$INCLUDE name}, and the same with "(*$" ... "*)").
// The loader splits a line at the first include directive outside literals and comments and splices
// the included file's lines in its place; the line scanner recognises an include directive that the
// loader could not resolve.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace rux {

struct TIncludeSplit {
    std::string FileName;      // unquoted; "*" at its start replaced by the module's name
    std::string DirectiveText; // from the opening to the closing delimiter
    std::string Before;        // the line's text in front of the directive
    std::string After;         // the line's text behind it
    bool NamesModule = false;  // the name started with "*"
};

// Finds the first include directive on Line that stands outside literals and comments. False when
// there is none (a "//" comment ends the search when LineComments is set; a comment that runs on to a
// later line hides the rest of the line). Raises EIncludeBroken for a directive without a file name.
bool SplitAtIncludeDirective(std::string_view ModuleName, std::string_view Line, bool LineComments,
                             TIncludeSplit& Split);

// Whether the directive text at Index (0-based) is an include directive: "I" or "INCLUDE" (any case)
// followed by a blank and at least one more character. NamePos receives the position after the blank.
bool MatchIncludeKeyword(std::string_view Text, std::size_t Index, std::size_t& NamePos);

} // namespace rux
