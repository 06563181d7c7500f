// Elements on the parser's hot paths: recording a reference through the parser context, member
// lookup down an ancestor chain, reading a name back; and the size of the element objects.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/model/analysis_globals.h"
#include "engine/model/elements/pascal_type.h"
#include "engine/model/elements/subprogram.h"
#include "engine/model/elements/variables.h"
#include "engine/model/services/parser_services.h"
#include "engine/model/well_known_names.h"
#include "foundation/string_table.h"

namespace rux {
namespace {

// A parser context in the middle of a loop body of a subprogram.
struct BenchContext : IParserContext {
    TAbsSubprog* Sub = nullptr;
    TToken CurrToken() const override { return TToken::toSemicolon; }
    TToken PrevToken() const override { return TToken::toSymbol; }
    TCodeKind CurrKeyword() const override { return TCodeKind::sNone; }
    TPascalParameter* CurrParam() const override { return nullptr; }
    TElementFlags CurrScope() const override { return TElementFlags::efLocal_Scope; }
    TAbsBaseElement* LastAssigned() const override { return nullptr; }
    TAbsBaseElement* LastFound() const override { return nullptr; }
    TMajorCodeType MajorCodeType() const override { return TMajorCodeType::ctCode; }
    int32_t SubProgsStackCount() const override { return 1; }
    TAbsSubprog* CurrSubProg() const override { return Sub; }
    TPascalType* BottomTypecast() const override { return nullptr; }
    bool InLoop() const override { return true; }
    bool InAnonymousCode() const override { return false; }
    bool InConditionalCode() const override { return true; }
    bool InIfCondition() const override { return false; }
    bool InIfMain() const override { return true; }
    bool InIfElse() const override { return false; }
    bool InRepeatCondition() const override { return false; }
    bool InWhileCondition() const override { return false; }
    bool InPropertyDeclaration() const override { return false; }
    bool InMinorCodeType(TMinorCodeType) const override { return false; }
    bool InMinorDeclType(TMinorDeclType) const override { return false; }
    bool LastSymbolIsAssignSource() const override { return false; }
    bool NextIsTrueFalse() const override { return false; }
    bool AnySteerType() const override { return false; }
    TToken PeekNextTokenNoFill() const override { return TToken::toSemicolon; }
    TToken PeekNextTokenNoFill2() const override { return TToken::toNone; }
};

struct BenchWorld {
    BenchWorld() {
        ResetNameTable();
        ResetTextTable();
        InternWellKnownNames([](std::string_view s) { return InternNameNew(s); });
        Globals = std::make_unique<TAnalysisGlobals>();
        Globals->SetCompiler(TCompilerVersion::D12Win32);
        SetAnalysisGlobals(Globals.get());
    }
    ~BenchWorld() {
        SetAnalysisGlobals(nullptr);
        Globals.reset();
    }
    template <typename T> T* Make(std::string_view Name, TExpandedLine Line) {
        auto p = std::make_unique<T>(Name, BuildLoc(2, Line), TElementFlags::efModuleGlobal_Scope);
        T* raw = p.get();
        Store.push_back(std::move(p));
        return raw;
    }
    std::unique_ptr<TAnalysisGlobals> Globals;
    std::vector<std::unique_ptr<TAbsElement>> Store;
};

// Reads and sets of local variables in a loop: what most references of a run are.
void BM_AddRefThroughContext(benchmark::State& state) {
    BenchWorld w;
    BenchContext ctx;
    ctx.Sub = w.Make<TPascalProcedure>("Run", 1);
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto* v = w.Make<TPascalVariable>("I", 2);
        state.ResumeTiming();
        for (int i = 0; i < n; ++i)
            v->AddRef(BuildLoc(2, 10 + i), (i & 1) ? TKindSet{TKindType::kfRead} : TKindSet{TKindType::kfSet},
                      &ctx);
        benchmark::DoNotOptimize(v->NumRefs());
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_AddRefThroughContext)->Arg(8)->Arg(1000);

// A member of the root of a chain of Depth classes, each with 50 members, looked up from the leaf.
void BM_GetTypeMemberThroughAncestors(benchmark::State& state) {
    BenchWorld w;
    const int depth = static_cast<int>(state.range(0));
    TPascalType* ancestor = nullptr;
    TPascalType* leaf = nullptr;
    TAbsBaseElement* target = nullptr;
    for (int d = 0; d < depth; ++d) {
        auto* t = w.Make<TPascalType>(std::string("TLevel").append(std::to_string(d)), d);
        t->SetPasTypeKind(TPascalKindOfType::ktClass);
        t->SetOwner(ancestor);
        for (int m = 0; m < 50; ++m) {
            auto* f = w.Make<TPascalField>(std::string("F").append(std::to_string(d * 100 + m)), d);
            f->SetClassScope(TElementFlags::efPublic_Member);
            f->SetOwner(t);
            if (d == 0 && m == 0) target = f;
        }
        ancestor = leaf = t;
    }
    const int32_t key = target->NameKey();
    for (auto _ : state)
        benchmark::DoNotOptimize(leaf->GetTypeMember(key, nullptr, {}, true, -1, false));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetTypeMemberThroughAncestors)->Arg(1)->Arg(8);

void BM_NameReadBack(benchmark::State& state) {
    BenchWorld w;
    auto* v = w.Make<TPascalVariable>("TSomeFairlyLongIdentifierName", 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(v->Name());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NameReadBack);

void BM_ElementSizes(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(sizeof(TPascalVariable));
    state.counters["TPascalVariable"] = sizeof(TPascalVariable);
    state.counters["TPascalField"] = sizeof(TPascalField);
    state.counters["TPascalParameter"] = sizeof(TPascalParameter);
    state.counters["TPascalType"] = sizeof(TPascalType);
    state.counters["TPascalFunction"] = sizeof(TPascalFunction);
    state.counters["TPascalFieldInstance"] = sizeof(TPascalFieldInstance);
}
BENCHMARK(BM_ElementSizes);

} // namespace
} // namespace rux
