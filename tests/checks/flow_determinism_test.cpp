// The findings of a run do not depend on how many threads the expression pass uses: with every check
// selected, a generated project of several units and every check fixture give byte-identical message
// lines for 1, 2, 8 and 16 workers. (In the ThreadSanitizer build this is also the run of the expression
// pass with every flow check selected.)
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/run/analysis/message_text.h"
#include "engine/run/analysis/project_analyzer.h"
#include "foundation/platform/text_encoding.h"
#include "plugin/analyzer_option_defaults.h"
#include "tests/support/flow_program.h"

namespace rux {
namespace {

namespace fs = std::filesystem;

TRuxAnalyzerOptions EveryCheck() {
    TRuxAnalyzerOptions o = DefaultAnalyzerOptions();
    for (std::int64_t* sections :
         {&o.ConvReportSections, &o.CWarnReportSections, &o.MemReportSections, &o.OptiReportSections,
          &o.ReduReportSections, &o.SWarnReportSections, &o.WarnReportSections})
        *sections = -1;
    o.AlertsEnabled = o.ConventionsEnabled = o.OptimizationsEnabled = o.ReductionsEnabled = true;
    SetRuxTextUtf8(o.PrefixCONV24, "A");
    return o;
}

struct TLines {
    std::vector<std::string> Lines;
    static void Callback(void* Data, const char16_t* P) {
        static_cast<TLines*>(Data)->Lines.push_back(Utf16ToUtf8(std::u16string_view(P)));
        FreeMessageText(const_cast<char16_t*>(P));
    }
};

// The finding and end lines of one run (progress texts and the statistics line, which holds a time, are
// left out).
std::string Findings(const fs::path& Main, int Workers) {
    TLines host;
    TDelphiProjectAnalyzer analyzer;
    analyzer.SetExpressionWorkers(Workers);
    std::string configuration;
    analyzer.AnalyzeProject(EveryCheck(), {&TLines::Callback, &host},
                            static_cast<std::uint8_t>(TCompilerVersion::D12Win64), configuration,
                            Main.string(), "", false);
    std::string text;
    for (const std::string& line : host.Lines)
        if (line.starts_with("@") || line.starts_with("#")) text += line + "\n";
    return text;
}

void ExpectSameForEveryWorkerCount(const fs::path& Main) {
    const std::string one = Findings(Main, 1);
    ASSERT_NE(one.find("\n#"), std::string::npos) << "no end line for " << Main;
    EXPECT_EQ(one.find("@0;"), std::string::npos) << one;
    for (const int workers : {2, 8, 16})
        EXPECT_EQ(Findings(Main, workers), one) << Main << " with " << workers << " expression workers";
}

TEST(FlowDeterminism, GeneratedProjectGivesTheSameFindingsForEveryWorkerCount) {
    const fs::path folder =
        fs::temp_directory_path() / ("rux_flow_determinism_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    test::TFlowProgramShape shape;
    shape.Lines = 120;
    shape.Branches = 14;
    shape.MaxDepth = 3;
    shape.Routines = 3;
    shape.Seed = 17;
    const fs::path main = test::TFlowProgramWriter::WriteProject(folder, 12, shape);
    const std::string findings = Findings(main, 1);
    // The program gives the flow checks something to find.
    for (const char* code : {";WARN7;", ";MEMO4;", ";WARN8;", ";STWA4;"})
        EXPECT_NE(findings.find(code), std::string::npos) << code << " in\n" << findings;
    ExpectSameForEveryWorkerCount(main);
    fs::remove_all(folder);
}

TEST(FlowDeterminism, CheckFixturesGiveTheSameFindingsForEveryWorkerCount) {
    const fs::path root = fs::path(RUX_FIXTURES_DIR) / "checks";
    for (const fs::directory_entry& folder : fs::directory_iterator(root)) {
        if (!folder.is_directory()) continue;
        fs::path main;
        for (const fs::directory_entry& e : fs::directory_iterator(folder.path()))
            if (e.path().extension() == ".dpr" || (main.empty() && e.path().filename() == "Main.pas"))
                main = e.path();
        if (main.empty()) continue;
        SCOPED_TRACE(folder.path().filename().string());
        ExpectSameForEveryWorkerCount(main);
    }
}

} // namespace
} // namespace rux
