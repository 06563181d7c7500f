/*
 * Takes one request from the host to an outcome. Run hands the engine the static Callback with the
 * runner as its data word; Callback takes FLock and passes each message to ForwardMessage, which
 * writes it into the ring or queues it in FBuffer, and FlushOverflow moves the queue on. The first
 * outcome other than roGoOn sets FEnded and FOutcome under the lock, and messages that come later
 * are dropped. WriteFailure bypasses the queue.
 */
#include "runner/rux_runner.h"

#include <unistd.h>

#include <algorithm>
#include <thread>

#include "engine/api/message_lines.h"
#include "foundation/compiler_version.h"
#include "foundation/exceptions.h"
#include "foundation/platform/text_encoding.h"
#include "plugin/message_ring.h"

namespace rux {

namespace {

// The engine's whole text: a long finding line is cut in its text field, which needs all of it.
std::u16string_view MessageText(const char16_t* P) {
    // A view must not be built from a null pointer; a null message is forwarded as an empty line.
    return P == nullptr ? std::u16string_view() : std::u16string_view(P);
}

} // namespace

TRunnerWaits DefaultRunnerWaits() {
    TRunnerWaits waits;
    waits.Pause = [] { std::this_thread::sleep_for(std::chrono::milliseconds(5)); };
    // The parent's id is taken at this call, not at the first test: called after the host's end,
    // it would take the adopting process for the host.
    waits.ParentAlive = [parent = ::getppid()] { return ::getppid() == parent; };
    return waits;
}

int RunnerExitCode(TRunnerOutcome Outcome) {
    switch (Outcome) {
    case TRunnerOutcome::roFailed:
        return 1;
    case TRunnerOutcome::roGaveUp:
        return 3;
    // A cancelled run ends with 0 as well: it is no failure.
    default:
        return 0;
    }
}

TRuxRunner::TRuxRunner(TSharedMessages& Messages, TRunnerEngine Engine, TRunnerWaits Waits,
                       std::function<void(TRunnerOutcome)> EndProcess)
    : FMessages(Messages), FEngine(std::move(Engine)), FWaits(std::move(Waits)),
      FEndProcess(std::move(EndProcess)) {}

TRunnerOutcome TRuxRunner::Run(const TSharedParams& Params) {
    // Both refusals come before the engine starts, so they reach the caller as exceptions and not
    // through Callback.
    if (!CompilerVersionFromByte(Params.Compiler))
        throw ERuxError("Unknown target compiler " + std::to_string(Params.Compiler));
    if (FEngine.Analyze == nullptr)
        throw ERuxError(FEngine.LoadError.empty() ? "The engine library offers no Analyze"
                                                  : FEngine.LoadError);
    // The texts of a copy made by ReadSharedParams always end within their fields; RuxText bounds them
    // anyway.
    const std::u16string configuration = RuxText(Params.Configuration);
    const std::u16string path = RuxText(Params.Path);
    const std::u16string onlyReportedPath = RuxText(Params.OnlyReportedPath);
    // The engine gets bare pointers into Params and the three local strings, which therefore have
    // to live until Analyze returns.
    FEngine.Analyze(&Params.Options, TParserCallback{&TRuxRunner::Callback, this}, Params.Compiler,
                    configuration.c_str(), path.c_str(), onlyReportedPath.c_str(),
                    Params.QuickAnalysis ? 1 : 0);
    // The engine's threads are idle now; the lock only keeps a stray late caller out.
    const std::lock_guard lock(FLock);
    // The callback has already ended the run and FEndProcess came back: its outcome stands and
    // nothing more is written.
    if (FEnded) return FOutcome;
    FEnded = true;
    const TRunnerOutcome flushed = FlushOverflow(true);
    // From a waiting flush roGoOn means an empty queue; a cancel or giving up is passed on
    // unchanged.
    FOutcome = flushed == TRunnerOutcome::roGoOn ? TRunnerOutcome::roReturned : flushed;
    return FOutcome;
}

TRunnerOutcome TRuxRunner::ForwardMessage(const char16_t* P) {
    const std::u16string_view text = MessageText(P);
    if (CancelRequested(FMessages)) {
        WriteToRing(FMessages, kCancelLine);
        if (FEngine.Cancel != nullptr) FEngine.Cancel();
        return TRunnerOutcome::roCancelled;
    }
    // Older messages go first. With A and B queued and room for one, A enters the ring, B stays,
    // and the new message must line up behind B.
    if (!FBuffer.empty()) FlushOverflow(false);
    if (FBuffer.empty() && RingHasRoom(FMessages)) {
        WriteToRing(FMessages, text);
    } else {
        // Only a full ring costs a look at the parent: a host that is gone reads no more.
        if (!ParentAlive()) return TRunnerOutcome::roGaveUp;
        FBuffer.push_back(CutLineForRing(text));
    }
    // The end line, such as "#12", waits for the queue, since no later message would come to push
    // it out.
    if (!text.empty() && text.front() == u'#') {
        const TRunnerOutcome flushed = FlushOverflow(true);
        return flushed == TRunnerOutcome::roGoOn ? TRunnerOutcome::roEndLine : flushed;
    }
    return TRunnerOutcome::roGoOn;
}

TRunnerOutcome TRuxRunner::FlushOverflow(bool Waiting) {
    std::uint32_t lastUnread = RingUnread(FMessages);
    auto lastProgress = std::chrono::steady_clock::now();
    while (!FBuffer.empty()) {
        if (RingHasRoom(FMessages)) {
            WriteToRing(FMessages, FBuffer.front());
            FBuffer.pop_front();
            continue;
        }
        // Here roGoOn may leave messages queued, which is why ForwardMessage tests FBuffer again
        // after this call.
        if (!Waiting) return TRunnerOutcome::roGoOn;
        // Stopping here drops no more than a cancel at the next engine message would.
        if (CancelRequested(FMessages)) {
            WriteToRing(FMessages, kCancelLine);
            if (FEngine.Cancel != nullptr) FEngine.Cancel();
            FBuffer.clear();
            return TRunnerOutcome::roCancelled;
        }
        if (!ParentAlive()) return TRunnerOutcome::roGaveUp;
        const std::uint32_t unread = RingUnread(FMessages);
        const auto now = std::chrono::steady_clock::now();
        if (unread != lastUnread) {
            lastUnread = unread;
            lastProgress = now;
        } else if (now - lastProgress >= FWaits.StallLimit) {
            return TRunnerOutcome::roGaveUp;
        }
        // Reached through Callback or Run, this wait holds FLock, so other engine threads with a
        // message wait too.
        if (FWaits.Pause) FWaits.Pause();
    }
    return TRunnerOutcome::roGoOn;
}

void TRuxRunner::WriteFailure(std::string_view Message) {
    // A message line is one line: no field may carry a line break.
    std::string text(Message);
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    // The ring's limit counts UTF-16 units, so the length is tested after the conversion.
    std::u16string line = Utf8ToUtf16(ErrorLine(text));
    if (line.size() > kRingMessageChars) {
        // The message is cut, never the fields after it.
        const std::size_t frame = ErrorLine({}).size();
        // The text is cut before the line is rebuilt: "@0;;;;" and ";0;0" take 10 of the 256
        // characters, leaving 246.
        std::u16string cut = Utf8ToUtf16(text);
        cut.resize(RuxTextCutLength(cut, kRingMessageChars - frame));
        line = Utf8ToUtf16(ErrorLine(Utf16ToUtf8(cut)));
    }
    WriteToRing(FMessages, line);
}

// No exception may leave this function, as noexcept would end the process without an error line;
// failures become roFailed instead.
void TRuxRunner::Callback(void* Data, const char16_t* P) noexcept {
    auto* runner = static_cast<TRuxRunner*>(Data);
    const std::lock_guard lock(runner->FLock);
    if (runner->FEnded) return;
    TRunnerOutcome outcome;
    try {
        outcome = runner->ForwardMessage(P);
    } catch (const std::exception& e) {
        // The error line goes straight into the ring and ends the run, so messages still queued
        // are dropped.
        runner->FBuffer.clear();
        runner->WriteFailure(e.what());
        outcome = TRunnerOutcome::roFailed;
    } catch (...) {
        runner->FBuffer.clear();
        runner->WriteFailure("Unknown failure in the runner");
        outcome = TRunnerOutcome::roFailed;
    }
    if (outcome == TRunnerOutcome::roGoOn) return;
    // The state is set before FEndProcess, which may not return. The lock is still held during
    // that call, so no other engine thread can add a line behind the last one.
    runner->FEnded = true;
    runner->FOutcome = outcome;
    runner->FEndProcess(outcome);
}

} // namespace rux
