// Many quick analyses in one process, as a plug-in that analyses module after module, or the corpus
// runner's jobs: each run takes its target's predefined identifiers back from the run before (the first
// builds them), reads one small unit and releases everything, so that what a run costs besides its lines
// shows. The counters give the page faults and the
// share of system time per run: a run that keeps its memory for the next faults in almost nothing.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/run/analysis/message_text.h"
#include "engine/run/analysis/project_analyzer.h"
#include "foundation/analyzer_options.h"

namespace {

using namespace rux;

constexpr int kUnits = 40;

// Forty units of some fifty lines each, of the kind that a project holds many of.
struct TUnitFolder {
    std::filesystem::path Path;
    std::vector<std::string> Units;
    TUnitFolder() {
        Path = std::filesystem::temp_directory_path() / ("rux-repeated-runs-" + std::to_string(::getpid()));
        std::filesystem::create_directories(Path);
        for (int i = 0; i < kUnits; ++i) {
            const std::string name = "Unit" + std::to_string(i);
            std::string s = "unit " + name + ";\n\ninterface\n\nuses\n  SysUtils, Classes;\n\ntype\n";
            s += "  TItem" + std::to_string(i) + " = class(TObject)\n  private\n    FName: string;\n";
            s += "    FCount: Integer;\n  public\n    constructor Create(const AName: string);\n";
            s += "    function Describe: string;\n    property Count: Integer read FCount write FCount;\n";
            s += "  end;\n\nimplementation\n\nconstructor TItem" + std::to_string(i) +
                 ".Create(const AName: string);\n";
            s += "begin\n  inherited Create;\n  FName := AName;\n  FCount := 0;\nend;\n\n";
            s += "function TItem" + std::to_string(i) + ".Describe: string;\nvar\n  I: Integer;\nbegin\n";
            s +=
                "  Result := FName;\n  for I := 1 to FCount do\n    Result := Result + ', ' + IntToStr(I);\n";
            s += "  if Length(Result) > 80 then\n    Result := Copy(Result, 1, 80) + '...';\nend;\n\nend.\n";
            const std::filesystem::path file = Path / (name + ".pas");
            std::ofstream(file) << s;
            Units.push_back(file.string());
        }
    }
    ~TUnitFolder() {
        std::error_code ec;
        std::filesystem::remove_all(Path, ec);
    }
};

void Discard(void*, const char16_t* P) {
    FreeMessageText(const_cast<char16_t*>(P));
}

double Seconds(const timeval& T) {
    return static_cast<double>(T.tv_sec) + static_cast<double>(T.tv_usec) * 1e-6;
}

void BM_QuickRunsInOneProcess(benchmark::State& State) {
    static const TUnitFolder folder;
    TRuxAnalyzerOptions options{};
    std::int64_t runs = 0;
    rusage before{}, after{};
    ::getrusage(RUSAGE_SELF, &before);
    for (auto _ : State)
        for (const std::string& unit : folder.Units) {
            TDelphiProjectAnalyzer analyzer;
            std::string configuration;
            analyzer.AnalyzeProject(options, {&Discard, nullptr},
                                    static_cast<std::uint8_t>(TCompilerVersion::D12Win64), configuration,
                                    unit, "", true);
            ++runs;
        }
    ::getrusage(RUSAGE_SELF, &after);
    const double user = Seconds(after.ru_utime) - Seconds(before.ru_utime);
    const double system = Seconds(after.ru_stime) - Seconds(before.ru_stime);
    State.counters["faults/run"] =
        static_cast<double>(after.ru_minflt - before.ru_minflt) / static_cast<double>(runs);
    State.counters["system share"] = user + system > 0 ? system / (user + system) : 0;
    State.SetItemsProcessed(runs);
}
BENCHMARK(BM_QuickRunsInOneProcess)->Unit(benchmark::kMillisecond);

} // namespace
