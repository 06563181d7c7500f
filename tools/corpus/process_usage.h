// What this process has used so far: processor time of all its threads and its peak resident memory.
#pragma once

#include <cstdint>

namespace rux {

double ProcessCpuSeconds();
std::int64_t PeakRssKiB();

// Gives the heap's free memory back and lowers the peak resident memory to what the process holds
// then, so that a worker that serves job after job measures each job's own peak instead of the
// largest of all before it. False where the system does not allow it; the peak then keeps counting
// from the start of the process.
bool ResetPeakRss();

} // namespace rux
