// A check for a thread's own cache: threads that run at once each get slots of their own from Get, the
// same at every call on that thread, and none the slots of the thread that runs the test.
#pragma once

#include <gtest/gtest.h>

#include <latch>
#include <thread>
#include <vector>

namespace rux::test {

// Good judges the slots that a thread got at its first call (asked on that thread).
template <class TSlots, class TGet, class TGood> void ExpectSlotsOfEachThread(TGet Get, TGood Good) {
    constexpr int kThreads = 4;
    TSlots* const mine = Get();
    std::vector<TSlots*> theirs(kThreads, nullptr);
    std::vector<int> good(kThreads, 0);
    std::latch allHaveSlots(kThreads);
    {
        std::vector<std::jthread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&, t] {
                TSlots* const slots = Get();
                theirs[t] = slots;
                good[t] = Get() == slots && Good(slots);
                allHaveSlots.arrive_and_wait(); // no thread ends (and frees its slots) before all have theirs
            });
    }
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_TRUE(good[t]) << t;
        EXPECT_NE(theirs[t], mine) << t;
        for (int u = 0; u < t; ++u)
            EXPECT_NE(theirs[t], theirs[u]) << t << " " << u;
    }
    EXPECT_EQ(Get(), mine);
}

} // namespace rux::test
