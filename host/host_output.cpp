#include "host/host_output.h"

#include "engine/api/message_lines.h"
#include "host/visible_text.h"

namespace rux {

THostOutput::THostOutput(std::ostream& Out) : FOut(Out) {}

void THostOutput::Handle(std::string_view Line) {
    const TMessageLine line = ReadMessageLine(Line);
    // A message line holds no line break; a control character in it came from the analysed code and
    // must not act on the terminal.
    FOut << VisibleText(Line) << '\n' << std::flush;
    switch (line.Kind) {
    case TMessageLine::TKind::Finding:
        ++FFindings;
        break;
    case TMessageLine::TKind::Error:
        // The worker's error line ends the run; a syntax error names its file and is followed by "#".
        FFailed = true;
        if (line.File.empty()) FEnded = true;
        break;
    case TMessageLine::TKind::End:
        FEnded = true;
        if (!line.IssueCount) FFailed = true;
        if (line.IssueCount && *line.IssueCount > FFindings) FFindings = *line.IssueCount;
        break;
    case TMessageLine::TKind::Busy:
        FEnded = true;
        FFailed = true;
        break;
    case TMessageLine::TKind::Status:
        // Any plain text other than progress is the message of a failure.
        FFailed = true;
        break;
    case TMessageLine::TKind::Statistics:
    case TMessageLine::TKind::Progress:
        break;
    }
}

void THostOutput::Finish() {
    if (!FEnded) FFailed = true;
}

int THostOutput::ExitCode() const {
    if (FFailed || !FEnded) return kExitFailure;
    return FFindings > 0 ? kExitFindings : kExitNoFindings;
}

} // namespace rux
