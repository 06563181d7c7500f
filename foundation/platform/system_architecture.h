// What the run-time library reports of the operating system's architecture: whether the system, not
// the calling process, is a 64-bit one (a 32-bit process on a 64-bit kernel still answers true).
#pragma once

#include <string_view>

namespace rux {

bool IsOperatingSystem64Bit();
// The rule on the kernel's machine name as uname reports it ("x86_64", "i686", "aarch64").
bool IsMachine64Bit(std::string_view Machine);

} // namespace rux
