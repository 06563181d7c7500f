// ParsedLinesTotal: the number of source lines that the tokenizers of the current run have reported,
// read for the statistics line. The project analyzer resets it at the start of every run.
#pragma once

#include <cstdint>

namespace rux {

std::int32_t ParsedLinesTotal();
void ResetParsedLinesTotal();

// The run's line counter (TUpdateCounterProc): adds Delta; Current is not used.
void AddParsedLines(std::int32_t Current, std::int32_t Delta);

} // namespace rux
