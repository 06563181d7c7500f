// The numeric evaluator folds every constant expression that the parser records; these measure a
// typical mix: plain literals (returned without evaluation), integer arithmetic, floating point with
// functions, and the "not" rewriting.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "foundation/num_evaluator.h"

namespace {

// Measures the evaluator in three ways: from text to result text, from text to a number, and by
// reading repeatedly from one evaluator whose expression is set before the loop. The function with
// the list takes one expression per iteration and goes round the list, so its time is a mean over
// the mix and not the cost of a single entry.
void BM_EvaluateToText(benchmark::State& state, std::vector<std::string> texts) {
    std::size_t i = 0;
    bool failed = false;
    for (auto _ : state) {
        benchmark::DoNotOptimize(rux::EvaluateToText(texts[i], failed));
        // With three texts the index runs 0, 1, 2, 0. The list must not be empty, since texts[i]
        // is read before this test.
        if (++i == texts.size()) i = 0;
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

BENCHMARK_CAPTURE(BM_EvaluateToText, IntegerLiteral, std::vector<std::string>{"42", "-1", "65535"});
BENCHMARK_CAPTURE(BM_EvaluateToText, IntegerArithmetic,
                  std::vector<std::string>{"4 shl 2 + (10 div 3)", "1024 * 1024 - 1", "$10 + 1",
                                           "7 mod 3 or 8"});
BENCHMARK_CAPTURE(BM_EvaluateToText, FloatFunctions,
                  std::vector<std::string>{"sqrt(2) * pi", "1.5e-3 / 7", "round(2.5) + frac(3.25)",
                                           "2^10^0.5"});
BENCHMARK_CAPTURE(BM_EvaluateToText, NotRewriting,
                  std::vector<std::string>{"not 5", "1 + not 0 + 1", "not $FF"});

void BM_EvaluateInt64(benchmark::State& state) {
    bool failed = false;
    for (auto _ : state)
        benchmark::DoNotOptimize(rux::EvaluateInt64("(1 shl 20) - 1 and $FF00", failed));
}
BENCHMARK(BM_EvaluateInt64);

// Setting the expression stays outside the timed loop, so an iteration costs one AsFloat call.
void BM_ReusedEvaluator(benchmark::State& state) {
    rux::TNumEvaluator e;
    e.SetExpression("((1 + 2) * 3 - 4) div 5 + sqr(6)");
    for (auto _ : state)
        benchmark::DoNotOptimize(e.AsFloat());
}
BENCHMARK(BM_ReusedEvaluator);

// Both exponents lie far outside the range of a double, which ends near 1e308 and 1e-324, so one
// operand is too large and the other too small to be represented.
void BM_HostileExponent(benchmark::State& state) {
    bool failed = false;
    for (auto _ : state)
        benchmark::DoNotOptimize(rux::EvaluateFloat("1e999999999 + 1e-999999999", failed));
}
BENCHMARK(BM_HostileExponent);

} // namespace
