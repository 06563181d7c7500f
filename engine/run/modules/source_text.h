// TSourceText: the raw lines of one source or include file as read. The lines are views into the
// file's one decoded text, which they share: copying a source text (into the run's include cache, say)
// copies the views, never the text.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/platform/text_encoding.h"

namespace rux {

// Cuts a decoded text into lines at CR LF, LF and CR; a final line break adds no empty line. The lines
// view Text. MarkedLines, when given, receives the numbers of the lines that hold a tab or a "$", in
// order, found in the same search.
std::vector<std::string_view> SplitSourceLines(std::string_view Text,
                                               std::vector<std::size_t>* MarkedLines = nullptr);

struct TSourceText {
    std::shared_ptr<const std::string> Text; // what Lines view
    std::vector<std::string_view> Lines;
    TTextEncoding Encoding = TTextEncoding::teNone;
    // The text is known to be ASCII only, so that a line's length counts its characters.
    bool Ascii = false;
    // The lines that hold a tab or a "$", in order, where MarksFound tells that they were looked for:
    // the others hold neither tabs to widen nor include directives.
    std::vector<std::size_t> MarkedLines;
    bool MarksFound = false;
    const std::vector<std::size_t>* Marks() const { return MarksFound ? &MarkedLines : nullptr; }

    // Takes a decoded text and cuts it into its lines.
    static TSourceText FromText(std::string Text, TTextEncoding Encoding, bool Ascii = false);
};

using TRawLines = std::span<const std::string_view>;

} // namespace rux
