/*
 * Turns a font and a brush colour into an escape sequence and writes text between it and a reset.
 * TextOut asks TerminalStyleSequence for the sequence, which asks NearestTerminalColour once for
 * the ink and once for the paper.
 */
#include "host/terminal_canvas.h"

#include <array>
#include <cstdint>
#include <limits>

#include "host/visible_text.h"

namespace rux {

namespace {

struct TRgb {
    int R, G, B;
};

// The sixteen colours as terminals commonly show them.
constexpr std::array<TRgb, 16> kTerminalColours{{
    {0, 0, 0},
    {205, 0, 0},
    {0, 205, 0},
    {205, 205, 0},
    {0, 0, 238},
    {205, 0, 205},
    {0, 205, 205},
    {229, 229, 229},
    {127, 127, 127},
    {255, 0, 0},
    {0, 255, 0},
    {255, 255, 0},
    {92, 92, 255},
    {255, 0, 255},
    {0, 255, 255},
    {255, 255, 255},
}};

// Red is in the lowest byte and blue in the third; the top byte is dropped.
TRgb ToRgb(TColor Colour) {
    const auto value = static_cast<std::uint32_t>(Colour);
    return TRgb{static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                static_cast<int>((value >> 16) & 0xFF)};
}

} // namespace

int NearestTerminalColour(TColor Colour, bool Background) {
    const TRgb c = ToRgb(Colour);
    int best = 0;
    int bestDistance = std::numeric_limits<int>::max();
    for (std::size_t i = 0; i < kTerminalColours.size(); ++i) {
        const TRgb& t = kTerminalColours[i];
        const int distance =
            (c.R - t.R) * (c.R - t.R) + (c.G - t.G) * (c.G - t.G) + (c.B - t.B) * (c.B - t.B);
        // The strict comparison leaves a tie with the lower index. A squared distance is at most 3
        // * 255 * 255 = 195075, well within int.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = static_cast<int>(i);
        }
    }
    // Black ink and white paper are the terminal's own colours, whichever they are.
    if ((!Background && best == 0) || (Background && best == 15)) return -1;
    return best;
}

std::string TerminalStyleSequence(const TCanvasFont& Font, TColor BrushColor) {
    std::string codes;
    const auto add = [&codes](int Code) {
        if (!codes.empty()) codes += ';';
        codes += std::to_string(Code);
    };
    if (Font.Style.Contains(TFontStyle::fsBold)) add(1);
    if (Font.Style.Contains(TFontStyle::fsItalic)) add(3);
    if (Font.Style.Contains(TFontStyle::fsUnderline)) add(4);
    if (Font.Style.Contains(TFontStyle::fsStrikeOut)) add(9);
    // Colours 0 to 7 have the codes 30 to 37 and 8 to 15 the codes 90 to 97, hence 82 + 8 = 90.
    // Pure red is colour 9 and gives 91; as paper it gives 92 + 9 = 101.
    if (const int fore = NearestTerminalColour(Font.Color, false); fore >= 0)
        add(fore < 8 ? 30 + fore : 82 + fore);
    if (const int back = NearestTerminalColour(BrushColor, true); back >= 0)
        add(back < 8 ? 40 + back : 92 + back);
    return codes.empty() ? std::string() : "\x1b[" + codes + "m";
}

void TTerminalCanvas::TextOut(int, int, std::string_view Text) {
    const std::string style = TerminalStyleSequence(Font, BrushColor);
    FOut << style << VisibleText(Text);
    if (!style.empty()) FOut << "\x1b[0m";
}

// Counts the bytes that begin a UTF-8 character: continuation bytes have the form 10xxxxxx, so "é"
// with its two bytes counts as one.
int TTerminalCanvas::TextWidth(std::string_view Text) {
    int width = 0;
    for (const char c : Text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++width;
    return width;
}

} // namespace rux
