/*
 * Builds the factory options in layers: SetDefaults resets a caller's record, DefaultOptions runs
 * it for the current system's bitness, and DefaultAnalyzerOptions turns the default build's result
 * into the engine's record.
 */
#include "plugin/analyzer_option_defaults.h"

#include "plugin/fill_analyzer_options.h"

namespace rux {

std::string DefaultExcludedDirs(std::string_view IdeRoot) {
    return std::string(IdeRoot) + "<+>";
}

void SetDefaults(TRuxOptions& Options, const TIdeBuild& Build, bool Windows64) {
    // The reset must come first, as it would wipe the two fields set below.
    Options = TRuxOptions{};
    Options.ExcludedDirs = DefaultExcludedDirs(IdeRootDir(Build));
    Options.RunningMode = DefaultRunningMode(Build, Windows64);
}

TRuxOptions DefaultOptions(const TIdeBuild& Build) {
    TRuxOptions options;
    SetDefaults(options, Build, IsWindows64());
    return options;
}

TRuxAnalyzerOptions DefaultAnalyzerOptions() {
    TRuxAnalyzerOptions record;
    FillAnalyzerOptions(DefaultOptions(DefaultIdeBuild()), record);
    return record;
}

} // namespace rux
