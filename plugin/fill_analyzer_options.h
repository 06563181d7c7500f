// The transfer of the engine-relevant options into the engine's options record, before every analysis.
// Everything else (display, running mode, shortcuts, message prefixes, version notices) stays in the
// plug-in.
#pragma once

#include <string>
#include <vector>

#include "foundation/analyzer_options.h"
#include "plugin/rux_options.h"

namespace rux {

// Fills every one of the record's 23 fields from Options, into a record that is zero-filled first (so
// that a record holds no stale bytes on its way to shared memory). The two lists (ExcludedDirs,
// IFExpressions) that do not fit their 4,096 characters keep as many whole entries as fit, and a
// warning for each goes to Warnings when given: the engine never sees half a folder name. The other
// texts are cut at their 64 characters.
void FillAnalyzerOptions(const TRuxOptions& Options, TRuxAnalyzerOptions& Target,
                         std::vector<std::string>* Warnings = nullptr);

// The longest prefix of the ";"-separated List that is whole entries and holds at most Capacity UTF-16
// units; List itself when it fits.
std::u16string WholeEntriesPrefix(std::u16string_view List, std::size_t Capacity);

} // namespace rux
