// The form-control pass: the checks that judge the controls of the run's form files (COWA1 to COWA8),
// reported through the run's issue-line builders.
#pragma once

namespace rux {

class TReportContext;
class TReportIndexes;

void FormControlPass(TReportContext& Context, TReportIndexes& Indexes);

} // namespace rux
