// What it costs to throw an engine exception, which notes its call stack for the exception report,
// compared with a plain standard exception; and the cost of storing a crash-context text before a check.
#include "foundation/crash_context.h"
#include "foundation/exceptions.h"

#include <benchmark/benchmark.h>
#include <stdexcept>

namespace {

__attribute__((noinline)) void ThrowEngineError() {
    throw rux::EOwnHandledError("Syntax error");
}
__attribute__((noinline)) void ThrowStandardError() {
    throw std::runtime_error("Syntax error");
}

void BM_ThrowEngineError(benchmark::State& state) {
    for (auto _ : state) {
        try {
            ThrowEngineError();
        } catch (const rux::ERuxError& e) {
            benchmark::DoNotOptimize(&e);
        }
    }
}
BENCHMARK(BM_ThrowEngineError);

void BM_ThrowStandardError(benchmark::State& state) {
    for (auto _ : state) {
        try {
            ThrowStandardError();
        } catch (const std::exception& e) {
            benchmark::DoNotOptimize(&e);
        }
    }
}
BENCHMARK(BM_ThrowStandardError);

void BM_SetThreadErrorContext(benchmark::State& state) {
    const std::string text = "CONV24\nTMyClass.DoSomething(const AValue: Integer) in Unit1.pas (120)";
    for (auto _ : state) {
        rux::SetThreadErrorContext(text);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SetThreadErrorContext);

} // namespace
