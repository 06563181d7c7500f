// The predefined identifiers kept from one run to the next in the same process. Building them is a
// fixed cost of every run, as large as reading some hundred lines; a run of the target built last
// takes them back instead. Each kept element has a snapshot of its state right after the build, and
// the release of the run's pools copies every snapshot back over its element, so that whatever a run
// recorded on them (references, flags, links to the run's elements) is gone before the next run, and
// that run sees them exactly as freshly built. One analysis runs at a time in a process (the engine's
// busy flag); the kept elements belong to it while it runs.
#pragma once

#include <cstdint>

#include "engine/model/elements/identifier_lists.h"
#include "foundation/compiler_version.h"

namespace rux {

// Enters the predefined identifiers of Target into Lists (which must hold nothing yet), as
// BuildPredefinedIdentifiers does: taken back from the last run when it was of the same target and the
// name table still holds the kept names with their keys, else built anew and kept. The run's element
// pools must be set up; their release gives the kept elements back.
void TakePredefinedIdentifiers(TIdentifierLists& Lists, TCompilerVersion Target);

// Copies every snapshot back over its kept element when a run holds them, and ends the run's hold; a
// kept set that cannot be restored is dropped. Called by the set-up and the release of the run's pools.
void RestoreKeptPredefined() noexcept;

// Drops the kept elements (the next run builds anew).
void DropKeptPredefined() noexcept;

// Whether a kept set exists, whether the running analysis holds it, and how many runs took a kept set
// back instead of building (for tests and benchmarks).
bool KeptPredefinedExist();
bool KeptPredefinedInUse();
std::uint64_t KeptPredefinedTakeBacks();

} // namespace rux
