#include "engine/run/expression_thread.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include "foundation/exceptions.h"

namespace rux {
namespace {

// A body that waits, as the expression thread does, until the parse has added everything or a stop is
// requested.
struct TWaiter {
    std::mutex Lock;
    std::condition_variable_any Wake;
    bool SawAllAdded = false;
    bool Throw = false;

    void Body(std::stop_token Stop, const std::atomic<bool>& AllAdded) {
        std::unique_lock lock(Lock);
        Wake.wait(lock, Stop, [&] { return AllAdded.load(); });
        SawAllAdded = AllAdded.load();
        if (Throw) throw ERuxError("evaluation failed");
    }
    void Notify() {
        std::lock_guard lock(Lock);
        Wake.notify_all();
    }
    TExpressionThread Start() {
        return TExpressionThread([this](std::stop_token s, const std::atomic<bool>& a) { Body(s, a); },
                                 [this] { Notify(); });
    }
};

TEST(ExpressionThreadThreaded, FinishesWhenEverythingIsAdded) {
    TWaiter waiter;
    TExpressionThread thread = waiter.Start();
    thread.FinishAndJoin();
    EXPECT_TRUE(thread.Joined());
    EXPECT_TRUE(waiter.SawAllAdded);
    thread.FinishAndJoin(); // a second time does nothing
}

TEST(ExpressionThreadThreaded, AFailedParseStopsAndJoinsIt) {
    TWaiter waiter;
    {
        TExpressionThread thread = waiter.Start();
        // The parse fails here: the owner goes out of scope without FinishAndJoin.
    }
    EXPECT_FALSE(waiter.SawAllAdded);
}

TEST(ExpressionThreadThreaded, FailureOfTheBodyReachesTheRun) {
    TWaiter waiter;
    waiter.Throw = true;
    TExpressionThread thread = waiter.Start();
    EXPECT_THROW(thread.FinishAndJoin(), ERuxError);
    EXPECT_TRUE(thread.Joined());
}

} // namespace
} // namespace rux
