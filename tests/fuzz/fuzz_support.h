// What the fuzz targets over the parser share: the target they parse for, and the process-wide state
// of a run (name tables, keywords, element pools, predefined identifiers, analysis globals) that a
// parse needs and that a long fuzz run makes again now and then.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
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
#include "foundation/exceptions.h"
#include "foundation/string_table.h"

namespace rux::fuzz {

// RUX_FUZZ_COMPILER=<ordinal of TCompilerVersion> fuzzes another target's grammar; an unset or
// unknown ordinal means Delphi 12 for Win32.
inline TCompilerVersion CompilerOfEnvironment() {
    const char* Text = std::getenv("RUX_FUZZ_COMPILER");
    if (!Text) return TCompilerVersion::D12Win32;
    return CompilerVersionFromByte(static_cast<uint8_t>(std::atoi(Text)))
        .value_or(TCompilerVersion::D12Win32);
}

// A run for one target with its predefined identifiers built. Every parse adds its elements to the
// pools, which only a restart frees.
class TFuzzWorld {
public:
    explicit TFuzzWorld(TCompilerVersion Compiler) : FCompiler(Compiler) {
        ResetNameTable();
        ResetTextTable();
        InternWellKnownNames([](std::string_view S) { return InternNameNew(S); });
        InternPreparedTexts([](std::string_view S) { return InternTextNew(S); });
        SetupKeywordsForCompiler(FCompiler);
        Start();
    }
    TFuzzWorld(const TFuzzWorld&) = delete;
    TFuzzWorld& operator=(const TFuzzWorld&) = delete;

    TCompilerVersion Compiler() const { return FCompiler; }

    // Parsers made before a restart must be gone by then.
    void Restart() {
        FStructures.reset();
        SetAnalysisGlobals(nullptr);
        FGlobals.reset();
        ReleaseElementPools();
        Start();
    }

    std::unique_ptr<TCodeParser> NewParser(std::string_view ModuleName) const {
        return std::make_unique<TCodeParser>(FCompiler, ModuleName, TUsesLists::CreateEmpty(),
                                             TDynPointerArray::Create(64, 64), FStructures.get());
    }

private:
    void Start() {
        SetUpElementPools();
        InstallPredefinedQueries();
        FGlobals = std::make_unique<TAnalysisGlobals>();
        FGlobals->SetCompiler(FCompiler);
        SetAnalysisGlobals(FGlobals.get());
        BuildPredefinedIdentifiers(FGlobals->AllIds(), FCompiler);
        FStructures = std::make_unique<TCodeStructures>();
    }

    TCompilerVersion FCompiler;
    std::unique_ptr<TAnalysisGlobals> FGlobals;
    std::unique_ptr<TCodeStructures> FStructures;
};

// Parses Text as a whole module, in the steps of a run; a syntax error ends the parse where it stands.
inline void ParseModule(TCodeParser& Parser, std::string_view Text, TModuleIndex Module) {
    try {
        Parser.ParseForUses(Text, true, false, false);
        Parser.ParseInterface(Text, Module, false, false);
        Parser.ParseForUses(Text, false, false, false);
        Parser.ParseImplementation(Text);
    } catch (const EOwnHandledError&) {
    }
}

} // namespace rux::fuzz
