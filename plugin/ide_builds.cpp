/*
 * Keeps one constant table of IDE builds and answers questions about its rows: which build a name
 * means, which compiler target a project platform selects, where the IDE is installed and which
 * runner to start. A caller gets a row from IdeBuilds, DefaultIdeBuild or IdeBuildByName and hands
 * it to the other functions, which branch on the row's fields instead of a version number. The
 * table is constant, so pointers and references to its rows stay valid for the whole run.
 */
#include "plugin/ide_builds.h"

#include <array>
#include <exception>

#include "foundation/ascii_case.h"
#include "foundation/platform/system_architecture.h"
#include "foundation/registry_utils.h"

namespace rux {
namespace {

using CV = TCompilerVersion;

// The position of a name is data: PlatformToCompiler adds it to the build's FirstTarget, so the
// order here must match the order of that build's TCompilerVersion values. Inserting or removing a
// name shifts the target of those behind it.
constexpr std::string_view kPlatforms11[] = {"Win32",       "Win64",        "OSX32",   "iOSDevice32",
                                             "iOSDevice64", "iOSSimulator", "Android", "Android64",
                                             "Linux64",     "OSX64",        "OSXARM64"};
constexpr std::string_view kPlatforms10[] = {"Win32",       "Win64",        "OSX32",   "iOSDevice32",
                                             "iOSDevice64", "iOSSimulator", "Android", "Android64",
                                             "Linux64",     "OSX64"};
// Linux64 is at index 7 here but at index 8 in the lists that have Android64, so a prefix of a
// longer list would not do.
constexpr std::string_view kPlatforms102[] = {"Win32",       "Win64",        "OSX32",   "iOSDevice32",
                                              "iOSDevice64", "iOSSimulator", "Android", "Linux64"};
constexpr std::string_view kPlatforms7[] = {"Win32",       "Win64",        "OSX32",  "iOSDevice32",
                                            "iOSDevice64", "iOSSimulator", "Android"};
// A single iOS device platform stands where later lists have two, which puts Android at index 5
// instead of 6.
constexpr std::string_view kPlatforms6[] = {"Win32",     "Win64",        "OSX32",
                                            "iOSDevice", "iOSSimulator", "Android"};
constexpr std::string_view kPlatforms5[] = {"Win32", "Win64", "OSX32", "iOSDevice", "iOSSimulator"};
constexpr std::string_view kPlatforms3[] = {"Win32", "Win64", "OSX32"};

// DefaultIdeBuild returns the first row, so a row added on top becomes the default. A Deliverable
// needs at least three characters, because IdeBuildByName cuts off that many.
constexpr TIdeBuild kBuilds[] = {
    {"Rux12", "Delphi 12", "Delphi 12", "Software\\Embarcadero\\BDS\\23.0", "12", "290", kPlatforms11,
     CV::D12Win32, true, false},
    {"Rux11", "Delphi 11", "Delphi 11", "Software\\Embarcadero\\BDS\\22.0", "11", "280", kPlatforms11,
     CV::D11Win32, true, false},
    {"Rux104", "Delphi 10.4", "Delphi 10.4", "Software\\Embarcadero\\BDS\\21.0", "10.4", "270", kPlatforms10,
     CV::D104Win32, true, false},
    {"Rux103", "Delphi 10.3", "Delphi 10.3", "Software\\Embarcadero\\BDS\\20.0", "10.3", "260", kPlatforms10,
     CV::D103Win32, true, false},
    {"Rux102", "Delphi 10.2", "Delphi 10.2", "Software\\Embarcadero\\BDS\\19.0", "10.2", "250", kPlatforms102,
     CV::D102Win32, true, false},
    {"Rux101", "Delphi 10.1", "Delphi 10.1", "Software\\Embarcadero\\BDS\\18.0", "10.1", "240", kPlatforms7,
     CV::D101Win32, true, false},
    {"Rux10", "Delphi 10", "Delphi 10", "Software\\Embarcadero\\BDS\\17.0", "10", "230", kPlatforms7,
     CV::D10Win32, true, false},
    {"RuxXE8", "Delphi XE8", "Delphi XE8", "Software\\Embarcadero\\BDS\\16.0", "DXE8", "220", kPlatforms7,
     CV::DXE8Win32, true, false},
    {"RuxXE7", "Delphi XE7", "Delphi XE7", "Software\\Embarcadero\\BDS\\15.0", "DXE7", "210", kPlatforms6,
     CV::DXE7Win32, true, false},
    {"RuxXE6", "Delphi XE6", "Delphi XE6", "Software\\Embarcadero\\BDS\\14.0", "DXE6", "200", kPlatforms6,
     CV::DXE6Win32, true, false},
    // Delphi XE5 registers itself under 12.0, not 13.0.
    {"RuxXE5", "Delphi XE5", "Delphi XE5", "Software\\Embarcadero\\BDS\\12.0", "DXE5", "190", kPlatforms6,
     CV::DXE5Win32, true, false},
    {"RuxXE4", "Delphi XE4", "Delphi XE4", "Software\\Embarcadero\\BDS\\11.0", "DXE4", "180", kPlatforms5,
     CV::DXE4Win32, true, false},
    {"RuxXE3", "Delphi XE3", "Delphi XE3", "Software\\Embarcadero\\BDS\\10.0", "DXE3", "170", kPlatforms3,
     CV::DXE3Win32, true, false},
    {"RuxXE2", "Delphi XE2", "Delphi XE2", "Software\\Embarcadero\\BDS\\9.0", "DXE2", "160", kPlatforms3,
     CV::DXE2Win32, true, false},
    {"RuxXE",
     "Delphi XE",
     "Delphi XE",
     "Software\\Embarcadero\\BDS\\8.0",
     "DXE",
     "150",
     {},
     CV::DXEWin,
     false,
     false},
    {"Rux2010",
     "Delphi 2010",
     "Embarcadero Delphi",
     "Software\\CodeGear\\BDS\\7.0",
     "D2010",
     "140",
     {},
     CV::D2010Win,
     false,
     false},
    {"Rux2009",
     "Delphi 2009",
     "CodeGear Delphi",
     "Software\\CodeGear\\BDS\\6.0",
     "D2009",
     "120",
     {},
     CV::D2009Win,
     false,
     false},
    {"Rux2007",
     "Delphi 2007",
     "CodeGear Delphi",
     "Software\\Borland\\BDS\\5.0",
     "D2007",
     "100",
     {},
     CV::D2007Win,
     false,
     true},
};

std::string_view WithoutLeadingD(std::string_view Tag) {
    return !Tag.empty() && Tag.front() == 'D' ? Tag.substr(1) : Tag;
}

bool IsExternal32(TRuxRunningMode Mode) {
    return Mode == TRuxRunningMode::rmExternal32IfNonQuick || Mode == TRuxRunningMode::rmExternal32Always;
}

} // namespace

std::span<const TIdeBuild> IdeBuilds() {
    return kBuilds;
}

const TIdeBuild& DefaultIdeBuild() {
    return kBuilds[0];
}

// Whole strings are compared, so "10" finds Rux10 and not Rux104. "104" matches the deliverable
// after its first three characters, "10.4" the tag, and "xe8" the tag DXE8 without its D.
const TIdeBuild* IdeBuildByName(std::string_view Name) {
    for (const TIdeBuild& b : kBuilds)
        if (SameTextAscii(Name, b.Deliverable) || SameTextAscii(Name, b.Deliverable.substr(3)) ||
            SameTextAscii(Name, b.VersionTag) || SameTextAscii(Name, WithoutLeadingD(b.VersionTag)))
            return &b;
    return nullptr;
}

std::string OptionsFileName(const TIdeBuild& Build) {
    return "Rux" + std::string(WithoutLeadingD(Build.VersionTag)) + ".ini";
}

std::string IdeRootDir(const TIdeBuild& Build) {
    try {
        // A failed read thrown as a std::exception becomes an empty string, so the caller cannot
        // tell why there is no folder.
        return ReadRegistryText(TRegistryRoot::rrCurrentUser, Build.RegistryKey, "RootDir");
    } catch (const std::exception&) {
        return {};
    }
}

// The target is computed, not looked up: for Rux102, "linux64" is found at index 7 and gives the
// value of D102Win32 plus 7.
std::optional<TCompilerVersion> PlatformToCompiler(const TIdeBuild& Build, std::string_view Platform) {
    for (std::size_t i = 0; i < Build.Platforms.size(); ++i)
        if (SameTextAscii(Build.Platforms[i], Platform))
            return static_cast<TCompilerVersion>(static_cast<int>(Build.FirstTarget) + static_cast<int>(i));
    return std::nullopt;
}

TCompilerVersion DefaultTarget(const TIdeBuild& Build) {
    // Win64 is at index 1 in the platform lists, so the result is FirstTarget plus 1; an empty
    // list falls back to FirstTarget itself.
    return PlatformToCompiler(Build, "Win64").value_or(Build.FirstTarget);
}

bool IsAnalyzableSourceFile(std::string_view FileName) {
    // The folder is cut off first so that a point in a folder name is not taken for the extension:
    // "C:\a.pas\readme" leaves "readme", which has no point and is refused. The colon covers a
    // drive without a folder, as in "C:unit.pas".
    const std::size_t folderEnd = FileName.find_last_of("\\/:");
    const std::string_view name =
        folderEnd == std::string_view::npos ? FileName : FileName.substr(folderEnd + 1);
    const std::size_t point = name.rfind('.');
    if (point == std::string_view::npos) return false;
    const std::string_view ext = name.substr(point);
    return SameTextAscii(ext, ".pas") || SameTextAscii(ext, ".dpr") || SameTextAscii(ext, ".dpk");
}

bool IsWindows64() {
    return IsOperatingSystem64Bit();
}

TRuxRunningMode DefaultRunningMode(const TIdeBuild& Build, bool Windows64) {
    return Build.ReadsProjectPlatform && Windows64 ? TRuxRunningMode::rmExternal64Always
                                                   : TRuxRunningMode::rmExternal32Always;
}

int RunnerBitness(const TIdeBuild& Build, TRuxRunningMode Mode, bool Windows64) {
    // This test comes before the mode, so a stored 64-bit mode still gives 32 on a 32-bit system.
    // For the older builds the mode alone decides.
    if (Build.ReadsProjectPlatform && !Windows64) return 32;
    return IsExternal32(Mode) ? 32 : 64;
}

} // namespace rux
