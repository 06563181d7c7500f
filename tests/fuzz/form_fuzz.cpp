// libFuzzer target over form files: any bytes, taken as a binary form (converted to its text form) or
// as a text form, read by the form-file parser against a small unit that declares the form's class.
// Every run must end; the conversion error and the form syntax errors are the only errors allowed.
// RUX_FUZZ_COMPILER=<ordinal of TCompilerVersion> reads the forms as another target does (0 = BP7: no
// collections; 1 = D1: no inherited forms; 4 = D4: no inline frames); the default is Delphi 12 for Win32.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/model/analysis_globals.h"
#include "engine/model/code_structures.h"
#include "engine/model/well_known_names.h"
#include "engine/parser/binary_form_converter.h"
#include "engine/parser/code_parser.h"
#include "engine/parser/dfm_parser.h"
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

constexpr std::string_view kUnit = R"(unit FormUnit;
interface
type
  TForm = class end;
  TButton = class end;
  TMainForm = class(TForm)
    OkButton: TButton;
    procedure OkButtonClick(Sender: TObject);
  end;
implementation
procedure TMainForm.OkButtonClick(Sender: TObject);
begin
end;
end.
)";

// A run with the unit parsed; made again now and then, since every form adds its objects to the pools.
struct TWorld {
    std::unique_ptr<TAnalysisGlobals> Globals;
    std::unique_ptr<TCodeStructures> Structures;
    std::unique_ptr<TCodeParser> Unit;
    int Uses = 0;

    TWorld() {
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
        Unit = std::make_unique<TCodeParser>(kCompiler, "FormUnit", TUsesLists::CreateEmpty(),
                                             TDynPointerArray::Create(64, 64), Structures.get());
        try {
            Unit->ParseForUses(kUnit, true, false, false);
            Unit->ParseInterface(kUnit, 2, false, false);
            Unit->ParseForUses(kUnit, false, false, false);
            Unit->ParseImplementation(kUnit);
        } catch (const EOwnHandledError&) {
            // Targets without classes stop in the unit: the forms are then read against what it declared.
        }
    }
    void Restart() {
        Unit.reset();
        Structures.reset();
        SetAnalysisGlobals(nullptr);
        Globals.reset();
        ReleaseElementPools();
        Start();
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    static TWorld World;
    if (++World.Uses % 4096 == 0) World.Restart();
    const std::string Bytes(reinterpret_cast<const char*>(Data), Size);
    std::string Text = Bytes;
    if (TestFormStreamFormat(Bytes) == TFormStreamFormat::sfBinary) {
        try {
            Text = ConvertBinaryFormToText(Bytes);
        } catch (const EFormConversionError&) {
            return 0;
        }
    }
    const TUsesLists& Uses = World.Unit->Uses();
    TDfmParser Parser(kCompiler, World.Unit->Finder(), Uses.UsesIntf, Uses.UsesImpl, Uses.StatusUsesIntf,
                      Uses.StatusUsesImpl);
    try {
        Parser.Parse(Text, 2, "FormUnit.dfm");
    } catch (const EOwnHandledError&) {
    }
    return 0;
}
