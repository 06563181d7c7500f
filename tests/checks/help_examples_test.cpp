// The examples of the help pages are what the engine does: each check's reported example, analysed with
// every check selected, gives the check's findings at exactly the lines it marks; the same code written
// so that the check does not report it gives none; and the reported example with the suppression marker
// where its page says to put it, in each of the forms that the page names, gives none either.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <string_view>
#include <unistd.h>
#include <utility>
#include <vector>

#include "engine/api/message_lines.h"
#include "engine/run/analysis/message_text.h"
#include "engine/run/analysis/project_analyzer.h"
#include "foundation/platform/text_encoding.h"
#include "plugin/analyzer_option_defaults.h"
#include "plugin/help_contexts.h"
#include "plugin/help_texts.h"
#include "plugin/report_sections.h"

namespace rux {
namespace {

namespace fs = std::filesystem;

const THelpTexts& Texts() {
    static const THelpTexts texts = [] {
        try {
            return THelpTexts::Load(RUX_HELP_TEXTS_DIR);
        } catch (const EHelpTextError&) {
            return THelpTexts(); // HelpTexts.AllRead names the fault
        }
    }();
    return texts;
}

std::vector<std::string> CodesWithExamples() {
    std::vector<std::string> codes;
    for (const auto& [code, help] : Texts().Checks())
        if (!help.Reported.empty()) codes.push_back(code);
    return codes;
}

// Every check selected, the suppression marker of the factory settings active.
TRuxAnalyzerOptions EveryCheck(const TCheckHelp& Help) {
    TRuxAnalyzerOptions o = DefaultAnalyzerOptions();
    for (std::int64_t* sections :
         {&o.ConvReportSections, &o.CWarnReportSections, &o.MemReportSections, &o.OptiReportSections,
          &o.ReduReportSections, &o.SWarnReportSections, &o.WarnReportSections})
        *sections = -1;
    o.AlertsEnabled = o.ConventionsEnabled = o.OptimizationsEnabled = o.ReductionsEnabled = true;
    o.SuppressedLines = true;
    SetRuxTextUtf8(o.SuppressedLineMarker, std::string(kDefaultSuppressionMarker));
    for (const auto& [key, value] : Help.RunOptions) {
        if (key == "PrefixCONV24")
            SetRuxTextUtf8(o.PrefixCONV24, value);
        else if (key == "PrefixCONV25")
            SetRuxTextUtf8(o.PrefixCONV25, value);
        else if (key == "PrefixCONV26")
            SetRuxTextUtf8(o.PrefixCONV26, value);
        else if (key == "PrefixCONV27")
            SetRuxTextUtf8(o.PrefixCONV27, value);
        else if (key == "ShowImplLineNumber")
            o.ShowImplLineNumber = value == "on";
        else
            ADD_FAILURE() << Help.Code << ": unknown run option " << key;
    }
    return o;
}

struct TRunLines {
    std::vector<std::string> Lines;
    static void Callback(void* Data, const char16_t* P) {
        static_cast<TRunLines*>(Data)->Lines.push_back(Utf16ToUtf8(std::u16string_view(P)));
        FreeMessageText(const_cast<char16_t*>(P));
    }
};

class HelpExample : public testing::TestWithParam<std::string> {
protected:
    void TearDown() override { fs::remove_all(Root()); }

    static fs::path Root() {
        return fs::temp_directory_path() / ("rux_help_examples_" + std::to_string(::getpid()));
    }

    // The lines (file name, line) at which the example's run reports Code; every finding of the run in
    // All. A failed run fails the test.
    static std::set<std::pair<std::string, int>> Run(const TCheckHelp& Help, const std::string& Kind,
                                                     const std::vector<THelpSourceFile>& Files,
                                                     std::string& All) {
        const fs::path folder = Root() / Help.Code / Kind;
        fs::remove_all(folder);
        fs::create_directories(folder);
        for (const THelpSourceFile& f : Files)
            std::ofstream(folder / f.Name, std::ios::binary) << f.Text;
        TRunLines host;
        TDelphiProjectAnalyzer analyzer;
        std::string configuration;
        analyzer.AnalyzeProject(EveryCheck(Help), {&TRunLines::Callback, &host},
                                static_cast<std::uint8_t>(TCompilerVersion::D12Win64), configuration,
                                (folder / Files.front().Name).string(), "", false);
        std::set<std::pair<std::string, int>> lines;
        bool ended = false;
        for (const std::string& text : host.Lines) {
            const TMessageLine line = ReadMessageLine(text);
            if (line.Kind == TMessageLine::TKind::Error) ADD_FAILURE() << Kind << " example: " << text;
            if (line.Kind == TMessageLine::TKind::End) ended = true;
            if (line.Kind != TMessageLine::TKind::Finding) continue;
            const std::string file = fs::path(line.File).filename().string();
            All += line.Code + " " + file + "(" + std::to_string(line.Line) + "): " + line.Text + "\n";
            if (line.Code == Help.Code) lines.emplace(file, line.Line);
        }
        EXPECT_TRUE(ended) << Kind << " example: no end line";
        return lines;
    }
};

TEST_P(HelpExample, IsWhatTheEngineReports) {
    const TCheckHelp& help = *Texts().Check(GetParam());
    const std::vector<std::pair<std::string, int>> marked =
        help.Named.empty() ? MarkedLines(help.Reported) : help.Named;
    const std::set<std::pair<std::string, int>> expected(marked.begin(), marked.end());
    std::string all;
    EXPECT_EQ(Run(help, "reported", help.Reported, all), expected) << "the reported example gives\n" << all;
    all.clear();
    EXPECT_TRUE(Run(help, "clean", CleanExample(help), all).empty()) << "the clean example gives\n" << all;
    // The marker as the page shows it, and the other forms that the page names: in braces, with the
    // group instead of the code, alone.
    const std::string marker = "// " + std::string(kDefaultSuppressionMarker) + " " + help.Code;
    const std::string group(help.Code.substr(0, 4));
    const std::pair<std::string, std::string> forms[] = {
        {"silenced", marker},
        {"silenced_in_braces", "{" + std::string(kDefaultSuppressionMarker) + " " + help.Code + "}"},
        {"silenced_by_group", "// " + std::string(kDefaultSuppressionMarker) + " " + group},
        {"silenced_by_marker", "// " + std::string(kDefaultSuppressionMarker)},
    };
    for (const auto& [kind, form] : forms) {
        std::vector<THelpSourceFile> files = SilencedExample(help, kDefaultSuppressionMarker);
        for (THelpSourceFile& f : files)
            for (std::size_t p = 0; (p = f.Text.find(marker, p)) != std::string::npos; p += form.size())
                f.Text.replace(p, marker.size(), form);
        all.clear();
        EXPECT_TRUE(Run(help, kind, files, all).empty()) << "the example " << kind << " gives\n" << all;
    }
}

INSTANTIATE_TEST_SUITE_P(Checks, HelpExample, testing::ValuesIn(CodesWithExamples()),
                         [](const testing::TestParamInfo<std::string>& Info) { return Info.param; });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(HelpExample);

TEST(HelpTexts, AllRead) {
    EXPECT_NO_THROW(THelpTexts::Load(RUX_HELP_TEXTS_DIR));
}

// The checks whose page has no example, each with the reason.
struct TExemption {
    std::string_view Code;
    std::string_view Reason;
};
constexpr TExemption kWithoutExample[] = {
    {"REDU23", "a section of the catalogue that no check of the engine reports"},
};

bool IsExempt(std::string_view Code) {
    for (const TExemption& e : kWithoutExample)
        if (e.Code == Code) return true;
    return false;
}

TEST(HelpTexts, EveryCheckHasItsPageTextAndExample) {
    for (const TExemption& e : kWithoutExample) {
        const TReportSection* s = ReportSectionByCode(e.Code);
        ASSERT_NE(s, nullptr) << e.Code;
        EXPECT_FALSE(IsSectionReportedByEngine(*s)) << e.Code << " is reported after all: " << e.Reason;
    }
    for (const TReportSection& s : ReportSections()) {
        const TCheckHelp* help = Texts().Check(s.Code);
        if (help == nullptr) {
            ADD_FAILURE() << s.Code << " has no help text";
            continue;
        }
        if (IsExempt(s.Code)) {
            EXPECT_FALSE(help->Unreported.empty()) << s.Code << ": the page says why it has no example";
            continue;
        }
        EXPECT_FALSE(help->Matters.empty()) << s.Code << ": why it matters";
        EXPECT_FALSE(help->Reported.empty()) << s.Code << ": an example that the engine reports";
        EXPECT_TRUE(help->Unreported.empty()) << s.Code;
        // A "possibly" check names the check it is the twin of, and that one names it back.
        std::string title(s.Title);
        for (char& c : title)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (title.find("possibly") != std::string::npos) {
            EXPECT_FALSE(help->TwinCode.empty()) << s.Code;
        }
        if (!help->TwinCode.empty()) {
            const TCheckHelp* twin = Texts().Check(help->TwinCode);
            ASSERT_NE(twin, nullptr) << s.Code << ": its twin " << help->TwinCode;
            EXPECT_EQ(twin->TwinCode, s.Code) << help->TwinCode << " names its twin " << s.Code << " back";
        }
    }
    // Every options page and the index have their text.
    for (const char* page :
         {"General", "Reports", "Alerts", "Reductions", "Optimizations", "Conventions", "Index"})
        EXPECT_NE(Texts().Page(page), nullptr) << page;
}

} // namespace
} // namespace rux
