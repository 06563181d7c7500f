#include "foundation/compiler_version.h"

#include <array>

namespace rux {

namespace {

// The IDE releases; every target belongs to one.
enum class TRelease : std::uint8_t {
    BP7,
    D1,
    D2,
    D3,
    D4,
    D5,
    D6,
    D7,
    D8,
    D2005,
    D2006,
    D2007,
    D2009,
    D2010,
    XE,
    XE2,
    XE3,
    XE4,
    XE5,
    XE6,
    XE7,
    XE8,
    D10,
    D10_1,
    D10_2,
    D10_3,
    D10_4,
    D11,
    D12,
};

struct TReleaseInfo {
    std::string_view DisplayVersion;
    std::string_view RegistryKey;
    std::string_view ProductVersion;
    std::string_view UserSubfolder;
    std::string_view ProjectsKey;
};

// Indexed by TRelease.
constexpr std::array<TReleaseInfo, 29> kReleases = {{
    {"Borland Pascal 7 and earlier", "", "", "", ""},
    {"Delphi 1", "", "", "", ""},
    {"Delphi 2", "", "", "", "Software\\Borland\\Delphi\\2.0"},
    {"Delphi 3", "", "", "", "Software\\Borland\\Delphi\\3.0"},
    {"Delphi 4", "", "", "", "Software\\Borland\\Delphi\\4.0"},
    {"Delphi 5", "", "5.0", "", "Software\\Borland\\Delphi\\5.0"},
    {"Delphi 6", "Software\\Borland\\Delphi\\6.0", "6.0", "BDS\\2.0", "Software\\Borland\\Delphi\\6.0"},
    {"Delphi 7", "Software\\Borland\\Delphi\\7.0", "7.0", "RAD Studio", "Software\\Borland\\Delphi\\7.0"},
    {"Delphi 8", "Software\\Borland\\BDS\\2.0", "2.0", "RAD Studio\\2.0", "Software\\Borland\\BDS\\2.0"},
    {"Delphi 2005", "Software\\Borland\\BDS\\3.0", "3.0", "RAD Studio\\3.0", "Software\\Borland\\BDS\\3.0"},
    {"Delphi 2006", "Software\\Borland\\BDS\\4.0", "4.0", "RAD Studio\\4.0", "Software\\Borland\\BDS\\4.0"},
    {"Delphi 2007", "Software\\Borland\\BDS\\5.0", "5.0", "RAD Studio\\5.0", "Software\\Borland\\BDS\\5.0"},
    {"Delphi 2009", "Software\\CodeGear\\BDS\\6.0", "6.0", "RAD Studio\\6.0", "Software\\CodeGear\\BDS\\6.0"},
    {"Delphi 2010", "Software\\CodeGear\\BDS\\7.0", "7.0", "RAD Studio\\7.0", "Software\\CodeGear\\BDS\\7.0"},
    {"Delphi XE", "Software\\Embarcadero\\BDS\\8.0", "8.0", "RAD Studio\\8.0",
     "Software\\Embarcadero\\BDS\\8.0"},
    {"Delphi XE2", "Software\\Embarcadero\\BDS\\9.0", "9.0", "RAD Studio\\9.0",
     "Software\\Embarcadero\\BDS\\9.0"},
    {"Delphi XE3", "Software\\Embarcadero\\BDS\\10.0", "10.0", "RAD Studio\\10.0",
     "Software\\Embarcadero\\BDS\\10.0"},
    {"Delphi XE4", "Software\\Embarcadero\\BDS\\11.0", "11.0", "RAD Studio\\11.0",
     "Software\\Embarcadero\\BDS\\11.0"},
    {"Delphi XE5", "Software\\Embarcadero\\BDS\\12.0", "12.0", "RAD Studio\\12.0",
     "Software\\Embarcadero\\BDS\\12.0"},
    {"Delphi XE6", "Software\\Embarcadero\\BDS\\14.0", "14.0", "Studio\\14.0",
     "Software\\Embarcadero\\BDS\\14.0"},
    {"Delphi XE7", "Software\\Embarcadero\\BDS\\15.0", "15.0", "Studio\\15.0",
     "Software\\Embarcadero\\BDS\\15.0"},
    {"Delphi XE8", "Software\\Embarcadero\\BDS\\16.0", "16.0", "Studio\\16.0",
     "Software\\Embarcadero\\BDS\\16.0"},
    {"Delphi 10", "Software\\Embarcadero\\BDS\\17.0", "17.0", "Studio\\17.0",
     "Software\\Embarcadero\\BDS\\17.0"},
    {"Delphi 10.1", "Software\\Embarcadero\\BDS\\18.0", "18.0", "Studio\\18.0",
     "Software\\Embarcadero\\BDS\\18.0"},
    {"Delphi 10.2", "Software\\Embarcadero\\BDS\\19.0", "19.0", "Studio\\19.0",
     "Software\\Embarcadero\\BDS\\19.0"},
    {"Delphi 10.3", "Software\\Embarcadero\\BDS\\20.0", "20.0", "Studio\\20.0",
     "Software\\Embarcadero\\BDS\\20.0"},
    {"Delphi 10.4", "Software\\Embarcadero\\BDS\\21.0", "21.0", "Studio\\21.0",
     "Software\\Embarcadero\\BDS\\21.0"},
    {"Delphi 11", "Software\\Embarcadero\\BDS\\22.0", "22.0", "Studio\\22.0",
     "Software\\Embarcadero\\BDS\\22.0"},
    {"Delphi 12", "Software\\Embarcadero\\BDS\\23.0", "23.0", "Studio\\23.0",
     "Software\\Embarcadero\\BDS\\23.0"},
}};
static_assert(kReleases.size() == static_cast<std::size_t>(TRelease::D12) + 1);

// The platform that a value's name ends in; None for the values up to D7, whose names carry none.
enum class TPlatform : std::uint8_t {
    None,
    NET,
    Win32,
    Win64,
    OSX,
    iOSDev,
    iOSDev64,
    iOSSim,
    iOSSim64,
    Android,
    Android64,
    Linux64,
    OSX64,
    OSXARM64,
};

struct TPlatformInfo {
    std::string_view Display;
    std::string_view MacroText;
    bool Is64;
};

// Indexed by TPlatform; the two texts that changed between IDE releases are chosen in PlatformDisplay.
constexpr std::array<TPlatformInfo, 14> kPlatforms = {{
    {"", "Win32", false},
    {".NET", "Win32", false},
    {"Win32", "Win32", false},
    {"Win64", "Win64", true},
    {"OSX", "OSX32", false},
    {"iOS Device", "iOSDevice", false},
    {"iOS Device 64-bits", "iOSDevice64", true},
    {"iOS Simulator", "iOSSimulator", false},
    {"iOS Simulator 64-bits", "iOSSimulator64", true},
    {"Android", "Android", false},
    {"Android 64-bits", "Android64", true},
    {"Linux64", "Linux64", true},
    {"OSX 64-bits", "OSX64", true},
    {"OSX ARM 64-bits", "OSXARM64", true},
}};
static_assert(kPlatforms.size() == static_cast<std::size_t>(TPlatform::OSXARM64) + 1);

struct TVersionInfo {
    TRelease Release;
    TPlatform Platform;
};

using R = TRelease;
using P = TPlatform;

// Indexed by TCompilerVersion.
constexpr std::array<TVersionInfo, kTCompilerVersionCount> kVersions = {{
    {R::BP7, P::None},        // BP7
    {R::D1, P::None},         // D1
    {R::D2, P::None},         // D2
    {R::D3, P::None},         // D3
    {R::D4, P::None},         // D4
    {R::D5, P::None},         // D5
    {R::D6, P::None},         // D6
    {R::D7, P::None},         // D7
    {R::D8, P::NET},          // D8NET
    {R::D2005, P::Win32},     // D2005Win
    {R::D2005, P::NET},       // D2005NET
    {R::D2006, P::Win32},     // D2006Win
    {R::D2006, P::NET},       // D2006NET
    {R::D2007, P::Win32},     // D2007Win
    {R::D2007, P::NET},       // D2007NET
    {R::D2009, P::Win32},     // D2009Win
    {R::D2010, P::Win32},     // D2010Win
    {R::XE, P::Win32},        // DXEWin
    {R::XE2, P::Win32},       // DXE2Win32
    {R::XE2, P::Win64},       // DXE2Win64
    {R::XE2, P::OSX},         // DXE2OSX
    {R::XE3, P::Win32},       // DXE3Win32
    {R::XE3, P::Win64},       // DXE3Win64
    {R::XE3, P::OSX},         // DXE3OSX
    {R::XE4, P::Win32},       // DXE4Win32
    {R::XE4, P::Win64},       // DXE4Win64
    {R::XE4, P::OSX},         // DXE4OSX
    {R::XE4, P::iOSDev},      // DXE4iOSDev
    {R::XE4, P::iOSSim},      // DXE4iOSSim
    {R::XE5, P::Win32},       // DXE5Win32
    {R::XE5, P::Win64},       // DXE5Win64
    {R::XE5, P::OSX},         // DXE5OSX
    {R::XE5, P::iOSDev},      // DXE5iOSDev
    {R::XE5, P::iOSSim},      // DXE5iOSSim
    {R::XE5, P::Android},     // DXE5Android
    {R::XE6, P::Win32},       // DXE6Win32
    {R::XE6, P::Win64},       // DXE6Win64
    {R::XE6, P::OSX},         // DXE6OSX
    {R::XE6, P::iOSDev},      // DXE6iOSDev
    {R::XE6, P::iOSSim},      // DXE6iOSSim
    {R::XE6, P::Android},     // DXE6Android
    {R::XE7, P::Win32},       // DXE7Win32
    {R::XE7, P::Win64},       // DXE7Win64
    {R::XE7, P::OSX},         // DXE7OSX
    {R::XE7, P::iOSDev},      // DXE7iOSDev
    {R::XE7, P::iOSSim},      // DXE7iOSSim
    {R::XE7, P::Android},     // DXE7Android
    {R::XE8, P::Win32},       // DXE8Win32
    {R::XE8, P::Win64},       // DXE8Win64
    {R::XE8, P::OSX},         // DXE8OSX
    {R::XE8, P::iOSDev},      // DXE8iOSDev
    {R::XE8, P::iOSDev64},    // DXE8iOSDev64
    {R::XE8, P::iOSSim},      // DXE8iOSSim
    {R::XE8, P::Android},     // DXE8Android
    {R::D10, P::Win32},       // D10Win32
    {R::D10, P::Win64},       // D10Win64
    {R::D10, P::OSX},         // D10OSX
    {R::D10, P::iOSDev},      // D10iOSDev
    {R::D10, P::iOSDev64},    // D10iOSDev64
    {R::D10, P::iOSSim},      // D10iOSSim
    {R::D10, P::Android},     // D10Android
    {R::D10_1, P::Win32},     // D101Win32
    {R::D10_1, P::Win64},     // D101Win64
    {R::D10_1, P::OSX},       // D101OSX
    {R::D10_1, P::iOSDev},    // D101iOSDev
    {R::D10_1, P::iOSDev64},  // D101iOSDev64
    {R::D10_1, P::iOSSim},    // D101iOSSim
    {R::D10_1, P::Android},   // D101Android
    {R::D10_2, P::Win32},     // D102Win32
    {R::D10_2, P::Win64},     // D102Win64
    {R::D10_2, P::OSX},       // D102OSX
    {R::D10_2, P::iOSDev},    // D102iOSDev
    {R::D10_2, P::iOSDev64},  // D102iOSDev64
    {R::D10_2, P::iOSSim},    // D102iOSSim
    {R::D10_2, P::Android},   // D102Android
    {R::D10_2, P::Linux64},   // D102Linux64
    {R::D10_3, P::Win32},     // D103Win32
    {R::D10_3, P::Win64},     // D103Win64
    {R::D10_3, P::OSX},       // D103OSX
    {R::D10_3, P::iOSDev},    // D103iOSDev
    {R::D10_3, P::iOSDev64},  // D103iOSDev64
    {R::D10_3, P::iOSSim},    // D103iOSSim
    {R::D10_3, P::Android},   // D103Android
    {R::D10_3, P::Android64}, // D103Android64
    {R::D10_3, P::Linux64},   // D103Linux64
    {R::D10_3, P::OSX64},     // D103OSX64
    {R::D10_4, P::Win32},     // D104Win32
    {R::D10_4, P::Win64},     // D104Win64
    {R::D10_4, P::OSX},       // D104OSX
    {R::D10_4, P::iOSDev},    // D104iOSDev
    {R::D10_4, P::iOSDev64},  // D104iOSDev64
    {R::D10_4, P::iOSSim},    // D104iOSSim
    {R::D10_4, P::Android},   // D104Android
    {R::D10_4, P::Android64}, // D104Android64
    {R::D10_4, P::Linux64},   // D104Linux64
    {R::D10_4, P::OSX64},     // D104OSX64
    {R::D11, P::Win32},       // D11Win32
    {R::D11, P::Win64},       // D11Win64
    {R::D11, P::OSX},         // D11OSX
    {R::D11, P::iOSDev},      // D11iOSDev
    {R::D11, P::iOSDev64},    // D11iOSDev64
    {R::D11, P::iOSSim64},    // D11iOSSim64
    {R::D11, P::Android},     // D11Android
    {R::D11, P::Android64},   // D11Android64
    {R::D11, P::Linux64},     // D11Linux64
    {R::D11, P::OSX64},       // D11OSX64
    {R::D11, P::OSXARM64},    // D11OSXARM64
    {R::D12, P::Win32},       // D12Win32
    {R::D12, P::Win64},       // D12Win64
    {R::D12, P::OSX},         // D12OSX
    {R::D12, P::iOSDev},      // D12iOSDev
    {R::D12, P::iOSDev64},    // D12iOSDev64
    {R::D12, P::iOSSim64},    // D12iOSSim64
    {R::D12, P::Android},     // D12Android
    {R::D12, P::Android64},   // D12Android64
    {R::D12, P::Linux64},     // D12Linux64
    {R::D12, P::OSX64},       // D12OSX64
    {R::D12, P::OSXARM64},    // D12OSXARM64
}};

const TVersionInfo* Info(TCompilerVersion Version) {
    const auto i = static_cast<std::size_t>(Version);
    return i < kVersions.size() ? &kVersions[i] : nullptr;
}

const TReleaseInfo* Release(TCompilerVersion Version) {
    const TVersionInfo* info = Info(Version);
    return info ? &kReleases[static_cast<std::size_t>(info->Release)] : nullptr;
}

std::string_view PlatformDisplay(const TVersionInfo& info) {
    if (info.Platform == P::iOSDev && info.Release >= R::XE8) return "iOS Device 32-bits";
    if (info.Platform == P::Android && info.Release >= R::D10_3) return "Android 32-bits";
    return kPlatforms[static_cast<std::size_t>(info.Platform)].Display;
}

} // namespace

std::string CompilerDisplayName(TCompilerVersion Version) {
    const TVersionInfo* info = Info(Version);
    if (!info) return {};
    std::string name(kReleases[static_cast<std::size_t>(info->Release)].DisplayVersion);
    if (info->Platform == P::None) return name;
    if (Version == TCompilerVersion::D8NET) return name + " (.NET)";
    return name + " (" + std::string(PlatformDisplay(*info)) + ")";
}

bool Is64BitTarget(TCompilerVersion Version) {
    const TVersionInfo* info = Info(Version);
    return info && kPlatforms[static_cast<std::size_t>(info->Platform)].Is64;
}

bool Is32BitTarget(TCompilerVersion Version) {
    const TVersionInfo* info = Info(Version);
    return info && Version >= TCompilerVersion::D2 && !Is64BitTarget(Version);
}

std::string_view PlatformMacroText(TCompilerVersion Version) {
    const TVersionInfo* info = Info(Version);
    if (!info) return {};
    if (Version <= TCompilerVersion::DXEWin) return "Win32";
    return kPlatforms[static_cast<std::size_t>(info->Platform)].MacroText;
}

std::string_view IdeRegistryKey(TCompilerVersion Version) {
    const TReleaseInfo* r = Release(Version);
    return r ? r->RegistryKey : std::string_view();
}

std::string_view IdeProductVersion(TCompilerVersion Version) {
    const TReleaseInfo* r = Release(Version);
    return r ? r->ProductVersion : std::string_view();
}

std::string_view IdeUserSubfolder(TCompilerVersion Version) {
    const TReleaseInfo* r = Release(Version);
    return r ? r->UserSubfolder : std::string_view();
}

std::string IdeEnvironmentVariablesKey(TCompilerVersion Version) {
    const std::string_view key = IdeRegistryKey(Version);
    if (key.empty()) return {};
    return std::string(key) + "\\Environment Variables";
}

std::string_view IdeProjectsKey(TCompilerVersion Version) {
    const TReleaseInfo* r = Release(Version);
    return r ? r->ProjectsKey : std::string_view();
}

} // namespace rux
