// The desktop's "open" of a document or an address (a help page, the maker's web site, a "mailto:"
// address): the opener program (xdg-open) is found on the search path and started without a shell, its
// output going nowhere; it is not waited for, and its process is reaped once it has ended.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

#include "foundation/exceptions.h"

namespace rux {

// The opener could not be started; the message says why.
class EShellOpenError : public ERuxError {
public:
    using ERuxError::ERuxError;
};

class TShellOpener {
public:
    // Program: a name looked for in the folders of SearchPath (";" or ":" separated; empty: $PATH), or a
    // path with a "/".
    explicit TShellOpener(std::string Program = "xdg-open", std::string SearchPath = {});
    ~TShellOpener();
    TShellOpener(const TShellOpener&) = delete;
    TShellOpener& operator=(const TShellOpener&) = delete;

    // Starts the opener with Target as its one argument. Raises EShellOpenError when the program is not
    // found or cannot be started, and for a target that the opener would take for an option.
    void Open(const std::string& Target);
    // Open, then a look at the opener for up to Patience: false when it has ended by then with a
    // failure (it found nothing to show the target with), true when it succeeded or still runs.
    bool OpenAndWatch(const std::string& Target, std::chrono::milliseconds Patience);
    // The opener's path, empty when it is not found.
    std::string ProgramPath() const;

private:
    void Reap();

    std::string FProgram;
    std::string FSearchPath;
    std::vector<pid_t> FChildren;
};

// The opener of the plug-in's process.
TShellOpener& DesktopOpener();

} // namespace rux
