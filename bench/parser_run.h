// What the parser's benchmarks share: one run of the engine around the parser (string tables, element
// pools, predefined identifiers, analysis globals, code structures) and the parse of a module in the
// steps of a run.
#pragma once

#include <exception>
#include <memory>
#include <string>
#include <string_view>

#include "engine/model/analysis_globals.h"
#include "engine/model/code_structures.h"
#include "engine/model/source_location.h"
#include "engine/model/well_known_names.h"
#include "engine/parser/code_parser.h"
#include "engine/parser/keywords.h"
#include "engine/predefined/element_pools.h"
#include "engine/predefined/predefined_builder.h"
#include "engine/predefined/predefined_state.h"
#include "foundation/compiler_version.h"
#include "foundation/dyn_pointer_array.h"
#include "foundation/string_table.h"

namespace rux::bench {

// The run's process-wide state, set up for one target and released at the end of the run.
class TParserRun {
public:
    explicit TParserRun(TCompilerVersion Target) : FTarget(Target) {
        ResetNameTable();
        ResetTextTable();
        InternWellKnownNames([](std::string_view s) { return InternNameNew(s); });
        InternPreparedTexts([](std::string_view s) { return InternTextNew(s); });
        SetUpElementPools();
        InstallPredefinedQueries();
        FGlobals = std::make_unique<TAnalysisGlobals>();
        FGlobals->SetCompiler(FTarget);
        SetAnalysisGlobals(FGlobals.get());
        SetupKeywordsForCompiler(FTarget);
        BuildPredefinedIdentifiers(FGlobals->AllIds(), FTarget);
        FStructures.Initialize();
    }
    ~TParserRun() {
        SetAnalysisGlobals(nullptr);
        FGlobals.reset();
        ReleaseElementPools();
    }
    TParserRun(const TParserRun&) = delete;
    TParserRun& operator=(const TParserRun&) = delete;

    // Parses one module text as module Module: a unit whole, a program or library (IsProgram) up to its
    // end; its interface declarations go to InterfacedIds. Returns the error message, empty on success.
    // As in a run, the parser goes once the module is parsed.
    std::string Parse(std::string_view Name, const std::string& Text, TModuleIndex Module, bool IsProgram,
                      IDynPointerArray InterfacedIds) {
        try {
            TCodeParser p(FTarget, Name, TUsesLists::CreateEmpty(), std::move(InterfacedIds), &FStructures);
            p.SetReported(true);
            p.ParseForUses(Text, true, IsProgram, false);
            p.ParseInterface(Text, Module, IsProgram, false);
            if (!IsProgram) {
                p.ParseForUses(Text, false, false, false);
                p.ParseImplementation(Text);
            }
        } catch (const std::exception& e) {
            return e.what();
        }
        return {};
    }

private:
    TCompilerVersion FTarget;
    std::unique_ptr<TAnalysisGlobals> FGlobals;
    TCodeStructures FStructures;
};

} // namespace rux::bench
