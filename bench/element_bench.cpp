// Elements on the parser's hot paths: recording a reference through the parser context, member
// lookup down an ancestor chain, reading a name back; and the size of the element objects.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/model/elements/pascal_type.h"
#include "engine/model/elements/subprogram.h"
#include "engine/model/elements/variables.h"
#include "tests/support/element_world.h"

namespace rux {
namespace {

using test::ElementWorld;

// A parser context in the middle of a loop body of a subprogram.
test::FakeContext LoopBodyContext(TAbsSubprog* Sub) {
    test::FakeContext c;
    c.Token = TToken::toSemicolon;
    c.Prev = TToken::toSymbol;
    c.Next = TToken::toSemicolon;
    c.Scope = TElementFlags::efLocal_Scope;
    c.SubProgs = {Sub};
    c.Loop = c.Conditional = c.IfMain = true;
    return c;
}

// Reads and sets of local variables in a loop: what most references of a run are.
void BM_AddRefThroughContext(benchmark::State& state) {
    ElementWorld w;
    const test::FakeContext ctx = LoopBodyContext(w.Declare<TPascalProcedure>("Run", 1));
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto* v = w.Declare<TPascalVariable>("I", 2);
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
    ElementWorld w;
    const int depth = static_cast<int>(state.range(0));
    TPascalType* ancestor = nullptr;
    TPascalType* leaf = nullptr;
    TAbsBaseElement* target = nullptr;
    for (int d = 0; d < depth; ++d) {
        auto* t = w.Declare<TPascalType>(std::string("TLevel").append(std::to_string(d)), d);
        t->SetPasTypeKind(TPascalKindOfType::ktClass);
        t->SetOwner(ancestor);
        for (int m = 0; m < 50; ++m) {
            auto* f = w.Declare<TPascalField>(std::string("F").append(std::to_string(d * 100 + m)), d);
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
    ElementWorld w;
    auto* v = w.Declare<TPascalVariable>("TSomeFairlyLongIdentifierName", 1);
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
