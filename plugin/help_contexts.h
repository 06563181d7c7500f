// The help contexts of the product's help: the help number of each check, which its finding lines carry
// as their last field and under which the help has the check's page, and the contexts of the options
// dialog's pages. A few checks share a number (WARN38 and WARN39, WARN40 and WARN41, WARN60 and REDU18);
// REDU23, which no check of the engine reports, has none.
#pragma once

#include <cstdint>
#include <vector>

#include "plugin/report_sections.h"

namespace rux {

// The options dialog's pages in their order: General, Reports, Alerts, Reductions, Optimizations,
// Conventions.
inline constexpr std::int32_t kOptionsPageHelpContexts[] = {2540, 2550, 2560, 2570, 2580, 2590};
inline constexpr int kOptionsPageCount = 6;

// The section's help number; 0 for a section without one.
std::int32_t SectionHelpContext(const TReportSection& S);
// The sections with this help number, in catalogue order; empty for a number no section has.
std::vector<const TReportSection*> SectionsOfHelpContext(std::int32_t Context);
// Every help number of a section, ascending, each once.
std::vector<std::int32_t> SectionHelpContexts();

} // namespace rux
