// Searched strings: texts that a caller of the run asks to be looked for in the raw lines of every
// reported file, with the lines where each one occurs.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/run/modules/source_text.h"
#include "foundation/string_list.h"

namespace rux {

// For every non-empty text S of Searched: "S;<FileName>;<line index right-aligned to ten>" in Found for
// each raw line (0-based) that holds S (case-sensitive), or "S;<FileName>;-1" in NotFound when none
// does. FileName is the file's name without its folder.
void SearchStringsInLines(const TStringList& Searched, TRawLines RawLines, std::string_view FileName,
                          TStringList& Found, TStringList& NotFound);

} // namespace rux
