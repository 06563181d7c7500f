// TCompilerVersion (unit Torvane.DelphiUtils): every compiler and target platform that the analyser
// knows, with its display name, its bitness and the IDE installation it belongs to. A host passes the
// target as one byte: turn it into a value with CompilerVersionFromByte, never with a cast.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rux {

enum class TCompilerVersion : std::uint8_t {
    BP7,           // 0
    D1,            // 1
    D2,            // 2
    D3,            // 3
    D4,            // 4
    D5,            // 5
    D6,            // 6
    D7,            // 7
    D8NET,         // 8
    D2005Win,      // 9
    D2005NET,      // 10
    D2006Win,      // 11
    D2006NET,      // 12
    D2007Win,      // 13
    D2007NET,      // 14
    D2009Win,      // 15
    D2010Win,      // 16
    DXEWin,        // 17
    DXE2Win32,     // 18
    DXE2Win64,     // 19
    DXE2OSX,       // 20
    DXE3Win32,     // 21
    DXE3Win64,     // 22
    DXE3OSX,       // 23
    DXE4Win32,     // 24
    DXE4Win64,     // 25
    DXE4OSX,       // 26
    DXE4iOSDev,    // 27
    DXE4iOSSim,    // 28
    DXE5Win32,     // 29
    DXE5Win64,     // 30
    DXE5OSX,       // 31
    DXE5iOSDev,    // 32
    DXE5iOSSim,    // 33
    DXE5Android,   // 34
    DXE6Win32,     // 35
    DXE6Win64,     // 36
    DXE6OSX,       // 37
    DXE6iOSDev,    // 38
    DXE6iOSSim,    // 39
    DXE6Android,   // 40
    DXE7Win32,     // 41
    DXE7Win64,     // 42
    DXE7OSX,       // 43
    DXE7iOSDev,    // 44
    DXE7iOSSim,    // 45
    DXE7Android,   // 46
    DXE8Win32,     // 47
    DXE8Win64,     // 48
    DXE8OSX,       // 49
    DXE8iOSDev,    // 50
    DXE8iOSDev64,  // 51
    DXE8iOSSim,    // 52
    DXE8Android,   // 53
    D10Win32,      // 54
    D10Win64,      // 55
    D10OSX,        // 56
    D10iOSDev,     // 57
    D10iOSDev64,   // 58
    D10iOSSim,     // 59
    D10Android,    // 60
    D101Win32,     // 61
    D101Win64,     // 62
    D101OSX,       // 63
    D101iOSDev,    // 64
    D101iOSDev64,  // 65
    D101iOSSim,    // 66
    D101Android,   // 67
    D102Win32,     // 68
    D102Win64,     // 69
    D102OSX,       // 70
    D102iOSDev,    // 71
    D102iOSDev64,  // 72
    D102iOSSim,    // 73
    D102Android,   // 74
    D102Linux64,   // 75
    D103Win32,     // 76
    D103Win64,     // 77
    D103OSX,       // 78
    D103iOSDev,    // 79
    D103iOSDev64,  // 80
    D103iOSSim,    // 81
    D103Android,   // 82
    D103Android64, // 83
    D103Linux64,   // 84
    D103OSX64,     // 85
    D104Win32,     // 86
    D104Win64,     // 87
    D104OSX,       // 88
    D104iOSDev,    // 89
    D104iOSDev64,  // 90
    D104iOSSim,    // 91
    D104Android,   // 92
    D104Android64, // 93
    D104Linux64,   // 94
    D104OSX64,     // 95
    D11Win32,      // 96
    D11Win64,      // 97
    D11OSX,        // 98
    D11iOSDev,     // 99
    D11iOSDev64,   // 100
    D11iOSSim64,   // 101
    D11Android,    // 102
    D11Android64,  // 103
    D11Linux64,    // 104
    D11OSX64,      // 105
    D11OSXARM64,   // 106
    D12Win32,      // 107
    D12Win64,      // 108
    D12OSX,        // 109
    D12iOSDev,     // 110
    D12iOSDev64,   // 111
    D12iOSSim64,   // 112
    D12Android,    // 113
    D12Android64,  // 114
    D12Linux64,    // 115
    D12OSX64,      // 116
    D12OSXARM64,   // 117
};
inline constexpr int kTCompilerVersionCount = 118;
static_assert(static_cast<int>(TCompilerVersion::D12OSXARM64) == kTCompilerVersionCount - 1);
static_assert(static_cast<int>(TCompilerVersion::DXEWin) == 17);
static_assert(static_cast<int>(TCompilerVersion::D103Win32) == 76);
static_assert(static_cast<int>(TCompilerVersion::D12Win32) == 107);

// The kind of a Delphi source file; one byte.
enum class TDelphiSourceFileType : std::uint8_t {
    sfNone,
    sfUnit,
    sfProject,
    sfPackage,
};

// The target named by a byte from a host; nothing for the bytes 118 to 255, which name no target.
constexpr std::optional<TCompilerVersion> CompilerVersionFromByte(std::uint8_t Value) {
    if (Value >= kTCompilerVersionCount) return std::nullopt;
    return static_cast<TCompilerVersion>(Value);
}

// The routines below accept any value, also one made by a cast from a bad byte: they answer as for a
// target they do not know (empty text, false), never reading outside their tables.

// "Delphi 12 (Win32)", "Delphi XE4 (iOS Device)", "Delphi 8 (.NET)", "Borland Pascal 7 and earlier".
std::string CompilerDisplayName(TCompilerVersion Version);

// The 32-bit targets are those from D2 on that are not 64-bit; BP7 and D1 are neither.
bool Is32BitTarget(TCompilerVersion Version);
bool Is64BitTarget(TCompilerVersion Version);

// The text of the IDE macro $(PLATFORM) for the target: "Win32", "OSX32", "iOSDevice64" ...
std::string_view PlatformMacroText(TCompilerVersion Version);

// Where the target's IDE version keeps its settings, below HKEY_CURRENT_USER, with "\" between the
// parts ("Software\Embarcadero\BDS\23.0"); empty for the versions before Delphi 6.
std::string_view IdeRegistryKey(TCompilerVersion Version);

// The IDE's product version number ("23.0"); empty before Delphi 5.
std::string_view IdeProductVersion(TCompilerVersion Version);

// The IDE's folder below the user's Documents folder ("Studio\23.0"); empty before Delphi 6.
std::string_view IdeUserSubfolder(TCompilerVersion Version);

// The key that holds the IDE's environment variables: the IDE key and "\Environment Variables"; empty
// (the root of HKEY_CURRENT_USER) before Delphi 6.
std::string IdeEnvironmentVariablesKey(TCompilerVersion Version);

// The key below which the IDE keeps its default projects folder: the IDE key, but
// "Software\Borland\Delphi\2.0" to "...\5.0" for Delphi 2 to 5; empty for BP7 and D1.
std::string_view IdeProjectsKey(TCompilerVersion Version);

} // namespace rux
