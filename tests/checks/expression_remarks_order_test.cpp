// The remarks of the expression pass come from its workers in an order of their own; the findings are
// sent by module, line and check, so that a project of many units gives byte-identical lines whatever
// the number of workers and however often it runs.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/api/message_lines.h"
#include "engine/checks/element_check_table.h"
#include "engine/run/analysis/message_text.h"
#include "engine/run/analysis/project_analyzer.h"
#include "foundation/platform/text_encoding.h"
#include "plugin/analyzer_option_defaults.h"
#include "plugin/shared_layouts.h"

namespace rux {
namespace {

namespace fs = std::filesystem;

static_assert(kWholeMessageLineChars == kRingMessageChars, "a whole message line fills one slot of the ring");

constexpr int kUnits = 12;
constexpr const char* kExpressionCodes[] = {"REDU19", "REDU20", "REDU21", "REDU22",
                                            "WARN58", "WARN59", "WARN60"};

// Texts appended piecewise: g++ 12 reports a false -Wrestrict on "literal" + std::string chains.
std::string Joined(std::initializer_list<std::string_view> Parts) {
    std::string s;
    for (std::string_view p : Parts)
        s += p;
    return s;
}

// A unit whose routines give every kind of remark a few times.
std::string UnitText(int Unit) {
    const std::string n = std::to_string(Unit);
    std::string s = Joined({"unit U", n, ";\n\ninterface\n\n"});
    for (int r = 0; r < 3; ++r)
        s += Joined({"function F", std::to_string(r), "(A, B, C: Integer; F: Double): Integer;\n"});
    s += "\nimplementation\n\nprocedure Show(X: Integer; Factor: Integer = 2);\nbegin\n  Writeln(X * "
         "Factor);\nend;\n";
    for (int r = 0; r < 3; ++r) {
        s += Joined({"\nfunction F", std::to_string(r), "(A, B, C: Integer; F: Double): Integer;\n"});
        s += "var\n  X, Y: Integer;\nbegin\n";
        s += "  X := (A + B);\n  Y := A + B * C; X := A * B + C;\n  Show(A, 2);\n";
        s += "  if F = 1.5 then\n    X := 0;\n  if True then\n    Y := 1;\n";
        s += "  if A > 0 then\n  begin\n    if A > 0 then\n      Y := 2;\n  end;\n";
        s += "  X := X + (B - C);\n  Y := Y + (B - C);\n  Result := X + Y;\nend;\n";
    }
    s += "\nend.\n";
    return s;
}

fs::path WriteProject(const fs::path& Folder) {
    fs::create_directories(Folder);
    std::string program = "program Main;\n\nuses\n";
    for (int u = 1; u <= kUnits; ++u) {
        const std::string n = std::to_string(u);
        std::ofstream(Folder / Joined({"U", n, ".pas"})) << UnitText(u);
        program += Joined({"  U", n, u < kUnits ? ",\n" : ";\n"});
    }
    program += "\nbegin\n";
    for (int u = 1; u <= kUnits; ++u)
        for (int r = 0; r < 3; ++r)
            program +=
                Joined({"  Writeln(U", std::to_string(u), ".F", std::to_string(r), "(1, 2, 3, 4.5));\n"});
    program += "end.\n";
    std::ofstream(Folder / "Main.dpr") << program;
    return Folder / "Main.dpr";
}

TRuxAnalyzerOptions EveryCheck() {
    TRuxAnalyzerOptions o = DefaultAnalyzerOptions();
    for (std::int64_t* sections :
         {&o.ConvReportSections, &o.CWarnReportSections, &o.MemReportSections, &o.OptiReportSections,
          &o.ReduReportSections, &o.SWarnReportSections, &o.WarnReportSections})
        *sections = -1;
    o.AlertsEnabled = o.ConventionsEnabled = o.OptimizationsEnabled = o.ReductionsEnabled = true;
    return o;
}

struct TLines {
    std::vector<std::string> Lines;
    static void Callback(void* Data, const char16_t* P) {
        static_cast<TLines*>(Data)->Lines.push_back(Utf16ToUtf8(std::u16string_view(P)));
        FreeMessageText(const_cast<char16_t*>(P));
    }
};

// The finding and end lines of one run.
std::vector<std::string> Findings(const fs::path& Main, int Workers) {
    TLines host;
    TDelphiProjectAnalyzer analyzer;
    analyzer.SetExpressionWorkers(Workers);
    std::string configuration;
    analyzer.AnalyzeProject(EveryCheck(), {&TLines::Callback, &host},
                            static_cast<std::uint8_t>(TCompilerVersion::D12Win64), configuration,
                            Main.string(), "", false);
    std::vector<std::string> findings;
    for (const std::string& line : host.Lines)
        if (line.starts_with("@") || line.starts_with("#")) findings.push_back(line);
    return findings;
}

TEST(ExpressionRemarksThreaded, ManyUnitsGiveTheSameLinesInModuleLineAndCheckOrder) {
    const fs::path folder =
        fs::temp_directory_path() / Joined({"rux_remark_order_", std::to_string(::getpid())});
    fs::remove_all(folder);
    const fs::path main = WriteProject(folder);

    const std::vector<std::string> one = Findings(main, 1);
    ASSERT_FALSE(one.empty());
    EXPECT_EQ(one.back().substr(0, 1), "#");
    for (const int workers : {16, 16, 16})
        EXPECT_EQ(Findings(main, workers), one) << "with " << workers << " expression workers";

    // The expression findings: every kind in every unit, each unit's findings together, and within a
    // unit by line and then by check.
    std::map<std::string, int> perCode;
    std::vector<std::string> fileOrder;
    std::string lastFile;
    int lastLine = -1;
    std::string lastCode;
    for (const std::string& line : one) {
        const TMessageLine m = ReadMessageLine(line);
        if (std::find(std::begin(kExpressionCodes), std::end(kExpressionCodes), m.Code) ==
            std::end(kExpressionCodes))
            continue;
        ++perCode[std::string(m.Code)];
        const std::string file(m.File);
        if (file != lastFile) {
            EXPECT_EQ(std::find(fileOrder.begin(), fileOrder.end(), file), fileOrder.end())
                << file << " comes back after another unit";
            fileOrder.push_back(file);
            lastFile = file;
            lastLine = -1;
            lastCode.clear();
        }
        EXPECT_TRUE(m.Line > lastLine || (m.Line == lastLine && std::string(m.Code) >= lastCode)) << line;
        lastLine = m.Line;
        lastCode = m.Code;
    }
    EXPECT_EQ(static_cast<int>(fileOrder.size()), kUnits);
    for (const char* code : kExpressionCodes)
        EXPECT_GE(perCode[code], kUnits) << code;
    fs::remove_all(folder);
}

// REDU18 keeps the help page that it shares with WARN60 (whose findings in the fixtures carry 2671, as
// WARN41's carry WARN40's 1900): hosts open the page by that number.
TEST(ExpressionRemarks, SharedHelpNumbersStay) {
    const TElementCheck* redu18 = FindElementCheck({TCheckPrefix::cpREDU, 18});
    ASSERT_NE(redu18, nullptr);
    EXPECT_EQ(redu18->Help, 2671);
}

} // namespace
} // namespace rux
