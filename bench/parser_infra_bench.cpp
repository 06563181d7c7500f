// Parser infrastructure: the token loop with the context's bookkeeping (lines per second), the symbol
// table's lookups, displaced-name enumeration over a large project, and unit-qualified lookups with and
// without the identifier-list indexes.
#include <benchmark/benchmark.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/model/analysis_globals.h"
#include "engine/model/elements/variables.h"
#include "engine/model/structures/code_structures.h"
#include "engine/model/well_known_names.h"
#include "engine/parser/base_code_parser.h"
#include "engine/parser/keywords.h"
#include "engine/parser/parser_context.h"
#include "engine/parser/parser_host_services.h"
#include "engine/parser/symbol_finder.h"
#include "engine/predefined/element_pools.h"
#include "engine/predefined/predefined_state.h"
#include "foundation/string_table.h"

namespace rux {
namespace {

// The state of one run: string tables, pools, globals, keywords.
struct TRunState {
    TRunState() {
        // Both tables are emptied before InternWellKnownNames puts its names into the name table;
        // a reset after that step would drop them again.
        ResetNameTable();
        ResetTextTable();
        InternWellKnownNames([](std::string_view s) { return InternNameNew(s); });
        SetUpElementPools();
        InstallPredefinedQueries();
        Globals = std::make_unique<TAnalysisGlobals>();
        Globals->SetCompiler(TCompilerVersion::D12Win32);
        SetAnalysisGlobals(Globals.get());
        SetupKeywordsForCompiler(TCompilerVersion::D12Win32);
    }
    ~TRunState() {
        // The process-wide pointer is cleared before the globals behind it are destroyed. The
        // pools go last, because the globals' lists can hold pooled elements, as they do in
        // BM_UnitQualifiedLookup.
        SetAnalysisGlobals(nullptr);
        Globals.reset();
        ReleaseElementPools();
    }
    std::unique_ptr<TAnalysisGlobals> Globals;
};

class TLoopParser : public TBaseCodeParser {
public:
    TLoopParser() : TBaseCodeParser(TCompilerVersion::D12Win32, "Bench", TUsesLists::CreateEmpty()) {
        SetModIndex(2);
    }
    void HandleKeyword() override { Context().NewStatement(TMajorCodeType::ctCode); }
    void Run(std::string_view Text) {
        // Binding the text again lets one parser run the same source in each iteration.
        // AdvanceToken has to follow, to read the first token that ParseTokens starts from.
        BindSource(Text);
        AdvanceToken();
        ParseTokens(false);
    }
};

// A prefix and a number, built without the string concatenation that GCC 12 misjudges.
std::string Numbered(char Prefix, int N) {
    std::string s = std::to_string(N);
    // The prefix goes in front of the finished digits: Numbered('n', 12) makes "12" and then
    // "n12".
    s.insert(s.begin(), Prefix);
    return s;
}

std::string GeneratedCode(int Lines) {
    std::ostringstream o;
    o << "unit Bench;\ninterface\nimplementation\n";
    for (int i = 0; i < Lines / 8; ++i) {
        o << "procedure P" << i << "(A: Integer; var B: string);\nbegin\n"
          << "  if (A > 10) and (B <> 'text') then\n    B := IntToStr(A * 2 + Items[i, j]);\n"
          << "  for j := 0 to Count - 1 do Inc(Total, Values[j]);\n  with Obj do Name := 'x';\nend;\n";
    }
    o << "end.\n";
    return o.str();
}

void BM_TokenLoopWithContext(benchmark::State& State) {
    TRunState run;
    const std::string text = GeneratedCode(80000);
    TLoopParser p;
    TCodeStructures structures;
    p.SetUpServices(&structures, true);
    for (auto _ : State)
        p.Run(text);
    State.counters["lines/s"] =
        benchmark::Counter(80000.0 * static_cast<double>(State.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TokenLoopWithContext)->Unit(benchmark::kMillisecond);

// A project of Units units, each declaring the same Names names: every name is displaced Units-1 times.
void BM_ExistsReplacedOverAProject(benchmark::State& State) {
    // Declared first and so destroyed last: the table below is gone before the destructor releases
    // the pools that its variables come from.
    TRunState run;
    const int units = static_cast<int>(State.range(0));
    const int names = 200;
    TSymbolTable table;
    table.SetModIndex(0);
    std::vector<int32_t> keys;
    for (int n = 0; n < names; ++n)
        keys.push_back(InternName(Numbered('n', n)));
    // With 50 units this adds 50 * 200 = 10000 symbols. Unit u gets module index 2 + u, so a name
    // comes back with a different location in each unit.
    for (int u = 0; u < units; ++u)
        for (int n = 0; n < names; ++n)
            table.AddSymbol(TakePooledVariable(NameOfKey(keys[static_cast<std::size_t>(n)]),
                                               BuildLoc(2 + u, n), TElementFlags::efInterfaced_Scope));
    for (auto _ : State) {
        int found = 0;
        for (int32_t key : keys) {
            // start and obj are kept between the calls for one key and reset for the next, so that
            // each name is enumerated from the beginning.
            int32_t start = 0;
            TAbsElement* obj = nullptr;
            while (table.ExistsReplaced(key, start, obj))
                ++found;
        }
        benchmark::DoNotOptimize(found);
    }
    // One item is the whole enumeration of one name, so an item at 500 units covers about ten
    // times the elements of one at 50.
    State.SetItemsProcessed(State.iterations() * names);
}
BENCHMARK(BM_ExistsReplacedOverAProject)->Arg(50)->Arg(500);

// Unit-qualified names over a project of 500 units with 100 variables each.
void BM_UnitQualifiedLookup(benchmark::State& State) {
    TRunState run;
    TParserHostServices indexed;
    // Held by pointer because only argument 1 installs the service, yet it must stay until the
    // function ends; a local inside the if would be gone at once. Declared after indexed, it is
    // destroyed before it.
    std::unique_ptr<TScopedService<TParserHostServices>> host;
    if (State.range(0))
        host = std::make_unique<TScopedService<TParserHostServices>>(ParserHostServicesSlot(), indexed);
    const int units = 500;
    std::vector<int32_t> keys;
    for (int n = 0; n < 100; ++n)
        keys.push_back(InternName(Numbered('v', n)));
    // 50000 variables go into the one VarsList of the globals, where v0 to v99 each occur once per
    // module from 2 to 501.
    for (int u = 0; u < units; ++u)
        for (int n = 0; n < 100; ++n)
            run.Globals->AllIds().VarsList->AddId(
                TakePooledVariable(NameOfKey(keys[static_cast<std::size_t>(n)]), BuildLoc(2 + u, n),
                                   TElementFlags::efInterfaced_Scope));
    TParserContext context(nullptr, nullptr);
    TSymbolFinder finder(context, nullptr, nullptr);
    int u = 0;
    for (auto _ : State) {
        // u picks the name and the unit together: u = 101 asks for v1 in module 2 + 707 % 500 =
        // 209. As 7 and 500 share no factor, 500 lookups in a row visit each unit once, and the
        // name asked for is declared there.
        benchmark::DoNotOptimize(
            finder.FindInModule(keys[static_cast<std::size_t>(u % 100)], 2 + (u * 7) % units));
        ++u;
    }
    State.SetItemsProcessed(State.iterations());
}
BENCHMARK(BM_UnitQualifiedLookup)->Arg(0)->Arg(1);

void BM_PlainLookup(benchmark::State& State) {
    TRunState run;
    TParserContext context(nullptr, nullptr);
    TSymbolFinder finder(context, nullptr, nullptr);
    std::vector<int32_t> keys;
    for (int n = 0; n < 5000; ++n) {
        TPascalVariable* v =
            TakePooledVariable(Numbered('g', n), BuildLoc(2, n), TElementFlags::efModuleGlobal_Scope);
        finder.AddSymbol(v);
        // The keys are collected here so that the timed loop does no interning, only lookups.
        keys.push_back(v->NameKey());
    }
    std::size_t i = 0;
    for (auto _ : State) {
        bool isSelf = false;
        benchmark::DoNotOptimize(finder.FindSymbol(keys[i++ % keys.size()], isSelf));
    }
    State.SetItemsProcessed(State.iterations());
}
BENCHMARK(BM_PlainLookup);

} // namespace
} // namespace rux
