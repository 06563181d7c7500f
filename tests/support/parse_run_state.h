// The process-wide state of a run that the parser needs, for tests, fuzz targets and benchmarks that
// drive the parser without the engine's run around it: fresh string tables with the well-known names and
// prepared texts, element pools and the predefined queries, analysis globals and keywords for a target,
// the target's predefined identifiers, and the code structures parsers record into. Services a caller
// fakes (run queries, parser host services) are installed by the caller before Start.
#pragma once

#include <memory>
#include <string_view>

#include "engine/model/analysis_globals.h"
#include "engine/model/structures/code_structures.h"
#include "engine/model/well_known_names.h"
#include "engine/parser/keywords.h"
#include "engine/predefined/element_pools.h"
#include "engine/predefined/predefined_builder.h"
#include "engine/predefined/predefined_state.h"
#include "foundation/compiler_version.h"
#include "foundation/string_table.h"

namespace rux::testing {

// Starts a run as an analysis does over the kept predefined elements: the first run marks the names and
// texts that every run adds first, a later one goes back to them and takes fresh element pools.
inline void BeginRunOverKeptElements(bool First) {
    if (First) {
        MarkNameTablePrefix();
        MarkTextTablePrefix();
    } else {
        RewindNameTable();
        RewindTextTable();
        SetUpElementPools();
    }
}

class TParseRunState {
public:
    TParseRunState() = default;
    explicit TParseRunState(TCompilerVersion Target) { Start(Target); }
    ~TParseRunState() { End(); }
    TParseRunState(const TParseRunState&) = delete;
    TParseRunState& operator=(const TParseRunState&) = delete;

    // Ends a run still going, then sets everything up afresh for Target.
    void Start(TCompilerVersion Target) {
        End();
        FTarget = Target;
        ResetNameTable();
        ResetTextTable();
        InternWellKnownNames([](std::string_view s) { return InternNameNew(s); });
        InternPreparedTexts([](std::string_view s) { return InternTextNew(s); });
        SetUpElementPools();
        InstallPredefinedQueries();
        FGlobals = std::make_unique<TAnalysisGlobals>();
        FGlobals->SetCompiler(Target);
        SetAnalysisGlobals(FGlobals.get());
        SetupKeywordsForCompiler(Target);
        BuildPredefinedIdentifiers(FGlobals->AllIds(), Target);
        FStructures.Initialize();
    }

    // Releases what the run made: its structures, globals and every pooled element. Parsers of the run
    // must be gone by then. The string tables stay until the next Start.
    void End() {
        if (!FGlobals) return;
        FStructures.Finalize();
        SetAnalysisGlobals(nullptr);
        FGlobals.reset();
        ReleaseElementPools();
    }

    TCompilerVersion Target() const { return FTarget; }
    TAnalysisGlobals& Globals() const { return *FGlobals; }
    TCodeStructures& Structures() { return FStructures; }

private:
    TCompilerVersion FTarget = TCompilerVersion::D12Win32;
    std::unique_ptr<TAnalysisGlobals> FGlobals;
    TCodeStructures FStructures;
};

} // namespace rux::testing
