// The platform and the release of a target compiler, as conditional compilation and the project
// reader need them: which predefined symbols a target gets, and which platform refinements of a
// project file it reads.
#pragma once

#include <cstdint>

#include "foundation/compiler_version.h"

namespace rux {

enum class TTargetPlatform : std::uint8_t {
    tpNone,  // BP7 and D1
    tpWin32, // every Windows target before XE2 too
    tpNET,
    tpWin64,
    tpOSX, // 32-bit macOS
    tpiOSDev,
    tpiOSDev64,
    tpiOSSim,
    tpiOSSim64,
    tpAndroid,
    tpAndroid64,
    tpLinux64,
    tpOSX64,
    tpOSXARM64,
};

TTargetPlatform TargetPlatformOf(TCompilerVersion Compiler);

// The releases from XE2 on, counted from 0 (XE2, XE3, XE4, XE5, XE6, XE7, XE8, 10, 10.1, 10.2, 10.3,
// 10.4, 11, 12); -1 for the targets before XE2.
enum TTargetRelease : int {
    trBeforeXE2 = -1,
    trXE2,
    trXE3,
    trXE4,
    trXE5,
    trXE6,
    trXE7,
    trXE8,
    tr10,
    tr101,
    tr102,
    tr103,
    tr104,
    tr11,
    tr12,
};
TTargetRelease TargetReleaseOf(TCompilerVersion Compiler);

} // namespace rux
