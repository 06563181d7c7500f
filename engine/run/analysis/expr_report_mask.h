// The expression-level checks that a run selects, built from the host's options record: the run manager
// hands the set to the expression manager, which evaluates only what a selected check needs.
#pragma once

#include "engine/model/expressions/expr_report.h"
#include "foundation/analyzer_options.h"

namespace rux {

// Each member exactly when its check is selected in the options record; the category switches are not
// consulted.
TExprSelectedReports ExprReportMaskOf(const TRuxAnalyzerOptions& Options);

} // namespace rux
