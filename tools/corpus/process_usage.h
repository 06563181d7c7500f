// What this process has used so far: processor time of all its threads and its peak resident memory.
#pragma once

#include <cstdint>

namespace rux {

double ProcessCpuSeconds();
std::int64_t PeakRssKiB();

} // namespace rux
