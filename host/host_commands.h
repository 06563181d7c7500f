// The command-line form of the options dialog, for scripts and CI: "rux options ..." shows and changes
// single options, "rux checks ..." the selected checks, and "rux --list-checks" prints the catalogue with
// the selection a run would send. Commands that change something write the options file at once (with
// RUXVersion, so that a file made for CI is never taken for an old one); the others never write.
#pragma once

#include <ostream>

#include "host/host_arguments.h"
#include "plugin/rux_options.h"

namespace rux {

// Each returns the exit status: 0, or 2 after a message on Err.
int RunOptionsCommand(const THostArguments& Args, std::ostream& Out, std::ostream& Err);
int RunChecksCommand(const THostArguments& Args, std::ostream& Out, std::ostream& Err);
int ListChecks(const THostArguments& Args, std::ostream& Out, std::ostream& Err);

// Per category its name, the dialog's count label and each section: a mark for the selection, the code
// and the title in the options' wording.
void WriteCheckListing(const TRuxOptions& Options, std::ostream& Out);

} // namespace rux
