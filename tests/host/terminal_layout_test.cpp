// How the terminal front lays out a dialog's controls, and its colour texts.
#include "host/terminal_layout.h"

#include <gtest/gtest.h>

#include "host/terminal_dialog_host.h"

namespace rux {
namespace {

TEST(TerminalLayout, Texts) {
    EXPECT_EQ(TextWidth("a\xC3\xA4"
                        "b"),
              3);
    EXPECT_EQ(FitText("a\xC3\xA4"
                      "bc",
                      2),
              "a\xC3\xA4");
    EXPECT_EQ(PlainCaption("&Help"), "Help");
    EXPECT_EQ(PlainCaption("A && B"), "A & B");
    EXPECT_EQ(WrapText("one two three", 8), (std::vector<std::string>{"one two", "three"}));
    EXPECT_EQ(WrapText("abcdefghij", 4), (std::vector<std::string>{"abcd", "efgh", "ij"}));
    EXPECT_EQ(WrapText("", 4), std::vector<std::string>{""});
}

TEST(TerminalLayout, RowsByDesignPlaceListsTakeWhatIsLeft) {
    TLabel header("Header", "Items:", {10, 10, 0, 0});
    TCheckListBox list("List", {10, 30, 600, 300});
    TCheckBox box("Box", "Enabled", {10, 340, 100, 17});
    TButton first("First", "Select All", {200, 336, 60, 25});
    TButton second("Second", "Clear All", {300, 336, 60, 25});
    TButton hidden("Hidden", "Hidden", {400, 336, 60, 25});
    hidden.Visible = false;
    TRadioGroup group("Group", "Mode:", {10, 380, 300, 100});
    group.Items = {"one", "two"};
    const std::vector<TControl*> controls = {&second, &group, &list, &header, &box, &first, &hidden};

    TAreaLayout layout = LayoutControls(controls, 60, 20, 600);
    ASSERT_EQ(layout.Items.size(), 6u);
    EXPECT_EQ(layout.Items[0].Control, &header);
    EXPECT_EQ(layout.Items[1].Control, &list);
    EXPECT_EQ(layout.Items[1].Cell.Row, 1);
    EXPECT_EQ(layout.Items[1].Cell.Width, 60);
    EXPECT_EQ(layout.Items[1].Cell.Height, 20 - 1 - 1 - 3); // what the other rows leave
    // Controls whose tops lie close stand on one row, left to right.
    EXPECT_EQ(layout.Items[2].Control, &box);
    EXPECT_EQ(layout.Items[3].Control, &first);
    EXPECT_EQ(layout.Items[4].Control, &second);
    EXPECT_EQ(layout.Items[3].Cell.Row, layout.Items[2].Cell.Row);
    EXPECT_GE(layout.Items[3].Cell.Col, layout.Items[2].Cell.Col + layout.Items[2].Cell.Width + 2);
    EXPECT_EQ(layout.Items[5].Cell.Height, 3); // the caption and one line per item
    EXPECT_EQ(layout.Rows, 20);

    // A narrow area wraps a full row, the wrapped part starting under the row's first control.
    layout = LayoutControls(controls, 25, 20, 600);
    EXPECT_EQ(layout.Items[3].Cell.Row, layout.Items[2].Cell.Row + 1);
    EXPECT_EQ(layout.Items[3].Cell.Col, layout.Items[2].Cell.Col);
    // A short area still gives the list three lines; the rest scrolls.
    layout = LayoutControls(controls, 60, 5, 600);
    EXPECT_EQ(layout.Items[1].Cell.Height, 3);
    EXPECT_GT(layout.Rows, 5);
}

TEST(TerminalLayout, ColourTexts) {
    EXPECT_EQ(ColorText(0xFF0000), "$FF0000");
    EXPECT_EQ(ColorText(0xFF), "$0000FF");
    EXPECT_EQ(ColorFromText("$8000"), 0x8000);
    EXPECT_EQ(ColorFromText("255"), 255);
    EXPECT_EQ(ColorFromText("-5"), -5);
    EXPECT_EQ(ColorFromText("$"), std::nullopt);
    EXPECT_EQ(ColorFromText("red"), std::nullopt);
    EXPECT_EQ(ColorFromText("12x"), std::nullopt);
}

} // namespace
} // namespace rux
