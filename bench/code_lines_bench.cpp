// The line scanner is the preprocessor of every module: its speed is the floor of a run's speed.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/run/modules/bmh_searcher.h"
#include "engine/run/preprocess/code_lines.h"
#include "engine/run/preprocess/directive_handler.h"

namespace {

// Times three steps of reading source text: scanning a whole unit line by line, evaluating one IF
// expression, and searching for a word. Module() builds the unit's lines once; the scan feeds them
// to a new scanner in each pass, while the search joins them into a single text beforehand. The
// owner class answers the scanner with constants and ignores what it is told.
class TOwner : public rux::ICodeLinesOwner {
public:
    std::string ModuleName() const override { return "Bench"; }
    std::int32_t ModuleIndex() const override { return 2; }
    std::string FileNameOfIndex(std::int32_t) const override { return "Bench.pas"; }
    std::string FirstSourcePath() const override { return "Bench.pas"; }
    void SetFormFile(std::string_view, std::string_view) override {}
    void AddExtraPath(std::string_view) override {}
};

const std::vector<std::string>& Module() {
    // Built on the first call. Both callers walk the lines to size or join them before their timed
    // loop starts, so this work is never measured.
    static const std::vector<std::string> lines = [] {
        const std::vector<std::string> block = {
            "procedure TMainForm.ButtonClick(Sender: TObject);",
            "var",
            "  I: Integer;",
            "  S: string; // the caption",
            "begin",
            "  { walk the items }",
            "  for I := 0 to ListBox1.Items.Count - 1 do",
            "  begin",
            "    S := ListBox1.Items[I] + ' (' + IntToStr(I) + ')';",
            "    {$IFDEF DEBUG}",
            "    OutputDebugString(PChar('item ' + S));",
            "    {$ELSE}",
            "    Log(S);",
            "    {$ENDIF}",
            "    (* a longer comment",
            "       on two lines *)",
            "    if S <> '' then Memo1.Lines.Add(S); // DGXOFF WARN12",
            "  end;",
            "end;",
            "",
        };
        std::vector<std::string> all = {"unit Bench;", "interface", "implementation"};
        // 500 copies of 20 lines, three lines before and one after, make 10,004 lines. Each copy
        // closes its own conditional and comments, so the next one starts in the same state.
        for (int i = 0; i < 500; ++i)
            all.insert(all.end(), block.begin(), block.end());
        all.push_back("end.");
        return all;
    }();
    return lines;
}

void BM_ScanModule(benchmark::State& state) {
    TOwner owner;
    rux::TCodeScanOptions options;
    options.SuppressedLines = true;
    options.SuppressedLineMarker = "DGXOFF";
    auto handler = std::make_shared<rux::TDirectiveHandler>(rux::TCompilerVersion::D12Win32, "DEBUG",
                                                            std::vector<std::string>{"H+", "R-"}, "");
    std::size_t bytes = 0;
    for (const std::string& l : Module())
        bytes += l.size() + 2;
    for (auto _ : state) {
        // The scanner gathers lines, so each pass needs a new one; its construction and
        // destruction count in the time. The directive handler is shared by all passes.
        rux::TCodeLines lines(&owner, handler, options);
        for (std::size_t i = 0; i < Module().size(); ++i)
            lines.AddLine(Module()[i], 0, static_cast<std::int32_t>(i));
        // Has to come after the last AddLine and before the status array is read.
        lines.ConcludeAdding();
        benchmark::DoNotOptimize(lines.StatusArray().data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(Module().size()));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_ScanModule);

void BM_IfDirective(benchmark::State& state) {
    rux::TDirectiveHandler handler(rux::TCompilerVersion::D12Win64, "DEBUG;TRACE;MYAPP", {"R-"}, "");
    std::string extra;
    for (auto _ : state) {
        // Runs before every evaluation, so the reported time covers both calls.
        handler.Initialize();
        benchmark::DoNotOptimize(handler.CheckExpression(
            " IF Defined(DEBUG) and (CompilerVersion >= 35.0) and not Defined(RELEASE)", extra, 0, 0));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_IfDirective);

void BM_BmhSearch(benchmark::State& state) {
    rux::TBmhSearcher searcher;
    searcher.SetPattern("OutputDebugString");
    std::string text;
    for (const std::string& l : Module())
        text += l + "\r\n";
    for (auto _ : state) {
        // Set inside the loop, so handing over the text is timed, while preparing the pattern is
        // not.
        searcher.SetSearched(text);
        std::int64_t n = 0;
        // Offset 0 is a valid hit and only a negative result ends the search. The word occurs once
        // in each block, which makes 500 hits per pass.
        for (std::int64_t at = searcher.FindFirst(); at >= 0; at = searcher.FindNext())
            ++n;
        benchmark::DoNotOptimize(n);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_BmhSearch);

} // namespace
