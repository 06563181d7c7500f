// Measuring the element pass: when a timer is installed, the pass tells it how long the checks of each
// element took. The benchmarks of the flow checks use it to find the costliest subprograms; without a
// timer the pass measures nothing.
#pragma once

#include <chrono>

namespace rux {

class TAbsElement;

class TElementCheckTimer {
public:
    virtual ~TElementCheckTimer() = default;
    virtual void ElementChecked(const TAbsElement* E, std::chrono::steady_clock::duration Time) = 0;
};

// Process-wide; nil removes the timer. Install it only while no analysis runs.
void SetElementCheckTimer(TElementCheckTimer* Timer);
TElementCheckTimer* ElementCheckTimer();

} // namespace rux
