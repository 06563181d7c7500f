/*
 * Runs a body on its own thread and keeps an exception it throws for FinishAndJoin to raise; the
 * destructor requests a stop instead.
 */
#include "engine/run/expression_thread.h"

#include <utility>

namespace rux {

TExpressionThread::TExpressionThread(TBody Body, TWake Wake) : FWake(std::move(Wake)) {
    // The failure slot is written by the thread and read only after the join.
    FThread = std::jthread([this, body = std::move(Body)](std::stop_token stop) {
        try {
            body(stop, FAllAdded);
        } catch (...) {
            FFailure = std::current_exception();
        }
    });
}

TExpressionThread::~TExpressionThread() {
    if (!FThread.joinable()) return;
    FThread.request_stop();
    if (FWake) FWake();
    FThread.join();
}

void TExpressionThread::FinishAndJoin() {
    if (FThread.joinable()) {
        // Set before the wake, so that a body woken here finds the flag already true.
        FAllAdded.store(true, std::memory_order_release);
        if (FWake) FWake();
        FThread.join();
    }
    // The exchange empties the slot, so a second call does not raise the same failure again.
    if (FFailure) std::rethrow_exception(std::exchange(FFailure, nullptr));
}

} // namespace rux
