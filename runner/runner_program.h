// The runner program (units RuxRunner and RuxRunnerMain): "RuxRunner64 [RUN-ID]" (RuxRunner32 in the
// 32-bit build) performs the one analysis that its host has put into the parameter block and ends. It
// shows nothing; what it has to say reaches the host as message lines, and the few failures that happen
// before the message block is mapped go to standard error.
#pragma once

#include <optional>
#include <string>

namespace rux {

// The run identifier named by the arguments: none without one, the identifier when it is valid;
// nullopt for anything else (too many arguments, an invalid identifier).
std::optional<std::string> RunnerRunIdFromArguments(int argc, const char* const* argv);

// The whole program. Ends the process with _exit once the messages are out, so that no static
// destructor runs while the engine's threads may still be alive; never returns.
[[noreturn]] void RunnerMain(int argc, const char* const* argv);

} // namespace rux
