#include "engine/run/modules/source_text.h"

#include "foundation/byte_search.h"

namespace rux {
namespace {

// Line breaks are rare in a text: they are searched for sixteen (or eight) bytes at a time.
const char* NextLineBreak(const char* p, const char* end) {
    return FindEitherByte(p, end, '\n', '\r');
}

} // namespace

std::vector<std::string_view> SplitSourceLines(std::string_view Text, std::vector<std::size_t>* MarkedLines) {
    std::vector<std::string_view> lines;
    // Source lines average some 30 bytes: one reservation saves most of the vector's regrowth.
    lines.reserve(Text.size() / 32 + 1);
    const char* const begin = Text.data();
    const char* const end = begin + Text.size();
    const char* start = begin;
    for (const char* p = begin;;) {
        p = MarkedLines ? FindAnyOfFourBytes(p, end, '\n', '\r', '\t', '$') : NextLineBreak(p, end);
        if (p == end) break;
        if (*p == '\t' || *p == '$') {
            // The line is marked once; the rest of it is searched for its end only.
            MarkedLines->push_back(lines.size());
            p = NextLineBreak(p + 1, end);
            if (p == end) break;
        }
        lines.emplace_back(start, static_cast<std::size_t>(p - start));
        if (*p == '\r' && p + 1 != end && p[1] == '\n') ++p;
        start = ++p;
    }
    if (start != end) lines.emplace_back(start, static_cast<std::size_t>(end - start));
    return lines;
}

TSourceText TSourceText::FromText(std::string Text, TTextEncoding Encoding, bool Ascii) {
    TSourceText result;
    auto text = std::make_shared<const std::string>(std::move(Text));
    result.Lines = SplitSourceLines(*text, &result.MarkedLines);
    result.MarksFound = true;
    result.Text = std::move(text);
    result.Encoding = Encoding;
    result.Ascii = Ascii;
    return result;
}

} // namespace rux
