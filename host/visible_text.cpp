#include "host/visible_text.h"

namespace rux {

namespace {

bool IsShownAsIs(unsigned char Byte, bool KeepLineFeeds) {
    return Byte >= 0x20 ? Byte != 0x7F : Byte == '\t' || (KeepLineFeeds && Byte == '\n');
}

void AppendEscape(std::string& Out, unsigned Code) {
    static constexpr char kDigits[] = "0123456789abcdef";
    Out += "\\x";
    Out += kDigits[(Code >> 4) & 0xF];
    Out += kDigits[Code & 0xF];
}

} // namespace

std::string VisibleText(std::string_view Text, bool KeepLineFeeds) {
    std::size_t i = 0;
    // Most texts hold none: they come back as they are.
    while (i < Text.size() && IsShownAsIs(static_cast<unsigned char>(Text[i]), KeepLineFeeds) &&
           static_cast<unsigned char>(Text[i]) != 0xC2)
        ++i;
    if (i == Text.size()) return std::string(Text);
    std::string out(Text.substr(0, i));
    out.reserve(Text.size() + 16);
    for (; i < Text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(Text[i]);
        // U+0080 .. U+009F are two bytes in UTF-8: C2 80 .. C2 9F.
        if (byte == 0xC2 && i + 1 < Text.size()) {
            const auto next = static_cast<unsigned char>(Text[i + 1]);
            if (next >= 0x80 && next <= 0x9F) {
                AppendEscape(out, next);
                ++i;
                continue;
            }
        }
        // A line break of a box's own text may be a Windows one.
        const bool lineBreak = KeepLineFeeds && byte == '\r' && i + 1 < Text.size() && Text[i + 1] == '\n';
        if (IsShownAsIs(byte, KeepLineFeeds) || lineBreak)
            out += static_cast<char>(byte);
        else
            AppendEscape(out, byte);
    }
    return out;
}

} // namespace rux
