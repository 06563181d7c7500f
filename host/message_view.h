// THostMessageView: the IDE's message view on a terminal. Every entry becomes one line of standard
// output: "FILE:LINE:COLUMN: " and the entry's text for an entry that leads to a file (so that editors
// and CI logs link to it), the text alone for a plain line. The view shows what the IDE's view would
// hold at the end: plain lines wait until a line with a file comes or the run ends, so that those the
// plug-in clears away (the progress lines) never reach standard output; on a terminal they show
// meanwhile as a passing status line on standard error. With colour, each entry draws itself in its
// kind's colours, mapped to the terminal's.
//
// It also keeps what the exit status needs: the findings shown, the error entries, and whether the run
// closed with its summary.
#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "plugin/ide_messages.h"

namespace rux {

struct THostViewStyle {
    bool Colour = false;     // draw the entries' colours with terminal escapes
    bool StatusLine = false; // show waiting plain lines as a status line on standard error
    int StatusWidth = 80;    // the terminal's width, to which the status line is cut
};

class THostMessageView {
public:
    // Paths of entries below CurrentDir are shown relative to it.
    THostMessageView(std::ostream& Out, std::ostream& Err, THostViewStyle Style, std::string CurrentDir);

    void Add(std::shared_ptr<IOTACustomMessage> Entry);
    // The plug-in clears its group: the waiting plain lines go.
    void Clear();
    // The run is over: the waiting plain lines are shown.
    void Finish();

    int Findings() const { return FFindings; }
    int Errors() const { return FErrors; }
    bool Completed() const { return FCompleted; }
    // 0 no findings, 1 findings, 2 a failure: an error entry, a run without its summary, or no run
    // (CommandRan false).
    int ExitCode(bool CommandRan) const;

    // Drops every entry it holds, so that none outlives the plug-in that made it.
    void Release();

private:
    void Show(const IOTACustomMessage& Entry);
    void ClearStatus();
    std::string ShownPath(const std::string& File) const;

    std::ostream& FOut;
    std::ostream& FErr;
    THostViewStyle FStyle;
    std::string FCurrentDir;
    std::vector<std::shared_ptr<IOTACustomMessage>> FWaiting;
    bool FStatusShown = false;
    int FFindings = 0;
    int FErrors = 0;
    bool FCompleted = false;
};

// "NO_COLOR" set to a non-empty value, a TERM of "dumb", or output that is no terminal turn colour off.
bool ColourWanted(int Fd);

} // namespace rux
