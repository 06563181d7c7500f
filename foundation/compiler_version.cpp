/*
 * Answers questions about a compiler target (its name, its bitness, its IDE's keys and folders)
 * purely by table lookup. The target's number picks a pair of release and platform, and each half
 * of that pair picks a row in a table of its own, so targets of one release share one set of IDE
 * texts. Info makes the only range check; the later lookups trust the pair it returns, and the
 * public routines turn its null into an empty text or false. The tables are constant and the
 * returned views refer to string literals, so they stay valid for the whole run and need no
 * locking.
 */
#include "foundation/compiler_version.h"

#include <array>

namespace rux {

namespace {

// The IDE releases; every target belongs to one.
enum class TRelease : std::uint8_t {
    // The order matters twice: a value's position is its row in kReleases, and PlatformDisplay
    // compares releases with >=. A new release goes at its place in time, here and in kReleases
    // alike.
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

// An empty field means that the release has no such text. The accessors pass it on unchanged, so
// callers see the same empty answer as for an unknown target.
struct TReleaseInfo {
    std::string_view DisplayVersion;
    // The vendor part changes with the release: Borland up to Delphi 2007, CodeGear for 2009 and
    // 2010, Embarcadero from XE on. It therefore has to be stored, not built from the version
    // number.
    std::string_view RegistryKey;
    // Cannot be computed from the release's position, because the numbers have gaps: XE5 is "12.0"
    // and XE6 is "14.0".
    std::string_view ProductVersion;
    // A relative path without a leading or trailing backslash. Its first part changes from "RAD
    // Studio" to "Studio" at XE6.
    std::string_view UserSubfolder;
    // Equal to RegistryKey from Delphi 6 on. Delphi 2 to 5 fill only this one, which is why the
    // two are separate fields.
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
// D12 is 28, so 29 rows are needed. This compares lengths only: the order of the rows must be kept
// by hand, and D12 must be replaced here when a later release is appended.
static_assert(kReleases.size() == static_cast<std::size_t>(TRelease::D12) + 1);

// The platform that a value's name ends in; None for the values up to D7, whose names carry none.
enum class TPlatform : std::uint8_t {
    // Its row in kPlatforms has an empty display text, so CompilerDisplayName has to leave before
    // it adds the parentheses.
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

// One platform has two spellings: Display is for people, MacroText is the exact text of the IDE
// macro. They differ for OSX, for example: "OSX" against "OSX32".
struct TPlatformInfo {
    std::string_view Display;
    std::string_view MacroText;
    // False does not by itself mean 32-bit: the None row also serves BP7 and D1, which
    // Is32BitTarget excludes separately.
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
// OSXARM64 is 13, so 14 rows are needed. Platforms are only compared for equality, so their order
// is free as long as the enum and the table agree.
static_assert(kPlatforms.size() == static_cast<std::size_t>(TPlatform::OSXARM64) + 1);

// Splits a target into its two independent halves. DXE8iOSDev64, number 51, becomes {XE8,
// iOSDev64}; D12Win32 and D12Win64 differ only in the second half and so share every IDE text.
struct TVersionInfo {
    TRelease Release;
    TPlatform Platform;
};

using Rel = TRelease;
using Pla = TPlatform;

// Indexed by TCompilerVersion.
constexpr std::array<TVersionInfo, kTCompilerVersionCount> kVersions = {{
    {Rel::BP7, Pla::None},        // BP7
    {Rel::D1, Pla::None},         // D1
    {Rel::D2, Pla::None},         // D2
    {Rel::D3, Pla::None},         // D3
    {Rel::D4, Pla::None},         // D4
    {Rel::D5, Pla::None},         // D5
    {Rel::D6, Pla::None},         // D6
    {Rel::D7, Pla::None},         // D7
    {Rel::D8, Pla::NET},          // D8NET
    {Rel::D2005, Pla::Win32},     // D2005Win
    {Rel::D2005, Pla::NET},       // D2005NET
    {Rel::D2006, Pla::Win32},     // D2006Win
    {Rel::D2006, Pla::NET},       // D2006NET
    {Rel::D2007, Pla::Win32},     // D2007Win
    {Rel::D2007, Pla::NET},       // D2007NET
    {Rel::D2009, Pla::Win32},     // D2009Win
    {Rel::D2010, Pla::Win32},     // D2010Win
    {Rel::XE, Pla::Win32},        // DXEWin
    {Rel::XE2, Pla::Win32},       // DXE2Win32
    {Rel::XE2, Pla::Win64},       // DXE2Win64
    {Rel::XE2, Pla::OSX},         // DXE2OSX
    {Rel::XE3, Pla::Win32},       // DXE3Win32
    {Rel::XE3, Pla::Win64},       // DXE3Win64
    {Rel::XE3, Pla::OSX},         // DXE3OSX
    {Rel::XE4, Pla::Win32},       // DXE4Win32
    {Rel::XE4, Pla::Win64},       // DXE4Win64
    {Rel::XE4, Pla::OSX},         // DXE4OSX
    {Rel::XE4, Pla::iOSDev},      // DXE4iOSDev
    {Rel::XE4, Pla::iOSSim},      // DXE4iOSSim
    {Rel::XE5, Pla::Win32},       // DXE5Win32
    {Rel::XE5, Pla::Win64},       // DXE5Win64
    {Rel::XE5, Pla::OSX},         // DXE5OSX
    {Rel::XE5, Pla::iOSDev},      // DXE5iOSDev
    {Rel::XE5, Pla::iOSSim},      // DXE5iOSSim
    {Rel::XE5, Pla::Android},     // DXE5Android
    {Rel::XE6, Pla::Win32},       // DXE6Win32
    {Rel::XE6, Pla::Win64},       // DXE6Win64
    {Rel::XE6, Pla::OSX},         // DXE6OSX
    {Rel::XE6, Pla::iOSDev},      // DXE6iOSDev
    {Rel::XE6, Pla::iOSSim},      // DXE6iOSSim
    {Rel::XE6, Pla::Android},     // DXE6Android
    {Rel::XE7, Pla::Win32},       // DXE7Win32
    {Rel::XE7, Pla::Win64},       // DXE7Win64
    {Rel::XE7, Pla::OSX},         // DXE7OSX
    {Rel::XE7, Pla::iOSDev},      // DXE7iOSDev
    {Rel::XE7, Pla::iOSSim},      // DXE7iOSSim
    {Rel::XE7, Pla::Android},     // DXE7Android
    {Rel::XE8, Pla::Win32},       // DXE8Win32
    {Rel::XE8, Pla::Win64},       // DXE8Win64
    {Rel::XE8, Pla::OSX},         // DXE8OSX
    {Rel::XE8, Pla::iOSDev},      // DXE8iOSDev
    {Rel::XE8, Pla::iOSDev64},    // DXE8iOSDev64
    {Rel::XE8, Pla::iOSSim},      // DXE8iOSSim
    {Rel::XE8, Pla::Android},     // DXE8Android
    {Rel::D10, Pla::Win32},       // D10Win32
    {Rel::D10, Pla::Win64},       // D10Win64
    {Rel::D10, Pla::OSX},         // D10OSX
    {Rel::D10, Pla::iOSDev},      // D10iOSDev
    {Rel::D10, Pla::iOSDev64},    // D10iOSDev64
    {Rel::D10, Pla::iOSSim},      // D10iOSSim
    {Rel::D10, Pla::Android},     // D10Android
    {Rel::D10_1, Pla::Win32},     // D101Win32
    {Rel::D10_1, Pla::Win64},     // D101Win64
    {Rel::D10_1, Pla::OSX},       // D101OSX
    {Rel::D10_1, Pla::iOSDev},    // D101iOSDev
    {Rel::D10_1, Pla::iOSDev64},  // D101iOSDev64
    {Rel::D10_1, Pla::iOSSim},    // D101iOSSim
    {Rel::D10_1, Pla::Android},   // D101Android
    {Rel::D10_2, Pla::Win32},     // D102Win32
    {Rel::D10_2, Pla::Win64},     // D102Win64
    {Rel::D10_2, Pla::OSX},       // D102OSX
    {Rel::D10_2, Pla::iOSDev},    // D102iOSDev
    {Rel::D10_2, Pla::iOSDev64},  // D102iOSDev64
    {Rel::D10_2, Pla::iOSSim},    // D102iOSSim
    {Rel::D10_2, Pla::Android},   // D102Android
    {Rel::D10_2, Pla::Linux64},   // D102Linux64
    {Rel::D10_3, Pla::Win32},     // D103Win32
    {Rel::D10_3, Pla::Win64},     // D103Win64
    {Rel::D10_3, Pla::OSX},       // D103OSX
    {Rel::D10_3, Pla::iOSDev},    // D103iOSDev
    {Rel::D10_3, Pla::iOSDev64},  // D103iOSDev64
    {Rel::D10_3, Pla::iOSSim},    // D103iOSSim
    {Rel::D10_3, Pla::Android},   // D103Android
    {Rel::D10_3, Pla::Android64}, // D103Android64
    {Rel::D10_3, Pla::Linux64},   // D103Linux64
    {Rel::D10_3, Pla::OSX64},     // D103OSX64
    {Rel::D10_4, Pla::Win32},     // D104Win32
    {Rel::D10_4, Pla::Win64},     // D104Win64
    {Rel::D10_4, Pla::OSX},       // D104OSX
    {Rel::D10_4, Pla::iOSDev},    // D104iOSDev
    {Rel::D10_4, Pla::iOSDev64},  // D104iOSDev64
    {Rel::D10_4, Pla::iOSSim},    // D104iOSSim
    {Rel::D10_4, Pla::Android},   // D104Android
    {Rel::D10_4, Pla::Android64}, // D104Android64
    {Rel::D10_4, Pla::Linux64},   // D104Linux64
    {Rel::D10_4, Pla::OSX64},     // D104OSX64
    {Rel::D11, Pla::Win32},       // D11Win32
    {Rel::D11, Pla::Win64},       // D11Win64
    {Rel::D11, Pla::OSX},         // D11OSX
    {Rel::D11, Pla::iOSDev},      // D11iOSDev
    {Rel::D11, Pla::iOSDev64},    // D11iOSDev64
    {Rel::D11, Pla::iOSSim64},    // D11iOSSim64
    {Rel::D11, Pla::Android},     // D11Android
    {Rel::D11, Pla::Android64},   // D11Android64
    {Rel::D11, Pla::Linux64},     // D11Linux64
    {Rel::D11, Pla::OSX64},       // D11OSX64
    {Rel::D11, Pla::OSXARM64},    // D11OSXARM64
    {Rel::D12, Pla::Win32},       // D12Win32
    {Rel::D12, Pla::Win64},       // D12Win64
    {Rel::D12, Pla::OSX},         // D12OSX
    {Rel::D12, Pla::iOSDev},      // D12iOSDev
    {Rel::D12, Pla::iOSDev64},    // D12iOSDev64
    {Rel::D12, Pla::iOSSim64},    // D12iOSSim64
    {Rel::D12, Pla::Android},     // D12Android
    {Rel::D12, Pla::Android64},   // D12Android64
    {Rel::D12, Pla::Linux64},     // D12Linux64
    {Rel::D12, Pla::OSX64},       // D12OSX64
    {Rel::D12, Pla::OSXARM64},    // D12OSXARM64
}};

// The enum is one byte wide, so a cast can produce any value from 0 to 255; those from 118 on give
// null here. The conversion is to an unsigned type, so one comparison covers the whole range.
// Every other routine must go through this check before it indexes a table.
const TVersionInfo* Info(TCompilerVersion Version) {
    const auto i = static_cast<std::size_t>(Version);
    return i < kVersions.size() ? &kVersions[i] : nullptr;
}

// Needs no range check of its own for the second lookup, as the release comes from kVersions and
// not from the caller. DXE6Android, number 40, gives {XE6, Android}, and XE6 is row 19, "Delphi
// XE6".
const TReleaseInfo* Release(TCompilerVersion Version) {
    const TVersionInfo* info = Info(Version);
    return info ? &kReleases[static_cast<std::size_t>(info->Release)] : nullptr;
}

// Takes a reference, so the caller must have ruled out the null from Info first. The two
// exceptions have to come before the table, which holds only the older texts.
std::string_view PlatformDisplay(const TVersionInfo& info) {
    // XE8 is the first release with a 64-bit iOS device target, so from there on the older one is
    // told apart by its bitness: DXE7iOSDev gives "iOS Device", DXE8iOSDev "iOS Device 32-bits".
    if (info.Platform == Pla::iOSDev && info.Release >= Rel::XE8) return "iOS Device 32-bits";
    // The same change for Android, which gains its 64-bit target in 10.3: D102Android stays
    // "Android", D103Android becomes "Android 32-bits".
    if (info.Platform == Pla::Android && info.Release >= Rel::D10_3) return "Android 32-bits";
    return kPlatforms[static_cast<std::size_t>(info.Platform)].Display;
}

} // namespace

// Returns a string of its own rather than a view, since the text is put together from two tables.
std::string CompilerDisplayName(TCompilerVersion Version) {
    const TVersionInfo* info = Info(Version);
    if (!info) return {};
    std::string name(kReleases[static_cast<std::size_t>(info->Release)].DisplayVersion);
    // Without this exit Delphi 7 would be shown as "Delphi 7 ()".
    if (info->Platform == Pla::None) return name;
    if (Version == TCompilerVersion::D8NET) return name + " (.NET)";
    // D103iOSDev, for example, becomes "Delphi 10.3 (iOS Device 32-bits)".
    return name + " (" + std::string(PlatformDisplay(*info)) + ")";
}

// The null test comes first, so an unknown target answers false without the platform table being
// read.
bool Is64BitTarget(TCompilerVersion Version) {
    const TVersionInfo* info = Info(Version);
    return info && kPlatforms[static_cast<std::size_t>(info->Platform)].Is64;
}

bool Is32BitTarget(TCompilerVersion Version) {
    const TVersionInfo* info = Info(Version);
    // The null test cannot be dropped: an unknown value such as 200 lies above D2 and is not
    // 64-bit, so it would otherwise count as 32-bit. The .NET targets do count as 32-bit here.
    return info && Version >= TCompilerVersion::D2 && !Is64BitTarget(Version);
}

std::string_view PlatformMacroText(TCompilerVersion Version) {
    const TVersionInfo* info = Info(Version);
    if (!info) return {};
    // Relies on the numeric order of the targets: all up to 17 answer "Win32", the .NET ones
    // included. From DXE2Win32, number 18, the platform decides.
    if (Version <= TCompilerVersion::DXEWin) return "Win32";
    return kPlatforms[static_cast<std::size_t>(info->Platform)].MacroText;
}

// Test the result with empty(), not by its data pointer: that is null for an unknown target but
// not for a release whose key is an empty literal.
std::string_view IdeRegistryKey(TCompilerVersion Version) {
    const TReleaseInfo* r = Release(Version);
    return r ? r->RegistryKey : std::string_view();
}

// A version does not imply a registry key: Delphi 5 answers "5.0" here while IdeRegistryKey is
// empty for it.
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
    // Without this test a release with no key would yield "\Environment Variables", a path that
    // starts with a separator, instead of the empty text.
    if (key.empty()) return {};
    return std::string(key) + "\\Environment Variables";
}

// Use this and not IdeRegistryKey for the projects folder: for Delphi 5 it gives
// "Software\Borland\Delphi\5.0", where the other gives nothing.
std::string_view IdeProjectsKey(TCompilerVersion Version) {
    const TReleaseInfo* r = Release(Version);
    return r ? r->ProjectsKey : std::string_view();
}

} // namespace rux
