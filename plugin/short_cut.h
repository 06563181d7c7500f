// The class library's shortcut texts: "Ctrl+F9", "Shift+Alt+A", "F12". The options keep a command's
// shortcut as such a text; the actions take the key combination it names.
#pragma once

#include <string>
#include <string_view>

#include "plugin/ide_actions.h"

namespace rux {

// The key combination a text names: any of the prefixes "Shift+", "Ctrl+" and "Alt+" (ignoring case,
// in any order) and a key's name; 0 for an empty text and for one that names no key.
TShortCut TextToShortCut(std::string_view Text);

// The text of a key combination, the prefixes in the order Shift, Ctrl, Alt; empty for 0 and for a key
// without a name.
std::string ShortCutToText(TShortCut ShortCut);

} // namespace rux
