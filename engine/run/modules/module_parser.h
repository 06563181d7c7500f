// What module examination asks of the code parser of one source module, and how a run makes one. The
// run binds the engine's code parser here; tests bind a small parser of their own, so that the order
// of examination can be tested on modules without the whole language behind them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/model/source_location.h"
#include "engine/parser/base_code_parser.h"
#include "foundation/auto_string_list.h"
#include "foundation/compiler_version.h"
#include "foundation/dyn_pointer_array.h"

namespace rux {

class TCodeStructures;
struct TSourceCodeRefs;

// The uses lists of one module (TUsesLists of the parser): created by the source module, filled by its
// parser, kept by the source module after the parser is gone. The object of each uses and line entry is
// the used module's index (IntToPtr; -1 until examination resolves it).
using TModuleUses = TUsesLists;

class TModuleParser {
public:
    virtual ~TModuleParser() = default;

    // Findings of the module are collected; set before the module is parsed.
    virtual void SetReported(bool Value) = 0;
    // Reads the module heading and one uses clause (Intf: the interface's, or the program's, library's
    // or package's clause; otherwise the implementation's) into the uses lists.
    virtual void ParseForUses(std::string_view Source, bool Intf, bool IsDPR, bool IsDPK) = 0;
    // Parses from the first token up to implementation (a unit) or to the end (a main module).
    virtual void ParseInterface(std::string_view Source, TModuleIndex ModIndex, bool IsDPR, bool IsDPK) = 0;
    virtual void ParseImplementation(std::string_view Source) = 0;
    // The expanded line of the reserved word implementation, after ParseImplementation.
    virtual std::int32_t ImplementationLine() const = 0;
    // The heading said program, library or package.
    virtual bool IsMainModule() const = 0;
    // Drops the parse state that no later module needs.
    virtual void ReleaseEarly() = 0;
    // Parses the text form of the module's form file with the module's symbols; DfmName names the file
    // in error messages.
    virtual void ParseFormFile(std::string_view FormText, TModuleIndex ModIndex,
                               std::string_view DfmName) = 0;
};

struct TModuleParserSetup {
    TCompilerVersion Compiler = TCompilerVersion::D12Win64;
    std::string ModuleName;
    TModuleIndex ModuleIndex = kNoModule;
    bool Reported = false;
    TSourceCodeRefs* SourceRefs = nullptr;
    const TModuleUses* Uses = nullptr;
    IDynPointerArray InterfacedIds;
    TCodeStructures* Structures = nullptr;
};

using TModuleParserFactory = std::function<std::unique_ptr<TModuleParser>(const TModuleParserSetup&)>;

} // namespace rux
