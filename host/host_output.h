// What the host makes of the engine's message lines when it calls the engine itself (--raw): every line
// goes to standard output unchanged but for its control characters, which show as escapes
// (visible_text.h), and the lines decide the exit status: 0 no findings, 1 findings, 2 failure. The host
// adds nothing of its own.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

namespace rux {

inline constexpr int kExitNoFindings = 0;
inline constexpr int kExitFindings = 1;
inline constexpr int kExitFailure = 2;

class THostOutput {
public:
    explicit THostOutput(std::ostream& Out);

    void Handle(std::string_view Line);
    // After the engine has returned: a run that ended without its last line is a failure.
    void Finish();

    bool Ended() const { return FEnded; }
    bool Failed() const { return FFailed; }
    std::int32_t Findings() const { return FFindings; }
    int ExitCode() const;

private:
    std::ostream& FOut;
    bool FEnded = false;
    bool FFailed = false;
    std::int32_t FFindings = 0;
};

} // namespace rux
