// The expression thread of one parse: evaluates constant expressions beside the parser and finishes
// once the parse has added every expression and it has caught up. Owned by the run manager from the
// start of the parse; the thread is joined on every path out of the parse, also when the parse fails,
// so that nothing the thread reads is freed under it.
#pragma once

#include <atomic>
#include <exception>
#include <functional>
#include <stop_token>
#include <thread>

namespace rux {

class TExpressionThread {
public:
    // Body runs on the new thread; it returns when AllAdded is set and its work is done, or when Stop is
    // requested. Wake is called after either was set, so that a waiting body notices.
    using TBody = std::function<void(std::stop_token Stop, const std::atomic<bool>& AllAdded)>;
    using TWake = std::function<void()>;

    TExpressionThread(TBody Body, TWake Wake);
    // Asks the thread to stop and joins it; a failure of its body is dropped here.
    ~TExpressionThread();
    TExpressionThread(const TExpressionThread&) = delete;
    TExpressionThread& operator=(const TExpressionThread&) = delete;

    // Marks the expression list complete, waits for the thread to finish and ends it. Raises the
    // failure of its body, if any, on the caller's thread.
    void FinishAndJoin();

    bool Joined() const { return !FThread.joinable(); }

private:
    std::atomic<bool> FAllAdded{false};
    std::exception_ptr FFailure;
    TWake FWake;
    std::jthread FThread;
};

} // namespace rux
