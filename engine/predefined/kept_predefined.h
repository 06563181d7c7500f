// The predefined identifiers kept from one run to the next in the same process. Building them is a
// fixed cost of every run, as large as reading some hundred lines; a run of the target built last
// takes them back instead. Each kept element has a snapshot of its state right after the build, and
// the release of the run's pools copies the snapshot back over every element that the run changed (a
// write marks its element, see TAbsElement::NoteWritten, and the release tests the marked ones), so
// that whatever a run recorded on them (references, flags, links to the run's elements) is gone before
// the next run, and that run sees them exactly as freshly built. One analysis runs at a time in a process
// (the engine's busy flag); the kept elements belong to it while it runs.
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

// The write check, for tests and for runs that prove the write marks: while it is on, a run that gets
// the kept elements (built or taken back) copies their bytes, and its end counts each element that no
// write marked but whose bytes differ from that copy or whose owned parts (a type's members, a
// subprogram's parameters) differ from the snapshot's: a writer that forgot to note its write. Then it
// tests and restores every kept element, marked or not. The count is never reset. The environment
// variable RUX_CHECK_KEPT_WRITES (not empty, not "0") turns the check on from the start; then a miss is
// also named on stderr and ends the process.
void SetKeptWriteCheck(bool On);

// The kept elements that one of the running analysis's identifier lists starts with, when none of them
// was written since the run got them: they are as they were built.
struct TKeptListPrefix {
    // How many entries (0: the list does not start with its kept elements, or one of them was written,
    // or the run holds no kept set).
    std::int32_t Count = 0;
    // Which of the lists it is (the same for the same list in every run of a kept set).
    std::int32_t List = 0;
    // The kept set: it changes whenever the kept elements are built anew.
    std::uint64_t Set = 0;
};
TKeptListPrefix KeptPrefixOf(const TIdList& List);
// The same for a list that starts with its kept elements when they may have been written since the run
// got them, but none changed its shape (name key, predefined and declared flags, declaration module,
// owner; see
// TAbsElement::KeptShapeChanges): their classes and shapes are as built.
TKeptListPrefix KeptPrefixAsBuiltShape(const TIdList& List);
std::uint64_t KeptWritesUnmarked();

} // namespace rux
