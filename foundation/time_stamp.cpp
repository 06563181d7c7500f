#include "foundation/time_stamp.h"

#include <cstdio>

namespace rux {

namespace {

int Clamp(int value, int lo, int hi) {
    return value < lo ? lo : value > hi ? hi : value;
}

} // namespace

std::string TimeStampText(const std::tm& Time) {
    // tm_year counts from 1900; a year that cannot be written in four digits is clamped.
    const int year = Clamp(Time.tm_year > 9999 - 1900 ? 9999 : Time.tm_year + 1900, 0, 9999);
    char text[32];
    std::snprintf(text, sizeof text, "%04d%02d%02d_%02d%02d%02d", year, Clamp(Time.tm_mon + 1, 1, 12),
                  Clamp(Time.tm_mday, 1, 31), Clamp(Time.tm_hour, 0, 23), Clamp(Time.tm_min, 0, 59),
                  Clamp(Time.tm_sec, 0, 59));
    return text;
}

std::string TimeStampText(std::chrono::system_clock::time_point Time) {
    const std::time_t t = std::chrono::system_clock::to_time_t(Time);
    std::tm local{};
    localtime_r(&t, &local);
    return TimeStampText(local);
}

} // namespace rux
