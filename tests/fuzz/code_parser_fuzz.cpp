// libFuzzer target over the code parser: any text, inserted as the body of a routine of a small unit
// (so that most inputs reach the statement and expression grammar), and also parsed as a whole unit.
// Every run must end; syntax errors and the loading messages of the parser are the only errors allowed.
// RUX_FUZZ_COMPILER=<ordinal of TCompilerVersion> fuzzes the grammar of another target (0 = BP7, 7 = D7,
// 14 = D2007NET); the default is Delphi 12 for Win32.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "tests/fuzz/fuzz_support.h"

namespace {

using namespace rux;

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
    fuzz::TFuzzWorld World{fuzz::CompilerOfEnvironment()};
    TModuleIndex NextModule = 2;
    int Uses = 0;

    void Restart() {
        World.Restart();
        NextModule = 2;
    }
    void ParseUnit(std::string_view Text) {
        const std::unique_ptr<TCodeParser> Parser = World.NewParser("Fuzz");
        Parser->SetReported(true);
        fuzz::ParseModule(*Parser, Text, NextModule++);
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
