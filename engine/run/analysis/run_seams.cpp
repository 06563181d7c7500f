// The run's steps that are not the source modules': the checks' buffer routines and the rekeying of
// generic types.
#include "engine/run/analysis/run_seams.h"

#include "engine/checks/buffer_arguments.h"

namespace rux {

void SeamInitBufferRoutineKeys() {
    InitBufferRoutineKeys();
}

void SeamRekeyGenericTypes(TCodeHandler&) {}

} // namespace rux
