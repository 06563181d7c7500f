// "rux options edit": the plug-in's options dialog in the terminal, on the options file that the
// arguments name. It needs a terminal on standard input and output; without one it says so and points
// at "rux options set".
#pragma once

#include <ostream>

#include "host/host_arguments.h"

namespace rux {

// The exit status: 0 when the dialog was left (with OK the file is written), 2 after a message on Err.
int EditOptionsInTerminal(const THostArguments& Args, std::ostream& Err);

} // namespace rux
