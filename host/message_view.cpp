/*
 * Turns the entries that the plug-in adds into lines on one stream and a passing status line on
 * another, and counts what decides the exit status. Add counts an entry first, then either queues
 * it, when it has no file, or shows the queue ahead of it, so lines keep their order of arrival.
 * Finish shows what is left in the queue. ExitCode reads the counters alone, which neither Clear
 * nor Release resets.
 */
#include "host/message_view.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <sstream>

#include "host/host_output.h"
#include "host/terminal_canvas.h"
#include "host/visible_text.h"
#include "plugin/rux_analyzer.h"

namespace rux {

namespace {

// One entry is one terminal line, and what the analysed code put into it never acts on the terminal:
// line breaks and every other control character show as escapes.
std::string OneLine(std::string_view Text) {
    return VisibleText(Text);
}

// Counts the bytes that start a UTF-8 character and skips the continuation bytes (10xxxxxx), so
// the cut never falls inside a character. With Width 3, "abcd" reaches column 4 at index 3 and
// gives "abc".
std::string CutToWidth(const std::string& Text, int Width) {
    int columns = 0;
    for (std::size_t i = 0; i < Text.size(); ++i) {
        if ((static_cast<unsigned char>(Text[i]) & 0xC0) == 0x80) continue;
        if (++columns > Width) return Text.substr(0, i);
    }
    return Text;
}

} // namespace

bool ColourWanted(int Fd) {
    const char* noColour = std::getenv("NO_COLOR");
    if (noColour != nullptr && *noColour != 0) return false;
    const char* term = std::getenv("TERM");
    if (term != nullptr && std::strcmp(term, "dumb") == 0) return false;
    return ::isatty(Fd) == 1;
}

THostMessageView::THostMessageView(std::ostream& Out, std::ostream& Err, THostViewStyle Style,
                                   std::string CurrentDir)
    : FOut(Out), FErr(Err), FStyle(Style), FCurrentDir(std::move(CurrentDir)) {
    // The closing slash keeps "/home/a" from matching "/home/ab/x.pas". An empty directory stays
    // empty, which turns the shortening in ShownPath off.
    if (!FCurrentDir.empty() && FCurrentDir.back() != '/') FCurrentDir += '/';
}

std::string THostMessageView::ShownPath(const std::string& File) const {
    if (!FCurrentDir.empty() && File.size() > FCurrentDir.size() && File.starts_with(FCurrentDir))
        return File.substr(FCurrentDir.size());
    return File;
}

void THostMessageView::ClearStatus() {
    if (!FStatusShown) return;
    FErr << "\r\x1b[K" << std::flush;
    FStatusShown = false;
}

void THostMessageView::Show(const IOTACustomMessage& Entry) {
    const std::string file = Entry.GetFileName();
    if (!file.empty())
        FOut << OneLine(ShownPath(file)) << ':' << Entry.GetLineNumber() << ':' << Entry.GetColumnNumber()
             << ": ";
    auto* drawn = const_cast<IOTACustomMessage&>(Entry).CustomDraw();
    if (FStyle.Colour && drawn != nullptr) {
        std::ostringstream text;
        TTerminalCanvas canvas(text);
        // The canvas shows the entry's texts as OneLine does, between its own style sequences.
        drawn->Draw(canvas, canvas.ClipRect(), false);
        FOut << text.str();
    } else {
        FOut << OneLine(Entry.GetLineText());
    }
    FOut << '\n' << std::flush;
}

void THostMessageView::Add(std::shared_ptr<IOTACustomMessage> Entry) {
    const int kind = Entry->MessageKind();
    // Counted before the entry is queued, so a plain error line that Clear drops later still makes
    // ExitCode report a failure.
    if (kind == 0) ++FErrors;
    if (kind >= 1 && kind <= 4) ++FFindings;
    if (kind == kNoMessageKind && Entry->GetLineText() == kAnalysisCompletedText) FCompleted = true;
    if (Entry->GetFileName().empty()) {
        if (FStyle.StatusLine) {
            // One column stays free, so that a full line does not wrap and the next carriage
            // return still reaches its start: at 80 columns, at most 79 characters are written.
            FErr << "\r\x1b[K" << CutToWidth(OneLine(Entry->GetLineText()), FStyle.StatusWidth - 1)
                 << std::flush;
            FStatusShown = true;
        }
        FWaiting.push_back(std::move(Entry));
        return;
    }
    // The status line has to go first, since both streams may lead to the same terminal.
    ClearStatus();
    for (const auto& waiting : FWaiting)
        Show(*waiting);
    FWaiting.clear();
    Show(*Entry);
}

void THostMessageView::Clear() {
    FWaiting.clear();
}

void THostMessageView::Finish() {
    ClearStatus();
    for (const auto& waiting : FWaiting)
        Show(*waiting);
    FWaiting.clear();
}

void THostMessageView::Release() {
    FWaiting.clear();
}

int THostMessageView::ExitCode(bool CommandRan) const {
    // A failure outranks findings: three findings and one error entry give kExitFailure.
    if (!CommandRan || FErrors > 0 || !FCompleted) return kExitFailure;
    return FFindings > 0 ? kExitFindings : kExitNoFindings;
}

} // namespace rux
