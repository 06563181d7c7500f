// The code parser on statement-heavy units: every kind of structured statement, calls with arguments,
// overloaded calls, with statements and member access, as subprogram bodies of a generated unit.
// Reports lines per second of the whole parse (uses passes, interface and implementation).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/model/analysis_globals.h"
#include "engine/model/structures/code_structures.h"
#include "engine/model/well_known_names.h"
#include "engine/parser/code_parser.h"
#include "engine/parser/keywords.h"
#include "engine/predefined/element_pools.h"
#include "engine/predefined/predefined_builder.h"
#include "engine/predefined/predefined_state.h"
#include "foundation/dyn_pointer_array.h"
#include "foundation/string_table.h"

namespace rux {
namespace {

// Template of one procedure, with 44 line breaks counting the one that opens the literal. The
// marker %N% stands once, in the procedure's name, so that MakeUnit can give each copy its own
// name (Work0, Work1). Any other name used here must be a local, a predefined one or declared in
// kHead.
constexpr std::string_view kBody = R"(
procedure Work%N%(Shape: TShape; var Total: Integer; const Name: string);
var
  I, J: Integer;
  P: TPoint;
  S: string;
begin
  Total := 0;
  for I := 0 to Shape.Count - 1 do
  begin
    if (I mod 2 = 0) and (Shape.Items[I] > 10) then
      Inc(Total, Shape.Items[I])
    else if I > 100 then
      Break
    else
      Total := Total + Sum(I, Total);
    case I of
      0: S := 'zero';
      1, 2: S := Name;
      3..9: Log(I);
    else
      Log(S);
    end;
  end;
  J := 0;
  while J < Total do
  begin
    with P do
    begin
      X := J;
      Y := X * 2 + Shape.Count;
    end;
    Inc(J, 3);
  end;
  repeat
    Dec(Total);
  until Total <= 0;
  try
    Shape.Grow(Total, 2);
  except
    on E: EShapeError do
      Log(E.Message);
  end;
end;
)";

// Declares the types and routines that kBody refers to. The two Log overloads differ in parameter
// type, so Log(I) and Log(S) in the bodies need their argument's type to be resolved. The text
// stops inside the implementation section, where MakeUnit appends the bodies.
constexpr std::string_view kHead = R"(unit Bench;
interface
type
  EShapeError = class
    Message: string;
  end;
  TPoint = record
    X, Y: Integer;
  end;
  TShape = class
  private
    FCount: Integer;
    function GetItem(Index: Integer): Integer;
  public
    procedure Grow(var Amount: Integer; Step: Integer);
    property Count: Integer read FCount;
    property Items[Index: Integer]: Integer read GetItem; default;
  end;
function Sum(A, B: Integer): Integer;
procedure Log(const S: string); overload;
procedure Log(V: Integer); overload;
implementation
function TShape.GetItem(Index: Integer): Integer;
begin
  Result := Index;
end;
procedure TShape.Grow(var Amount: Integer; Step: Integer);
begin
  Amount := Amount + Step;
end;
function Sum(A, B: Integer): Integer;
begin
  Result := A + B;
end;
procedure Log(const S: string);
begin
end;
procedure Log(V: Integer);
begin
end;
)";

std::string MakeUnit(int NumBodies, int64_t& Lines) {
    std::string Text(kHead);
    for (int I = 0; I < NumBodies; ++I) {
        std::string Body(kBody);
        // The 3 is the marker's length. If kBody lost its marker, find would return npos and
        // replace would throw std::out_of_range.
        Body.replace(Body.find("%N%"), 3, std::to_string(I));
        Text += Body;
    }
    Text += "end.\n";
    Lines = 0;
    // The text ends in a line break, so counting breaks counts lines: 40 from kHead, 44 per body
    // and 1 for the closing "end." make 8,841 lines for 200 bodies.
    for (char C : Text)
        if (C == '\n') ++Lines;
    return Text;
}

void BM_StatementHeavyUnit(benchmark::State& State) {
    const TCompilerVersion Compiler = TCompilerVersion::D12Win32;
    ResetNameTable();
    ResetTextTable();
    InternWellKnownNames([](std::string_view S) { return InternNameNew(S); });
    InternPreparedTexts([](std::string_view S) { return InternTextNew(S); });
    SetupKeywordsForCompiler(Compiler);
    int64_t Lines = 0;
    const std::string Text = MakeUnit(static_cast<int>(State.range(0)), Lines);
    for (auto _ : State) {
        // Pools, globals and predefined identifiers are made anew for each iteration while the
        // clock is stopped, so their cost stays out of the result.
        State.PauseTiming();
        SetUpElementPools();
        InstallPredefinedQueries();
        auto Globals = std::make_unique<TAnalysisGlobals>();
        Globals->SetCompiler(Compiler);
        SetAnalysisGlobals(Globals.get());
        BuildPredefinedIdentifiers(Globals->AllIds(), Compiler);
        TCodeStructures Structures;
        State.ResumeTiming();
        {
            // The inner scope destroys the parser before the globals and pools are taken down
            // below; its destruction is timed with the parse.
            TCodeParser Parser(Compiler, "Bench", TUsesLists::CreateEmpty(),
                               TDynPointerArray::Create(1024, 1024), &Structures);
            Parser.SetReported(true);
            // Both parts of the unit are read from the same text in order: the interface's uses
            // pass and the interface, then the implementation's uses pass and its bodies.
            Parser.ParseForUses(Text, true, false, false);
            Parser.ParseInterface(Text, 2, false, false);
            Parser.ParseForUses(Text, false, false, false);
            Parser.ParseImplementation(Text);
            benchmark::DoNotOptimize(Structures.IfStructures.size());
        }
        State.PauseTiming();
        // The global pointer is cleared before its object is freed, so that it never points to a
        // destroyed TAnalysisGlobals.
        SetAnalysisGlobals(nullptr);
        Globals.reset();
        ReleaseElementPools();
        State.ResumeTiming();
    }
    // Lines counts one parse, so it is multiplied by the iterations; kIsRate then divides by the
    // measured time.
    State.counters["lines/s"] =
        benchmark::Counter(static_cast<double>(Lines * State.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_StatementHeavyUnit)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace rux
