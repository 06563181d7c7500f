// Many findings in one unit: a generated unit of 20,000 to 80,000 small routines, each with a line that
// mixes operator precedence levels (WARN58) and a condition, analysed with WARN58 alone and with every
// check. Filing a finding must not cost more as more are filed, so the time per routine stays flat: the
// complexity fit is printed as O(N), and the growth from one size to the next is about two.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "engine/checks/check_identity.h"
#include "engine/run/analysis/message_text.h"
#include "engine/run/analysis/project_analyzer.h"
#include "plugin/analyzer_option_defaults.h"

namespace {

using namespace rux;

struct TGeneratedFolder {
    std::filesystem::path Path =
        std::filesystem::temp_directory_path() / ("rux_many_findings_bench_" + std::to_string(getpid()));
    TGeneratedFolder() { std::filesystem::create_directories(Path); }
    ~TGeneratedFolder() {
        std::error_code error;
        std::filesystem::remove_all(Path, error);
    }
};

// A unit of Routines procedures of eight lines each.
std::string ManyRoutinesUnit(long Routines) {
    static TGeneratedFolder folder;
    const std::filesystem::path path = folder.Path / ("Many" + std::to_string(Routines) + ".pas");
    if (std::filesystem::exists(path)) return path.string();
    std::ofstream out(path);
    out << "unit Many" << Routines << ";\n\ninterface\n\nimplementation\n";
    for (long r = 0; r < Routines; ++r)
        out << "\nprocedure P" << r << ";\nvar\n  A, B, C: Integer;\nbegin\n  A := " << r
            << ";\n  B := A + 2;\n  C := A + B * 3;\n  if C > 0 then A := C;\nend;\n";
    out << "\nend.\n";
    return path.string();
}

void CountLine(void* Data, const char16_t* P) {
    if (P[0] == u'@') ++*static_cast<long*>(Data);
    FreeMessageText(const_cast<char16_t*>(P));
}

void ManyFindings(benchmark::State& State, bool Every) {
    const long routines = State.range(0);
    const std::string unit = ManyRoutinesUnit(routines);
    TRuxAnalyzerOptions options = DefaultAnalyzerOptions();
    for (int p = 0; p < kTCheckPrefixCount; ++p)
        SectionSet(options, static_cast<TCheckPrefix>(p)) = Every ? -1 : 0;
    if (!Every) SectionSet(options, TCheckPrefix::cpWARN) = std::int64_t{1} << 57; // WARN58
    long findings = 0;
    for (auto _ : State) {
        findings = 0;
        TDelphiProjectAnalyzer analyzer;
        std::string configuration;
        analyzer.AnalyzeProject(options, {&CountLine, &findings},
                                static_cast<std::uint8_t>(TCompilerVersion::D12Win64), configuration, unit,
                                "", false);
    }
    State.SetComplexityN(routines);
    State.counters["findings"] = static_cast<double>(findings);
    State.counters["routines_per_s"] =
        benchmark::Counter(static_cast<double>(routines), benchmark::Counter::kIsIterationInvariantRate);
}

void MixedOperatorsAlone(benchmark::State& State) {
    ManyFindings(State, false);
}
void EveryCheck(benchmark::State& State) {
    ManyFindings(State, true);
}
BENCHMARK(MixedOperatorsAlone)
    ->Arg(20000)
    ->Arg(40000)
    ->Arg(80000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Complexity(benchmark::oN);
BENCHMARK(EveryCheck)
    ->Arg(20000)
    ->Arg(40000)
    ->Arg(80000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Complexity(benchmark::oN);

} // namespace
