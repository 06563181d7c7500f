#include "host/host_output.h"

namespace rux {

THostOutput::THostOutput(std::ostream& Out, std::ostream& Err, bool Raw, bool ShowProgress,
                         std::string CurrentDir)
    : FOut(Out), FErr(Err), FRaw(Raw), FShowProgress(ShowProgress), FCurrentDir(std::move(CurrentDir)) {
    if (!FCurrentDir.empty() && FCurrentDir.back() != '/') FCurrentDir += '/';
}

std::string THostOutput::ShownPath(const std::string& File) const {
    if (!FCurrentDir.empty() && File.size() > FCurrentDir.size() && File.starts_with(FCurrentDir))
        return File.substr(FCurrentDir.size());
    return File;
}

void THostOutput::Fail(std::string_view Message) {
    FFailed = true;
    if (!FRaw) FErr << "rux: " << Message << '\n' << std::flush;
}

void THostOutput::Handle(std::string_view Line) {
    const TMessageLine line = ReadMessageLine(Line);
    if (FRaw) FOut << Line << '\n' << std::flush;
    switch (line.Kind) {
    case TMessageLine::TKind::Finding:
        ++FFindings;
        if (!FRaw) FOut << FindingText(line, ShownPath(line.File)) << '\n' << std::flush;
        break;
    case TMessageLine::TKind::Error:
        // The worker's error line ends the run; a syntax error names its file and is followed by "#".
        if (line.File.empty()) {
            FEnded = true;
            Fail(line.Text);
        } else {
            Fail(ShownPath(line.File) + ": " + line.Text);
        }
        break;
    case TMessageLine::TKind::Statistics:
        if (!FRaw) {
            // The engine leaves the time out when not a whole millisecond passed.
            std::string text = line.Text;
            if (const std::size_t at = text.find(" in  seconds"); at != std::string::npos)
                text.replace(at, 12, " in 0.00 seconds");
            FOut << text << '\n' << std::flush;
        }
        break;
    case TMessageLine::TKind::End:
        FEnded = true;
        if (!line.IssueCount) {
            FFailed = true;
        } else if (!FRaw) {
            const std::int32_t n = *line.IssueCount;
            FOut << (n == 0 ? std::string("No issues found")
                            : std::to_string(n) + (n == 1 ? " issue found" : " issues found"))
                 << '\n'
                 << std::flush;
        }
        if (line.IssueCount && *line.IssueCount > FFindings) FFindings = *line.IssueCount;
        break;
    case TMessageLine::TKind::Busy:
        FEnded = true;
        Fail("the engine is busy with another analysis");
        break;
    case TMessageLine::TKind::Progress:
        if (FShowProgress && !FRaw) FErr << line.Text << '\n' << std::flush;
        break;
    case TMessageLine::TKind::Status:
        // Any plain text other than progress is the message of a failure.
        Fail(line.Text);
        break;
    }
}

void THostOutput::Finish() {
    if (!FEnded) Fail("the analysis ended without its end line");
}

int THostOutput::ExitCode() const {
    if (FFailed || !FEnded) return kExitFailure;
    return FFindings > 0 ? kExitFindings : kExitNoFindings;
}

} // namespace rux
