// A run's worth of parser state for the tests: fresh string tables with the well-known names, set-up
// element pools, analysis globals with their identifier lists, and fakes of the run (file paths, lines)
// and of the source modules (names and interface declarations of small in-memory units). A test
// parser binds a fixture text and walks its tokens up to the identifier under test.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/model/analysis_globals.h"
#include "engine/model/elements/abs_element.h"
#include "engine/model/elements/pascal_type.h"
#include "engine/model/elements/subprogram.h"
#include "engine/model/elements/variables.h"
#include "engine/model/services/run_queries.h"
#include "engine/model/structures/code_structures.h"
#include "engine/model/well_known_names.h"
#include "engine/parser/base_code_parser.h"
#include "engine/parser/keywords.h"
#include "engine/parser/object_handler.h"
#include "engine/parser/parser_context.h"
#include "engine/parser/parser_host_services.h"
#include "engine/parser/ref_registrator.h"
#include "engine/parser/statement_buffer.h"
#include "engine/parser/symbol_finder.h"
#include "engine/predefined/element_pools.h"
#include "engine/predefined/predefined_state.h"
#include "foundation/ascii_case.h"
#include "foundation/dyn_pointer_array.h"
#include "foundation/string_table.h"

namespace rux::test {

// File paths and lines of the modules, as the run's location services give them.
struct FakeRunQueries : TRunQueries {
    std::map<TModuleIndex, std::string> Paths;
    std::string LocFilePath(TLoc Loc) const override {
        auto it = Paths.find(Loc.GetModule());
        return it == Paths.end() ? std::string() : it->second;
    }
    TRealLine RealLineOfLoc(TLoc Loc) const override { return Loc.GetLine() + 1; }
};

// In-memory source modules: names and interface declarations.
struct FakeModules : TParserHostServices {
    struct Module {
        std::string Name;
        IDynPointerArray InterfacedIds = TDynPointerArray::Create(64, 64);
    };
    std::map<TModuleIndex, Module> Modules;
    std::vector<std::pair<std::string, std::string>> UsesIn;
    std::string DefaultNamespace;
    bool ScopedEnums = false;

    TModuleIndex ModuleIndexOfName(std::string_view Name) const override {
        for (const auto& [index, m] : Modules)
            if (SameTextAscii(m.Name, Name)) return index;
        return kNoModule;
    }
    const TDynPointerArray* InterfacedIdsOfModule(TModuleIndex M) const override {
        auto it = Modules.find(M);
        return it == Modules.end() ? nullptr : it->second.InterfacedIds.get();
    }
    std::vector<std::pair<const TAbsSubprog*, int32_t>> BufferArguments;

    bool ScopedEnumsAt(TModuleIndex, TExpandedLine) const override { return ScopedEnums; }
    bool IsBufferArgument(const TAbsSubprog* Sub, int32_t ArgIndex) const override {
        for (const auto& [s, i] : BufferArguments)
            if (s == Sub && i == ArgIndex) return true;
        return false;
    }
    void SetCurrentUnitDefaultNamespace(std::string_view N) override { DefaultNamespace = N; }
    void AddUsesInUnit(std::string_view U, std::string_view P) override { UsesIn.emplace_back(U, P); }
};

// A code parser whose only grammar is the one of the base parser: tests drive it token by token.
class TestParser : public TBaseCodeParser {
public:
    TestParser(std::string_view Name, TModuleIndex Module, const TUsesLists& Lists,
               TCompilerVersion Compiler = TCompilerVersion::D12Win32)
        : TBaseCodeParser(Compiler, Name, Lists) {
        SetModIndex(Module);
    }
    void HandleKeyword() override { ++KeywordsHandled; }
    void Bind(std::string_view Text) {
        BindSource(Text);
        AdvanceToken();
    }
    void Next() { AdvanceToken(); }
    // Reads tokens until the Nth (0-based) token whose text is Text; false at the end of the text.
    bool MoveToToken(std::string_view Text, int Nth = 0) {
        while (Context().CurrToken() != TToken::toEndOfFile) {
            if (Context().CurrTokenString() == Text && Nth-- == 0) return true;
            AdvanceToken();
        }
        return false;
    }
    using TAbstractParser::ReadBracketedText;
    using TAbstractParser::ReadDottedValue;
    using TAbstractParser::ReadParenthesizedText;
    using TAbstractParser::RequireCompilerFrom;
    using TAbstractParser::RequireCompilerIn;
    using TBaseCodeParser::ResolveUsesImplIndexes;
    using TBaseCodeParser::ResolveUsesIntfIndexes;
    int KeywordsHandled = 0;
};

class ParserWorld : public ::testing::Test {
protected:
    void SetUp() override {
        ResetNameTable();
        ResetTextTable();
        InternWellKnownNames([](std::string_view s) { return InternNameNew(s); });
        SetUpElementPools();
        InstallPredefinedQueries();
        Globals = std::make_unique<TAnalysisGlobals>();
        Globals->SetCompiler(TCompilerVersion::D12Win32);
        SetAnalysisGlobals(Globals.get());
        SetupKeywordsForCompiler(TCompilerVersion::D12Win32);
        PrevRun = RunQueriesSlot().Install(&Run);
        PrevHost = ParserHostServicesSlot().Install(&Host);
        Run.Paths[1] = "C:\\src\\System.pas";
    }
    void TearDown() override {
        Parsers.clear();
        ParserHostServicesSlot().Install(PrevHost);
        RunQueriesSlot().Install(PrevRun);
        SetAnalysisGlobals(nullptr);
        Globals.reset();
        ReleaseElementPools();
    }

    // A unit of the run at a module index, with its file path.
    // Not inlined: GCC 12 misreads the string copies when it inlines them into loops (-Wrestrict).
    [[gnu::noinline]] void AddModule(TModuleIndex M, std::string_view Name) {
        Host.Modules[M].Name = Name;
        std::string& path = Run.Paths[M];
        path.assign("C:\\src\\");
        path.append(Name.data(), Name.size());
        path.append(".pas");
    }
    // A parser for module M with services (reported by default).
    TestParser& NewParser(TModuleIndex M, std::string_view Name, bool Reported = true,
                          TCompilerVersion Compiler = TCompilerVersion::D12Win32) {
        if (!Host.Modules.contains(M)) AddModule(M, Name);
        auto p = std::make_unique<TestParser>(Name, M, TUsesLists::CreateEmpty(), Compiler);
        p->SetUpServices(&Structures, Reported);
        p->Context().SetInterfacedIds(Host.Modules[M].InterfacedIds);
        Parsers.push_back(std::move(p));
        return *Parsers.back();
    }
    static TLoc At(TModuleIndex M, TExpandedLine Line) { return BuildLoc(M, Line); }
    TIdentifierLists& Ids() { return Globals->AllIds(); }

    std::unique_ptr<TAnalysisGlobals> Globals;
    FakeRunQueries Run;
    FakeModules Host;
    TCodeStructures Structures;
    std::vector<std::unique_ptr<TestParser>> Parsers;
    TRunQueries* PrevRun = nullptr;
    TParserHostServices* PrevHost = nullptr;
};

} // namespace rux::test
