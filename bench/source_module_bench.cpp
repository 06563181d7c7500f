// Loading a project's source modules: every unit read, decoded, expanded with its include files, searched
// for duplicate-line candidates and scanned, in uses order. The parser is left out (a stand-in reads
// the uses clauses only), so this is the cost that the run adds in front of parsing.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#include "engine/model/analysis_globals.h"
#include "engine/model/structures/code_structures.h"
#include "engine/run/modules/source_module.h"
#include "engine/run/modules/source_module_run.h"
#include "engine/run/preprocess/directive_handler.h"
#include "engine/run/project/namespace_handler.h"
#include "foundation/pointer_payload.h"

namespace {

using namespace rux;

// Reads "uses A, B;" after the heading (interface) or after implementation; nothing else.
class TUsesOnlyParser final : public TModuleParser {
public:
    explicit TUsesOnlyParser(const TModuleParserSetup& Setup) : FUses(*Setup.Uses) {}
    void SetReported(bool) override {}
    // A plain text search, case-sensitive and blind to comments and strings. That is enough here
    // because each generated unit holds "uses " at most once.
    void ParseForUses(std::string_view Source, bool Intf, bool, bool) override {
        const std::size_t implementation = Source.find("implementation");
        std::size_t from = Intf ? 0 : implementation;
        if (from == std::string_view::npos) return;
        const std::size_t uses = Source.find("uses ", from);
        // In U0 the first "uses " follows implementation, so the interface pass stops here and
        // leaves the clause to the other pass. If the word implementation is absent, its position
        // is npos, which nothing exceeds, and the clause counts as the interface's.
        if (uses == std::string_view::npos || (Intf && uses > implementation)) return;
        const std::size_t end = Source.find(';', uses);
        // The 5 skips "uses " itself. With no semicolon end is npos, and substr cuts the large
        // count down to the rest of the text.
        std::string_view list = Source.substr(uses + 5, end - uses - 5);
        const IAutoStringList& names = Intf ? FUses.UsesIntf : FUses.UsesImpl;
        while (!list.empty()) {
            const std::size_t comma = list.find(',');
            std::string_view name = list.substr(0, comma);
            while (!name.empty() && name.front() == ' ')
                name.remove_prefix(1);
            names->AddObject(name, IntToPtr(-1));
            // The last name has no comma, and npos + 1 wraps to 0: without the test the list would
            // stay as it is and the loop would not end. From "U0, U1" the first turn leaves " U1",
            // the second an empty list.
            list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
        }
    }
    void ParseInterface(std::string_view, TModuleIndex, bool, bool) override {}
    void ParseImplementation(std::string_view) override {}
    std::int32_t ImplementationLine() const override { return 0; }
    bool IsMainModule() const override { return false; }
    void ReleaseEarly() override {}
    void ParseFormFile(std::string_view, TModuleIndex, std::string_view) override {}

private:
    TModuleUses FUses;
};

constexpr int kUnits = 200;
constexpr int kBlocks = 25; // 19 lines each

// Only the class name changes with i, so the bodies repeat line for line within a unit and across
// units, which gives the search for duplicate lines plenty to compare.
std::string Block(int i) {
    std::string s;
    s += "procedure TForm";
    s += std::to_string(i);
    s += ".ButtonClick(Sender: TObject);\n";
    s += "var\n  I: Integer;\n  S: string; // the caption\nbegin\n  { walk the items }\n";
    s += "  for I := 0 to ListBox1.Items.Count - 1 do\n  begin\n";
    s += "    S := ListBox1.Items[I] + ' (' + IntToStr(I) + ')';\n    {$IFDEF DEBUG}\n";
    s += "    OutputDebugString(PChar('item ' + S));\n    {$ELSE}\n    Log(S);\n    {$ENDIF}\n";
    s += "    Inc(Count);\n    if S <> '' then Memo1.Lines.Add(S); // DGXOFF WARN12\n";
    s += "  end;\nend;\n\n";
    return s;
}

// A project folder, removed when the program ends: Main.pas uses U0 .. U199, each unit the next one
// from its implementation.
struct TProjectFolder {
    std::filesystem::path Path;
    ~TProjectFolder() {
        std::error_code ec;
        // The overload with an error code reports a failure instead of throwing; an exception
        // leaving this destructor would end the program.
        std::filesystem::remove_all(Path, ec);
    }
};

const std::filesystem::path& ProjectFolder() {
    // Built on the first call only, so the files are written once however often the benchmark is
    // entered. The struct has no constructor, so the braces put the lambda's result straight into
    // Path.
    static const TProjectFolder folder{[] {
        std::string leaf = "rux-bench-modules-";
        // The process id keeps benchmarks that run at the same time in separate folders.
        leaf += std::to_string(::getpid());
        std::filesystem::path dir = std::filesystem::temp_directory_path() / leaf;
        std::filesystem::create_directories(dir);
        std::ofstream(dir / "common.inc") << "{$DEFINE FAST}\n{$IFDEF DEBUG}\n{$R+}\n{$ENDIF}\n";
        std::string main = "unit Main;\ninterface\nuses ";
        for (int u = 0; u < kUnits; ++u) {
            main += u ? ", U" : "U";
            main += std::to_string(u);
        }
        main += ";\nimplementation\nend.\n";
        std::ofstream(dir / "Main.pas") << main;
        for (int u = 0; u < kUnits; ++u) {
            std::string name = "U";
            name += std::to_string(u);
            std::string unit = "unit ";
            unit += name;
            unit += ";\n{$I common.inc}\ninterface\nimplementation\n";
            // U199 gets no uses clause, as there is no U200 for it to name.
            if (u + 1 < kUnits) {
                unit += "uses U";
                unit += std::to_string(u + 1);
                unit += ";\n";
            }
            for (int b = 0; b < kBlocks; ++b)
                unit += Block(b);
            unit += "end.\n";
            std::ofstream(dir / (name + ".pas")) << unit;
        }
        return dir;
    }()};
    return folder.Path;
}

void BM_LoadProjectModules(benchmark::State& state) {
    const std::string main = (ProjectFolder() / "Main.pas").string();
    std::int64_t lines = 0;
    for (auto _ : state) {
        // Globals, structures and context are new in each iteration, so nothing they hold carries
        // over to the next load.
        TAnalysisGlobals globals;
        TCodeStructures structures;
        TModuleRunContext context;
        context.Globals = &globals;
        context.MainFileDir = ProjectFolder().string();
        context.DirHandler = std::make_shared<TDirectiveHandler>(TCompilerVersion::D12Win64, "",
                                                                 std::vector<std::string>{"H+"}, "");
        context.NamespaceHandler = std::make_shared<TNamespaceHandler>();
        context.Structures = &structures;
        context.ParserFactory = [](const TModuleParserSetup& Setup) {
            return std::make_unique<TUsesOnlyParser>(Setup);
        };
        {
            // The context is moved in, so it must be filled before this line. The block ends the
            // run while globals and structures, which the context points to, still exist.
            TSourceModuleRun run(std::move(context));
            run.ExamineStartModule(main);
            lines = run.Modules().NumTotSourceLines();
        }
    }
    // lines holds the count of one iteration, the last; the flag makes the library multiply it by
    // the number of iterations before dividing by the time.
    state.counters["lines/s"] =
        benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_LoadProjectModules)->Unit(benchmark::kMillisecond);

} // namespace
