#include "engine/run/analysis/parsed_lines.h"

#include <atomic>

namespace rux {

namespace {

// Counted from the run's thread; relaxed, since only the total after the parse is read.
std::atomic<std::int32_t> GParsedLinesTotal{0};

} // namespace

std::int32_t ParsedLinesTotal() {
    return GParsedLinesTotal.load(std::memory_order_relaxed);
}

void ResetParsedLinesTotal() {
    GParsedLinesTotal.store(0, std::memory_order_relaxed);
}

void AddParsedLines(std::int32_t /*Current*/, std::int32_t Delta) {
    GParsedLinesTotal.fetch_add(Delta, std::memory_order_relaxed);
}

} // namespace rux
