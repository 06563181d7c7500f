/*
 * Runs a worker over the manager's expression list while the list is still growing. Each round
 * reads the count, moves the highest-parameter marks along the new stretch and, once AllAdded is
 * seen, processes the open constant declarations. The destructor stops the worker early; WaitFor
 * lets it finish, so without SetAllAdded or Terminate it can block for good.
 */
#include "engine/model/expressions/expr_thread.h"

#include "engine/model/analysis_globals.h"
#include "foundation/exceptions.h"

namespace rux {

// The thread starts in the body, when FExprManager is already set, because Execute reads it at
// once.
TExprThread::TExprThread(IExprManager Manager) : FExprManager(std::move(Manager)) {
    FThread = std::jthread([this](std::stop_token stop) { Execute(stop); });
}

namespace {

IExprManager RunManager() {
    const TAnalysisGlobals* globals = AnalysisGlobals();
    if (!globals || !globals->ExprManager())
        throw EInternalError("No expression manager for the expression thread");
    return globals->ExprManager();
}

} // namespace

TExprThread::TExprThread() : TExprThread(RunManager()) {}

TExprThread::~TExprThread() {
    FThread.request_stop();
    // After WaitFor the thread is no longer joinable, and a second join would throw.
    if (FThread.joinable()) FThread.join();
}

void TExprThread::SetAllAdded() {
    FExprManager->SetAllAdded();
}

void TExprThread::WaitFor() {
    if (FThread.joinable()) FThread.join();
}

void TExprThread::Execute(std::stop_token Stop) {
    TExprManager& m = *FExprManager;
    try {
        std::int32_t counter = 0;
        std::int32_t foldFrom = -1; // where constant folding continues once AllAdded is seen
        while (!Stop.stop_requested()) {
            // AllAdded first: every expression recorded before it is then within the count read next.
            const bool allAdded = m.AllAdded();
            const std::int32_t n = m.Count();
            for (std::int32_t pos = counter; pos < n && !Stop.stop_requested(); ++pos) {
                TBaseExpression* e = m.RawExpression(pos);
                if (e->Typ() != TExprType::exParam || pos == 0) continue;
                // For arguments 0, 1 and 2 recorded side by side with the same ObjBefore, the mark
                // is set on 0, moves to 1, then to 2. A neighbour with another ObjBefore keeps its
                // mark.
                if (e->ParamIndex() != 0) {
                    TBaseExpression* before = m.RawExpression(pos - 1);
                    if (before->ObjBefore() == e->ObjBefore()) {
                        before->SetHighestParam(false);
                        e->SetHighestParam(true);
                    }
                } else {
                    e->SetHighestParam(true);
                }
            }
            counter = n;
            if (allAdded) {
                if (foldFrom < 0) foldFrom = m.ConstantsFoldedUpTo();
                const TCommentsBag bag = m.CommentsBag();
                for (std::int32_t pos = foldFrom; pos < n && !Stop.stop_requested(); ++pos) {
                    TBaseExpression* e = m.RawExpression(pos);
                    if (!e->IsTree() || e->IsFinished() || e->Typ() != TExprType::exConstDeclaration)
                        continue;
                    // A failure in one declaration must not stop the others; only cancellation
                    // goes on to the outer handler, which ends the thread.
                    try {
                        static_cast<TExpression*>(e)->ProcessConst(pos, bag);
                    } catch (const ECancelled&) {
                        throw;
                    } catch (...) {
                    }
                    if (pos % 100 == 0)
                        m.UpdateProgress("Processing constant expression " + std::to_string(pos + 1) + "/" +
                                         std::to_string(m.Count()));
                }
                foldFrom = n;
                // The list may have grown since n was read; then another round takes the rest,
                // starting at foldFrom.
                if (m.Count() == counter) return;
            }
            m.WaitForMore(counter, Stop);
        }
    } catch (...) {
        // An exception outside the processing of one expression ends the thread; the run goes on and
        // the parallel pass processes what is left.
    }
}

} // namespace rux
