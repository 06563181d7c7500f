// The tasks waiting for an IDE's main thread: any thread may add one, the main thread runs them from its
// message loop in the order they came. What an IDE keeps behind TIdeServices::Queue.
#pragma once

#include <deque>
#include <functional>
#include <mutex>

namespace rux {

class TMainThreadQueue {
public:
    void Push(std::function<void()> Task) {
        const std::lock_guard lock(FLock);
        FTasks.push_back(std::move(Task));
    }
    // Runs every task, those that the tasks themselves add included.
    void RunAll() {
        for (;;) {
            std::function<void()> task;
            {
                const std::lock_guard lock(FLock);
                if (FTasks.empty()) return;
                task = std::move(FTasks.front());
                FTasks.pop_front();
            }
            task();
        }
    }
    void Clear() {
        const std::lock_guard lock(FLock);
        FTasks.clear();
    }

private:
    std::mutex FLock;
    std::deque<std::function<void()>> FTasks;
};

} // namespace rux
