#include "engine/checks/expression_comment_pass.h"

namespace rux {

// No expression remark is reported yet.
void ExpressionCommentPass(TReportContext& /*Context*/, TReportIndexes& /*Indexes*/) {}

} // namespace rux
