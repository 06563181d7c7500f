#include "foundation/report_text.h"

namespace rux {

namespace {

void ReplaceAll(std::string& text, std::string_view what, std::string_view by) {
    std::string out;
    std::size_t from = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, from)) {
        out.append(text, from, at - from);
        out.append(by);
        from = at + what.size();
    }
    if (from == 0) return;
    out.append(text, from, std::string::npos);
    text = std::move(out);
}

} // namespace

std::string ReplaceSubprogramWord(std::string_view Text, std::string_view Word) {
    std::string result(Text);
    // Both spellings hold "ubprogram"; most descriptions hold neither.
    if (Word.empty() || Text.find("ubprogram") == std::string_view::npos) return result;
    ReplaceAll(result, "subprogram", Word);
    std::string capitalised(Word);
    if (capitalised[0] >= 'a' && capitalised[0] <= 'z')
        capitalised[0] = static_cast<char>(capitalised[0] - 32);
    ReplaceAll(result, "Subprogram", capitalised);
    return result;
}

} // namespace rux
