// Name lookup over a whole project: a generated project of N units, each using the units before it,
// declaring names that every unit declares again (so that each use displaces the previous unit's
// element), names of its own, a class with methods, and a body that reads them plainly, through the
// class, and qualified by a unit; then a main unit that uses every unit. The lines per second should not
// fall as the project grows: no lookup may walk what the whole project declared.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench/parser_run.h"
#include "engine/parser/parser_host_services.h"
#include "foundation/ascii_case.h"
#include "foundation/dyn_pointer_array.h"

namespace {

using namespace rux;

constexpr TCompilerVersion kTarget = TCompilerVersion::D12Win32;
constexpr int kSharedNames = 20;
constexpr int kOwnNames = 20;
constexpr int kUsedBefore = 6;

// The run's modules as the source-module layer would answer for them.
class TProjectHost : public TParserHostServices {
public:
    TModuleIndex ModuleIndexOfName(std::string_view Name) const override {
        const auto it = FIndexByName.find(AsciiLowerCase(std::string(Name)));
        return it == FIndexByName.end() ? kNoModule : it->second;
    }
    const TDynPointerArray* InterfacedIdsOfModule(TModuleIndex M) const override {
        const auto it = FIds.find(M);
        return it == FIds.end() ? nullptr : it->second.get();
    }
    IDynPointerArray Add(const std::string& Name, TModuleIndex M) {
        FIndexByName[AsciiLowerCase(Name)] = M;
        return FIds[M] = TDynPointerArray::Create(64, 64);
    }

private:
    std::map<std::string, TModuleIndex> FIndexByName;
    std::map<TModuleIndex, IDynPointerArray> FIds;
};

std::string UnitName(int I) {
    // Built without the string concatenation that GCC 12 misjudges.
    std::string s = std::to_string(I);
    s.insert(s.begin(), 'U');
    return s;
}

std::string GeneratedUnit(int I) {
    const std::string name = UnitName(I);
    std::ostringstream s;
    s << "unit " << name << ";\ninterface\n";
    if (I > 0) {
        s << "uses ";
        for (int u = std::max(0, I - kUsedBefore); u < I; ++u)
            s << (u == std::max(0, I - kUsedBefore) ? "" : ", ") << UnitName(u);
        s << ";\n";
    }
    s << "type\n  TC" << I << " = class\n    FA, FB: Integer;\n    procedure Run;\n"
      << "    function Twice(V: Integer): Integer;\n  end;\nvar\n";
    for (int k = 0; k < kSharedNames; ++k)
        s << "  Shared" << k << ": Integer;\n";
    for (int k = 0; k < kOwnNames; ++k)
        s << "  Own" << I << "_" << k << ": Integer;\n";
    s << "implementation\n";
    s << "function TC" << I << ".Twice(V: Integer): Integer;\nbegin\n  Result := V * 2;\nend;\n";
    s << "procedure TC" << I << ".Run;\nvar\n  L: Integer;\nbegin\n  L := FA + FB;\n";
    for (int k = 0; k < kOwnNames; ++k)
        s << "  Shared" << k % kSharedNames << " := Own" << I << "_" << k << " + Twice(L);\n";
    if (I > 0)
        for (int k = 0; k < 5; ++k)
            s << "  " << UnitName(I - 1) << ".Own" << I - 1 << "_" << k << " := L;\n";
    s << "end;\nend.\n";
    return s.str();
}

std::string MainUnit(int Units) {
    std::ostringstream s;
    s << "unit Main;\ninterface\nuses ";
    for (int u = 0; u < Units; ++u)
        s << (u ? ", " : "") << UnitName(u);
    s << ";\nimplementation\nprocedure Work;\nbegin\n";
    for (int u = 0; u < Units; ++u)
        s << "  Own" << u << "_" << u % kOwnNames << " := " << UnitName(u) << ".Own" << u << "_1;\n";
    s << "end;\nend.\n";
    return s.str();
}

// One run over the generated project: the parser's run with the project's modules; every unit parsed in
// turn.
class TProjectRun {
public:
    // Parses the unit as module M; false with the message on an error. Its interface declarations stay
    // with the host.
    bool Parse(const std::string& Name, const std::string& Text, TModuleIndex M, std::string& Error) {
        Error = FRun.Parse(Name, Text, M, false, FHost.Add(Name, M));
        return Error.empty();
    }
    TProjectHost& Host() { return FHost; }

private:
    bench::TParserRun FRun{kTarget};
    TProjectHost FHost;
};

void BM_ParseProject(benchmark::State& State) {
    const int units = static_cast<int>(State.range(0));
    std::vector<std::string> texts;
    std::size_t lines = 0;
    for (int u = 0; u < units; ++u)
        texts.push_back(GeneratedUnit(u));
    texts.push_back(MainUnit(units));
    for (const std::string& t : texts)
        lines += static_cast<std::size_t>(std::count(t.begin(), t.end(), '\n'));
    for (auto _ : State) {
        State.PauseTiming();
        auto run = std::make_unique<TProjectRun>();
        TScopedService<TParserHostServices> host(ParserHostServicesSlot(), run->Host());
        State.ResumeTiming();
        for (int u = 0; u <= units; ++u) {
            std::string error;
            const std::string name = u < units ? UnitName(u) : std::string("Main");
            if (!run->Parse(name, texts[static_cast<std::size_t>(u)], static_cast<TModuleIndex>(2 + u),
                            error)) {
                State.SkipWithError(error.c_str());
                break;
            }
        }
        State.PauseTiming();
        run.reset();
        State.ResumeTiming();
    }
    State.counters["lines"] = static_cast<double>(lines);
    State.counters["lines/s"] =
        benchmark::Counter(static_cast<double>(State.iterations() * lines), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ParseProject)->Arg(20)->Arg(200)->Arg(800)->Unit(benchmark::kMillisecond);

} // namespace
