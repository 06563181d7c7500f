// The entries of the IDE's message view as the IDE asks them: the custom-message interface (file, line,
// column, text, help) and its custom-draw extension, which draws the entry on the view's canvas in the
// entry's own font and colours. The IDE holds the entries of a message group; the plug-in creates them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "plugin/rux_options.h"

namespace rux {

struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    friend bool operator==(const TRect&, const TRect&) = default;
};

struct TCanvasFont {
    std::string Name = "Tahoma";
    std::int32_t Size = 8;
    TFontStyles Style;
    TColor Color = 0;
};

// The surface the message view lets an entry draw on: a font, a brush colour, and the few operations
// an entry uses. A terminal is such a canvas as much as a window is.
class TMessageCanvas {
public:
    virtual ~TMessageCanvas() = default;

    TCanvasFont Font;
    TColor BrushColor = 0xFFFFFF;

    virtual void FillRect(const TRect& Rect) = 0;
    virtual void TextOut(int X, int Y, std::string_view Text) = 0;
    virtual int TextWidth(std::string_view Text) = 0;
    virtual int TextHeight(std::string_view Text) = 0;
    virtual TRect ClipRect() = 0;
};

class INTACustomDrawMessage;

class IOTACustomMessage {
public:
    virtual ~IOTACustomMessage() = default;

    virtual int GetColumnNumber() const = 0;
    virtual std::string GetFileName() const = 0;
    virtual int GetLineNumber() const = 0;
    virtual std::string GetLineText() const = 0;
    virtual void ShowHelp() = 0;

    // Which message line the entry shows: kNoMessageKind for a plain line, else the kind of its issue
    // line (0 an error, 1 to 4 the finding categories). A host that is not a window tells findings from
    // failures by it.
    virtual int MessageKind() const = 0;

    // The custom-draw extension, when the entry has it (the IDE's interface query).
    virtual INTACustomDrawMessage* CustomDraw() { return nullptr; }
};

inline constexpr int kNoMessageKind = -1;

class INTACustomDrawMessage : public IOTACustomMessage {
public:
    virtual void Draw(TMessageCanvas& Canvas, const TRect& Rect, bool Wrap) = 0;
    virtual TRect CalcRect(TMessageCanvas& Canvas, int MaxWidth, bool Wrap) = 0;

    INTACustomDrawMessage* CustomDraw() override { return this; }
};

} // namespace rux
