#include "foundation/platform/system_architecture.h"

#include <sys/utsname.h>

namespace rux {

bool IsMachine64Bit(std::string_view Machine) {
    // Every 64-bit Linux architecture names itself with "64" (x86_64, aarch64, ppc64le, riscv64,
    // s390x aside); the 32-bit ones (i386 to i686, armv7l) never do.
    return Machine.find("64") != std::string_view::npos || Machine == "s390x";
}

bool IsOperatingSystem64Bit() {
    utsname name{};
    if (uname(&name) != 0) return false;
    return IsMachine64Bit(name.machine);
}

} // namespace rux
