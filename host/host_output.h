// What the host makes of the engine's message lines: findings as "file:line: CODE text [element]" on
// standard output, the statistics and a closing count there too, failures on standard error, progress
// on standard error only when asked (a terminal). In raw mode every line goes out unchanged. It also
// decides the exit status: 0 no findings, 1 findings, 2 failure.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

#include "host/finding_text.h"

namespace rux {

inline constexpr int kExitNoFindings = 0;
inline constexpr int kExitFindings = 1;
inline constexpr int kExitFailure = 2;

class THostOutput {
public:
    // Paths of findings below CurrentDir are shown relative to it.
    THostOutput(std::ostream& Out, std::ostream& Err, bool Raw, bool ShowProgress, std::string CurrentDir);

    void Handle(std::string_view Line);
    // After the engine has returned: a run that ended without its last line is a failure.
    void Finish();

    bool Ended() const { return FEnded; }
    bool Failed() const { return FFailed; }
    std::int32_t Findings() const { return FFindings; }
    int ExitCode() const;

private:
    std::string ShownPath(const std::string& File) const;
    void Fail(std::string_view Message);

    std::ostream& FOut;
    std::ostream& FErr;
    bool FRaw;
    bool FShowProgress;
    std::string FCurrentDir;
    bool FEnded = false;
    bool FFailed = false;
    std::int32_t FFindings = 0;
};

} // namespace rux
