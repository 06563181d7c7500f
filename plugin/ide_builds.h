// The plug-in's builds, one per supported IDE version (Rux2007 to Rux12), and the facts each one is built
// with: the IDE's display name, registry key and version tag, the project platforms it knows and the
// target each one stands for, and how it binds the engine and picks the runner. The builds share every
// line of code; what differs is only the row of this table that a build was made for (the command-line
// host picks one at run time).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "foundation/compiler_version.h"
#include "plugin/rux_options.h"

namespace rux {

struct TIdeBuild {
    std::string_view Deliverable;   // "Rux12", the library's name
    std::string_view Ide;           // "Delphi 12"
    std::string_view DisplayName;   // IdeDisplayName: "Delphi 12", "CodeGear Delphi"
    std::string_view RegistryKey;   // below HKEY_CURRENT_USER: "Software\Embarcadero\BDS\23.0"
    std::string_view VersionTag;    // IdeVersionTag: "12", "10.4", "DXE8", "D2007"
    std::string_view PackageSuffix; // of the IDE packages the build links against: "290"
    // The project platforms of the builds from XE2 on, in the order they are tested; the targets are
    // consecutive from FirstTarget in that order. Empty for the older builds.
    std::span<const std::string_view> Platforms;
    // The first platform's target; for the builds without platforms the one target they always pass.
    TCompilerVersion FirstTarget;
    // The builds from XE2 on read the project's platform and configuration, and test the system's
    // architecture for the runner choice and the default running mode.
    bool ReadsProjectPlatform;
    // Rux2007 binds AnalyzeAnsi in place of Analyze.
    bool UsesAnalyzeAnsi;
};

// The eighteen builds, newest first.
std::span<const TIdeBuild> IdeBuilds();
// Rux12, the build the command-line host takes unless told otherwise.
const TIdeBuild& DefaultIdeBuild();
// The build named by its deliverable ("Rux104", "104"), its version tag ("10.4", "DXE8") or the tag
// without its "D" ("XE8", "2007"), ignoring ASCII case; null for any other text.
const TIdeBuild* IdeBuildByName(std::string_view Name);

inline std::string_view IdeDisplayName(const TIdeBuild& Build) {
    return Build.DisplayName;
}
inline std::string_view IdeVersionTag(const TIdeBuild& Build) {
    return Build.VersionTag;
}
// "Rux" + the version tag without a leading "D" + ".ini": Rux12.ini, Rux10.4.ini, RuxXE8.ini.
std::string OptionsFileName(const TIdeBuild& Build);
// The IDE's installation folder: the value RootDir of the build's key; empty when it cannot be read.
std::string IdeRootDir(const TIdeBuild& Build);

// The target of a project platform name of the build's list, compared ignoring ASCII case; nothing for a
// name the build does not list (and for every name in the builds without platforms).
std::optional<TCompilerVersion> PlatformToCompiler(const TIdeBuild& Build, std::string_view Platform);
// The target that an analysis passes when the project names no platform: Win64 in the builds that
// read the platform, the build's one target in the others.
TCompilerVersion DefaultTarget(const TIdeBuild& Build);

// Whether the name's extension is .pas, .dpr or .dpk, ignoring ASCII case. The extension starts at the
// last point of the last path component ("\" or "/" ends a folder).
bool IsAnalyzableSourceFile(std::string_view FileName);

// Whether the operating system (not this process) is a 64-bit one.
bool IsWindows64();

// The running mode of a new options record: the 64-bit runner on a 64-bit system in the builds that test
// the architecture, else the 32-bit runner.
TRuxRunningMode DefaultRunningMode(const TIdeBuild& Build, bool Windows64);
// The bitness of the runner program (RuxRunner32 or RuxRunner64) that a running mode starts. The builds
// from XE2 on start the 32-bit runner on a 32-bit system whatever the mode.
int RunnerBitness(const TIdeBuild& Build, TRuxRunningMode Mode, bool Windows64);

} // namespace rux
