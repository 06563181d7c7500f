// The predefined identifiers are built at the start of every analysis: the build for the largest table
// (D12Win64) should stay well under 2 ms. The pools are set up before the build (the run manager's
// preparation) and measured on their own.
#include <benchmark/benchmark.h>

#include "engine/model/elements/identifier_lists.h"
#include "engine/predefined/element_pools.h"
#include "engine/predefined/embedded_tables.h"
#include "engine/predefined/predefined_builder.h"
#include "engine/predefined/predefined_dispatch.h"
#include "engine/predefined/predefined_table.h"
#include "foundation/compiler_version.h"
#include "foundation/string_table.h"

namespace {

using rux::TCompilerVersion;

void BuildFor(benchmark::State& state, TCompilerVersion target) {
    // Parse the embedded tables once, as the first run of a process does.
    rux::FindPredefTable(rux::SystemUnitTableName(target));
    rux::FindPredefTable(rux::IntrinsicRoutineTableName(target));
    for (auto _ : state) {
        state.PauseTiming();
        rux::ResetNameTable();
        rux::ResetTextTable();
        rux::SetUpElementPools();
        rux::TIdentifierLists lists;
        lists.Initialize();
        state.ResumeTiming();
        rux::BuildPredefinedIdentifiers(lists, target);
        benchmark::DoNotOptimize(lists.TypesList->NumItems());
        state.PauseTiming();
        rux::ReleaseElementPools();
        lists.Finalize();
        state.ResumeTiming();
    }
}

void BM_BuildPredefinedD12Win64(benchmark::State& state) {
    BuildFor(state, TCompilerVersion::D12Win64);
}
BENCHMARK(BM_BuildPredefinedD12Win64)->Unit(benchmark::kMicrosecond);

void BM_BuildPredefinedD11Win32(benchmark::State& state) {
    BuildFor(state, TCompilerVersion::D11Win32);
}
BENCHMARK(BM_BuildPredefinedD11Win32)->Unit(benchmark::kMicrosecond);

// Builds the target that the benchmark's argument names, labelled with its name.
void BuildArgumentTarget(benchmark::State& state) {
    const auto target = static_cast<TCompilerVersion>(state.range(0));
    state.SetLabel(rux::CompilerDisplayName(target));
    BuildFor(state, target);
}

// Every target from Delphi 2007 to XE6 (values 13 to 40), each with its own System table.
void BM_BuildPredefinedD2007ToXE6(benchmark::State& state) {
    BuildArgumentTarget(state);
}
BENCHMARK(BM_BuildPredefinedD2007ToXE6)
    ->DenseRange(static_cast<int>(TCompilerVersion::D2007Win),
                 static_cast<int>(TCompilerVersion::DXE6Android))
    ->Unit(benchmark::kMicrosecond);

// Every target of Delphi 10.3 and 10.4 with a System table (values 76 to 95 but 88 and 89) and Delphi 11
// for macOS 64-bit (105).
void BM_BuildPredefinedD103ToD11OSX64(benchmark::State& state) {
    BuildArgumentTarget(state);
}
BENCHMARK(BM_BuildPredefinedD103ToD11OSX64)
    ->DenseRange(static_cast<int>(TCompilerVersion::D103Win32), static_cast<int>(TCompilerVersion::D104Win64))
    ->DenseRange(static_cast<int>(TCompilerVersion::D104iOSDev64),
                 static_cast<int>(TCompilerVersion::D104OSX64))
    ->Arg(static_cast<int>(TCompilerVersion::D11OSX64))
    ->Unit(benchmark::kMicrosecond);

// Every target of Delphi XE7 to 10.2 with a System table: XE7, XE8 and Delphi 10 for Win32, Win64, macOS
// and iOS device (values 41 to 57), Delphi 10.1 for the iOS simulator and Android and the six Delphi 10.2
// targets (66 to 73).
void BM_BuildPredefinedXE7To102(benchmark::State& state) {
    BuildArgumentTarget(state);
}
BENCHMARK(BM_BuildPredefinedXE7To102)
    ->DenseRange(static_cast<int>(TCompilerVersion::DXE7Win32), static_cast<int>(TCompilerVersion::D10iOSDev))
    ->DenseRange(static_cast<int>(TCompilerVersion::D101iOSSim),
                 static_cast<int>(TCompilerVersion::D102iOSSim))
    ->Unit(benchmark::kMicrosecond);

// The targets of Delphi 10, 10.1, 11 and 12 whose tables come from listings that leave columns open: Delphi
// 10 for the 64-bit iOS device, the iOS simulator and Android and Delphi 10.1 for Win32 to the 64-bit iOS
// device (values 58 to 65), the Delphi 11 mobile and Linux targets and macOS ARM (100 to 104, 106) and the
// Delphi 12 targets but Win32 and Win64 (111 to 117).
void BM_BuildPredefinedD10ToD12Others(benchmark::State& state) {
    BuildArgumentTarget(state);
}
BENCHMARK(BM_BuildPredefinedD10ToD12Others)
    ->DenseRange(static_cast<int>(TCompilerVersion::D10iOSDev64),
                 static_cast<int>(TCompilerVersion::D101iOSDev64))
    ->DenseRange(static_cast<int>(TCompilerVersion::D11iOSDev64),
                 static_cast<int>(TCompilerVersion::D11Linux64))
    ->Arg(static_cast<int>(TCompilerVersion::D11OSXARM64))
    ->DenseRange(static_cast<int>(TCompilerVersion::D12iOSDev64),
                 static_cast<int>(TCompilerVersion::D12OSXARM64))
    ->Unit(benchmark::kMicrosecond);

void BM_ParseSystemTableD12Win64(benchmark::State& state) {
    const rux::TPredefTable* table = rux::FindPredefTable("system/d12_win64");
    (void)table;
    std::string_view text;
    for (const rux::TEmbeddedTable& t : rux::EmbeddedTables())
        if (t.Name == "system/d12_win64") text = t.Text;
    for (auto _ : state)
        benchmark::DoNotOptimize(rux::ParsePredefTable(text, "system/d12_win64").Entries.size());
}
BENCHMARK(BM_ParseSystemTableD12Win64)->Unit(benchmark::kMicrosecond);

void BM_SetUpAndReleaseElementPools(benchmark::State& state) {
    for (auto _ : state) {
        rux::SetUpElementPools();
        rux::ReleaseElementPools();
    }
}
BENCHMARK(BM_SetUpAndReleaseElementPools)->Unit(benchmark::kMillisecond);

} // namespace
