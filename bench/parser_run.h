// What the parser's benchmarks share: one run of the engine around the parser (string tables, element
// pools, predefined identifiers, analysis globals, code structures) and the parse of a module in the
// steps of a run.
#pragma once

#include <exception>
#include <memory>
#include <string>
#include <string_view>

#include "engine/model/source_location.h"
#include "engine/parser/code_parser.h"
#include "foundation/compiler_version.h"
#include "foundation/dyn_pointer_array.h"
#include "tests/support/parse_run_state.h"

namespace rux::bench {

// The run's process-wide state, set up for one target and released at the end of the run.
class TParserRun {
public:
    explicit TParserRun(TCompilerVersion Target) : FState(Target) {}
    TParserRun(const TParserRun&) = delete;
    TParserRun& operator=(const TParserRun&) = delete;

    // Parses one module text as module Module: a unit whole, a program or library (IsProgram) up to its
    // end; its interface declarations go to InterfacedIds. Returns the error message, empty on success.
    // As in a run, the parser goes once the module is parsed.
    std::string Parse(std::string_view Name, const std::string& Text, TModuleIndex Module, bool IsProgram,
                      IDynPointerArray InterfacedIds) {
        try {
            TCodeParser p(FState.Target(), Name, TUsesLists::CreateEmpty(), std::move(InterfacedIds),
                          &FState.Structures());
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
    rux::testing::TParseRunState FState;
};

} // namespace rux::bench
