// The options the host works with: the options file of its IDE version (or the one that --options
// names) read through the plug-in's options handler, what reading it found reported on standard error,
// and the --checks lists applied on top without writing them.
#pragma once

#include <memory>
#include <optional>
#include <ostream>

#include "host/host_arguments.h"
#include "plugin/options_handler.h"

namespace rux {

// The file the arguments name: --options, else the IDE version's own file.
std::string HostOptionsPath(const THostArguments& Args);

// What the options are opened for.
enum class TOptionsUse : std::uint8_t {
    ouRun,   // an analysis: a file named with --options must exist and be readable
    ouRead,  // a command that shows the options
    ouWrite, // a command that changes them: a file that cannot be read is not written over
};

// The handler of that file, with every problem of the read written to Err ("rux: " + the path + ...).
// Null, after a message, when the use cannot go on (above); otherwise a file that cannot be read
// leaves the factory settings, with a warning.
std::unique_ptr<TRuxOptionsHandler> OpenHostOptions(const THostArguments& Args, TOptionsUse Use,
                                                    std::ostream& Err);

// The handler's options with the --checks lists applied in order.
TRuxOptions OptionsWithChecks(const TRuxOptionsHandler& Handler, const THostArguments& Args);

} // namespace rux
