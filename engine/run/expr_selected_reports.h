// TExprReport and TExprSelectedReports: the expression-level checks that a run has selected. The project
// analyzer builds the set from the options record; the run manager hands it to the expression pass,
// which evaluates only what a selected check needs.
#pragma once

#include <cstdint>

#include "foundation/analyzer_options.h"
#include "foundation/enum_set.h"

namespace rux {

enum class TExprReport : std::uint8_t {
    rsSTWA4,
    rsSTWA5,
    rsSTWA7,
    rsWARN3,
    rsWARN4,
    rsWARN7,
    rsWARN8,
    rsWARN18,
    rsWARN40,
    rsWARN41,
    rsWARN46,
    rsWARN51,
    rsWARN52,
    rsWARN54,
    rsWARN58,
    rsWARN59,
    rsWARN60,
    rsWARN61,
    rsREDU19,
    rsREDU20,
    rsREDU21,
    rsREDU22,
    rsMEMO4,
    rsMEMO5,
    rsMEMO6,
    rsMEMO7,
    rsOPTI8,
};
inline constexpr int kTExprReportCount = 27;
static_assert(static_cast<int>(TExprReport::rsOPTI8) == kTExprReportCount - 1);

using TExprSelectedReports = EnumSet<TExprReport, kTExprReportCount>;

// Each member exactly when its check is selected in the options record; the category switches are not
// consulted.
TExprSelectedReports ExprReportMaskOf(const TRuxAnalyzerOptions& Options);

} // namespace rux
