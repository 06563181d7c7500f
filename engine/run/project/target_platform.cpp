/*
 * Tells which platform and which release a target compiler belongs to, from one constant table
 * with a row per compiler version. The numeric value of the enum is the row index, so nothing is
 * searched and the only run-time test is a bounds check. Both functions read the same row, one
 * field each, and keep no state, so they can be called in any order. A value past the table gives
 * the pair that BP7 and D1 have, tpNone with trBeforeXE2. The symbol tables of target_symbols.cpp
 * are selected by these two answers.
 */
#include "engine/run/project/target_platform.h"

#include <array>

namespace rux {
namespace {

// Neither field identifies a target by itself: D7 and D12Win32 share tpWin32 and differ in the
// release, D12Win32 and D12Win64 share tr12 and differ in the platform. Before XE2 even the pair
// is ambiguous, since D2 to D7 all hold tpWin32 with trBeforeXE2; code that must tell those apart
// has to compare the compiler version.
struct TTargetInfo {
    TTargetPlatform Platform;
    // Used as a number too: version numbers are computed from it, with XE2 as 0 and Delphi 12 as
    // 13, so the -1 of trBeforeXE2 must be sorted out before any such arithmetic.
    TTargetRelease Release;
};

// Rows must stand in the order of the TCompilerVersion enumerators; the names at the right are
// comments, and nothing ties them to the index. Value 0 reads the first row, value 18 the
// nineteenth, DXE2Win32. An enumerator inserted in the middle needs its row at the same place, or
// the later targets read their neighbour's row. A row too many does not compile, but one too few
// does: the last element is then zero-initialised and reads tpNone with trXE2, whose value is 0,
// not trBeforeXE2.
constexpr std::array<TTargetInfo, kTCompilerVersionCount> kTargets{{
    {TTargetPlatform::tpNone, trBeforeXE2},  // BP7
    {TTargetPlatform::tpNone, trBeforeXE2},  // D1
    {TTargetPlatform::tpWin32, trBeforeXE2}, // D2
    {TTargetPlatform::tpWin32, trBeforeXE2}, // D3
    {TTargetPlatform::tpWin32, trBeforeXE2}, // D4
    {TTargetPlatform::tpWin32, trBeforeXE2}, // D5
    {TTargetPlatform::tpWin32, trBeforeXE2}, // D6
    {TTargetPlatform::tpWin32, trBeforeXE2}, // D7
    {TTargetPlatform::tpNET, trBeforeXE2},   // D8NET
    {TTargetPlatform::tpWin32, trBeforeXE2}, // D2005Win
    {TTargetPlatform::tpNET, trBeforeXE2},   // D2005NET
    {TTargetPlatform::tpWin32, trBeforeXE2}, // D2006Win
    {TTargetPlatform::tpNET, trBeforeXE2},   // D2006NET
    {TTargetPlatform::tpWin32, trBeforeXE2}, // D2007Win
    {TTargetPlatform::tpNET, trBeforeXE2},   // D2007NET
    {TTargetPlatform::tpWin32, trBeforeXE2}, // D2009Win
    {TTargetPlatform::tpWin32, trBeforeXE2}, // D2010Win
    {TTargetPlatform::tpWin32, trBeforeXE2}, // DXEWin
    {TTargetPlatform::tpWin32, trXE2},       // DXE2Win32
    {TTargetPlatform::tpWin64, trXE2},       // DXE2Win64
    {TTargetPlatform::tpOSX, trXE2},         // DXE2OSX
    {TTargetPlatform::tpWin32, trXE3},       // DXE3Win32
    {TTargetPlatform::tpWin64, trXE3},       // DXE3Win64
    {TTargetPlatform::tpOSX, trXE3},         // DXE3OSX
    {TTargetPlatform::tpWin32, trXE4},       // DXE4Win32
    {TTargetPlatform::tpWin64, trXE4},       // DXE4Win64
    {TTargetPlatform::tpOSX, trXE4},         // DXE4OSX
    {TTargetPlatform::tpiOSDev, trXE4},      // DXE4iOSDev
    {TTargetPlatform::tpiOSSim, trXE4},      // DXE4iOSSim
    {TTargetPlatform::tpWin32, trXE5},       // DXE5Win32
    {TTargetPlatform::tpWin64, trXE5},       // DXE5Win64
    {TTargetPlatform::tpOSX, trXE5},         // DXE5OSX
    {TTargetPlatform::tpiOSDev, trXE5},      // DXE5iOSDev
    {TTargetPlatform::tpiOSSim, trXE5},      // DXE5iOSSim
    {TTargetPlatform::tpAndroid, trXE5},     // DXE5Android
    {TTargetPlatform::tpWin32, trXE6},       // DXE6Win32
    {TTargetPlatform::tpWin64, trXE6},       // DXE6Win64
    {TTargetPlatform::tpOSX, trXE6},         // DXE6OSX
    {TTargetPlatform::tpiOSDev, trXE6},      // DXE6iOSDev
    {TTargetPlatform::tpiOSSim, trXE6},      // DXE6iOSSim
    {TTargetPlatform::tpAndroid, trXE6},     // DXE6Android
    {TTargetPlatform::tpWin32, trXE7},       // DXE7Win32
    {TTargetPlatform::tpWin64, trXE7},       // DXE7Win64
    {TTargetPlatform::tpOSX, trXE7},         // DXE7OSX
    {TTargetPlatform::tpiOSDev, trXE7},      // DXE7iOSDev
    {TTargetPlatform::tpiOSSim, trXE7},      // DXE7iOSSim
    {TTargetPlatform::tpAndroid, trXE7},     // DXE7Android
    {TTargetPlatform::tpWin32, trXE8},       // DXE8Win32
    {TTargetPlatform::tpWin64, trXE8},       // DXE8Win64
    {TTargetPlatform::tpOSX, trXE8},         // DXE8OSX
    {TTargetPlatform::tpiOSDev, trXE8},      // DXE8iOSDev
    {TTargetPlatform::tpiOSDev64, trXE8},    // DXE8iOSDev64
    {TTargetPlatform::tpiOSSim, trXE8},      // DXE8iOSSim
    {TTargetPlatform::tpAndroid, trXE8},     // DXE8Android
    {TTargetPlatform::tpWin32, tr10},        // D10Win32
    {TTargetPlatform::tpWin64, tr10},        // D10Win64
    {TTargetPlatform::tpOSX, tr10},          // D10OSX
    {TTargetPlatform::tpiOSDev, tr10},       // D10iOSDev
    {TTargetPlatform::tpiOSDev64, tr10},     // D10iOSDev64
    {TTargetPlatform::tpiOSSim, tr10},       // D10iOSSim
    {TTargetPlatform::tpAndroid, tr10},      // D10Android
    {TTargetPlatform::tpWin32, tr101},       // D101Win32
    {TTargetPlatform::tpWin64, tr101},       // D101Win64
    {TTargetPlatform::tpOSX, tr101},         // D101OSX
    {TTargetPlatform::tpiOSDev, tr101},      // D101iOSDev
    {TTargetPlatform::tpiOSDev64, tr101},    // D101iOSDev64
    {TTargetPlatform::tpiOSSim, tr101},      // D101iOSSim
    {TTargetPlatform::tpAndroid, tr101},     // D101Android
    {TTargetPlatform::tpWin32, tr102},       // D102Win32
    {TTargetPlatform::tpWin64, tr102},       // D102Win64
    {TTargetPlatform::tpOSX, tr102},         // D102OSX
    {TTargetPlatform::tpiOSDev, tr102},      // D102iOSDev
    {TTargetPlatform::tpiOSDev64, tr102},    // D102iOSDev64
    {TTargetPlatform::tpiOSSim, tr102},      // D102iOSSim
    {TTargetPlatform::tpAndroid, tr102},     // D102Android
    {TTargetPlatform::tpLinux64, tr102},     // D102Linux64
    {TTargetPlatform::tpWin32, tr103},       // D103Win32
    {TTargetPlatform::tpWin64, tr103},       // D103Win64
    {TTargetPlatform::tpOSX, tr103},         // D103OSX
    {TTargetPlatform::tpiOSDev, tr103},      // D103iOSDev
    {TTargetPlatform::tpiOSDev64, tr103},    // D103iOSDev64
    {TTargetPlatform::tpiOSSim, tr103},      // D103iOSSim
    {TTargetPlatform::tpAndroid, tr103},     // D103Android
    {TTargetPlatform::tpAndroid64, tr103},   // D103Android64
    {TTargetPlatform::tpLinux64, tr103},     // D103Linux64
    {TTargetPlatform::tpOSX64, tr103},       // D103OSX64
    {TTargetPlatform::tpWin32, tr104},       // D104Win32
    {TTargetPlatform::tpWin64, tr104},       // D104Win64
    {TTargetPlatform::tpOSX, tr104},         // D104OSX
    {TTargetPlatform::tpiOSDev, tr104},      // D104iOSDev
    {TTargetPlatform::tpiOSDev64, tr104},    // D104iOSDev64
    {TTargetPlatform::tpiOSSim, tr104},      // D104iOSSim
    {TTargetPlatform::tpAndroid, tr104},     // D104Android
    {TTargetPlatform::tpAndroid64, tr104},   // D104Android64
    {TTargetPlatform::tpLinux64, tr104},     // D104Linux64
    {TTargetPlatform::tpOSX64, tr104},       // D104OSX64
    {TTargetPlatform::tpWin32, tr11},        // D11Win32
    {TTargetPlatform::tpWin64, tr11},        // D11Win64
    {TTargetPlatform::tpOSX, tr11},          // D11OSX
    {TTargetPlatform::tpiOSDev, tr11},       // D11iOSDev
    {TTargetPlatform::tpiOSDev64, tr11},     // D11iOSDev64
    {TTargetPlatform::tpiOSSim64, tr11},     // D11iOSSim64
    {TTargetPlatform::tpAndroid, tr11},      // D11Android
    {TTargetPlatform::tpAndroid64, tr11},    // D11Android64
    {TTargetPlatform::tpLinux64, tr11},      // D11Linux64
    {TTargetPlatform::tpOSX64, tr11},        // D11OSX64
    {TTargetPlatform::tpOSXARM64, tr11},     // D11OSXARM64
    {TTargetPlatform::tpWin32, tr12},        // D12Win32
    {TTargetPlatform::tpWin64, tr12},        // D12Win64
    {TTargetPlatform::tpOSX, tr12},          // D12OSX
    {TTargetPlatform::tpiOSDev, tr12},       // D12iOSDev
    {TTargetPlatform::tpiOSDev64, tr12},     // D12iOSDev64
    {TTargetPlatform::tpiOSSim64, tr12},     // D12iOSSim64
    {TTargetPlatform::tpAndroid, tr12},      // D12Android
    {TTargetPlatform::tpAndroid64, tr12},    // D12Android64
    {TTargetPlatform::tpLinux64, tr12},      // D12Linux64
    {TTargetPlatform::tpOSX64, tr12},        // D12OSX64
    {TTargetPlatform::tpOSXARM64, tr12},     // D12OSXARM64
}};

} // namespace

// The iOS simulator changes its answer with the release: tpiOSSim up to 10.4, tpiOSSim64 from 11
// on. A caller that treats both alike has to map one to the other, as FillTargetSymbols does.
TTargetPlatform TargetPlatformOf(TCompilerVersion Compiler) {
    // As an unsigned index a negative value would wrap to a huge one, so the single upper bound
    // test below covers both ends.
    const auto i = static_cast<std::size_t>(Compiler);
    return i < kTargets.size() ? kTargets[i].Platform : TTargetPlatform::tpNone;
}

// Reads the same row as TargetPlatformOf, so the two answers for one compiler belong together.
TTargetRelease TargetReleaseOf(TCompilerVersion Compiler) {
    const auto i = static_cast<std::size_t>(Compiler);
    // The fallback is trBeforeXE2 because callers test for it before they compute with the
    // release; any other value would give an unknown compiler a version number.
    return i < kTargets.size() ? kTargets[i].Release : trBeforeXE2;
}

} // namespace rux
