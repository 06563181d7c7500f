// libFuzzer target over the code parser: any text, inserted as the body of a routine of a small unit
// (so that most inputs reach the statement and expression grammar), and also parsed as a whole unit.
// Every run must end; syntax errors and the loading messages of the parser are the only errors allowed.
// RUX_FUZZ_COMPILER=<ordinal of TCompilerVersion> fuzzes the grammar of another target (0 = BP7, 7 = D7,
// 14 = D2007NET); the default is Delphi 12 for Win32.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/model/analysis_globals.h"
#include "engine/model/code_structures.h"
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

namespace {

using namespace rux;

TCompilerVersion CompilerOfEnvironment() {
    const char* Text = std::getenv("RUX_FUZZ_COMPILER");
    if (!Text) return TCompilerVersion::D12Win32;
    return CompilerVersionFromByte(static_cast<uint8_t>(std::atoi(Text)))
        .value_or(TCompilerVersion::D12Win32);
}

const TCompilerVersion kCompiler = CompilerOfEnvironment();

constexpr std::string_view kHead = R"(unit Fuzz;
interface
type
  TFoo = class
    FCount: Integer;
    constructor Create;
    function Get(I: Integer): Integer; overload;
    function Get(const S: string): Integer; overload;
    property Count: Integer read FCount write FCount;
  end;
implementation
constructor TFoo.Create; begin end;
function TFoo.Get(I: Integer): Integer; begin end;
function TFoo.Get(const S: string): Integer; begin end;
procedure Test(A: Boolean; var N: Integer; F: TFoo);
var
  I: Integer;
  S: string;
begin
)";

struct TRun {
    std::unique_ptr<TAnalysisGlobals> Globals;
    std::unique_ptr<TCodeStructures> Structures;
    TModuleIndex NextModule = 2;
    int Uses = 0;

    TRun() {
        ResetNameTable();
        ResetTextTable();
        InternWellKnownNames([](std::string_view S) { return InternNameNew(S); });
        InternPreparedTexts([](std::string_view S) { return InternTextNew(S); });
        SetupKeywordsForCompiler(kCompiler);
        Start();
    }
    void Start() {
        SetUpElementPools();
        InstallPredefinedQueries();
        Globals = std::make_unique<TAnalysisGlobals>();
        Globals->SetCompiler(kCompiler);
        SetAnalysisGlobals(Globals.get());
        BuildPredefinedIdentifiers(Globals->AllIds(), kCompiler);
        Structures = std::make_unique<TCodeStructures>();
        NextModule = 2;
    }
    void Restart() {
        Structures.reset();
        SetAnalysisGlobals(nullptr);
        Globals.reset();
        ReleaseElementPools();
        Start();
    }
    void ParseUnit(std::string_view Text) {
        TCodeParser Parser(kCompiler, "Fuzz", TUsesLists::CreateEmpty(), TDynPointerArray::Create(64, 64),
                           Structures.get());
        Parser.SetReported(true);
        try {
            Parser.ParseForUses(Text, true, false, false);
            Parser.ParseInterface(Text, NextModule++, false, false);
            Parser.ParseForUses(Text, false, false, false);
            Parser.ParseImplementation(Text);
        } catch (const EOwnHandledError&) {
        }
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    static TRun Run;
    if (++Run.Uses % 1024 == 0) Run.Restart();
    const std::string_view Input(reinterpret_cast<const char*>(Data), Size);
    std::string Body(kHead);
    Body.append(Input);
    Body.append("\nend;\nend.\n");
    Run.ParseUnit(Body);
    Run.ParseUnit(Input);
    return 0;
}
