// The code parser's speed on declarations: a generated unit full of types, members, constants,
// variables and routine headings (the statement half reads bodies). With RUX_PARSER_CORPUS naming a
// folder, every Pascal unit below it is also preprocessed for Delphi 12 (Win32) and parsed on its own,
// once: the lines per second are reported, and the modules that end in a syntax error are listed on
// standard error with their message (a unit that uses another unit's declarations still parses, since
// a name that nothing declares is no error).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench/parser_run.h"
#include "engine/run/preprocess/code_lines.h"
#include "engine/run/preprocess/directive_handler.h"
#include "foundation/ascii_case.h"

namespace {

using namespace rux;

// Measures the parser on a generated unit made of declarations alone, and on the units of a real
// folder. Both go through TRun::Parse, which tells programs from units by the first word and
// returns an error message, empty on success. The corpus files are read and preprocessed before
// the timed loop, and a syntax error there is counted and printed without stopping the pass.
// Preprocessing and parsing share this one target, because the conditional branches kept for one
// compiler version have to be parsed as that version.
constexpr TCompilerVersion kTarget = TCompilerVersion::D12Win32;

// A run that parses units and programs alike.
class TRun : public bench::TParserRun {
public:
    TRun() : TParserRun(kTarget) {}
    // Parses one unit (or program) text; returns the error message, empty on success.
    std::string Parse(std::string_view Name, const std::string& Text, TModuleIndex Module) {
        const std::size_t start = Text.find_first_not_of(" \t\r\n");
        // A blank text has no start position, and substr would throw on npos; it gets an empty
        // head instead and is parsed as a unit.
        const std::string head = start == std::string::npos ? std::string() : Text.substr(start, 8);
        const bool program =
            SameTextAscii(head.substr(0, std::min<std::size_t>(7, head.size())), "program") ||
            SameTextAscii(head.substr(0, std::min<std::size_t>(7, head.size())), "library");
        return TParserRun::Parse(Name, Text, Module, program, TDynPointerArray::Create(64, 64));
    }
};

// Each block adds 25 lines: 16 for the class, 5 for the record, 2 constants, 1 variable and 1
// routine heading. With the 8 fixed lines, 200 blocks give 5,008 lines.
std::string GeneratedUnit(int Blocks) {
    std::ostringstream s;
    s << "unit Generated;\ninterface\nuses System.SysUtils, System.Classes;\ntype\n";
    // The block number is part of every type name and enumeration value, so no two blocks declare
    // the same one.
    for (int i = 0; i < Blocks; ++i) {
        s << "  TItem" << i << " = class(TObject)\n"
          << "  strict private\n"
          << "    FName: string;\n"
          << "    FValue, FCount: Integer;\n"
          << "    FList: TArray<Integer>;\n"
          << "    function GetName: string;\n"
          << "    procedure SetName(const Value: string);\n"
          << "  protected\n"
          << "    procedure Changed; virtual;\n"
          << "  public\n"
          << "    constructor Create(const AName: string; AValue: Integer = 0); overload;\n"
          << "    destructor Destroy; override;\n"
          << "    function Sum(const A, B: Integer): Int64; inline;\n"
          << "    property Name: string read GetName write SetName;\n"
          << "    property Value: Integer read FValue write FValue default 0;\n"
          << "  end;\n"
          << "  TRec" << i << " = record\n"
          << "    X, Y: Double;\n"
          << "    Tag: (tgNone" << i << ", tgOne" << i << ", tgTwo" << i << ");\n"
          << "    class operator Add(const A, B: TRec" << i << "): TRec" << i << ";\n"
          << "  end;\n";
    }
    s << "const\n";
    // The constants, variables and headings have loops of their own, so that each section keyword
    // is written once and all its declarations follow it.
    for (int i = 0; i < Blocks; ++i)
        s << "  CName" << i << " = 'item" << i << "';\n  CLimit" << i << ": Integer = " << i << ";\n";
    s << "var\n";
    for (int i = 0; i < Blocks; ++i)
        s << "  GItem" << i << ": TItem" << i << ";\n";
    for (int i = 0; i < Blocks; ++i)
        s << "function Compute" << i
          << "(const S: string; var N: Integer; out R: Double): Boolean; stdcall;\n";
    s << "implementation\nend.\n";
    return s.str();
}

void BM_ParseDeclarations(benchmark::State& state) {
    const std::string text = GeneratedUnit(200);
    const auto lines = std::count(text.begin(), text.end(), '\n');
    for (auto _ : state) {
        // Creating the run is kept out of the measured time, and so is destroying it below. A new
        // run per pass means the unit is never parsed over declarations left by the pass before.
        state.PauseTiming();
        auto run = std::make_unique<TRun>();
        state.ResumeTiming();
        const std::string error = run->Parse("Generated", text, 2);
        if (!error.empty()) state.SkipWithError(error.c_str());
        state.PauseTiming();
        run.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * lines);
    // kIsRate divides by the measured time only, so the value has to be the total over all
    // iterations.
    state.counters["lines/s"] =
        benchmark::Counter(static_cast<double>(state.iterations() * lines), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ParseDeclarations)->Unit(benchmark::kMillisecond);

// --- the corpus

class TOwner : public ICodeLinesOwner {
public:
    explicit TOwner(std::string Name) : FName(std::move(Name)) {}
    std::string ModuleName() const override { return FName; }
    std::int32_t ModuleIndex() const override { return 2; }
    std::string FileNameOfIndex(std::int32_t) const override { return FName; }
    std::string FirstSourcePath() const override { return FName; }
    void SetFormFile(std::string_view, std::string_view) override {}
    void AddExtraPath(std::string_view) override {}

private:
    std::string FName;
};

// The text that the parser reads: the file's lines through conditional compilation for the target.
bool Preprocess(const std::filesystem::path& File, std::string& Text, std::size_t& Lines) {
    std::ifstream in(File, std::ios::binary);
    std::stringstream raw;
    raw << in.rdbuf();
    std::string content = raw.str();
    // A first byte of EF is taken as the start of the three-byte UTF-8 mark, which would otherwise
    // stand before the first word.
    if (content.size() >= 3 && static_cast<unsigned char>(content[0]) == 0xEF) content.erase(0, 3);
    TOwner owner(File.stem().string());
    TCodeScanOptions options;
    options.BreakOnMissingInc = false;
    // Made anew for each file, so that no directive state passes from one file to the next.
    auto handler = std::make_shared<TDirectiveHandler>(kTarget, "", std::vector<std::string>{}, "");
    TCodeLines lines(&owner, handler, options);
    std::istringstream ls(content);
    std::string line;
    std::int32_t n = 0;
    while (std::getline(ls, line)) {
        // The file is opened in binary mode and getline splits at the line feed only, so a Windows
        // line still ends in a carriage return here.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.AddLine(line, 0, n++);
    }
    try {
        lines.ConcludeAdding();
    } catch (const std::exception&) {
        return false;
    }
    Text.clear();
    for (const std::string& l : lines.Lines()) {
        Text += l;
        Text += '\n';
    }
    Lines = lines.Lines().size();
    return true;
}

void BM_ParseCorpus(benchmark::State& state) {
    const char* folder = std::getenv("RUX_PARSER_CORPUS");
    if (!folder) {
        state.SkipWithError("RUX_PARSER_CORPUS not set");
        return;
    }
    struct TUnit {
        std::string Name;
        std::string Text;
    };
    std::vector<TUnit> units;
    std::size_t totalLines = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        const std::string ext = entry.path().extension().string();
        if (ext != ".pas" && ext != ".dpr") continue;
        TUnit u{entry.path().string(), {}};
        std::size_t lines = 0;
        // A file that cannot be preprocessed is left out of the units and the line total, and it
        // does not count as failed: that counter holds parse errors only.
        if (!Preprocess(entry.path(), u.Text, lines)) continue;
        totalLines += lines;
        units.push_back(std::move(u));
    }
    std::map<int, int> errorsByNumber;
    int failed = 0;
    for (auto _ : state) {
        // One run takes all units of a pass, as a project would, so each needs a module index of
        // its own, counted up from 2.
        TRun run;
        TModuleIndex m = 2;
        for (const TUnit& u : units) {
            const std::string error = run.Parse(std::filesystem::path(u.Name).stem().string(), u.Text, m++);
            if (error.empty()) continue;
            ++failed;
            std::cerr << u.Name << ": " << error << "\n";
            const std::size_t at = error.find('#');
            // Takes the number after the first '#': a message containing "#17:" counts under 17,
            // since atoi stops at the colon. Messages without a '#' are gathered under -1, which
            // the ordered map prints first.
            errorsByNumber[at == std::string::npos ? -1 : std::atoi(error.c_str() + at + 1)]++;
        }
    }
    for (const auto& [number, count] : errorsByNumber)
        std::cerr << "syntax error " << number << ": " << count << "\n";
    state.counters["units"] = static_cast<double>(units.size());
    state.counters["failed"] = failed;
    state.counters["lines"] = static_cast<double>(totalLines);
    // Not multiplied by the iterations, which holds only because the registration below fixes them
    // at one. With more passes this total would be too small, and the failed count would add up
    // over all of them.
    state.SetItemsProcessed(static_cast<std::int64_t>(totalLines));
}
BENCHMARK(BM_ParseCorpus)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
