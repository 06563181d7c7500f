// The shortcut texts of the options and the key combinations of the actions.
#include "plugin/short_cut.h"

#include <gtest/gtest.h>

namespace rux {
namespace {

TEST(ShortCut, TextsAndKeyCombinations) {
    const struct {
        std::string Text;
        TShortCut ShortCut;
        std::string Back; // ShortCutToText of the result
    } cases[] = {
        {"", 0, ""},
        {"(none)", 0, ""},
        {"Ctrl+F9", scCtrl | 0x78, "Ctrl+F9"},
        {"Shift+Ctrl+A", scShift | scCtrl | 'A', "Shift+Ctrl+A"},
        {"ctrl+shift+a", scShift | scCtrl | 'A', "Shift+Ctrl+A"},
        {"Ctrl+Alt+Z", scCtrl | scAlt | 'Z', "Ctrl+Alt+Z"},
        {"Shift+Alt+F12", scShift | scAlt | 0x7B, "Shift+Alt+F12"},
        {"F1", 0x70, "F1"},
        {"Alt+Del", scAlt | 0x2E, "Alt+Del"},
        {"Ctrl+", 0, ""},
        {"Ctrl+F25", 0, ""},
        {"Ctrl+AB", 0, ""},
        {"Hyper+A", 0, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TextToShortCut(c.Text), c.ShortCut) << c.Text;
        EXPECT_EQ(ShortCutToText(TextToShortCut(c.Text)), c.Back) << c.Text;
    }
}

} // namespace
} // namespace rux
