// GTimer: the stopwatch behind the parse statistics ("Parsed ... lines in ... s").
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

namespace rux {

class TTimeMeasurer {
public:
    using TClock = std::chrono::steady_clock;

    TTimeMeasurer() : FStartTime(TClock::now()) {}
    explicit TTimeMeasurer(TClock::time_point start) : FStartTime(start) {}

    // The elapsed seconds with two decimals, "°" (U+00B0), and Dividend per second without decimals,
    // both with "." as the decimal separator and halves rounded away from zero; the empty text when not
    // one whole millisecond has passed.
    std::string GetElapsedTimeRatioString(std::int32_t dividend) const {
        return GetElapsedTimeRatioStringAt(dividend, TClock::now());
    }
    std::string GetElapsedTimeRatioStringAt(std::int32_t dividend, TClock::time_point now) const;

private:
    TClock::time_point FStartTime;
};

inline constexpr const char* kElapsedRatioSeparator = "\xC2\xB0"; // "°"

void StartMeasure(std::unique_ptr<TTimeMeasurer>& measurer);
// The measurer's ratio text, then the measurer is freed; the empty text when there is none.
std::string StopMeasureRate(std::unique_ptr<TTimeMeasurer>& measurer, std::int32_t dividend);

} // namespace rux
