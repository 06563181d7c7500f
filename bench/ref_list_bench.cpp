// Reference lists: appends per second, and heap bytes per reference for the shapes a run produces
// (a few hot elements with huge lists, many elements with a handful of references).
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/model/references/ref_list.h"

namespace rux {
namespace {

TRef MakeRef(int i) {
    TRef r;
    r.Loc = BuildLoc(2 + (i >> 16), i & 0xFFFF);
    r.Kind = (i & 1) ? TKindSet{TKindType::kfRead} : TKindSet{TKindType::kfSet, TKindType::kfAssignTarget};
    return r;
}

// One list growing to N entries: the hot element (Self, Result, Integer).
void BM_RefListAppend(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        TRefList list(8, 0);
        for (int i = 0; i < n; ++i)
            list.Add(MakeRef(i));
        benchmark::DoNotOptimize(list.Count());
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_RefListAppend)->Arg(16)->Arg(1000)->Arg(1'000'000);

// Many element lists of 1 .. MaxRefs entries, created on first use as elements do: reports the heap
// bytes per reference held, list objects included.
void BM_ElementListsBytesPerRef(benchmark::State& state) {
    const int maxRefs = static_cast<int>(state.range(0));
    const int kLists = 400'000 / maxRefs;
    double bytesPerRef = 0;
    for (auto _ : state) {
        std::vector<IRefList> lists;
        lists.reserve(kLists);
        long refs = 0;
        std::size_t bytes = 0;
        for (int e = 0; e < kLists; ++e) {
            auto list = TRefList::Create(8, 0);
            const int n = 1 + (e * 7919) % maxRefs;
            for (int i = 0; i < n; ++i)
                list->Add(MakeRef(i));
            refs += n;
            // The storage, the list object and the shared_ptr control block made with it (two counts).
            bytes += static_cast<std::size_t>(list->Capacity()) * sizeof(TRef) + sizeof(TRefList) +
                     2 * sizeof(int);
            lists.push_back(std::move(list));
        }
        bytesPerRef = static_cast<double>(bytes) / static_cast<double>(refs);
        state.SetItemsProcessed(state.items_processed() + refs);
    }
    state.counters["bytes_per_ref"] = bytesPerRef;
    state.counters["sizeof_TRef"] = sizeof(TRef);
}
BENCHMARK(BM_ElementListsBytesPerRef)->Arg(1)->Arg(4)->Arg(32)->Arg(512)->Unit(benchmark::kMillisecond);

// The flow analysis's inserts in location order.
void BM_RefListInsertByLine(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        TRefList list(8, 0);
        for (int i = 0; i < n; ++i)
            list.InsertByLine(MakeRef((i * 37) % n));
        benchmark::DoNotOptimize(list.Count());
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_RefListInsertByLine)->Arg(64)->Arg(1024);

} // namespace
} // namespace rux
