#include "engine/predefined/predefined_dispatch.h"

namespace rux {

namespace {

constexpr int kFirst = static_cast<int>(TCompilerVersion::D2007Win);
constexpr int kCount = kTCompilerVersionCount - kFirst;

// The routine list of every target from D2007Win on: A the Windows and Linux 64-bit list, B the .NET
// list, C the macOS, iOS and Android list, D Delphi 12 Win32, E the other Delphi 12 targets.
constexpr char kRoutineLists[] = "ABAAAAACAACAACCCAACCCCAACCCCAACCCCAACCCCCAACCCCCAACCCCCAACCCCCAAACCCCCCACAA"
                                 "CCCCCCACAACCCCCCACCDEEEEEEEEEE";
static_assert(sizeof(kRoutineLists) - 1 == kCount);

constexpr std::string_view kRoutineTables[] = {
    "routines/desktop_d2007_d11", "routines/dotnet_d2007", "routines/mobile_dxe2_d11",
    "routines/win32_d12",         "routines/others_d12",
};

constexpr const char* kSystemTables[] = {
    "system/d2007_win",      // D2007Win
    "system/d2007_net",      // D2007NET
    "system/d2009_win",      // D2009Win
    "system/d2010_win",      // D2010Win
    "system/dxe_win",        // DXEWin
    "system/dxe2_win32",     // DXE2Win32
    "system/dxe2_win64",     // DXE2Win64
    "system/dxe2_osx",       // DXE2OSX
    "system/dxe3_win32",     // DXE3Win32
    "system/dxe3_win64",     // DXE3Win64
    "system/dxe3_osx",       // DXE3OSX
    "system/dxe4_win32",     // DXE4Win32
    "system/dxe4_win64",     // DXE4Win64
    "system/dxe4_osx",       // DXE4OSX
    "system/dxe4_iosdev",    // DXE4iOSDev
    "system/dxe4_iossim",    // DXE4iOSSim
    "system/dxe5_win32",     // DXE5Win32
    "system/dxe5_win64",     // DXE5Win64
    "system/dxe5_osx",       // DXE5OSX
    "system/dxe5_iosdev",    // DXE5iOSDev
    "system/dxe5_iossim",    // DXE5iOSSim
    "system/dxe5_android",   // DXE5Android
    "system/dxe6_win32",     // DXE6Win32
    "system/dxe6_win64",     // DXE6Win64
    "system/dxe6_osx",       // DXE6OSX
    "system/dxe6_iosdev",    // DXE6iOSDev
    "system/dxe6_iossim",    // DXE6iOSSim
    "system/dxe6_android",   // DXE6Android
    "system/dxe7_win32",     // DXE7Win32
    "system/dxe7_win64",     // DXE7Win64
    "system/dxe7_osx",       // DXE7OSX
    "system/dxe7_iosdev",    // DXE7iOSDev
    "system/dxe7_iossim",    // DXE7iOSSim
    "system/dxe7_android",   // DXE7Android
    "system/dxe8_win32",     // DXE8Win32
    "system/dxe8_win64",     // DXE8Win64
    "system/dxe8_osx",       // DXE8OSX
    "system/dxe8_iosdev",    // DXE8iOSDev
    "system/dxe8_iosdev64",  // DXE8iOSDev64
    "system/dxe8_iossim",    // DXE8iOSSim
    "system/dxe8_android",   // DXE8Android
    "system/d10_win32",      // D10Win32
    "system/d10_win64",      // D10Win64
    "system/d10_osx",        // D10OSX
    "system/d10_iosdev",     // D10iOSDev
    "system/d10_iosdev64",   // D10iOSDev64
    "system/d10_iossim",     // D10iOSSim
    "system/d10_android",    // D10Android
    "system/d101_win32",     // D101Win32
    "system/d101_win64",     // D101Win64
    "system/d101_osx",       // D101OSX
    "system/d101_iosdev",    // D101iOSDev
    "system/d101_iosdev64",  // D101iOSDev64
    "system/d101_iossim",    // D101iOSSim
    "system/d101_android",   // D101Android
    "system/d102_win32",     // D102Win32
    "system/d102_win64",     // D102Win64
    "system/d102_osx",       // D102OSX
    "system/d102_iosdev",    // D102iOSDev
    "system/d102_iosdev64",  // D102iOSDev64
    "system/d102_iossim",    // D102iOSSim
    "system/d102_android",   // D102Android
    "system/d102_linux64",   // D102Linux64
    "system/d103_win32",     // D103Win32
    "system/d103_win64",     // D103Win64
    "system/d103_osx",       // D103OSX
    "system/d103_iosdev",    // D103iOSDev
    "system/d103_iosdev64",  // D103iOSDev64
    "system/d103_iossim",    // D103iOSSim
    "system/d103_android",   // D103Android
    "system/d103_android64", // D103Android64
    "system/d103_linux64",   // D103Linux64
    "system/d103_osx64",     // D103OSX64
    "system/d104_win32",     // D104Win32
    "system/d104_win64",     // D104Win64
    nullptr,                 // D104OSX
    nullptr,                 // D104iOSDev
    "system/d104_iosdev64",  // D104iOSDev64
    "system/d104_iossim",    // D104iOSSim
    "system/d104_android",   // D104Android
    "system/d104_android64", // D104Android64
    "system/d104_linux64",   // D104Linux64
    "system/d104_osx64",     // D104OSX64
    "system/d11_win32",      // D11Win32
    "system/d11_win64",      // D11Win64
    nullptr,                 // D11OSX
    nullptr,                 // D11iOSDev
    "system/d11_iosdev64",   // D11iOSDev64
    "system/d11_iossim64",   // D11iOSSim64
    "system/d11_android",    // D11Android
    "system/d11_android64",  // D11Android64
    "system/d11_linux64",    // D11Linux64
    "system/d11_osx64",      // D11OSX64
    "system/d11_osxarm64",   // D11OSXARM64
    "system/d12_win32",      // D12Win32
    "system/d12_win64",      // D12Win64
    nullptr,                 // D12OSX
    nullptr,                 // D12iOSDev
    "system/d12_iosdev64",   // D12iOSDev64
    "system/d12_iossim64",   // D12iOSSim64
    "system/d12_android",    // D12Android
    "system/d12_android64",  // D12Android64
    "system/d12_linux64",    // D12Linux64
    "system/d12_osx64",      // D12OSX64
    "system/d12_osxarm64",   // D12OSXARM64
};
static_assert(sizeof(kSystemTables) / sizeof(kSystemTables[0]) == kCount);

} // namespace

std::string_view IntrinsicRoutineTableName(TCompilerVersion Target) {
    const int v = static_cast<int>(Target);
    if (v < kFirst || v >= kTCompilerVersionCount) return {};
    return kRoutineTables[kRoutineLists[v - kFirst] - 'A'];
}

std::string_view SystemUnitTableName(TCompilerVersion Target) {
    const int v = static_cast<int>(Target);
    if (v < kFirst || v >= kTCompilerVersionCount) return {};
    const char* name = kSystemTables[v - kFirst];
    return name ? std::string_view(name) : std::string_view();
}

} // namespace rux
