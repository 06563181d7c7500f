// The cost of the checks, measured on whole analyses through the project analyzer, each time beside the
// front end alone (every check off) in the same process: generated routines of growing length and number
// of branches (Generated/<lines>/<branches>), and a project of the material (Project; the file named by
// RUX_FLOW_BENCH_PROJECT, by default SynEdit's SynEdit_R.dproj of /work/corpus). The expression pass runs
// on one thread; the times are processor times of the process. Counters, per iteration:
//   lines            the lines that the run parsed
//   front_ns_line    the front end's time per line
//   checks_ns_line   what every check selected adds per line
//   slowest_sub_ms   the checks of the costliest subprogram (the element pass's time of its elements)
//   kept_rate        lines per second with every check, as a share of the front end's
// RUX_FLOW_BENCH_CHECKS="WARN7 MEMO4 ..." measures those checks alone instead of every check.
// Pin the process to one processor to compare: taskset -c 3 build/release/bench/flow_checks_bench
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <time.h>
#include <unistd.h>

#include "engine/checks/check_identity.h"
#include "engine/checks/element_check_timing.h"
#include "engine/model/elements/abs_element.h"
#include "engine/model/elements/subprogram.h"
#include "engine/run/analysis/message_text.h"
#include "engine/run/analysis/project_analyzer.h"
#include "foundation/platform/text_encoding.h"
#include "plugin/analyzer_option_defaults.h"
#include "tests/support/flow_program.h"

namespace {

using namespace rux;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Every check, or none (the front end); RUX_FLOW_BENCH_CHECKS="WARN7 MEMO4 ..." selects only those.
TRuxAnalyzerOptions Selection(bool EveryCheck) {
    TRuxAnalyzerOptions o = DefaultAnalyzerOptions();
    const char* only = std::getenv("RUX_FLOW_BENCH_CHECKS");
    for (std::int64_t* sections :
         {&o.ConvReportSections, &o.CWarnReportSections, &o.MemReportSections, &o.OptiReportSections,
          &o.ReduReportSections, &o.SWarnReportSections, &o.WarnReportSections})
        *sections = EveryCheck && !only ? -1 : 0;
    o.AlertsEnabled = o.ConventionsEnabled = o.OptimizationsEnabled = o.ReductionsEnabled = EveryCheck;
    if (EveryCheck && only) {
        std::istringstream codes(only);
        for (std::string code; codes >> code;) {
            TCheckIdentity check{};
            if (!ParseCheckCode(code, check)) continue;
            std::int64_t& set = SectionSet(o, check.Prefix);
            set = static_cast<std::int64_t>(static_cast<std::uint64_t>(set) |
                                            (std::uint64_t{1} << ((check.Number - 1) & 63)));
        }
    }
    return o;
}

// The time of the checks per subprogram: an element counts for the outermost subprogram that holds it
// (a subprogram for itself); elements outside subprograms count together.
class TSubprogramTimes final : public TElementCheckTimer {
public:
    void ElementChecked(const TAbsElement* E, Clock::duration Time) override {
        const TAbsElement* owner = E;
        if (E->IsAbsBaseElementType())
            if (const TAbsSubprog* top = static_cast<const TAbsBaseElement*>(E)->GetTopSubProgOwner())
                owner = top;
        if (!owner->IsSubprog()) owner = nullptr;
        auto [it, made] = FTimes.try_emplace(owner);
        it->second.Time += Time;
        // The name is taken now: the elements are gone when the run has ended.
        if (made && owner) it->second.Name = owner->Name() + " (" + owner->ModuleName() + ")";
    }
    Clock::duration Slowest(std::string* Name = nullptr) const {
        Clock::duration slowest{};
        for (const auto& [sub, entry] : FTimes)
            if (sub && entry.Time > slowest) {
                slowest = entry.Time;
                if (Name) *Name = entry.Name;
            }
        return slowest;
    }
    void Clear() { FTimes.clear(); }

private:
    struct TEntry {
        Clock::duration Time{};
        std::string Name;
    };
    std::map<const TAbsElement*, TEntry> FTimes;
};

struct TRunResult {
    double Seconds = 0;
    std::int64_t Lines = 0;
    std::int64_t Findings = 0;
};

struct TLines {
    TRunResult* Result;
    static void Callback(void* Data, const char16_t* P) {
        const std::string line = Utf16ToUtf8(std::u16string_view(P));
        FreeMessageText(const_cast<char16_t*>(P));
        TRunResult& r = *static_cast<TLines*>(Data)->Result;
        if (line.starts_with("@")) ++r.Findings;
        if (line.starts_with("===Parsed ")) r.Lines = std::atoll(line.c_str() + 10);
    }
};

// The processor time of the process (every thread of it), which other loads of the machine do not
// change as they change the time on the clock.
double ProcessSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

TRunResult Analyze(const fs::path& Main, bool EveryCheck) {
    TRunResult result;
    TLines host{&result};
    TDelphiProjectAnalyzer analyzer;
    analyzer.SetExpressionWorkers(1);
    std::string configuration;
    const TRuxAnalyzerOptions options = Selection(EveryCheck);
    const double start = ProcessSeconds();
    analyzer.AnalyzeProject(options, {&TLines::Callback, &host},
                            static_cast<std::uint8_t>(TCompilerVersion::D12Win64), configuration,
                            Main.string(), "", false);
    result.Seconds = ProcessSeconds() - start;
    return result;
}

// Runs the front end and the analysis with every check one after the other in each iteration, and sets
// the counters from their sums.
void MeasureSideBySide(benchmark::State& State, const fs::path& Main) {
    TSubprogramTimes times;
    double front = 0, all = 0, slowest = 0;
    std::int64_t lines = 0, findings = 0;
    for (auto _ : State) {
        const TRunResult f = Analyze(Main, false);
        times.Clear();
        SetElementCheckTimer(&times);
        const TRunResult a = Analyze(Main, true);
        SetElementCheckTimer(nullptr);
        front += f.Seconds;
        all += a.Seconds;
        lines = a.Lines;
        findings = a.Findings;
        std::string sub;
        const double ms = std::chrono::duration<double, std::milli>(times.Slowest(&sub)).count();
        if (std::getenv("RUX_FLOW_BENCH_VERBOSE"))
            std::fprintf(stderr, "slowest: %s %.1f ms\n", sub.c_str(), ms);
        slowest = std::max(slowest, ms);
    }
    const double n = static_cast<double>(State.iterations());
    if (lines <= 0 || n == 0) {
        State.SkipWithError("the analysis parsed no lines");
        return;
    }
    const double perLine = 1e9 / static_cast<double>(lines) / n;
    State.counters["lines"] = static_cast<double>(lines);
    State.counters["findings"] = static_cast<double>(findings);
    State.counters["front_ns_line"] = front * perLine;
    State.counters["checks_ns_line"] = (all - front) * perLine;
    State.counters["slowest_sub_ms"] = slowest;
    State.counters["kept_rate"] = all > 0 ? front / all : 0;
}

void Generated(benchmark::State& State) {
    test::TFlowProgramShape shape;
    shape.Lines = static_cast<int>(State.range(0));
    shape.Branches = static_cast<int>(State.range(1));
    shape.MaxDepth = 8;
    shape.Routines = 1;
    shape.Seed = 5;
    const fs::path folder =
        fs::temp_directory_path() / ("rux_flow_bench_" + std::to_string(::getpid()) + "_" +
                                     std::to_string(shape.Lines) + "_" + std::to_string(shape.Branches));
    fs::remove_all(folder);
    const fs::path main = test::TFlowProgramWriter::WriteProject(folder, 1, shape);
    MeasureSideBySide(State, main);
    fs::remove_all(folder);
}
BENCHMARK(Generated)
    ->Args({100, 10})
    ->Args({1000, 10})
    ->Args({1000, 100})
    ->Args({5000, 100})
    ->Args({5000, 1000})
    ->Args({20000, 100})
    ->Args({20000, 1000})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

void Project(benchmark::State& State) {
    const char* env = std::getenv("RUX_FLOW_BENCH_PROJECT");
    const fs::path main = env ? env : "/work/corpus/SynEdit+SynEdit/Packages/120A/SynEdit_R.dproj";
    if (!fs::exists(main)) {
        State.SkipWithError("no project: set RUX_FLOW_BENCH_PROJECT");
        return;
    }
    MeasureSideBySide(State, main);
}
BENCHMARK(Project)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
