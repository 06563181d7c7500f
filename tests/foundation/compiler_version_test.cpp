/*
 * Checks the lookups that turn a compiler target into its display name, bitness, platform macro
 * and the registry keys and folder names of its IDE. One table, kAll, holds the expected answers
 * with one row per target. EveryTarget walks it and compares each lookup with its row, and
 * DerivedKeys reuses it for the keys that are built from or fall back on the registry key.
 * BytesFromAHost covers the values that have no row: a raw byte must be converted through a range
 * check, and a value forced past that check must give empty or false answers.
 */
#include "foundation/compiler_version.h"

#include <gtest/gtest.h>

namespace rux {

namespace {

// One row of expected answers for a single target. The texts are plain literals, and an empty one
// means that the lookup must return an empty text for this target, not that the row is unfinished.
// A new lookup over all targets is best covered by a new field here and one more comparison in
// EveryTarget.
struct TExpected {
    // The row's position must equal the ordinal of this value, which EveryTarget verifies, so rows
    // can't be sorted or grouped in another way.
    TCompilerVersion Version;
    // Also used to label failures, which is why it must tell the targets of one release apart:
    // "Delphi 12 (Win32)" and "Delphi 12 (Win64)" differ only in the part in brackets.
    const char* DisplayName;
    // Zero occurs in the first two rows, BP7 and D1. For them both bitness questions must be
    // answered with false, so code can't treat "not 64-bit" as meaning 32-bit.
    int Bits; // 0: neither 32-bit nor 64-bit
    // Not derivable from Bits: the two rows with 0 bits and the .NET rows expect "Win32" too. The
    // 32-bit macOS rows expect "OSX32", whereas the 32-bit iOS and Android rows carry no number,
    // and their 64-bit counterparts add "64", as in "Android" and "Android64".
    const char* PlatformMacro;
    // Empty for ordinals 0 to 5 and filled from D6 on. The path changes over the releases: D6 and
    // D7 lie under Borland\Delphi, D8NET to D2007NET under Borland\BDS, D2009Win and D2010Win
    // under CodeGear\BDS, and everything from DXEWin on under Embarcadero\BDS. Targets of the same
    // release share one key, so the key alone doesn't identify a target.
    const char* RegistryKey;
    // Where a registry key is given, this is its last part. D5 is the exception that keeps the two
    // fields apart: it has the version "5.0" but an empty key. The numbers don't run without gaps
    // either, since XE5 has "12.0" and XE6 has "14.0".
    const char* ProductVersion;
    // Mostly a folder name followed by the product version, with "RAD Studio" up to XE5 and
    // "Studio" from XE6 on. Two rows break the pattern and would be lost if the text were simply
    // composed from ProductVersion: D6 expects "BDS\2.0" although its version is "6.0", and D7
    // expects "RAD Studio" with no version at all.
    const char* UserSubfolder;
};

// Every target, in ordinal order.
const TExpected kAll[] = {
    {TCompilerVersion::BP7, "Borland Pascal 7 and earlier", 0, "Win32", "", "", ""},
    {TCompilerVersion::D1, "Delphi 1", 0, "Win32", "", "", ""},
    {TCompilerVersion::D2, "Delphi 2", 32, "Win32", "", "", ""},
    {TCompilerVersion::D3, "Delphi 3", 32, "Win32", "", "", ""},
    {TCompilerVersion::D4, "Delphi 4", 32, "Win32", "", "", ""},
    {TCompilerVersion::D5, "Delphi 5", 32, "Win32", "", "5.0", ""},
    {TCompilerVersion::D6, "Delphi 6", 32, "Win32", "Software\\Borland\\Delphi\\6.0", "6.0", "BDS\\2.0"},
    {TCompilerVersion::D7, "Delphi 7", 32, "Win32", "Software\\Borland\\Delphi\\7.0", "7.0", "RAD Studio"},
    {TCompilerVersion::D8NET, "Delphi 8 (.NET)", 32, "Win32", "Software\\Borland\\BDS\\2.0", "2.0",
     "RAD Studio\\2.0"},
    {TCompilerVersion::D2005Win, "Delphi 2005 (Win32)", 32, "Win32", "Software\\Borland\\BDS\\3.0", "3.0",
     "RAD Studio\\3.0"},
    {TCompilerVersion::D2005NET, "Delphi 2005 (.NET)", 32, "Win32", "Software\\Borland\\BDS\\3.0", "3.0",
     "RAD Studio\\3.0"},
    {TCompilerVersion::D2006Win, "Delphi 2006 (Win32)", 32, "Win32", "Software\\Borland\\BDS\\4.0", "4.0",
     "RAD Studio\\4.0"},
    {TCompilerVersion::D2006NET, "Delphi 2006 (.NET)", 32, "Win32", "Software\\Borland\\BDS\\4.0", "4.0",
     "RAD Studio\\4.0"},
    {TCompilerVersion::D2007Win, "Delphi 2007 (Win32)", 32, "Win32", "Software\\Borland\\BDS\\5.0", "5.0",
     "RAD Studio\\5.0"},
    {TCompilerVersion::D2007NET, "Delphi 2007 (.NET)", 32, "Win32", "Software\\Borland\\BDS\\5.0", "5.0",
     "RAD Studio\\5.0"},
    {TCompilerVersion::D2009Win, "Delphi 2009 (Win32)", 32, "Win32", "Software\\CodeGear\\BDS\\6.0", "6.0",
     "RAD Studio\\6.0"},
    {TCompilerVersion::D2010Win, "Delphi 2010 (Win32)", 32, "Win32", "Software\\CodeGear\\BDS\\7.0", "7.0",
     "RAD Studio\\7.0"},
    {TCompilerVersion::DXEWin, "Delphi XE (Win32)", 32, "Win32", "Software\\Embarcadero\\BDS\\8.0", "8.0",
     "RAD Studio\\8.0"},
    {TCompilerVersion::DXE2Win32, "Delphi XE2 (Win32)", 32, "Win32", "Software\\Embarcadero\\BDS\\9.0", "9.0",
     "RAD Studio\\9.0"},
    {TCompilerVersion::DXE2Win64, "Delphi XE2 (Win64)", 64, "Win64", "Software\\Embarcadero\\BDS\\9.0", "9.0",
     "RAD Studio\\9.0"},
    {TCompilerVersion::DXE2OSX, "Delphi XE2 (OSX)", 32, "OSX32", "Software\\Embarcadero\\BDS\\9.0", "9.0",
     "RAD Studio\\9.0"},
    {TCompilerVersion::DXE3Win32, "Delphi XE3 (Win32)", 32, "Win32", "Software\\Embarcadero\\BDS\\10.0",
     "10.0", "RAD Studio\\10.0"},
    {TCompilerVersion::DXE3Win64, "Delphi XE3 (Win64)", 64, "Win64", "Software\\Embarcadero\\BDS\\10.0",
     "10.0", "RAD Studio\\10.0"},
    {TCompilerVersion::DXE3OSX, "Delphi XE3 (OSX)", 32, "OSX32", "Software\\Embarcadero\\BDS\\10.0", "10.0",
     "RAD Studio\\10.0"},
    {TCompilerVersion::DXE4Win32, "Delphi XE4 (Win32)", 32, "Win32", "Software\\Embarcadero\\BDS\\11.0",
     "11.0", "RAD Studio\\11.0"},
    {TCompilerVersion::DXE4Win64, "Delphi XE4 (Win64)", 64, "Win64", "Software\\Embarcadero\\BDS\\11.0",
     "11.0", "RAD Studio\\11.0"},
    {TCompilerVersion::DXE4OSX, "Delphi XE4 (OSX)", 32, "OSX32", "Software\\Embarcadero\\BDS\\11.0", "11.0",
     "RAD Studio\\11.0"},
    {TCompilerVersion::DXE4iOSDev, "Delphi XE4 (iOS Device)", 32, "iOSDevice",
     "Software\\Embarcadero\\BDS\\11.0", "11.0", "RAD Studio\\11.0"},
    {TCompilerVersion::DXE4iOSSim, "Delphi XE4 (iOS Simulator)", 32, "iOSSimulator",
     "Software\\Embarcadero\\BDS\\11.0", "11.0", "RAD Studio\\11.0"},
    {TCompilerVersion::DXE5Win32, "Delphi XE5 (Win32)", 32, "Win32", "Software\\Embarcadero\\BDS\\12.0",
     "12.0", "RAD Studio\\12.0"},
    {TCompilerVersion::DXE5Win64, "Delphi XE5 (Win64)", 64, "Win64", "Software\\Embarcadero\\BDS\\12.0",
     "12.0", "RAD Studio\\12.0"},
    {TCompilerVersion::DXE5OSX, "Delphi XE5 (OSX)", 32, "OSX32", "Software\\Embarcadero\\BDS\\12.0", "12.0",
     "RAD Studio\\12.0"},
    {TCompilerVersion::DXE5iOSDev, "Delphi XE5 (iOS Device)", 32, "iOSDevice",
     "Software\\Embarcadero\\BDS\\12.0", "12.0", "RAD Studio\\12.0"},
    {TCompilerVersion::DXE5iOSSim, "Delphi XE5 (iOS Simulator)", 32, "iOSSimulator",
     "Software\\Embarcadero\\BDS\\12.0", "12.0", "RAD Studio\\12.0"},
    {TCompilerVersion::DXE5Android, "Delphi XE5 (Android)", 32, "Android", "Software\\Embarcadero\\BDS\\12.0",
     "12.0", "RAD Studio\\12.0"},
    {TCompilerVersion::DXE6Win32, "Delphi XE6 (Win32)", 32, "Win32", "Software\\Embarcadero\\BDS\\14.0",
     "14.0", "Studio\\14.0"},
    {TCompilerVersion::DXE6Win64, "Delphi XE6 (Win64)", 64, "Win64", "Software\\Embarcadero\\BDS\\14.0",
     "14.0", "Studio\\14.0"},
    {TCompilerVersion::DXE6OSX, "Delphi XE6 (OSX)", 32, "OSX32", "Software\\Embarcadero\\BDS\\14.0", "14.0",
     "Studio\\14.0"},
    {TCompilerVersion::DXE6iOSDev, "Delphi XE6 (iOS Device)", 32, "iOSDevice",
     "Software\\Embarcadero\\BDS\\14.0", "14.0", "Studio\\14.0"},
    {TCompilerVersion::DXE6iOSSim, "Delphi XE6 (iOS Simulator)", 32, "iOSSimulator",
     "Software\\Embarcadero\\BDS\\14.0", "14.0", "Studio\\14.0"},
    {TCompilerVersion::DXE6Android, "Delphi XE6 (Android)", 32, "Android", "Software\\Embarcadero\\BDS\\14.0",
     "14.0", "Studio\\14.0"},
    {TCompilerVersion::DXE7Win32, "Delphi XE7 (Win32)", 32, "Win32", "Software\\Embarcadero\\BDS\\15.0",
     "15.0", "Studio\\15.0"},
    {TCompilerVersion::DXE7Win64, "Delphi XE7 (Win64)", 64, "Win64", "Software\\Embarcadero\\BDS\\15.0",
     "15.0", "Studio\\15.0"},
    {TCompilerVersion::DXE7OSX, "Delphi XE7 (OSX)", 32, "OSX32", "Software\\Embarcadero\\BDS\\15.0", "15.0",
     "Studio\\15.0"},
    {TCompilerVersion::DXE7iOSDev, "Delphi XE7 (iOS Device)", 32, "iOSDevice",
     "Software\\Embarcadero\\BDS\\15.0", "15.0", "Studio\\15.0"},
    {TCompilerVersion::DXE7iOSSim, "Delphi XE7 (iOS Simulator)", 32, "iOSSimulator",
     "Software\\Embarcadero\\BDS\\15.0", "15.0", "Studio\\15.0"},
    {TCompilerVersion::DXE7Android, "Delphi XE7 (Android)", 32, "Android", "Software\\Embarcadero\\BDS\\15.0",
     "15.0", "Studio\\15.0"},
    {TCompilerVersion::DXE8Win32, "Delphi XE8 (Win32)", 32, "Win32", "Software\\Embarcadero\\BDS\\16.0",
     "16.0", "Studio\\16.0"},
    {TCompilerVersion::DXE8Win64, "Delphi XE8 (Win64)", 64, "Win64", "Software\\Embarcadero\\BDS\\16.0",
     "16.0", "Studio\\16.0"},
    {TCompilerVersion::DXE8OSX, "Delphi XE8 (OSX)", 32, "OSX32", "Software\\Embarcadero\\BDS\\16.0", "16.0",
     "Studio\\16.0"},
    {TCompilerVersion::DXE8iOSDev, "Delphi XE8 (iOS Device 32-bits)", 32, "iOSDevice",
     "Software\\Embarcadero\\BDS\\16.0", "16.0", "Studio\\16.0"},
    {TCompilerVersion::DXE8iOSDev64, "Delphi XE8 (iOS Device 64-bits)", 64, "iOSDevice64",
     "Software\\Embarcadero\\BDS\\16.0", "16.0", "Studio\\16.0"},
    {TCompilerVersion::DXE8iOSSim, "Delphi XE8 (iOS Simulator)", 32, "iOSSimulator",
     "Software\\Embarcadero\\BDS\\16.0", "16.0", "Studio\\16.0"},
    {TCompilerVersion::DXE8Android, "Delphi XE8 (Android)", 32, "Android", "Software\\Embarcadero\\BDS\\16.0",
     "16.0", "Studio\\16.0"},
    {TCompilerVersion::D10Win32, "Delphi 10 (Win32)", 32, "Win32", "Software\\Embarcadero\\BDS\\17.0", "17.0",
     "Studio\\17.0"},
    {TCompilerVersion::D10Win64, "Delphi 10 (Win64)", 64, "Win64", "Software\\Embarcadero\\BDS\\17.0", "17.0",
     "Studio\\17.0"},
    {TCompilerVersion::D10OSX, "Delphi 10 (OSX)", 32, "OSX32", "Software\\Embarcadero\\BDS\\17.0", "17.0",
     "Studio\\17.0"},
    {TCompilerVersion::D10iOSDev, "Delphi 10 (iOS Device 32-bits)", 32, "iOSDevice",
     "Software\\Embarcadero\\BDS\\17.0", "17.0", "Studio\\17.0"},
    {TCompilerVersion::D10iOSDev64, "Delphi 10 (iOS Device 64-bits)", 64, "iOSDevice64",
     "Software\\Embarcadero\\BDS\\17.0", "17.0", "Studio\\17.0"},
    {TCompilerVersion::D10iOSSim, "Delphi 10 (iOS Simulator)", 32, "iOSSimulator",
     "Software\\Embarcadero\\BDS\\17.0", "17.0", "Studio\\17.0"},
    {TCompilerVersion::D10Android, "Delphi 10 (Android)", 32, "Android", "Software\\Embarcadero\\BDS\\17.0",
     "17.0", "Studio\\17.0"},
    {TCompilerVersion::D101Win32, "Delphi 10.1 (Win32)", 32, "Win32", "Software\\Embarcadero\\BDS\\18.0",
     "18.0", "Studio\\18.0"},
    {TCompilerVersion::D101Win64, "Delphi 10.1 (Win64)", 64, "Win64", "Software\\Embarcadero\\BDS\\18.0",
     "18.0", "Studio\\18.0"},
    {TCompilerVersion::D101OSX, "Delphi 10.1 (OSX)", 32, "OSX32", "Software\\Embarcadero\\BDS\\18.0", "18.0",
     "Studio\\18.0"},
    {TCompilerVersion::D101iOSDev, "Delphi 10.1 (iOS Device 32-bits)", 32, "iOSDevice",
     "Software\\Embarcadero\\BDS\\18.0", "18.0", "Studio\\18.0"},
    {TCompilerVersion::D101iOSDev64, "Delphi 10.1 (iOS Device 64-bits)", 64, "iOSDevice64",
     "Software\\Embarcadero\\BDS\\18.0", "18.0", "Studio\\18.0"},
    {TCompilerVersion::D101iOSSim, "Delphi 10.1 (iOS Simulator)", 32, "iOSSimulator",
     "Software\\Embarcadero\\BDS\\18.0", "18.0", "Studio\\18.0"},
    {TCompilerVersion::D101Android, "Delphi 10.1 (Android)", 32, "Android",
     "Software\\Embarcadero\\BDS\\18.0", "18.0", "Studio\\18.0"},
    {TCompilerVersion::D102Win32, "Delphi 10.2 (Win32)", 32, "Win32", "Software\\Embarcadero\\BDS\\19.0",
     "19.0", "Studio\\19.0"},
    {TCompilerVersion::D102Win64, "Delphi 10.2 (Win64)", 64, "Win64", "Software\\Embarcadero\\BDS\\19.0",
     "19.0", "Studio\\19.0"},
    {TCompilerVersion::D102OSX, "Delphi 10.2 (OSX)", 32, "OSX32", "Software\\Embarcadero\\BDS\\19.0", "19.0",
     "Studio\\19.0"},
    {TCompilerVersion::D102iOSDev, "Delphi 10.2 (iOS Device 32-bits)", 32, "iOSDevice",
     "Software\\Embarcadero\\BDS\\19.0", "19.0", "Studio\\19.0"},
    {TCompilerVersion::D102iOSDev64, "Delphi 10.2 (iOS Device 64-bits)", 64, "iOSDevice64",
     "Software\\Embarcadero\\BDS\\19.0", "19.0", "Studio\\19.0"},
    {TCompilerVersion::D102iOSSim, "Delphi 10.2 (iOS Simulator)", 32, "iOSSimulator",
     "Software\\Embarcadero\\BDS\\19.0", "19.0", "Studio\\19.0"},
    {TCompilerVersion::D102Android, "Delphi 10.2 (Android)", 32, "Android",
     "Software\\Embarcadero\\BDS\\19.0", "19.0", "Studio\\19.0"},
    {TCompilerVersion::D102Linux64, "Delphi 10.2 (Linux64)", 64, "Linux64",
     "Software\\Embarcadero\\BDS\\19.0", "19.0", "Studio\\19.0"},
    {TCompilerVersion::D103Win32, "Delphi 10.3 (Win32)", 32, "Win32", "Software\\Embarcadero\\BDS\\20.0",
     "20.0", "Studio\\20.0"},
    {TCompilerVersion::D103Win64, "Delphi 10.3 (Win64)", 64, "Win64", "Software\\Embarcadero\\BDS\\20.0",
     "20.0", "Studio\\20.0"},
    {TCompilerVersion::D103OSX, "Delphi 10.3 (OSX)", 32, "OSX32", "Software\\Embarcadero\\BDS\\20.0", "20.0",
     "Studio\\20.0"},
    {TCompilerVersion::D103iOSDev, "Delphi 10.3 (iOS Device 32-bits)", 32, "iOSDevice",
     "Software\\Embarcadero\\BDS\\20.0", "20.0", "Studio\\20.0"},
    {TCompilerVersion::D103iOSDev64, "Delphi 10.3 (iOS Device 64-bits)", 64, "iOSDevice64",
     "Software\\Embarcadero\\BDS\\20.0", "20.0", "Studio\\20.0"},
    {TCompilerVersion::D103iOSSim, "Delphi 10.3 (iOS Simulator)", 32, "iOSSimulator",
     "Software\\Embarcadero\\BDS\\20.0", "20.0", "Studio\\20.0"},
    {TCompilerVersion::D103Android, "Delphi 10.3 (Android 32-bits)", 32, "Android",
     "Software\\Embarcadero\\BDS\\20.0", "20.0", "Studio\\20.0"},
    {TCompilerVersion::D103Android64, "Delphi 10.3 (Android 64-bits)", 64, "Android64",
     "Software\\Embarcadero\\BDS\\20.0", "20.0", "Studio\\20.0"},
    {TCompilerVersion::D103Linux64, "Delphi 10.3 (Linux64)", 64, "Linux64",
     "Software\\Embarcadero\\BDS\\20.0", "20.0", "Studio\\20.0"},
    {TCompilerVersion::D103OSX64, "Delphi 10.3 (OSX 64-bits)", 64, "OSX64",
     "Software\\Embarcadero\\BDS\\20.0", "20.0", "Studio\\20.0"},
    {TCompilerVersion::D104Win32, "Delphi 10.4 (Win32)", 32, "Win32", "Software\\Embarcadero\\BDS\\21.0",
     "21.0", "Studio\\21.0"},
    {TCompilerVersion::D104Win64, "Delphi 10.4 (Win64)", 64, "Win64", "Software\\Embarcadero\\BDS\\21.0",
     "21.0", "Studio\\21.0"},
    {TCompilerVersion::D104OSX, "Delphi 10.4 (OSX)", 32, "OSX32", "Software\\Embarcadero\\BDS\\21.0", "21.0",
     "Studio\\21.0"},
    {TCompilerVersion::D104iOSDev, "Delphi 10.4 (iOS Device 32-bits)", 32, "iOSDevice",
     "Software\\Embarcadero\\BDS\\21.0", "21.0", "Studio\\21.0"},
    {TCompilerVersion::D104iOSDev64, "Delphi 10.4 (iOS Device 64-bits)", 64, "iOSDevice64",
     "Software\\Embarcadero\\BDS\\21.0", "21.0", "Studio\\21.0"},
    {TCompilerVersion::D104iOSSim, "Delphi 10.4 (iOS Simulator)", 32, "iOSSimulator",
     "Software\\Embarcadero\\BDS\\21.0", "21.0", "Studio\\21.0"},
    {TCompilerVersion::D104Android, "Delphi 10.4 (Android 32-bits)", 32, "Android",
     "Software\\Embarcadero\\BDS\\21.0", "21.0", "Studio\\21.0"},
    {TCompilerVersion::D104Android64, "Delphi 10.4 (Android 64-bits)", 64, "Android64",
     "Software\\Embarcadero\\BDS\\21.0", "21.0", "Studio\\21.0"},
    {TCompilerVersion::D104Linux64, "Delphi 10.4 (Linux64)", 64, "Linux64",
     "Software\\Embarcadero\\BDS\\21.0", "21.0", "Studio\\21.0"},
    {TCompilerVersion::D104OSX64, "Delphi 10.4 (OSX 64-bits)", 64, "OSX64",
     "Software\\Embarcadero\\BDS\\21.0", "21.0", "Studio\\21.0"},
    {TCompilerVersion::D11Win32, "Delphi 11 (Win32)", 32, "Win32", "Software\\Embarcadero\\BDS\\22.0", "22.0",
     "Studio\\22.0"},
    {TCompilerVersion::D11Win64, "Delphi 11 (Win64)", 64, "Win64", "Software\\Embarcadero\\BDS\\22.0", "22.0",
     "Studio\\22.0"},
    {TCompilerVersion::D11OSX, "Delphi 11 (OSX)", 32, "OSX32", "Software\\Embarcadero\\BDS\\22.0", "22.0",
     "Studio\\22.0"},
    {TCompilerVersion::D11iOSDev, "Delphi 11 (iOS Device 32-bits)", 32, "iOSDevice",
     "Software\\Embarcadero\\BDS\\22.0", "22.0", "Studio\\22.0"},
    {TCompilerVersion::D11iOSDev64, "Delphi 11 (iOS Device 64-bits)", 64, "iOSDevice64",
     "Software\\Embarcadero\\BDS\\22.0", "22.0", "Studio\\22.0"},
    {TCompilerVersion::D11iOSSim64, "Delphi 11 (iOS Simulator 64-bits)", 64, "iOSSimulator64",
     "Software\\Embarcadero\\BDS\\22.0", "22.0", "Studio\\22.0"},
    {TCompilerVersion::D11Android, "Delphi 11 (Android 32-bits)", 32, "Android",
     "Software\\Embarcadero\\BDS\\22.0", "22.0", "Studio\\22.0"},
    {TCompilerVersion::D11Android64, "Delphi 11 (Android 64-bits)", 64, "Android64",
     "Software\\Embarcadero\\BDS\\22.0", "22.0", "Studio\\22.0"},
    {TCompilerVersion::D11Linux64, "Delphi 11 (Linux64)", 64, "Linux64", "Software\\Embarcadero\\BDS\\22.0",
     "22.0", "Studio\\22.0"},
    {TCompilerVersion::D11OSX64, "Delphi 11 (OSX 64-bits)", 64, "OSX64", "Software\\Embarcadero\\BDS\\22.0",
     "22.0", "Studio\\22.0"},
    {TCompilerVersion::D11OSXARM64, "Delphi 11 (OSX ARM 64-bits)", 64, "OSXARM64",
     "Software\\Embarcadero\\BDS\\22.0", "22.0", "Studio\\22.0"},
    {TCompilerVersion::D12Win32, "Delphi 12 (Win32)", 32, "Win32", "Software\\Embarcadero\\BDS\\23.0", "23.0",
     "Studio\\23.0"},
    {TCompilerVersion::D12Win64, "Delphi 12 (Win64)", 64, "Win64", "Software\\Embarcadero\\BDS\\23.0", "23.0",
     "Studio\\23.0"},
    {TCompilerVersion::D12OSX, "Delphi 12 (OSX)", 32, "OSX32", "Software\\Embarcadero\\BDS\\23.0", "23.0",
     "Studio\\23.0"},
    {TCompilerVersion::D12iOSDev, "Delphi 12 (iOS Device 32-bits)", 32, "iOSDevice",
     "Software\\Embarcadero\\BDS\\23.0", "23.0", "Studio\\23.0"},
    {TCompilerVersion::D12iOSDev64, "Delphi 12 (iOS Device 64-bits)", 64, "iOSDevice64",
     "Software\\Embarcadero\\BDS\\23.0", "23.0", "Studio\\23.0"},
    {TCompilerVersion::D12iOSSim64, "Delphi 12 (iOS Simulator 64-bits)", 64, "iOSSimulator64",
     "Software\\Embarcadero\\BDS\\23.0", "23.0", "Studio\\23.0"},
    {TCompilerVersion::D12Android, "Delphi 12 (Android 32-bits)", 32, "Android",
     "Software\\Embarcadero\\BDS\\23.0", "23.0", "Studio\\23.0"},
    {TCompilerVersion::D12Android64, "Delphi 12 (Android 64-bits)", 64, "Android64",
     "Software\\Embarcadero\\BDS\\23.0", "23.0", "Studio\\23.0"},
    {TCompilerVersion::D12Linux64, "Delphi 12 (Linux64)", 64, "Linux64", "Software\\Embarcadero\\BDS\\23.0",
     "23.0", "Studio\\23.0"},
    {TCompilerVersion::D12OSX64, "Delphi 12 (OSX 64-bits)", 64, "OSX64", "Software\\Embarcadero\\BDS\\23.0",
     "23.0", "Studio\\23.0"},
    {TCompilerVersion::D12OSXARM64, "Delphi 12 (OSX ARM 64-bits)", 64, "OSXARM64",
     "Software\\Embarcadero\\BDS\\23.0", "23.0", "Studio\\23.0"},
};
// Stops the build when the number of targets and the number of rows differ, so a raised count
// can't go untested. Together with the ordinal check in EveryTarget this proves that the table
// covers each ordinal from 0 to 117 exactly once: the length is right, and each row sits at its
// own index.
static_assert(std::size(kAll) == kTCompilerVersionCount);

} // namespace

// Runs every per-target lookup against its row. The checks are EXPECT and not ASSERT, so one wrong
// answer doesn't hide those of later targets, and a single run lists all the differences.
TEST(CompilerVersion, EveryTarget) {
    int ordinal = 0;
    int count64 = 0;
    for (const TExpected& e : kAll) {
        // Adds the target's name to each failure reported in this pass of the loop. Without it a
        // failed bitness check would show only true against false, with no hint of the row.
        SCOPED_TRACE(e.DisplayName);
        // The macro evaluates its arguments once, so the counter moves on by exactly one per row,
        // whether the check passes or not. A row in the wrong place therefore fails by itself,
        // without shifting the expected ordinals of the rows behind it.
        EXPECT_EQ(static_cast<int>(e.Version), ordinal++);
        // EXPECT_EQ compares contents only if at least one side is a string class. The expected
        // side is a const char*, so if a lookup were changed to return const char* as well, this
        // and the text checks below would compare addresses, and EXPECT_STREQ would be needed.
        EXPECT_EQ(CompilerDisplayName(e.Version), e.DisplayName);
        // Both questions are asked for each row, because neither is the negation of the other. For
        // D1, with 0 bits, both must be false; for D2 only the first is true, and for DXE2Win64
        // only the second.
        EXPECT_EQ(Is32BitTarget(e.Version), e.Bits == 32);
        EXPECT_EQ(Is64BitTarget(e.Version), e.Bits == 64);
        EXPECT_EQ(PlatformMacroText(e.Version), e.PlatformMacro);
        EXPECT_EQ(IdeRegistryKey(e.Version), e.RegistryKey);
        EXPECT_EQ(IdeProductVersion(e.Version), e.ProductVersion);
        EXPECT_EQ(IdeUserSubfolder(e.Version), e.UserSubfolder);
        // The comparison yields 0 or 1, so this counts the rows marked as 64-bit.
        count64 += e.Bits == 64;
    }
    // A cross-check on the table itself, independent of the lookups: a Bits value mistyped in a
    // row and in the tested code alike would pass the loop but change this sum. XE2 to XE7 give
    // one each, XE8 to 10.1 two each, 10.2 three, 10.3 and 10.4 five each, 11 and 12 seven each: 6
    // + 6 + 3 + 10 + 14 = 39. Adding a 64-bit target means raising this number.
    EXPECT_EQ(count64, 39);
}

// Covers two keys that have no field in the table because they follow from the registry key,
// together with the older targets for which that rule doesn't hold.
TEST(CompilerVersion, DerivedKeys) {
    // The expected text is the target's registry key with one more level appended. D12Win64 and D6
    // are picked from the two path styles, BDS and Delphi.
    EXPECT_EQ(IdeEnvironmentVariablesKey(TCompilerVersion::D12Win64),
              "Software\\Embarcadero\\BDS\\23.0\\Environment Variables");
    EXPECT_EQ(IdeEnvironmentVariablesKey(TCompilerVersion::D6),
              "Software\\Borland\\Delphi\\6.0\\Environment Variables");
    // D5 has no registry key, and then the result must be empty as a whole. Appending the suffix
    // without looking would give "\Environment Variables", a path with no root.
    EXPECT_EQ(IdeEnvironmentVariablesKey(TCompilerVersion::D5), "");
    // The projects key reaches further back than IdeRegistryKey, which is empty for D2 and D5.
    // Here the version number forms the last part of the path, "2.0" and "5.0".
    EXPECT_EQ(IdeProjectsKey(TCompilerVersion::D2), "Software\\Borland\\Delphi\\2.0");
    EXPECT_EQ(IdeProjectsKey(TCompilerVersion::D5), "Software\\Borland\\Delphi\\5.0");
    // The fallback for older targets ends at D2; the two targets before it have no projects key at
    // all.
    EXPECT_EQ(IdeProjectsKey(TCompilerVersion::D1), "");
    EXPECT_EQ(IdeProjectsKey(TCompilerVersion::BP7), "");
    for (const TExpected& e : kAll) {
        // Ordinal 6 is D6, the first row with a registry key. From there on both keys must be the
        // same. Without this condition the loop would fail for D2 and D5, where the table holds an
        // empty registry key but the projects key is filled.
        if (static_cast<int>(e.Version) >= 6) {
            EXPECT_EQ(IdeProjectsKey(e.Version), e.RegistryKey) << e.DisplayName;
        }
    }
}

// Goes through all values a single byte can take, then through enum values that no row describes.
TEST(CompilerVersion, BytesFromAHost) {
    // The counter is an int because a std::uint8_t would wrap from 255 to 0 and the loop would
    // never end.
    for (int b = 0; b < 256; ++b) {
        const auto v = CompilerVersionFromByte(static_cast<std::uint8_t>(b));
        // Valid bytes run from 0 to 117, the count being 118. Byte 117 must give a value and byte
        // 118 none, which catches a bound that is off by one in either direction.
        EXPECT_EQ(v.has_value(), b < kTCompilerVersionCount) << b;
        if (v) {
            // The byte is the ordinal itself, with no remapping. Inserting a target in the middle
            // of the enum would thus change the meaning of bytes that a host already sends.
            EXPECT_EQ(static_cast<int>(*v), b);
        }
    }
    // A value made by a cast from a bad byte names no target, and nothing reads beyond the tables.
    for (int b : {118, 200, 255}) {
        // The cast goes round CompilerVersionFromByte, so each lookup has to check its own range.
        // 118 is the first value past the end, where a bound written with <= instead of < would
        // show, and 255 is the largest byte.
        const auto bad = static_cast<TCompilerVersion>(b);
        EXPECT_EQ(CompilerDisplayName(bad), "");
        // Bad values behave like BP7 and D1 here: neither 32-bit nor 64-bit.
        EXPECT_FALSE(Is32BitTarget(bad));
        EXPECT_FALSE(Is64BitTarget(bad));
        // The empty result sets a bad value apart from the oldest targets, which still answer
        // "Win32".
        EXPECT_EQ(PlatformMacroText(bad), "");
        EXPECT_EQ(IdeRegistryKey(bad), "");
        // Both derived keys must stay empty too, so neither a suffix nor a version path may be
        // built for a target that doesn't exist.
        EXPECT_EQ(IdeEnvironmentVariablesKey(bad), "");
        EXPECT_EQ(IdeProjectsKey(bad), "");
    }
}

} // namespace rux
