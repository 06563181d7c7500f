// libFuzzer target over form files: any bytes, taken as a binary form (converted to its text form) or
// as a text form, read by the form-file parser against a small unit that declares the form's class.
// Every run must end; the conversion error and the form syntax errors are the only errors allowed.
// RUX_FUZZ_COMPILER=<ordinal of TCompilerVersion> reads the forms as another target does (0 = BP7: no
// collections; 1 = D1: no inherited forms; 4 = D4: no inline frames); the default is Delphi 12 for Win32.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/parser/binary_form_converter.h"
#include "engine/parser/dfm_parser.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

using namespace rux;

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
    fuzz::TFuzzWorld Run{fuzz::CompilerOfEnvironment()};
    std::unique_ptr<TCodeParser> Unit;
    int Uses = 0;

    TWorld() { ParseFormUnit(); }
    void Restart() {
        Unit.reset();
        Run.Restart();
        ParseFormUnit();
    }
    // Targets without classes stop in the unit: the forms are then read against what it declared.
    void ParseFormUnit() {
        Unit = Run.NewParser("FormUnit");
        fuzz::ParseModule(*Unit, kUnit, 2);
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
    TDfmParser Parser(World.Run.Compiler(), World.Unit->Finder(), Uses.UsesIntf, Uses.UsesImpl,
                      Uses.StatusUsesIntf, Uses.StatusUsesImpl);
    try {
        Parser.Parse(Text, 2, "FormUnit.dfm");
    } catch (const EOwnHandledError&) {
    }
    return 0;
}
