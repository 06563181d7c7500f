// TExprThread (unit PExprManager): the expression thread that runs while the parser reads the sources.
// While parsing goes on it marks the last argument of every call, reading only fields of expressions
// that MakeExpression wrote before publishing them; once the run manager sets AllAdded it folds the
// constant declarations still open (elements no longer change then) and ends. See expr_manager.h for
// why this is free of data races.
#pragma once

#include <cstdint>
#include <thread>

#include "engine/model/expressions/expr_manager.h"

namespace rux {

class TExprThread {
public:
    // Starts the thread at once, holding a counted reference to the manager.
    explicit TExprThread(IExprManager Manager);
    // The same for the running analysis' manager (the analysis globals' ExprManager); without one it
    // raises EInternalError.
    TExprThread();
    // Asks the thread to stop and waits for it.
    ~TExprThread();
    TExprThread(const TExprThread&) = delete;
    TExprThread& operator=(const TExprThread&) = delete;

    // Tells the thread that every expression has been recorded; it finishes its work and ends.
    void SetAllAdded();
    // Waits until the thread has ended.
    void WaitFor();
    // Asks the thread to end after the expression at hand.
    void Terminate() { FThread.request_stop(); }
    // Always 0: the thread counts in a local position counter.
    std::int32_t NumDone() const { return 0; }

private:
    void Execute(std::stop_token Stop);

    IExprManager FExprManager;
    std::jthread FThread;
};

} // namespace rux
