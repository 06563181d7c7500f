// The expression-comment pass: turns the remarks that the expression pass filed on the recorded
// expressions (REDU19 to REDU22, WARN58 to WARN60) into findings, through the run's issue-line builders.
#pragma once

namespace rux {

class TReportContext;
class TReportIndexes;

void ExpressionCommentPass(TReportContext& Context, TReportIndexes& Indexes);

} // namespace rux
