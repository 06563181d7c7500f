#include "engine/checks/form_control_pass.h"

namespace rux {

// No form-control check is built yet.
void FormControlPass(TReportContext& /*Context*/, TReportIndexes& /*Indexes*/) {}

} // namespace rux
