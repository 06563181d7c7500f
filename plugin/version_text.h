// The version texts of the online version check (unit Torvane.VersionChecker): the plug-in's own file
// version, the version that the version page names, and how two versions compare. A version is up to
// four decimal numbers separated by ".": major, minor, release and build.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rux {

struct TVersionNumbers {
    std::int32_t Major = 0;
    std::int32_t Minor = 0;
    std::int32_t Release = 0;
    std::int32_t Build = 0;
    friend bool operator==(const TVersionNumbers&, const TVersionNumbers&) = default;
};

// The four numbers of Text: each "."-separated part in turn, the build being the whole rest; a part
// that is missing, empty or no decimal integer counts as 0 (so five parts give a build of 0).
TVersionNumbers ParseVersion(std::string_view Text);
// Whether A is higher than B, comparing major, minor, release and build in this order.
bool IsHigherVersion(const TVersionNumbers& A, const TVersionNumbers& B);

// The plug-in's own file version with its four numbers: "9.12.10.0".
std::string ModuleFileVersion();

// The version that a response of the version page names, or nothing. A text longer than 100 characters
// is cut to what lies between the first "<body>" and the first "</body>" (both searched from the start,
// case-sensitive); the text must then have 1 to 99 characters and be a version of one to four decimal
// numbers, each fitting a signed 32-bit integer, and nothing else. The result is written anew from the
// numbers ("09.012" gives "9.12"), so that no byte of the response reaches the options or the user.
std::optional<std::string> VersionOfResponse(std::string_view Response);

} // namespace rux
