// Unit aliases of a run: pairs of an old unit name and the unit that replaces it, as the options and
// project files write them ("WinTypes=Windows;WinProcs=Windows").
#pragma once

#include <string_view>

#include "foundation/string_list.h"

namespace rux {

// Text trimmed and split at every ";"; of each part the text before the first "=" (the whole part
// without one) goes lower-cased to OldNames and the text after it (empty without one) lower-cased to
// NewNames. Parts are not trimmed; an empty part adds an empty name to both lists. The empty text adds
// nothing.
void ParseAliasPairs(std::string_view Text, TStringList& OldNames, TStringList& NewNames);

} // namespace rux
