/*
 * Decides whether an analysis can go on through the other runner: first the mode must start a
 * runner at all, then the opposite mode must lead to a different bitness, and only then are the
 * two program files looked up in the folder.
 */
#include "host/runner_fallback.h"

#include <filesystem>

#include "plugin/runner_process.h"

namespace rux {
namespace {

// The same choice of in process or not, through the runner of the other bitness.
TRuxRunningMode OtherBitness(TRuxRunningMode Mode) {
    switch (Mode) {
    case TRuxRunningMode::rmExternal32IfNonQuick:
        return TRuxRunningMode::rmExternal64IfNonQuick;
    case TRuxRunningMode::rmExternal64IfNonQuick:
        return TRuxRunningMode::rmExternal32IfNonQuick;
    case TRuxRunningMode::rmExternal32Always:
        return TRuxRunningMode::rmExternal64Always;
    case TRuxRunningMode::rmExternal64Always:
        return TRuxRunningMode::rmExternal32Always;
    case TRuxRunningMode::rmDLL:
        break;
    }
    return Mode;
}

// The two Always modes start a runner even for a quick analysis; the IfNonQuick modes do so only
// when Quick is false.
bool RunsExternally(TRuxRunningMode Mode, bool Quick) {
    return Mode == TRuxRunningMode::rmExternal32Always || Mode == TRuxRunningMode::rmExternal64Always ||
           (!Quick && Mode != TRuxRunningMode::rmDLL);
}

} // namespace

std::optional<TRunnerFallback> RunnerFallback(const TIdeBuild& Build, TRuxRunningMode Mode, bool Quick,
                                              const std::string& Folder, bool Windows64) {
    if (!RunsExternally(Mode, Quick)) return std::nullopt;
    const int bitness = RunnerBitness(Build, Mode, Windows64);
    const TRuxRunningMode other = OtherBitness(Mode);
    const int otherBitness = RunnerBitness(Build, other, Windows64);
    // On a 32-bit system the builds from XE2 on start the 32-bit runner whatever the mode.
    if (otherBitness == bitness) return std::nullopt;
    std::error_code error;
    const std::filesystem::path runner = RunnerProgramPath(Folder, bitness);
    const std::filesystem::path instead = RunnerProgramPath(Folder, otherBitness);
    // With the error_code overloads a failed lookup counts as false instead of throwing: the
    // wanted runner is then taken as missing, the other as no replacement.
    if (std::filesystem::exists(runner, error) || !std::filesystem::is_regular_file(instead, error))
        return std::nullopt;
    return TRunnerFallback{other, runner.filename().string(), instead.filename().string()};
}

} // namespace rux
