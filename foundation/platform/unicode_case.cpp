/*
 * Folds letters to upper case one code point at a time from fixed ranges, with no table and no
 * locale. Both text functions rest on that mapping: one builds a new string, the other walks two
 * texts side by side without building any. They handle ASCII bytes directly and decode only where
 * a byte above 0x7F turns up.
 */
#include "foundation/platform/unicode_case.h"

#include "foundation/platform/text_encoding.h"

namespace rux {

char32_t UpperCaseOf(char32_t c) {
    if (c < 0x80) return (c >= 'a' && c <= 'z') ? c - 32 : c;
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;
    if (c == 0xFF) return 0x178;
    // From here to 0x17E capitals and small letters alternate, and the parity of the small letter
    // flips between ranges: 0x101 gives 0x100, while 0x13A gives 0x139.
    if (c >= 0x100 && c <= 0x137) return (c & 1) ? c - 1 : c;
    if (c >= 0x139 && c <= 0x148) return (c & 1) ? c : c - 1;
    if (c >= 0x14A && c <= 0x177) return (c & 1) ? c - 1 : c;
    if (c >= 0x179 && c <= 0x17E) return (c & 1) ? c : c - 1;
    // Final sigma 0x3C2 shares the capital 0x3A3 with 0x3C3; subtracting 0x20 would give 0x3A2,
    // which is no letter.
    if (c >= 0x3B1 && c <= 0x3CB) return c == 0x3C2 ? 0x3A3 : c - 0x20;
    if (c == 0x3AC) return 0x386;
    if (c >= 0x3AD && c <= 0x3AF) return c - 0x25;
    if (c == 0x3CC) return 0x38C;
    if (c == 0x3CD || c == 0x3CE) return c - 0x3F;
    if (c >= 0x430 && c <= 0x44F) return c - 0x20;
    if (c >= 0x450 && c <= 0x45F) return c - 0x50;
    if ((c >= 0x460 && c <= 0x481) || (c >= 0x48A && c <= 0x4BF)) return (c & 1) ? c - 1 : c;
    if (c >= 0xFF41 && c <= 0xFF5A) return c - 0x20;
    return c;
}

std::string UpperCaseText(std::string_view s) {
    // The ASCII start, mostly the whole text (file names, identifiers), in place.
    const std::size_t ascii = AsciiPrefixLength(s);
    std::string out(s.substr(0, ascii));
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    if (ascii == s.size()) return out;
    out.reserve(s.size());
    std::size_t pos = ascii;
    while (pos < s.size()) {
        const auto b = static_cast<unsigned char>(s[pos]);
        if (b < 0x80) {
            out.push_back((b >= 'a' && b <= 'z') ? static_cast<char>(b - 32) : static_cast<char>(b));
            ++pos;
            continue;
        }
        const std::size_t start = pos;
        const char32_t cp = NextCodePoint(s, pos);
        // A real U+FFFD in the text takes three bytes, so an advance of one byte marks a sequence
        // that could not be decoded.
        if (cp == 0xFFFD && pos - start == 1) {
            out.push_back(static_cast<char>(b)); // keep broken bytes as they are
            continue;
        }
        AppendUtf8(out, UpperCaseOf(cp));
    }
    return out;
}

bool SameTextIgnoringCase(std::string_view a, std::string_view b) {
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        const auto ca = static_cast<unsigned char>(a[i]);
        const auto cb = static_cast<unsigned char>(b[j]);
        if (ca < 0x80 && cb < 0x80) {
            if (UpperCaseOf(ca) != UpperCaseOf(cb)) return false;
            ++i;
            ++j;
            continue;
        }
        // Reached as soon as either side is not ASCII; each cursor advances by the length of its
        // own sequence.
        if (UpperCaseOf(NextCodePoint(a, i)) != UpperCaseOf(NextCodePoint(b, j))) return false;
    }
    return i == a.size() && j == b.size();
}

} // namespace rux
