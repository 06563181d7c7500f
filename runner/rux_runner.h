// TRuxRunner (unit Torvane.Ruleguard.ExternalRunner): runs one analysis for a host in a process of its
// own and forwards every engine message, in the order in which the engine's threads hand them over,
// through the ring of the message block. While the ring is full, or older messages still wait, further
// messages wait in FBuffer, so the engine is never held up by the host's reading pace.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

#include "engine/api/engine_api.h"
#include "plugin/shared_layouts.h"

namespace rux {

// The engine's entry points that the runner calls; LoadError says why Analyze is missing.
struct TRunnerEngine {
    TAnalyzeProc Analyze = nullptr;
    TCancelProc Cancel = nullptr;
    std::string LoadError;
};

// How the runner waits for the host to make room, and when it stops waiting.
struct TRunnerWaits {
    std::function<void()> Pause;       // between two room tests
    std::function<bool()> ParentAlive; // false once the host that started the runner is gone
    // The runner gives up when the host has taken no message for this long while it waits.
    std::chrono::steady_clock::duration StallLimit = std::chrono::minutes(10);
};

// Waits of about 5 ms; the host counts as alive while the runner's parent is the process that started
// it.
TRunnerWaits DefaultRunnerWaits();

// How a message, or the whole run, left the runner.
enum class TRunnerOutcome : std::uint8_t {
    roGoOn,      // the message is in the ring or queued; the run goes on
    roEndLine,   // the end line and everything before it are in the ring
    roCancelled, // the host asked to cancel: the cancel line is in the ring and the engine was told
    roReturned,  // Analyze returned without an end line, and every queued message is in the ring
    roGaveUp,    // the host is gone, or took nothing for too long: messages are lost
    roFailed,    // the run failed; the error line is in the ring
};

// The runner's exit status for an outcome: 0 when every message is out, 1 after a failure, 3 after
// giving up.
int RunnerExitCode(TRunnerOutcome Outcome);

inline constexpr std::u16string_view kCancelLine = u"@0;;;;Cancelled by user;0;0";

class TRuxRunner {
public:
    // EndProcess is called with the outcome once the run is over inside the engine's callback (end line,
    // cancel, a failure or giving up); the program's version never returns. When it does return, every
    // later message is ignored and Run returns that outcome once Analyze returns.
    TRuxRunner(TSharedMessages& Messages, TRunnerEngine Engine, TRunnerWaits Waits,
               std::function<void(TRunnerOutcome)> EndProcess);

    TRuxRunner(const TRuxRunner&) = delete;
    TRuxRunner& operator=(const TRuxRunner&) = delete;

    // Calls Analyze with the request and, after it has returned, writes out the queue, waiting for room
    // as long as it takes. Raises ERuxError when the request names no target or Analyze is not bound.
    TRunnerOutcome Run(const TSharedParams& Params);

    // Handles one engine message. Not locked: the engine's callback admits one caller at a time.
    TRunnerOutcome ForwardMessage(const char16_t* P);

    // Moves queued messages into the ring, oldest first, while there is room; in waiting mode until the
    // queue is empty (roGoOn), unless the host asks to cancel meanwhile (roCancelled: the cancel line is
    // written and the queue dropped) or the runner gives up (roGaveUp).
    TRunnerOutcome FlushOverflow(bool Waiting);

    // Writes the error line "@0;;;;" + Message + ";0;0" without a room test; a long message is cut so
    // that the line keeps its ";0;0" within its 256 characters.
    void WriteFailure(std::string_view Message);

    // The engine's callback, bound to a runner as its data word.
    static void Callback(void* Data, const char16_t* P) noexcept;

    std::size_t QueuedCount() const { return FBuffer.size(); }

private:
    bool ParentAlive() const { return !FWaits.ParentAlive || FWaits.ParentAlive(); }

    TSharedMessages& FMessages;
    TRunnerEngine FEngine;
    TRunnerWaits FWaits;
    std::function<void(TRunnerOutcome)> FEndProcess;
    std::deque<std::u16string> FBuffer; // messages without room yet, oldest first, cut to 256
    std::mutex FLock;                   // admits one engine thread at a time into the callback
    bool FEnded = false;
    TRunnerOutcome FOutcome = TRunnerOutcome::roGoOn;
};

} // namespace rux
