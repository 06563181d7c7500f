/*
 * Tests the runner's message path inside one process, with a fake engine, a ring block on the heap
 * and replaceable hooks for pausing and for asking whether the parent lives. Most cases hand texts
 * straight to ForwardMessage and then read the ring as the host would; the Run cases let Script
 * speak through the callback instead. Script, CancelCalls and Received are globals shared by the
 * fake engine's functions and the tests, so SetUp clears the first two before each fixture test.
 * The last tests check how arguments become a run identifier and how outcomes become exit codes.
 */
#include "runner/rux_runner.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "foundation/exceptions.h"
#include "plugin/message_ring.h"
#include "plugin/shared_data.h"
#include "runner/runner_program.h"

namespace rux {
namespace {

using ::testing::ElementsAre;

// The fake engine: Analyze plays whatever the test puts here, Cancel counts its calls.
std::function<void(TParserCallback)> Script;
int CancelCalls = 0;
// The texts are copied, so they can be compared after Run has returned. Options stays a bare
// pointer because the test compares the address itself.
struct {
    const TRuxAnalyzerOptions* Options;
    std::uint8_t Compiler;
    std::u16string Configuration, Path, OnlyReportedPath;
    std::uint8_t Quick;
} Received;

// Script must be set by a test that gets this far: SetUp leaves it empty, and calling an empty
// std::function throws std::bad_function_call.
void FakeAnalyze(const TRuxAnalyzerOptions* Options, TParserCallback Callback, std::uint8_t Compiler,
                 const char16_t* Configuration, const char16_t* Path, const char16_t* OnlyReportedPath,
                 std::uint8_t QuickAnalysis) {
    Received = {Options, Compiler, Configuration, Path, OnlyReportedPath, QuickAnalysis};
    Script(Callback);
}

void FakeCancel() {
    ++CancelCalls;
}

// Callers pass temporaries, so the pointer is good just for the duration of the call; the receiver
// has to copy the text before it returns.
void Send(const TParserCallback& Callback, const std::u16string& Text) {
    Callback.Code(Callback.Data, Text.c_str());
}

// The letters repeat every 26 units, so Letters(300) begins with exactly Letters(256). A cut text
// can therefore be compared in full, not just by its length.
std::u16string Letters(std::size_t Length, char16_t First = u'a') {
    std::u16string text;
    for (std::size_t i = 0; i < Length; ++i)
        text += static_cast<char16_t>(First + i % 26);
    return text;
}

// The min keeps the start iterator in range when there are fewer than Count lines; all of them are
// returned then.
std::vector<std::u16string> Last(const std::vector<std::u16string>& Lines, std::size_t Count) {
    return std::vector<std::u16string>(
        Lines.end() - static_cast<std::ptrdiff_t>(std::min(Count, Lines.size())), Lines.end());
}

// An empty result means that Run threw nothing. Exceptions other than ERuxError pass through and
// fail the test.
std::string RunError(TRuxRunner& Runner, const TSharedParams& Params) {
    try {
        Runner.Run(Params);
    } catch (const ERuxError& e) {
        return e.what();
    }
    return "";
}

class RuxRunnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Script = nullptr;
        CancelCalls = 0;
        // Stands in for real sleeping. The count goes up before OnPause runs, so OnPause sees 1
        // during the first pause, which tests that act on a certain pause rely on.
        Waits.Pause = [this] {
            ++Pauses;
            if (OnPause) OnPause();
        };
        // Reads the field at each call, so a test can let the parent die in the middle of a wait.
        Waits.ParentAlive = [this] { return ParentAlive; };
    }

    // Built on first use, so that a test can prepare Waits beforehand. To work with changed Waits
    // later, a test resets FRunner and the next call builds a new runner with an empty queue.
    TRuxRunner& Runner() {
        if (!FRunner)
            FRunner =
                std::make_unique<TRuxRunner>(*Block, TRunnerEngine{&FakeAnalyze, &FakeCancel, {}}, Waits,
                                             [this](TRunnerOutcome Outcome) { Ended.push_back(Outcome); });
        return *FRunner;
    }

    TRunnerOutcome Forward(const std::u16string& Text) { return Runner().ForwardMessage(Text.c_str()); }

    // Looks at message N, counted from 0 over the life of the block, without taking it. After
    // FillRing(9990), Slot(9990) is the first message written by the runner.
    std::u16string Slot(std::uint32_t N) const {
        return std::u16string(RuxTextView(Block->MessageSlots[RingSlot(N)]));
    }

    // The host takes up to Count messages.
    std::vector<std::u16string> Take(std::size_t Count = SIZE_MAX) {
        std::vector<std::u16string> taken;
        std::u16string text;
        while (taken.size() < Count && TakeFromRing(*Block, text) == TRingTake::rtMessage)
            taken.push_back(text);
        return taken;
    }

    // Leaves the ring with Unread messages that the host has not taken, numbered from 0.
    void FillRing(std::uint32_t Unread) {
        // Writes past the runner, straight into the ring, so the runner's own queue stays empty.
        for (std::uint32_t i = 0; i < Unread; ++i) {
            const std::string text = std::string("fill ").append(std::to_string(i));
            WriteToRing(*Block, std::u16string(text.begin(), text.end()));
        }
    }

    std::unique_ptr<TSharedMessages> Block = std::make_unique<TSharedMessages>();
    TRunnerWaits Waits;
    bool ParentAlive = true;
    int Pauses = 0;
    std::function<void()> OnPause;
    std::vector<TRunnerOutcome> Ended;
    // Declared last and so destroyed first, while the block and the fields its hooks use still
    // exist.
    std::unique_ptr<TRuxRunner> FRunner;
};

TEST_F(RuxRunnerTest, MessagesGoStraightIntoTheRingCutTo256) {
    EXPECT_EQ(Forward(u"first"), TRunnerOutcome::roGoOn);
    EXPECT_EQ(Forward(u"second"), TRunnerOutcome::roGoOn);
    EXPECT_EQ(Forward(Letters(300)), TRunnerOutcome::roGoOn);
    EXPECT_EQ(Forward(u""), TRunnerOutcome::roGoOn); // an empty message is no end line
    // A null text arrives as an empty message, which is why Take below finds two empty ones.
    EXPECT_EQ(Runner().ForwardMessage(nullptr), TRunnerOutcome::roGoOn);
    EXPECT_THAT(Take(), ElementsAre(u"first", u"second", Letters(256), u"", u""));
    EXPECT_EQ(Runner().QueuedCount(), 0u);
}

TEST_F(RuxRunnerTest, FullRingQueuesAndKeepsTheOrder) {
    FillRing(9989);
    EXPECT_EQ(Forward(u"fits"), TRunnerOutcome::roGoOn);      // 9,989 unread: room
    EXPECT_EQ(Forward(Letters(300)), TRunnerOutcome::roGoOn); // 9,990 unread: queued
    EXPECT_EQ(Forward(u"after"), TRunnerOutcome::roGoOn);     // older messages wait: queued too
    EXPECT_EQ(Runner().QueuedCount(), 2u);
    EXPECT_EQ(RingUnread(*Block), 9990u);

    // Back to 9,989 unread. The long text moves into the free place and "third" joins the queue
    // behind "after", so the count stays at 2.
    Take(1);
    EXPECT_EQ(Forward(u"third"), TRunnerOutcome::roGoOn); // one free: the oldest queued goes first
    EXPECT_EQ(Runner().QueuedCount(), 2u);
    // Numbers 0 to 9988 are the fill and 9989 is "fits", so the oldest queued text gets 9990.
    EXPECT_EQ(Slot(9990), Letters(256));

    Take(9000);
    EXPECT_EQ(Forward(u"fourth"), TRunnerOutcome::roGoOn);
    EXPECT_EQ(Runner().QueuedCount(), 0u);
    EXPECT_THAT(Last(Take(), 5), ElementsAre(u"fits", Letters(256), u"after", u"third", u"fourth"));
}

// Three messages need room in a full ring: two queued ones and the end line. Each pause frees one
// place, hence exactly three pauses, and none for the two ordinary messages, which return at once.
TEST_F(RuxRunnerTest, EndLineWaitsForRoomAndComesLast) {
    FillRing(9990);
    Forward(u"queued 1");
    Forward(u"queued 2");
    OnPause = [this] { Take(1); }; // the host takes one message per pause
    EXPECT_EQ(Forward(u"#2"), TRunnerOutcome::roEndLine);
    EXPECT_EQ(Runner().QueuedCount(), 0u);
    EXPECT_EQ(Pauses, 3);
    EXPECT_THAT(Last(Take(), 3), ElementsAre(u"queued 1", u"queued 2", u"#2"));
}

TEST_F(RuxRunnerTest, LoneHashIsAnEndLine) {
    EXPECT_EQ(Forward(u"#"), TRunnerOutcome::roEndLine);
}

TEST_F(RuxRunnerTest, CancelWritesOnlyTheCancelLineEvenIntoAFullRing) {
    FillRing(9990);
    Forward(u"queued");
    RequestCancel(*Block);
    EXPECT_EQ(Forward(u"arriving"), TRunnerOutcome::roCancelled);
    EXPECT_EQ(CancelCalls, 1);
    // Ordinary messages stop at 9,990 unread; the cancel line takes the one place beyond. Were
    // "queued" or "arriving" written as well, the count or slot 9990 would differ.
    EXPECT_EQ(RingUnread(*Block), kRingMostUnread);
    EXPECT_EQ(Slot(9990), kCancelLine);
}

// The cancel comes during the first pause, after the end line was handed over. The cancel line
// then replaces both the queued text and "#1".
TEST_F(RuxRunnerTest, CancelWhileWaitingAtTheEnd) {
    FillRing(9990);
    Forward(u"queued");
    OnPause = [this] { RequestCancel(*Block); };
    EXPECT_EQ(Forward(u"#1"), TRunnerOutcome::roCancelled);
    EXPECT_EQ(CancelCalls, 1);
    EXPECT_EQ(RingUnread(*Block), kRingMostUnread);
    EXPECT_EQ(Slot(9990), kCancelLine);
}

TEST_F(RuxRunnerTest, GivesUpWhenTheHostIsGone) {
    FillRing(9990);
    ParentAlive = false;
    EXPECT_EQ(Forward(u"no room, nobody reads"), TRunnerOutcome::roGaveUp);

    // With room the parent is not even looked at.
    Take(5);
    EXPECT_EQ(Forward(u"room"), TRunnerOutcome::roGoOn);
}

TEST_F(RuxRunnerTest, GivesUpWaitingWhenTheHostDiesOrStopsReading) {
    FillRing(9990);
    Forward(u"queued");
    // The first two pauses change nothing; the third ends the parent. A count of 3 shows that the
    // runner looks at the parent again after a pause, before it pauses once more.
    OnPause = [this] {
        if (Pauses == 3) ParentAlive = false;
    };
    EXPECT_EQ(Forward(u"#0"), TRunnerOutcome::roGaveUp);
    EXPECT_EQ(Pauses, 3);

    // A host that lives but takes nothing is given the stall limit, counted from its last progress.
    Waits.StallLimit = std::chrono::milliseconds(30);
    // Must be true again before "queued" is sent: the ring is still full, and a dead parent would
    // make that call give up at once.
    ParentAlive = true;
    FRunner.reset();
    Forward(u"queued");
    // The stall limit runs on real time, so each pause has to take some.
    OnPause = [] { std::this_thread::sleep_for(std::chrono::milliseconds(1)); };
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Forward(u"#0"), TRunnerOutcome::roGaveUp);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(30));
}

TEST_F(RuxRunnerTest, RunPassesTheRequestAndEndsAtTheEndLine) {
    TRuxAnalyzerOptions options{};
    SetRuxText(options.SuppressedLineMarker, u"//no");
    const TSharedParams params = MakeSharedParams(117, u"Debug", u"C:\\Demo.dproj", u"", options, true);
    // The test's end handler just records the outcome and returns, so the script goes on after
    // "#0" and can send its late line.
    Script = [](TParserCallback Callback) {
        Send(Callback, u"Parsing");
        Send(Callback, u"#0");
        Send(Callback, u"after the end"); // a late line of a worker: ignored
    };
    EXPECT_EQ(Runner().Run(params), TRunnerOutcome::roEndLine);
    EXPECT_THAT(Ended, ElementsAre(TRunnerOutcome::roEndLine));
    EXPECT_THAT(Take(), ElementsAre(u"Parsing", u"#0"));
    EXPECT_EQ(Received.Compiler, 117);
    EXPECT_EQ(Received.Configuration, u"Debug");
    EXPECT_EQ(Received.Path, u"C:\\Demo.dproj");
    EXPECT_EQ(Received.OnlyReportedPath, u"");
    EXPECT_EQ(Received.Quick, 1);
    // The engine is given the options inside the request itself, so the request has to live until
    // Analyze is done.
    EXPECT_EQ(Received.Options, &params.Options);
}

// An error line is no end line to the runner: both texts wait in the queue until Analyze returns,
// and Run then writes them out as pauses free places. The end handler is not called on this path.
TEST_F(RuxRunnerTest, RunWritesOutTheQueueWhenAnalyzeReturnsWithoutEndLine) {
    FillRing(9990);
    Script = [](TParserCallback Callback) {
        Send(Callback, u"one");
        Send(Callback, u"@0;;;;Boom;0;0");
    };
    OnPause = [this] { Take(1); };
    TSharedParams params = MakeSharedParams(13, u"", u"p", u"", TRuxAnalyzerOptions{}, false);
    EXPECT_EQ(Runner().Run(params), TRunnerOutcome::roReturned);
    EXPECT_TRUE(Ended.empty());
    EXPECT_THAT(Last(Take(), 2), ElementsAre(u"one", u"@0;;;;Boom;0;0"));
}

TEST_F(RuxRunnerTest, RunRefusesAnUnknownTargetOrAMissingEngine) {
    // Script is empty here, so reaching Analyze would throw something RunError does not catch; the
    // target must be refused first.
    const TSharedParams bad = MakeSharedParams(118, u"", u"p", u"", TRuxAnalyzerOptions{}, false);
    EXPECT_EQ(RunError(Runner(), bad), "Unknown target compiler 118");

    TRuxRunner unbound(*Block, TRunnerEngine{nullptr, nullptr, "Error, could not find /x/lib.so"}, Waits,
                       [](TRunnerOutcome) {});
    const TSharedParams good = MakeSharedParams(117, u"", u"p", u"", TRuxAnalyzerOptions{}, false);
    EXPECT_EQ(RunError(unbound, good), "Error, could not find /x/lib.so");
}

TEST_F(RuxRunnerTest, FailureLineKeepsItsTailAndStaysOneLine) {
    Runner().WriteFailure("Cannot open\nthe block");
    Runner().WriteFailure(std::string(300, 'e'));
    const std::vector<std::u16string> lines = Take();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], u"@0;;;;Cannot open the block;0;0");
    // "@0;;;;" takes 6 units and ";0;0" takes 4, which leaves 246 of the 256 for the text. The
    // text is shortened rather than the tail, so the line keeps all its fields.
    EXPECT_EQ(lines[1], std::u16string(u"@0;;;;").append(246, u'e').append(u";0;0"));
    EXPECT_EQ(lines[1].size(), 256u);
}

// Engine threads call the callback at once, without a lock, as the engine's pool workers do; a host
// thread reads meanwhile. Every thread's messages arrive once and in that thread's order.
class RuxRunnerThreaded : public RuxRunnerTest {};

TEST_F(RuxRunnerThreaded, CallersAreAdmittedOneAtATime) {
    constexpr int kThreads = 4;
    constexpr int kEach = 5000;
    // Created before the workers start, because the lazy creation in Runner() has no lock.
    TRuxRunner& runner = Runner();
    std::atomic<bool> done{false};
    std::vector<std::u16string> received;
    std::thread host([&] {
        std::u16string text;
        while (!done || RingUnread(*Block) != 0) {
            if (TakeFromRing(*Block, text) == TRingTake::rtMessage)
                received.push_back(text);
            else
                std::this_thread::yield();
        }
    });
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t)
        workers.emplace_back([t, &runner] {
            for (int i = 0; i < kEach; ++i) {
                const std::string text = std::to_string(t) + ":" + std::to_string(i);
                const std::u16string wide(text.begin(), text.end());
                TRuxRunner::Callback(&runner, wide.c_str());
            }
        });
    for (auto& worker : workers)
        worker.join();
    // What the ring had no room for is still queued; the end line brings it out.
    OnPause = [] { std::this_thread::yield(); };
    TRuxRunner::Callback(&runner, u"#0");
    // Set once the callback has returned and "#0" is in the ring. Any earlier, the host thread
    // could find the ring empty and stop while messages were still queued.
    done = true;
    host.join();
    ASSERT_EQ(received.size(), kThreads * kEach + 1u);
    EXPECT_EQ(received.back(), u"#0");
    std::vector<int> next(kThreads, 0);
    for (std::size_t k = 0; k + 1 < received.size(); ++k) {
        const std::string text(received[k].begin(), received[k].end());
        // stoi stops at the colon: "2:17" gives thread 2, and the rest gives 17. Consecutive
        // numbers per thread, together with the total of 20,001 lines, rule out both loss and
        // duplicates.
        const int t = std::stoi(text);
        ASSERT_EQ(std::stoi(text.substr(text.find(':') + 1)), next[t]++) << text;
    }
    EXPECT_THAT(Ended, ElementsAre(TRunnerOutcome::roEndLine));
}

// No argument yields an empty identifier, which stands for the fixed block names; nullopt means
// refused. An argument that is present but empty is refused, not taken as the fixed names.
TEST(RunnerProgram, RunIdentifierFromTheArguments) {
    const struct {
        std::vector<const char*> Args;
        std::optional<std::string> RunId;
    } cases[] = {
        {{"RuxRunner64"}, std::string()},          {{"RuxRunner64", "abc-1"}, std::string("abc-1")},
        {{"RuxRunner64", "a/b"}, std::nullopt},    {{"RuxRunner64", ""}, std::nullopt},
        {{"RuxRunner64", "a", "b"}, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RunnerRunIdFromArguments(static_cast<int>(c.Args.size()), c.Args.data()), c.RunId)
            << c.Args.size();
}

// Cancelling and returning without an end line both count as success. Giving up has its own code,
// so it can be told from a failure.
TEST(RunnerProgram, ExitCodes) {
    EXPECT_EQ(RunnerExitCode(TRunnerOutcome::roEndLine), 0);
    EXPECT_EQ(RunnerExitCode(TRunnerOutcome::roCancelled), 0);
    EXPECT_EQ(RunnerExitCode(TRunnerOutcome::roReturned), 0);
    EXPECT_EQ(RunnerExitCode(TRunnerOutcome::roFailed), 1);
    EXPECT_EQ(RunnerExitCode(TRunnerOutcome::roGaveUp), 3);
}

} // namespace
} // namespace rux
