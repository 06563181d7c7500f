/*
 * Puts a finding together for the terminal, as in "Unit1.pas:12: WARN7 text [TFoo]", with the path
 * that the caller passes in File.
 */
#include "host/finding_text.h"

namespace rux {

std::string FindingText(const TMessageLine& Finding, std::string_view File) {
    std::string text(File);
    text += ':';
    text += std::to_string(Finding.Line);
    text += ": ";
    text += Finding.Code;
    text += ' ';
    text += Finding.Text;
    if (!Finding.Element.empty()) {
        text += " [";
        text += Finding.Element;
        text += ']';
    }
    return text;
}

} // namespace rux
