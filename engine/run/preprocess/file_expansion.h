// TFileExpansion: what the raw lines of one file expand to before any include file is spliced in. Each
// line is trimmed and its tabs widened to two blanks; where an include directive stands, the text in
// front of it becomes a line of its own, the directive is noted in its place, and the text behind it
// is read on as a line of its own.
//
// It depends only on the file's text, on whether "//" opens a comment (which hides a directive) and,
// where an include name starts with "*", on the module's name. The run keeps the expansion of every
// include file whose text it keeps, so that a file included by a hundred units is cut into its lines
// once, and each unit takes them as views.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "engine/run/modules/source_text.h"

namespace rux {

struct TFileExpansion {
    // An include directive on raw line RawLine. Lines[Line] is the directive's text, which stands as a
    // line of its own where the file is not found; where it is, the file's lines take its place.
    struct TInclude {
        std::size_t Line = 0;
        std::int32_t RawLine = 0;
        std::string FileName; // as SplitAtIncludeDirective gives it
    };

    // The lines, each a view of the raw text or of Pieces, and the raw line that each came from.
    std::vector<std::string_view> Lines;
    std::vector<std::int32_t> LineIndexes;
    // The length of each line in UTF-16 units, as the metrics count it; empty until CountChars, which
    // is worth it for an expansion that many modules take.
    std::vector<std::int32_t> CharCounts;
    void CountChars();
    std::vector<TInclude> Includes;
    // A broken include directive (one without a file name) on this raw line ends the expansion after
    // the lines in front of it; -1 when there is none.
    std::int32_t BrokenLine = -1;
    bool LineComments = true;
    // The lines are ASCII only: each one's length counts its characters.
    bool Ascii = false;
    // Set when an include name started with "*", which stands for ModuleName.
    bool NamesModule = false;
    std::string ModuleName;
    // The lines that are not views of the raw text (a deque does not move them).
    std::deque<std::string> Pieces;

    // Whether this expansion is the one that a module named ModuleName would make.
    bool Fits(std::string_view Module, bool WithLineComments) const {
        return LineComments == WithLineComments && (!NamesModule || ModuleName == Module);
    }
};

// Expands RawLines (known to be ASCII only when Ascii is set); the result views them. Trimmed, when
// given, receives every raw line trimmed (before its tabs are widened), viewing it too. MarkedLines,
// when given, holds the numbers of all the lines that hold a tab or a "$" (TSourceText::MarkedLines,
// in order): the others are taken as they stand.
TFileExpansion ExpandFileLines(TRawLines RawLines, std::string_view ModuleName, bool LineComments,
                               bool Ascii = false, std::vector<std::string_view>* Trimmed = nullptr,
                               const std::vector<std::size_t>* MarkedLines = nullptr);

} // namespace rux
