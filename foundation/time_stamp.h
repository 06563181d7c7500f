// The time stamp in the names of exception report files (unit Torvane.DateTimeUtils).
#pragma once

#include <chrono>
#include <ctime>
#include <string>

namespace rux {

// "yyyymmdd_hhmmss": four-digit year, two-digit month and day, an underscore, the hour (00 to 23),
// minute and second. Out-of-range fields are clamped to what the format can hold, never overflowing it.
std::string TimeStampText(const std::tm& Time);

// The same for a moment, in local time.
std::string TimeStampText(std::chrono::system_clock::time_point Time);

} // namespace rux
