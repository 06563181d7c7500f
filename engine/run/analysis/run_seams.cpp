// The run's steps that are not the source modules': the checks' buffer routines.
#include "engine/run/analysis/run_seams.h"

#include "engine/checks/buffer_arguments.h"

namespace rux {

void SeamInitBufferRoutineKeys() {
    InitBufferRoutineKeys();
}

} // namespace rux
