/*
 * Fills the gaps the command line leaves, using the project file. Platform and configuration share
 * one read of that file, which is skipped when neither is needed. The platform is settled first,
 * so a platform the IDE version lacks ends the call before the configuration is looked at. A
 * configuration is refused only when the file defines some and none matches; where there are none
 * to compare with, a message goes to Err and the call still succeeds.
 */
#include "host/active_project.h"

#include <filesystem>
#include <optional>

#include "foundation/ascii_case.h"
#include "host/project_file.h"

namespace rux {
namespace {

std::string Joined(const auto& Names) {
    std::string list;
    for (const auto& name : Names)
        list.append(list.empty() ? "" : ", ").append(name);
    return list;
}

} // namespace

bool TakeActivePlatformAndConfiguration(THostArguments& Args, const std::string& Project, std::ostream& Err) {
    const TIdeBuild& build = *Args.Ide;
    // The builds before XE2 pass one fixed target and no configuration, whatever the project says.
    if (!build.ReadsProjectPlatform) return true;
    const std::string settingsFile = SettingsFileOfProject(Project);
    // Only a project file gives the platform: a program, a package or a unit keeps the default.
    const bool takePlatform = Args.TargetName.empty() && !settingsFile.empty() && settingsFile == Project;
    // With --target given and no --config, nothing in the file could change Args, so it is not
    // read.
    if (!takePlatform && Args.Configuration.empty()) return true;

    std::optional<TProjectFileFacts> facts;
    if (!settingsFile.empty()) {
        std::string problem;
        facts = ReadProjectFileFacts(settingsFile, problem);
    }
    // Messages name the file the facts came from: for App.dpr with App.dproj beside it they say
    // App.dproj, otherwise the project as the user typed it.
    const std::string shown = settingsFile.empty() || settingsFile == Project
                                  ? Args.Project
                                  : std::filesystem::path(settingsFile).filename().string();

    if (takePlatform && facts && !facts->Platform.empty()) {
        const std::optional<TCompilerVersion> target = PlatformToCompiler(build, facts->Platform);
        if (!target) {
            Err << "rux: " << shown << " is set to the platform " << facts->Platform << ", which "
                << build.Ide << " does not have (" << Joined(build.Platforms)
                << "); choose one with --target\n";
            return false;
        }
        // Target and TargetName change together, so that the name describes the target in use.
        Args.Target = *target;
        Args.TargetName = facts->Platform;
    }

    if (Args.Configuration.empty()) return true;
    if (settingsFile.empty()) {
        Err << "rux: " << Args.Project
            << " has no project file (.dproj) that defines configurations: --config " << Args.Configuration
            << " is ignored\n";
        return true;
    }
    if (!facts) return true; // the analysis reports the file that cannot be read
    if (facts->Configurations.empty()) {
        Err << "rux: " << shown << " defines no configurations: --config " << Args.Configuration
            << " is ignored\n";
        return true;
    }
    for (const std::string& name : facts->Configurations)
        if (SameTextAscii(name, Args.Configuration)) {
            // The comparison ignores ASCII case, but the project's spelling is kept: "--config
            // release" becomes "Release" if the file writes it so.
            Args.Configuration = name;
            return true;
        }
    Err << "rux: " << Args.Configuration << " is not a configuration of " << shown << " ("
        << Joined(facts->Configurations) << ")\n";
    return false;
}

} // namespace rux
