// What the fuzz targets over the parser share: the target they parse for, and the process-wide state
// of a run (name tables, keywords, element pools, predefined identifiers, analysis globals) that a
// parse needs and that a long fuzz run makes again now and then.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "engine/model/source_location.h"
#include "engine/parser/code_parser.h"
#include "foundation/compiler_version.h"
#include "foundation/dyn_pointer_array.h"
#include "foundation/exceptions.h"
#include "tests/support/parse_run_state.h"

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
    explicit TFuzzWorld(TCompilerVersion Compiler) : FState(Compiler) {}

    TCompilerVersion Compiler() const { return FState.Target(); }

    // Parsers made before a restart must be gone by then.
    void Restart() { FState.Start(FState.Target()); }

    std::unique_ptr<TCodeParser> NewParser(std::string_view ModuleName) {
        return std::make_unique<TCodeParser>(FState.Target(), ModuleName, TUsesLists::CreateEmpty(),
                                             TDynPointerArray::Create(64, 64), &FState.Structures());
    }

private:
    rux::testing::TParseRunState FState;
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
