/*
 * Converts between shortcut texts and a number that holds the key code in its low byte, combined
 * with modifier flags. KeyName supplies the key names for both directions: ShortCutToText looks
 * one up, and TextToShortCut tries the codes in turn until a name matches. Both also share
 * kModifiers, whose order is the order of the prefixes in a written text.
 */
#include "plugin/short_cut.h"

#include <array>
#include <cstdint>

#include "foundation/ascii_case.h"

namespace rux {

namespace {

struct TNamedKey {
    std::uint8_t Key;
    std::string_view Name;
};

constexpr std::array<TNamedKey, 15> kNamedKeys{{
    {0x08, "BkSp"},
    {0x09, "Tab"},
    {0x0D, "Enter"},
    {0x1B, "Esc"},
    {0x20, "Space"},
    {0x21, "PgUp"},
    {0x22, "PgDn"},
    {0x23, "End"},
    {0x24, "Home"},
    {0x25, "Left"},
    {0x26, "Up"},
    {0x27, "Right"},
    {0x28, "Down"},
    {0x2D, "Ins"},
    {0x2E, "Del"},
}};

constexpr std::array<std::pair<TShortCut, std::string_view>, 3> kModifiers{{
    {scShift, "Shift+"},
    {scCtrl, "Ctrl+"},
    {scAlt, "Alt+"},
}};

std::string KeyName(std::uint8_t Key) {
    if ((Key >= '0' && Key <= '9') || (Key >= 'A' && Key <= 'Z'))
        return std::string(1, static_cast<char>(Key));
    // F1 to F24 are the codes 0x70 to 0x87: 0x78 - 0x6F = 9 gives "F9".
    if (Key >= 0x70 && Key <= 0x87) return std::string("F").append(std::to_string(Key - 0x6F));
    for (const TNamedKey& k : kNamedKeys)
        if (k.Key == Key) return std::string(k.Name);
    return {};
}

} // namespace

TShortCut TextToShortCut(std::string_view Text) {
    TShortCut shift = 0;
    // Passes repeat until one finds no prefix, which makes the order free: for "Alt+Shift+A" the
    // first pass takes "Alt+", the second "Shift+" and the third nothing. A repeated prefix just
    // sets its flag again.
    for (bool found = true; found;) {
        found = false;
        for (const auto& [flag, prefix] : kModifiers)
            if (Text.size() >= prefix.size() && SameTextAscii(Text.substr(0, prefix.size()), prefix)) {
                shift |= flag;
                Text.remove_prefix(prefix.size());
                found = true;
            }
    }
    // Modifiers alone, as in "Ctrl+", name no key.
    if (Text.empty()) return 0;
    for (unsigned key = 0x08; key <= 0xFF; ++key) {
        const std::string name = KeyName(static_cast<std::uint8_t>(key));
        if (!name.empty() && SameTextAscii(name, Text)) return static_cast<TShortCut>(key | shift);
    }
    return 0;
}

std::string ShortCutToText(TShortCut ShortCut) {
    const std::string name = KeyName(static_cast<std::uint8_t>(ShortCut & 0xFF));
    if (name.empty()) return {};
    std::string text;
    for (const auto& [flag, prefix] : kModifiers)
        if (ShortCut & flag) text += prefix;
    return text.append(name);
}

} // namespace rux
