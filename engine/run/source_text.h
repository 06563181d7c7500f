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
// view Text.
std::vector<std::string_view> SplitSourceLines(std::string_view Text);

struct TSourceText {
    std::shared_ptr<const std::string> Text; // what Lines view
    std::vector<std::string_view> Lines;
    TTextEncoding Encoding = TTextEncoding::teNone;
    // The text is known to be ASCII only, so that a line's length counts its characters.
    bool Ascii = false;

    // Takes a decoded text and cuts it into its lines.
    static TSourceText FromText(std::string Text, TTextEncoding Encoding, bool Ascii = false);
};

using TRawLines = std::span<const std::string_view>;

} // namespace rux
