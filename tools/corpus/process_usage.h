// What this process has used so far: processor time of all its threads and its peak resident memory.
#pragma once

#include <cstdint>

namespace rux {

double ProcessCpuSeconds();
std::int64_t PeakRssKiB();

// Lowers the peak resident memory to what the process holds now, so that the peak measured after a
// job is the most the process held while the job ran, not the largest of all the jobs before it. What
// earlier jobs left (the heap's free memory, the engine's kept chunks) still counts: the heap is not
// trimmed, which would make every job fault its memory in afresh. False where the system does not
// allow it; the peak then keeps counting from the start of the process.
bool ResetPeakRss();

} // namespace rux
