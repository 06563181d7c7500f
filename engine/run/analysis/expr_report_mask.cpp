/*
 * Turns the analyzer options into the set of expression reports to produce. A constant table ties
 * each report to its category, alert kind and section number, and one pass over it asks for each
 * row whether that section is enabled.
 */
#include "engine/run/analysis/expr_report_mask.h"

#include <array>

namespace rux {

namespace {

// AlertKind is 0 in the reduction and optimization rows, which have no alert kind.
struct TMaskEntry {
    TExprReport Report;
    std::uint8_t Category;
    std::uint8_t AlertKind;
    std::uint8_t Section;
};

constexpr std::uint8_t A = kSectionCategoryAlerts;

// Each row names its own report, so row order does not affect the result. The array size is the
// report count: an extra row fails to compile, but a forgotten one compiles and leaves a zeroed
// entry at the end.
constexpr std::array<TMaskEntry, kTExprReportCount> kMask{{
    {TExprReport::rsSTWA4, A, kAlertKindStrongWarnings, 4},
    {TExprReport::rsSTWA5, A, kAlertKindStrongWarnings, 5},
    {TExprReport::rsSTWA7, A, kAlertKindStrongWarnings, 7},
    {TExprReport::rsWARN3, A, kAlertKindWarnings, 3},
    {TExprReport::rsWARN4, A, kAlertKindWarnings, 4},
    {TExprReport::rsWARN7, A, kAlertKindWarnings, 7},
    {TExprReport::rsWARN8, A, kAlertKindWarnings, 8},
    {TExprReport::rsWARN18, A, kAlertKindWarnings, 18},
    {TExprReport::rsWARN40, A, kAlertKindWarnings, 40},
    {TExprReport::rsWARN41, A, kAlertKindWarnings, 41},
    {TExprReport::rsWARN46, A, kAlertKindWarnings, 46},
    {TExprReport::rsWARN51, A, kAlertKindWarnings, 51},
    {TExprReport::rsWARN52, A, kAlertKindWarnings, 52},
    {TExprReport::rsWARN54, A, kAlertKindWarnings, 54},
    {TExprReport::rsWARN58, A, kAlertKindWarnings, 58},
    {TExprReport::rsWARN59, A, kAlertKindWarnings, 59},
    {TExprReport::rsWARN60, A, kAlertKindWarnings, 60},
    {TExprReport::rsWARN61, A, kAlertKindWarnings, 61},
    {TExprReport::rsREDU19, kSectionCategoryReductions, 0, 19},
    {TExprReport::rsREDU20, kSectionCategoryReductions, 0, 20},
    {TExprReport::rsREDU21, kSectionCategoryReductions, 0, 21},
    {TExprReport::rsREDU22, kSectionCategoryReductions, 0, 22},
    {TExprReport::rsMEMO4, A, kAlertKindMemory, 4},
    {TExprReport::rsMEMO5, A, kAlertKindMemory, 5},
    {TExprReport::rsMEMO6, A, kAlertKindMemory, 6},
    {TExprReport::rsMEMO7, A, kAlertKindMemory, 7},
    {TExprReport::rsOPTI8, kSectionCategoryOptimizations, 0, 8},
    {TExprReport::rsWARN63, A, kAlertKindWarnings, 63},
    {TExprReport::rsWARN5, A, kAlertKindWarnings, 5},
}};

} // namespace

TExprSelectedReports ExprReportMaskOf(const TRuxAnalyzerOptions& Options) {
    TExprSelectedReports mask;
    // Section is passed before AlertKind, unlike the field order; both are 8-bit numbers, so a
    // swap would compile unnoticed. For rsWARN40 the call asks about section 40 of the warnings.
    for (const TMaskEntry& e : kMask)
        if (ReportSectionEnabled(Options, e.Category, e.Section, e.AlertKind)) mask.Include(e.Report);
    return mask;
}

} // namespace rux
