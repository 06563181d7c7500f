/*
 * Formats elapsed time and a rate per second from a start point held by a measurer, which
 * StartMeasure creates, replacing an earlier one, and StopMeasureRate reads and frees.
 */
#include "foundation/time_measurer.h"

#include <cstdio>
#include <cstdlib>

namespace rux {

std::string TTimeMeasurer::GetElapsedTimeRatioStringAt(std::int32_t dividend, TClock::time_point now) const {
    const long long ms = std::chrono::duration_cast<std::chrono::milliseconds>(now - FStartTime).count();
    if (ms <= 0) return {};
    // Integer arithmetic keeps the rounding exact: centiseconds, and Dividend * 1000 / ms.
    const long long centis = (ms + 5) / 10;
    const long long num = std::llabs(static_cast<long long>(dividend)) * 1000;
    // Adding half the divisor rounds to nearest: dividend 1000 after 1500 ms gives (2000000 +
    // 1500) / 3000 = 667, printed after "1.50". The sign returns afterwards because this works on
    // magnitudes.
    long long rate = (2 * num + ms) / (2 * ms);
    if (dividend < 0) rate = -rate;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%lld.%02lld%s%lld", centis / 100, centis % 100, kElapsedRatioSeparator,
                  rate);
    return buf;
}

void StartMeasure(std::unique_ptr<TTimeMeasurer>& measurer) {
    measurer = std::make_unique<TTimeMeasurer>();
}

std::string StopMeasureRate(std::unique_ptr<TTimeMeasurer>& measurer, std::int32_t dividend) {
    if (!measurer) return {};
    std::string text = measurer->GetElapsedTimeRatioString(dividend);
    measurer.reset();
    return text;
}

} // namespace rux
