// The bodies of the run's seams (run_seams.h) until their layers exist. Each says which layer takes it
// over; replace the body, keep the signature.
#include "engine/run/analysis/run_seams.h"

#include "engine/checks/buffer_arguments.h"
#include "engine/run/analysis/code_handler.h"
#include "foundation/auto_string_list.h"
#include "foundation/file_utils.h"
#include "foundation/platform/windows_path.h"
#include "foundation/string_utils.h"

namespace rux {

void SeamInitBufferRoutineKeys() {
    InitBufferRoutineKeys();
}

// The source modules, module examination and the location queries are bound in
// source_module_seams.cpp.

// A name-key setter of the element classes.
void SeamRekeyGenericTypes(TCodeHandler&) {}

} // namespace rux
