#include "engine/checks/code_structure_pass.h"

namespace rux {

// No code-structure check is built yet.
void CodeStructurePass(TReportContext& /*Context*/, TReportIndexes& /*Indexes*/) {}

} // namespace rux
