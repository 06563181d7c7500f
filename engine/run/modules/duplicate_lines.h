// The candidates of the duplicated-line check (WARN47): two consecutive lines of a module's own file
// that read alike, collected while the file is loaded so that the check pass need not see raw lines.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/model/source_location.h"
#include "engine/run/modules/source_text.h"
#include "foundation/string_list.h"

namespace rux {

// Whether raw lines First and Second (consecutive) make a duplicated-line candidate: both trimmed,
// equal ignoring case, with string literals equal exactly, and not a line that legitimately repeats
// (block keywords, comments, assembler mnemonics, repeated operators).
bool IsDuplicateLinePair(std::string_view First, std::string_view Second);

// Adds "<module>;<raw line of the first of the pair>;<trimmed line>" to Candidates for every pair of
// the raw lines, given trimmed (as the loader trims them on its way).
void CollectDuplicateLines(std::span<const std::string_view> TrimmedLines, TModuleIndex Module,
                           TStringList& Candidates);

class TSourceLocationQueries;
// After the parse: drops the candidates of an undefined module, those whose line turned out blank or a
// comment once conditional compilation was applied, and closing directives ({$ENDIF}, {$IFEND},
// (*$ENDIF*)); then sorts the list (ignoring case) without duplicates, as the reports read it.
void FilterDuplicateLines(TStringList& Candidates, const TSourceLocationQueries& Queries);

} // namespace rux
