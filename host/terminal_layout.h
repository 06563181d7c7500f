// How the terminal front lays a dialog's controls out in character cells: the controls of a page (or a
// form) in rows by their design place, top to bottom and left to right, a row wrapping when it is
// full; each control as wide as its text (edit fields and drop-down lists as their design width
// allows), radio groups one line per item, and list boxes taking the lines that are left.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "plugin/dialog_controls.h"

namespace rux {

struct TCell {
    int Row = 0;
    int Col = 0;
    int Width = 0;
    int Height = 1;
};

struct TPlacement {
    TControl* Control = nullptr;
    TCell Cell;
};

struct TAreaLayout {
    // In the order in which the keyboard walks them: row by row, left to right.
    std::vector<TPlacement> Items;
    // The rows the controls take; more than the area's height when it must scroll.
    int Rows = 0;
};

// The characters of a UTF-8 text (each counted one cell wide).
int TextWidth(std::string_view Text);
// The first Width characters of a text.
std::string FitText(std::string_view Text, int Width);
// A caption without the "&" that marks its accelerator key ("&Help" gives "Help", "&&" gives "&").
std::string PlainCaption(std::string_view Caption);
// The text in lines of at most Width characters, broken at blanks where it can be.
std::vector<std::string> WrapText(std::string_view Text, int Width);

// The lines a control takes at a width (its own size: labels wrap, radio groups list their items).
int ControlHeight(const TControl& Control, int Width);
// The cells a control wants on one line; DesignScale pixels of the design make one cell.
int ControlWidth(const TControl& Control, int DesignScale);

// Lays out Controls in an area of Width by Height cells whose design is DesignWidth pixels wide.
TAreaLayout LayoutControls(const std::vector<TControl*>& Controls, int Width, int Height, int DesignWidth);

} // namespace rux
