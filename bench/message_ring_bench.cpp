// The ring between the runner and its host: a message costs one copy into its slot and one out, with no
// allocation, lock or system call; the runner's callback adds its lock and the cancel and room tests.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "plugin/message_ring.h"
#include "runner/rux_runner.h"

namespace {

using namespace rux;

const std::u16string& Finding() {
    static const std::u16string text =
        u"@1;TForm1.Button1Click;C:\\Projects\\Demo\\Unit1.pas;WARN12;Local variable is never used;42;2712";
    return text;
}

void BM_RingWriteAndTake(benchmark::State& State) {
    auto block = std::make_unique<TSharedMessages>();
    std::u16string taken;
    taken.reserve(kRingMessageChars);
    for (auto _ : State) {
        WriteToRing(*block, Finding());
        benchmark::DoNotOptimize(TakeFromRing(*block, taken));
    }
    State.SetItemsProcessed(State.iterations());
}
BENCHMARK(BM_RingWriteAndTake);

// Through the runner's callback, as the engine calls it; the host empties the ring now and then.
void BM_RunnerCallback(benchmark::State& State) {
    auto block = std::make_unique<TSharedMessages>();
    TRuxRunner runner(*block, TRunnerEngine{}, TRunnerWaits{}, [](TRunnerOutcome) {});
    const char16_t* text = Finding().c_str();
    for (auto _ : State) {
        TRuxRunner::Callback(&runner, text);
        if (RingUnread(*block) == kRingRoom - 1) {
            State.PauseTiming();
            block->ReadCount = block->WriteCount;
            State.ResumeTiming();
        }
    }
    State.SetItemsProcessed(State.iterations());
}
BENCHMARK(BM_RunnerCallback);

} // namespace
