// The command-line form of the section lists: a comma-separated list of items applied in order to a
// selection. An item is "all", "none", "default" (the factory selection), a section prefix ("CONV") or a
// code ("WARN37"), each optionally preceded by "-" to take it out: "default,-CONV,WARN37". Prefixes and
// codes are compared ignoring ASCII case; blanks around an item and empty items are ignored. Only the section
// sets change; the category switches stay.
#pragma once

#include <string>
#include <string_view>

#include "plugin/rux_options.h"

namespace rux {

// Applies the items of List to Options. False, with Options unchanged and Error naming the item, for an
// item that is none of the above.
bool ApplyCheckSelection(std::string_view List, TRuxOptions& Options, std::string& Error);

} // namespace rux
