// Name interning on the lexer's hot path, and dictionary growth.
#include "foundation/hash_dict_string.h"
#include "foundation/string_table.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using namespace rux;

// Identifiers of the lengths and shapes that Delphi sources have.
std::vector<std::string> MakeNames(int Count, const char* Tag) {
    static const char* Stems[] = {
        "TForm", "FListBox",  "Caption",  "OnClick",           "i", "Result",  "TStringList",
        "Self",  "inherited", "SysUtils", "GetValueFromIndex", "x", "TObject", "FCount"};
    std::vector<std::string> Names;
    Names.reserve(static_cast<std::size_t>(Count));
    for (int i = 0; i < Count; ++i) {
        // The 14 must equal the number of stems. The running number makes the names of one call
        // distinct: with Tag "_", i = 15 gives "FListBox_15".
        std::string N = Stems[i % 14];
        N += Tag;
        N += std::to_string(i);
        Names.push_back(std::move(N));
    }
    return Names;
}

void BM_InternNameHit(benchmark::State& State) {
    static std::vector<std::string> Names = MakeNames(4096, "");
    // Static, so that all threads of a run share one list; C++ initializes it once even when they
    // arrive together.
    if (State.thread_index() == 0) {
        ResetNameTable();
        for (const std::string& N : Names)
            InternName(N);
    }
    // Threads start 977 names apart, so they do not ask for the same name in step. Thread 7 starts
    // at 6839, which the mask below turns into 2743.
    std::size_t i = static_cast<std::size_t>(State.thread_index()) * 977;
    for (auto _ : State) {
        // The mask wraps the index without a division; it works because 4096, the number of names,
        // is a power of two.
        benchmark::DoNotOptimize(InternName(Names[i & 4095]));
        ++i;
    }
    State.SetItemsProcessed(State.iterations());
}
BENCHMARK(BM_InternNameHit)->Threads(1)->Threads(8)->UseRealTime();

void BM_KeyOfNameHit(benchmark::State& State) {
    static std::vector<std::string> Names = MakeNames(4096, "");
    // Thread 0 alone fills the table. The others wait for it at the start of the benchmark loop,
    // so no lookup is timed before the names are in.
    if (State.thread_index() == 0) {
        ResetNameTable();
        for (const std::string& N : Names)
            InternName(N);
    }
    std::size_t i = 0;
    for (auto _ : State) {
        benchmark::DoNotOptimize(KeyOfName(Names[i & 4095]));
        ++i;
    }
    State.SetItemsProcessed(State.iterations());
}
BENCHMARK(BM_KeyOfNameHit)->Threads(1)->Threads(8)->UseRealTime();

// Every call adds a new name; the table is created afresh for each batch of 200,000 so that it
// stays at the size a large project reaches.
void BM_InternNameMiss(benchmark::State& State) {
    constexpr int Batch = 200000;
    static std::vector<std::vector<std::string>> PerThread;
    if (State.thread_index() == 0) {
        PerThread.clear();
        // The thread number in the tag keeps the threads' names apart ("TForm_t0_0",
        // "TForm_t1_0"), so no thread finds a name that another has added.
        for (int t = 0; t < State.threads(); ++t)
            PerThread.push_back(MakeNames(Batch, ("_t" + std::to_string(t) + "_").c_str()));
        ResetNameTable();
    }
    std::size_t i = 0;
    for (auto _ : State) {
        // Taken inside the loop because thread 0 is known to have filled PerThread only once the
        // loop has started.
        const auto& Names = PerThread[static_cast<std::size_t>(State.thread_index())];
        if (i == Batch) { // one thread only: the threaded run has a fixed count below Batch
            State.PauseTiming();
            ResetNameTable();
            State.ResumeTiming();
            i = 0;
        }
        benchmark::DoNotOptimize(InternName(Names[i]));
        ++i;
    }
    State.SetItemsProcessed(State.iterations());
}
BENCHMARK(BM_InternNameMiss)->Threads(1)->UseRealTime();
// Each thread adds 100,000 names, half of its batch, so the eight together bring the table to
// 800,000 new names without a reset.
BENCHMARK(BM_InternNameMiss)->Threads(8)->Iterations(100000)->UseRealTime();

void BM_DictionaryGrowth(benchmark::State& State) {
    const auto Count = static_cast<int>(State.range(0));
    const std::vector<std::string> Keys = MakeNames(Count, "_");
    for (auto _ : State) {
        // A new dictionary per iteration makes the growth from the initial size part of each
        // measurement, along with its destruction.
        THashStringDictionary D(false, 53);
        for (int i = 0; i < Count; ++i)
            D.Add(Keys[static_cast<std::size_t>(i)], nullptr);
        benchmark::DoNotOptimize(D.NumBins());
    }
    State.SetItemsProcessed(State.iterations() * Count);
}
BENCHMARK(BM_DictionaryGrowth)->Arg(1000)->Arg(65536)->Arg(1000000);

} // namespace
