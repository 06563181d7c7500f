// Expressions folded per second: constant declarations as the analysis thread folds them while
// parsing, literal value nodes, and the parallel pass over many modules with 1 and more workers.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/model/expressions/expr_manager.h"
#include "engine/model/expressions/expression.h"
#include "engine/model/expressions/value_expressions.h"
#include "engine/model/well_known_names.h"
#include "foundation/num_evaluator.h"
#include "foundation/string_table.h"

namespace {

using namespace rux;

// Times constant folding in three settings: whole token lists folded through a root expression,
// single literals turned into nodes, and 20,000 queued expressions processed by one or four
// workers. All three depend on shared name and text tables, so each calls this first. The static
// makes only the first call fill them; a later reset would pull the keys from under token lists
// and evaluator functions already set up.
void PrepareTables() {
    static const bool done = [] {
        ResetNameTable();
        ResetTextTable();
        InternWellKnownNames([](std::string_view s) { return InternNameNew(s); });
        InternPreparedTexts([](std::string_view s) { return InternText(s); });
        RegisterEvaluatorFunctionKeys();
        return true;
    }();
    (void)done;
}

// Splits at spaces only, so the texts must have spaces around every operator and bracket: "( 1 + 2
// ) * 3" gives seven tokens, while "(1+2)" would stay one. Repeated spaces give no empty tokens.
std::vector<TRecordedToken> Tokens(std::string_view text) {
    std::vector<TRecordedToken> out;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == ' ') {
            ++i;
            continue;
        }
        std::size_t j = text.find(' ', i);
        // The last word has no space after it; taking the text's end instead also ends the loop.
        if (j == std::string_view::npos) j = text.size();
        out.push_back(TRecordedToken{std::string(text.substr(i, j - i)), nullptr});
        i = j;
    }
    return out;
}

const std::vector<std::vector<TRecordedToken>>& ConstantTexts() {
    static const std::vector<std::vector<TRecordedToken>> texts = [] {
        std::vector<std::vector<TRecordedToken>> t;
        // By Pascal's precedence "1 shl 4 + $FF" is 16 + 255 = 271, and the last text is 3 * 7 =
        // 21, div 5 = 4.
        for (const char* s : {"( 1 + 2 ) * 3", "1 shl 4 + $FF", "- 1 < 0", "not ( True and False )",
                              "( 10 div 3 ) * ( 7 mod 4 ) - 1", "1.5 * 2 + 0.25", "sqrt ( 16 ) + 1",
                              "( ( 1 + 2 ) * ( 3 + 4 ) ) div 5"})
            t.push_back(Tokens(s));
        return t;
    }();
    return texts;
}

void BM_FoldConstantDeclarations(benchmark::State& state) {
    PrepareTables();
    const auto& texts = ConstantTexts();
    TCommentsBag bag;
    bag.InitializeMe();
    std::size_t k = 0;
    for (auto _ : state) {
        auto e = TExpression::CreateRoot(texts[k], BuildLoc(2, 1), true, TExprType::exConstDeclaration);
        e->ProcessConst(0, bag);
        benchmark::DoNotOptimize(e->ValueAsStringKey());
        // The texts take turns, so the reported time is an average over all eight, not the cost of
        // one.
        k = (k + 1) % texts.size();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FoldConstantDeclarations);

void BM_LiteralValueNodes(benchmark::State& state) {
    PrepareTables();
    // Each pair holds a literal's first and second token: -7 and the set [] need both.
    const std::pair<const char*, const char*> literals[] = {{"42", ""},   {"-", "7"},  {"'abc'", ""},
                                                            {"True", ""}, {"1.5", ""}, {"nil", ""},
                                                            {"[", "]"},   {"$FF", ""}};
    std::size_t k = 0;
    for (auto _ : state) {
        auto e = TryCreateSimpleExpression(literals[k].first, literals[k].second, BuildLoc(2, 1), true,
                                           TExprType::exAssignment);
        benchmark::DoNotOptimize(e.get());
        k = (k + 1) % std::size(literals);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LiteralValueNodes);

// 20,000 expressions over 40 modules, processed and checked by the parallel pass.
void BM_ProcessAll(benchmark::State& state) {
    PrepareTables();
    const int workers = static_cast<int>(state.range(0));
    const auto& texts = ConstantTexts();
    constexpr int kExpressions = 20000;
    for (auto _ : state) {
        state.PauseTiming();
        // ProcessAll works on what has been queued, so each pass fills a new manager while the
        // clock is stopped.
        IExprManager m = TExprManager::Create();
        m->SetProgressSink([](std::string_view) {});
        TExprSelectedReports reports;
        reports.Include(TExprReport::rsREDU19);
        reports.Include(TExprReport::rsWARN58);
        m->SetSelectedReports(reports);
        for (int i = 0; i < kExpressions; ++i) {
            // The tokens are handed over one at a time, and MakeExpression then closes them into
            // one expression.
            for (const TRecordedToken& t : texts[static_cast<std::size_t>(i) % texts.size()])
                m->AddString(t.Text);
            // Spreads the expressions over modules 2 to 41, 500 in each. As 40 is a multiple of
            // the eight texts, a module gets the same text every time: module 2 takes i = 0, 40,
            // 80, all with text 0.
            m->MakeExpression(BuildLoc(2 + i % 40, i), TExprType::exAssignment, -1, nullptr, true);
        }
        state.ResumeTiming();
        m->ProcessAll(workers);
        benchmark::DoNotOptimize(m->Count());
    }
    state.SetItemsProcessed(state.iterations() * kExpressions);
}
// Wall-clock time is used because the main thread's processor time would miss the work done on
// other threads.
BENCHMARK(BM_ProcessAll)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
