// A whole analysis of a real project, once with no check selected (the front end: parse, post-parse
// passes) and once with every check selected, side by side: lines per second of each (by the clock and
// by processor time), and the processor time of the report passes (RunReports) of the second run against
// the front end's. The report passes may cost at most a third of the front end's time. The project is the one
// RUX_CHECKS_BENCH_PROJECT names, for instance
//     RUX_CHECKS_BENCH_PROJECT=~/rux-material/SynEdit+SynEdit/Packages/120A/SynEdit_R.dproj
//     build/release/bench/checks_bench
// Without it a generated project of 200 units stands in (written to a temporary folder).
//
// DuplicateLines runs WARN47 alone over generated units of 12,500 to 400,000 lines, one line in six
// repeating the line before it; the time per line must stay flat as the unit grows (the complexity fit
// is printed as O(N)), and the front end alone over the same units stands beside it.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <time.h>
#include <unistd.h>

#include "engine/checks/check_identity.h"
#include "engine/run/analysis/message_text.h"
#include "engine/run/analysis/project_analyzer.h"
#include "foundation/platform/text_encoding.h"
#include "plugin/analyzer_option_defaults.h"
#include <unistd.h>

namespace {

using namespace rux;
using TClock = std::chrono::steady_clock;

// One run's figures, taken from the lines as they arrive.
struct TRunFigures {
    TClock::time_point Start;
    TClock::time_point End;
    double Cpu = 0; // processor time of the whole run, all threads
    long Lines = 0;
    long Findings = 0;
    double Reports = 0;

    // Reads no more of a line than its kind, as a host that shows findings later would.
    static void Callback(void* Data, const char16_t* P) {
        auto* self = static_cast<TRunFigures*>(Data);
        if (P[0] == u'=' && P[1] == u'=' && P[2] == u'=') {
            const std::string line = Utf16ToUtf8(std::u16string_view(P));
            if (line.starts_with("===Parsed ")) self->Lines = std::atol(line.c_str() + 10);
        } else if (P[0] == u'#') {
            self->End = TClock::now();
        } else if (P[0] == u'@') {
            ++self->Findings;
        }
        FreeMessageText(const_cast<char16_t*>(P));
    }
    double Seconds() const { return std::chrono::duration<double>(End - Start).count(); }
};

// A generated project: units with classes, properties, methods with locals and parameters, nested
// routines and gotos, each using the units before it, and a program that uses them all.
std::string GeneratedProject(const std::filesystem::path& Folder) {
    constexpr int kUnits = 200;
    std::ostringstream program;
    program << "program Gen;\nuses\n";
    for (int u = 0; u < kUnits; ++u) {
        std::ostringstream s;
        const std::string name = "Unit" + std::to_string(u);
        s << "unit " << name << ";\ninterface\n";
        if (u > 0) s << "uses Unit" << u - 1 << ";\n";
        s << "type\n";
        for (int c = 0; c < 10; ++c) {
            s << "  TItem" << u << "_" << c
              << " = class\n  private\n    FValue: Integer;\n    Count1: Integer;\n"
              << "    function GetValue: Integer;\n    procedure SetValue(V: Integer);\n  public\n"
              << "    procedure Work(A, B: Integer; const S: string);\n    function Calc(X: Integer): "
                 "Integer; virtual;\n"
              << "    property Value: Integer read GetValue write SetValue;\n  end;\n";
        }
        s << "var\n  Shared" << u << ": Integer;\nimplementation\n";
        for (int c = 0; c < 10; ++c) {
            const std::string cls = "TItem" + std::to_string(u) + "_" + std::to_string(c);
            s << "function " << cls << ".GetValue: Integer;\nbegin\n  Result := FValue;\nend;\n"
              << "procedure " << cls << ".SetValue(V: Integer);\nbegin\n  FValue := V;\nend;\n"
              << "procedure " << cls
              << ".Work(A, B: Integer; const S: string);\nvar\n  I, J, Unused: Integer;\n"
              << "  procedure Inner;\n  begin\n    J := A + I;\n  end;\nbegin\n  J := 0;\n"
              << "  for I := 0 to B do\n  begin\n    if I > A then\n      Inner\n    else\n      J := J + "
                 "Length(S);\n"
              << "  end;\n  Value := J;\n  Shared" << u << " := Calc(J);\nend;\n"
              << "function " << cls
              << ".Calc(X: Integer): Integer;\nbegin\n  if X > 0 then\n    Result := Calc(X - 1)\n"
              << "  else\n    Result := 0;\nend;\n";
        }
        s << "end.\n";
        std::ofstream(Folder / (name + ".pas")) << s.str();
        program << "  " << name << (u + 1 < kUnits ? ",\n" : ";\n");
    }
    program << "begin\nend.\n";
    std::ofstream(Folder / "Gen.dpr") << program.str();
    return (Folder / "Gen.dpr").string();
}

// The generated project's folder, removed when the program ends.
struct TGeneratedFolder {
    std::filesystem::path Path =
        std::filesystem::temp_directory_path() / ("rux_checks_bench_" + std::to_string(getpid()));
    TGeneratedFolder() { std::filesystem::create_directories(Path); }
    ~TGeneratedFolder() {
        std::error_code error;
        std::filesystem::remove_all(Path, error);
    }
};

const std::string& ProjectPath() {
    static const std::string path = [] {
        const char* given = std::getenv("RUX_CHECKS_BENCH_PROJECT");
        if (given && *given) return std::string(given);
        static TGeneratedFolder folder;
        return GeneratedProject(folder.Path);
    }();
    return path;
}

double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

TRunFigures Analyze(const TRuxAnalyzerOptions& Options, const std::string& Path = ProjectPath()) {
    TRunFigures figures;
    TDelphiProjectAnalyzer analyzer;
    analyzer.MeasureReportTime(true);
    std::string configuration;
    const double cpu = ProcessCpuSeconds();
    figures.Start = TClock::now();
    analyzer.AnalyzeProject(Options, {&TRunFigures::Callback, &figures},
                            static_cast<std::uint8_t>(TCompilerVersion::D12Win64), configuration, Path, "",
                            false);
    figures.Cpu = ProcessCpuSeconds() - cpu;
    figures.Reports = analyzer.ReportCpuSeconds();
    return figures;
}

TRuxAnalyzerOptions Selection(bool Every) {
    TRuxAnalyzerOptions o = DefaultAnalyzerOptions();
    for (int p = 0; p < kTCheckPrefixCount; ++p)
        SectionSet(o, static_cast<TCheckPrefix>(p)) = Every ? -1 : 0;
    return o;
}

void FrontEndAndEveryCheck(benchmark::State& State) {
    double frontEnd = 0, frontEndCpu = 0, every = 0, everyCpu = 0, reports = 0;
    long lines = 0, findings = 0;
    for (auto _ : State) {
        const TRunFigures plain = Analyze(Selection(false));
        const TRunFigures all = Analyze(Selection(true));
        frontEnd += plain.Seconds();
        frontEndCpu += plain.Cpu;
        every += all.Seconds();
        everyCpu += all.Cpu;
        reports += all.Reports;
        lines = plain.Lines;
        findings = all.Findings;
    }
    const double n = static_cast<double>(State.iterations());
    const double l = static_cast<double>(lines);
    State.counters["lines"] = l;
    State.counters["findings"] = static_cast<double>(findings);
    // Wall-clock rates, and processor-time rates (all threads), which a loaded machine disturbs less.
    State.counters["front_end_lines_per_s"] = l / (frontEnd / n);
    State.counters["every_check_lines_per_s"] = l / (every / n);
    State.counters["front_end_lines_per_cpu_s"] = l / (frontEndCpu / n);
    State.counters["every_check_lines_per_cpu_s"] = l / (everyCpu / n);
    // The report passes' processor time, against the front end's processor time.
    State.counters["report_passes_cpu_s"] = reports / n;
    State.counters["report_passes_per_front_end"] = (reports / n) / (frontEndCpu / n);
}
BENCHMARK(FrontEndAndEveryCheck)->Unit(benchmark::kMillisecond)->Iterations(3);

// A unit of about Lines lines: routines of eight statements, the second and the sixth repeating the one
// before them.
std::string DuplicateLinesUnit(long Lines) {
    static TGeneratedFolder folder;
    const std::filesystem::path path = folder.Path / ("Dup" + std::to_string(Lines) + ".pas");
    if (std::filesystem::exists(path)) return path.string();
    std::ofstream out(path);
    out << "unit Dup" << Lines << ";\n\ninterface\n\nimplementation\n\nvar\n  N: Integer;\n";
    for (long r = 0; r < Lines / 12; ++r) {
        out << "\nprocedure P" << r << ";\nbegin\n";
        out << "  N := N + " << r << ";\n  N := N + " << r << ";\n"; // a repeated line
        out << "  N := N - " << r << ";\n  N := N xor " << r << ";\n";
        out << "  N := N or " << r << ";\n  N := N or " << r << ";\n"; // a repeated line
        out << "  N := N and " << r << ";\n  N := N shl 1;\nend;\n";
    }
    out << "\nend.\n";
    return path.string();
}

void DuplicateLinesOrFrontEnd(benchmark::State& State, bool Warn47) {
    const long lines = State.range(0);
    const std::string unit = DuplicateLinesUnit(lines);
    TRuxAnalyzerOptions options = Selection(false);
    if (Warn47) SectionSet(options, TCheckPrefix::cpWARN) = std::int64_t{1} << 46;
    long findings = 0;
    for (auto _ : State)
        findings = Analyze(options, unit).Findings;
    State.SetComplexityN(lines);
    State.counters["findings"] = static_cast<double>(findings);
    State.counters["lines_per_s"] =
        benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsIterationInvariantRate);
}
void DuplicateLines(benchmark::State& State) {
    DuplicateLinesOrFrontEnd(State, true);
}
void DuplicateLinesFrontEndOnly(benchmark::State& State) {
    DuplicateLinesOrFrontEnd(State, false);
}
BENCHMARK(DuplicateLines)
    ->Arg(12500)
    ->Arg(25000)
    ->Arg(50000)
    ->Arg(100000)
    ->Arg(400000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(DuplicateLinesFrontEndOnly)
    ->Arg(12500)
    ->Arg(25000)
    ->Arg(50000)
    ->Arg(100000)
    ->Arg(400000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

} // namespace
