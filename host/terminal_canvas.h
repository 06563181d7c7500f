// A terminal as the canvas on which a message-view entry draws itself: the font's colour and style and
// the brush colour become escape sequences around the text. The IDE's view is dark ink on white paper;
// a terminal's own foreground and background take the places of black and white, and every other
// colour becomes the nearest of the terminal's sixteen. The texts drawn show their control characters as
// escapes (visible_text.h): only the canvas's own sequences reach the terminal.
#pragma once

#include <ostream>
#include <string>

#include "plugin/ide_messages.h"

namespace rux {

// The nearest of the sixteen terminal colours (0 to 7, 8 to 15 the bright ones) to a colour of the class
// library ($00BBGGRR); -1 for black and white, which the terminal's own colours stand for.
int NearestTerminalColour(TColor Colour, bool Background);

// The escape sequence that sets a font and brush ("" when both are the terminal's own).
std::string TerminalStyleSequence(const TCanvasFont& Font, TColor BrushColor);

class TTerminalCanvas : public TMessageCanvas {
public:
    explicit TTerminalCanvas(std::ostream& Out) : FOut(Out) {}

    void FillRect(const TRect&) override {}
    void TextOut(int X, int Y, std::string_view Text) override;
    int TextWidth(std::string_view Text) override;
    int TextHeight(std::string_view) override { return 1; }
    TRect ClipRect() override { return TRect{0, 0, 1 << 16, 1}; }

private:
    std::ostream& FOut;
};

} // namespace rux
