// Flow analysis: code paths built per subprogram (straight bodies and bodies that reach the path limit),
// usage of a variable along the paths, the subprogram at a location in a module with many routines, the
// buffer-argument lookup that the parser makes for every value argument, and the crash context that
// every check stores.
#include <benchmark/benchmark.h>

#include <optional>
#include <random>
#include <vector>

#include "engine/checks/buffer_arguments.h"
#include "engine/checks/code_paths_handler.h"
#include "engine/checks/element_texts.h"
#include "engine/checks/list_of_ref_lists.h"
#include "engine/checks/subprogram_queries.h"
#include "engine/checks/usage_in_sub.h"
#include "engine/model/elements/subprogram.h"
#include "engine/model/elements/variables.h"
#include "engine/model/frozen_model_index.h"
#include "tests/support/flow_world.h"

namespace {

using namespace rux;

constexpr TModuleIndex kModule = 2;

using test::L;

// The flow tests' world (string tables, analysis globals, the run's structures and subprograms with code)
// with the module names that the buffer-argument lookup asks for.
class World : public test::FlowWorld {
public:
    World() { Run2.Names[3] = "Winapi.Windows"; }

    // Sequential ifs, each with a main block of one line, from line First on, every Step lines.
    void Ifs(int count, TExpandedLine first, int step) {
        for (int i = 0; i < count; ++i) {
            const TExpandedLine at = first + step * i;
            If(at, at + 1, at + 1, at + 1);
        }
    }
};

// A body of Lines lines with Ifs sequential if statements: 2^Ifs paths, cut at the limit of 101.
void BM_CodePaths(benchmark::State& state) {
    const int ifs = static_cast<int>(state.range(0));
    const int lines = static_cast<int>(state.range(1));
    World w;
    w.Ifs(ifs, 11, std::max(2, (lines - 2) / std::max(ifs, 1)));
    TAbsSubprog* sub = w.Sub("P", 10, 10 + lines - 1);
    w.Loaded();
    std::size_t paths = 0;
    for (auto _ : state) {
        TCodePathsHandler handler(nullptr, &w.Structures);
        paths += handler.Process(sub).size();
    }
    state.counters["paths/s"] = benchmark::Counter(static_cast<double>(paths), benchmark::Counter::kIsRate);
    state.counters["subprograms/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CodePaths)->Args({0, 20})->Args({3, 40})->Args({7, 100})->Args({7, 2000})->Args({40, 400});

// The merge of the lists that the expansion of local calls builds: a chain of Lists lists, each holding
// two placeholders of one call on one line (a local routine called twice there) and synched from the list
// before it, the first one holding the call's Called references. Before byte-identical references were
// spliced once, every list of the chain doubled the one before.
void BM_SynchListsChain(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const int called = static_cast<int>(state.range(1));
    World w;
    TAbsSubprog* local = w.Sub("Local", 200, 210);
    const auto ref = [](TExpandedLine line, TKindSet kinds, std::uint16_t index, TAbsElement* tag1) {
        TRef r;
        r.Loc = L(line);
        r.Kind = kinds;
        r.IndexInList = index;
        r.Tag1 = tag1;
        return r;
    };
    std::size_t refs = 0;
    for (auto _ : state) {
        TListOfRefLists lists;
        const IRefList first = TRefList::Create();
        for (int i = 0; i < called; ++i)
            first->Add(ref(20, {i % 2 ? TKindType::kfRead : TKindType::kfSet, TKindType::kfCalledLocal},
                           static_cast<std::uint16_t>(2 + i), local));
        lists.Add(first);
        for (int k = 1; k < count; ++k) {
            const IRefList l = TRefList::Create();
            l->Add(ref(15, {TKindType::kfSet}, 1, nullptr));
            l->Add(ref(20, {TKindType::kfRead, TKindType::kfCallsLocal}, 0, local));
            l->Add(ref(20, {TKindType::kfRead, TKindType::kfCallsLocal}, 0, local));
            l->Add(ref(30, {TKindType::kfRead}, 1000, nullptr));
            lists.Add(l);
            lists.SynchLists(k - 1, k);
        }
        refs += static_cast<std::size_t>(lists.GetList(count - 1)->Count());
    }
    state.counters["refs in last list"] = static_cast<double>(refs) / static_cast<double>(state.iterations());
    state.counters["lists/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * count, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SynchListsChain)->Args({8, 10})->Args({16, 10})->Args({64, 50});

// A variable with Refs references spread over a body with six sequential ifs (64 paths); the paths are
// cached in the handler, as in the report passes.
void BM_UsedInSub(benchmark::State& state) {
    const int refs = static_cast<int>(state.range(0));
    World w;
    w.Ifs(6, 11, 10);
    TAbsSubprog* sub = w.Sub("P", 10, 80);
    auto* x = w.Declare<TPascalVariable>("x", 9);
    x->SetSubProgOwner(sub);
    for (int i = 0; i < refs; ++i) {
        TRef r;
        r.Loc = L(11 + (i * 67) / std::max(refs, 1));
        r.Kind = i % 3 == 0 ? TKindSet{TKindType::kfSet} : TKindSet{TKindType::kfRead};
        x->Refs().Add(r);
    }
    w.Loaded();
    TCodePathsHandler handler(nullptr, &w.Structures);
    std::size_t lists = 0;
    for (auto _ : state) {
        TUsageInSubAnalyzer analyzer(nullptr, handler);
        TListOfRefLists result;
        analyzer.UsedInSub(result, x, sub, false);
        lists += static_cast<std::size_t>(result.Count());
    }
    state.counters["questions/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["lists"] = static_cast<double>(lists) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_UsedInSub)->Arg(4)->Arg(32)->Arg(256);

// The subprogram at a location, in a module of Subs routines of 20 lines each; with the second argument
// 1 through the index that the expression pass builds while the model is frozen.
void BM_SubprogramAtLoc(benchmark::State& state) {
    const int subs = static_cast<int>(state.range(0));
    const bool frozen = state.range(1) != 0;
    World w;
    for (int i = 0; i < subs; ++i)
        w.WithCode(w.Sub("S", 10 + 20 * i, 10 + 20 * i + 15));
    std::mt19937 random(7);
    std::vector<TLoc> locs;
    for (int i = 0; i < 1024; ++i)
        locs.push_back(L(10 + static_cast<int>(random() % static_cast<unsigned>(20 * subs))));
    std::optional<TScopedFrozenModelIndex> index;
    if (frozen) index.emplace(kModule + 1);
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(SubprogramAtLoc(locs[i++ & 1023]));
    state.counters["queries/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SubprogramAtLoc)->Args({100, 0})->Args({1000, 0})->Args({100, 1})->Args({1000, 1});

// The parser asks for every value argument; most routines are listed nowhere.
void BM_IsBufferArgument(benchmark::State& state) {
    World w;
    InitBufferRoutineKeys();
    TAbsSubprog* listed =
        w.Declare<TPascalFunction>("GetWindowTextW", 1, TElementFlags::efModuleGlobal_Scope, 3);
    TAbsSubprog* other = w.Declare<TPascalProcedure>("DoSomething", 1);
    TAbsSubprog* sub = state.range(0) ? listed : other;
    for (auto _ : state)
        benchmark::DoNotOptimize(IsBufferArgument(sub, 1));
    state.counters["lookups/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_IsBufferArgument)->Arg(0)->Arg(1);

// Thirty checks in a row on one element with a thousand references, then the next element.
void BM_StoreCrashContext(benchmark::State& state) {
    World w;
    std::vector<TPascalVariable*> elements;
    for (int e = 0; e < 8; ++e) {
        auto* v = w.Declare<TPascalVariable>("v", e + 1);
        for (int i = 0; i < 1000; ++i) {
            TRef r;
            r.Loc = L(100 + i);
            r.Kind = {TKindType::kfRead};
            v->Refs().Add(r);
        }
        elements.push_back(v);
    }
    std::size_t n = 0;
    for (auto _ : state) {
        StoreCrashContext("WARN7", elements[(n / 30) % elements.size()]);
        ++n;
    }
    state.counters["checks/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_StoreCrashContext);

} // namespace
