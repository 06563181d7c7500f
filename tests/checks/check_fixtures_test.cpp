// Every fixture folder below tests/fixtures/checks is one test: a small project analysed by the engine
// with the checks its "expected" file names, whose finding lines must be exactly the expected ones; then
// with the default selection, where those checks must find the same (so that checks that run together
// do not disturb each other); then with the checks' category switches off and with their sections off,
// where they must find nothing. The format is in tests/fixtures/checks/README.md.
// RUX_UPDATE_CHECK_FIXTURES=1 writes what the first run found into the expected files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "checks/text_form_to_binary.h"
#include "engine/checks/check_identity.h"
#include "engine/run/analysis/message_text.h"
#include "engine/run/analysis/project_analyzer.h"
#include "foundation/compiler_version.h"
#include "foundation/platform/text_encoding.h"
#include "plugin/analyzer_option_defaults.h"

namespace rux {
namespace {

namespace fs = std::filesystem;

const fs::path& FixturesRoot() {
    static const fs::path root = fs::path(RUX_FIXTURES_DIR) / "checks";
    return root;
}

struct TFixture {
    fs::path Folder;
    std::string Main;
    std::vector<TCheckIdentity> Codes;
    std::vector<std::string> Header;   // the directive lines, kept when the file is rewritten
    std::vector<std::string> Expected; // finding lines, paths relative to the folder
    std::vector<std::pair<std::string, std::string>> Options;
    std::string RunKind; // empty, "quick" or "module"
    // The targets that each give the expected lines; the first also runs the other selections.
    std::vector<TCompilerVersion> Targets{TCompilerVersion::D12Win64};
    std::string RunModule;
    std::string Error;
};

std::string TrimText(std::string S) {
    const auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
    while (!S.empty() && blank(S.back()))
        S.pop_back();
    std::size_t i = 0;
    while (i < S.size() && blank(S[i]))
        ++i;
    return S.substr(i);
}

std::vector<std::string> Words(const std::string& S) {
    std::istringstream in(S);
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

// The single file of the folder with the extension; empty when there is none or more than one.
std::string SingleFileWith(const fs::path& Folder, const std::string& Extension) {
    std::string found;
    int n = 0;
    for (const fs::directory_entry& e : fs::directory_iterator(Folder))
        if (e.is_regular_file() && e.path().extension() == Extension) {
            found = e.path().filename().string();
            ++n;
        }
    return n == 1 ? found : std::string();
}

TFixture ReadFixture(const fs::path& Folder) {
    TFixture f;
    f.Folder = Folder;
    std::ifstream in(Folder / "expected");
    if (!in) {
        f.Error = "no expected file";
        return f;
    }
    for (std::string line; std::getline(in, line);) {
        line = TrimText(line);
        if (line.empty()) continue;
        if (line[0] != '#') {
            f.Expected.push_back(line);
            continue;
        }
        f.Header.push_back(line);
        const std::string body = TrimText(line.substr(1));
        const std::size_t colon = body.find(':');
        if (colon == std::string::npos) continue; // a comment
        const std::string key = TrimText(body.substr(0, colon));
        const std::vector<std::string> words = Words(body.substr(colon + 1));
        if (key == "codes") {
            for (const std::string& w : words) {
                TCheckIdentity id{};
                if (!ParseCheckCode(w, id)) f.Error = "unknown code " + w;
                f.Codes.push_back(id);
            }
        } else if (key == "main" && words.size() == 1) {
            f.Main = words[0];
        } else if (key == "run" && !words.empty()) {
            f.RunKind = words[0];
            if (f.RunKind == "module" && words.size() == 2)
                f.RunModule = words[1];
            else if (f.RunKind != "quick" || words.size() != 1)
                f.Error = "bad run directive: " + line;
        } else if (key == "targets") {
            // By their display names ("Delphi 10.2 (Android)"), which hold blanks: separated by commas.
            f.Targets.clear();
            std::istringstream names(body.substr(colon + 1));
            for (std::string name; std::getline(names, name, ',');) {
                name = TrimText(name);
                std::optional<TCompilerVersion> found;
                for (int v = 0; v < kTCompilerVersionCount && !found; ++v)
                    if (CompilerDisplayName(static_cast<TCompilerVersion>(v)) == name)
                        found = static_cast<TCompilerVersion>(v);
                if (!found)
                    f.Error = "unknown target " + name;
                else
                    f.Targets.push_back(*found);
            }
            if (f.Targets.empty()) f.Error = "no targets in: " + line;
        } else if (key == "options") {
            for (const std::string& w : words) {
                const std::size_t eq = w.find('=');
                if (eq == std::string::npos) f.Error = "bad option " + w;
                f.Options.emplace_back(w.substr(0, eq), eq == std::string::npos ? "" : w.substr(eq + 1));
            }
        }
    }
    if (f.Codes.empty() && f.Error.empty()) f.Error = "no codes directive";
    if (f.Main.empty())
        for (const char* ext : {".dproj", ".dpr", ".pas"})
            if (f.Main.empty()) f.Main = SingleFileWith(Folder, ext);
    if (f.Main.empty() && f.Error.empty()) f.Error = "no main file: name it with a main directive";
    return f;
}

bool OptionSwitch(const std::string& Value) {
    return Value == "on" || Value == "1" || Value == "true";
}

void ApplyOptions(const TFixture& F, TRuxAnalyzerOptions& O) {
    for (const auto& [key, value] : F.Options) {
        if (key == "ShowImplLineNumber")
            O.ShowImplLineNumber = OptionSwitch(value);
        else if (key == "SuppressedLines")
            O.SuppressedLines = OptionSwitch(value);
        else if (key == "SubprogramDisplay")
            SetRuxTextUtf8(O.SubprogramDisplay, value);
        else if (key == "PrefixCONV24")
            SetRuxTextUtf8(O.PrefixCONV24, value);
        else if (key == "PrefixCONV25")
            SetRuxTextUtf8(O.PrefixCONV25, value);
        else if (key == "PrefixCONV26")
            SetRuxTextUtf8(O.PrefixCONV26, value);
        else if (key == "PrefixCONV27")
            SetRuxTextUtf8(O.PrefixCONV27, value);
        else
            ADD_FAILURE() << "unknown option " << key;
    }
}

// The defaults of a first start, with suppression markers on ("DGXOFF"), the fixture's options applied.
TRuxAnalyzerOptions BaseOptions(const TFixture& F) {
    TRuxAnalyzerOptions o = DefaultAnalyzerOptions();
    o.SuppressedLines = true;
    SetRuxTextUtf8(o.SuppressedLineMarker, "DGXOFF");
    ApplyOptions(F, o);
    return o;
}

void ClearSections(TRuxAnalyzerOptions& O) {
    for (int p = 0; p < kTCheckPrefixCount; ++p)
        SectionSet(O, static_cast<TCheckPrefix>(p)) = 0;
}

void SetSection(TRuxAnalyzerOptions& O, TCheckIdentity C, bool On) {
    std::int64_t& set = SectionSet(O, C.Prefix);
    const auto bit = static_cast<std::uint64_t>(1) << ((C.Number - 1) & 63);
    set = static_cast<std::int64_t>(On ? static_cast<std::uint64_t>(set) | bit
                                       : static_cast<std::uint64_t>(set) & ~bit);
}

void SetCategory(TRuxAnalyzerOptions& O, TCheckPrefix P, bool On) {
    switch (IssueCategory(P)) {
    case 1:
        O.AlertsEnabled = On;
        break;
    case 2:
        O.ConventionsEnabled = On;
        break;
    case 3:
        O.OptimizationsEnabled = On;
        break;
    default:
        O.ReductionsEnabled = On;
        break;
    }
}

struct TRunLines {
    std::vector<std::string> Lines;
    static void Callback(void* Data, const char16_t* P) {
        static_cast<TRunLines*>(Data)->Lines.push_back(Utf16ToUtf8(std::u16string_view(P)));
        FreeMessageText(const_cast<char16_t*>(P));
    }
};

// The finding lines of one run, with the fixture folder cut from their paths; failures (error lines,
// syntax errors, an end line that does not count the findings) fail the test.
std::vector<std::string> RunFixture(const TFixture& F, const TRuxAnalyzerOptions& Options,
                                    TCompilerVersion Target) {
    TRunLines host;
    TDelphiProjectAnalyzer analyzer;
    std::string configuration;
    const std::string folder = F.Folder.string() + "/";
    const std::string main = folder + F.Main;
    const std::string module = F.RunKind == "module" ? folder + F.RunModule : std::string();
    analyzer.AnalyzeProject(Options, {&TRunLines::Callback, &host}, static_cast<std::uint8_t>(Target),
                            configuration, main, module, F.RunKind == "quick");
    std::vector<std::string> findings;
    bool ended = false;
    for (std::string line : host.Lines) {
        if (line.starts_with("@0")) ADD_FAILURE() << "error line: " << line;
        if (line.starts_with("#")) {
            ended = true;
            EXPECT_EQ(line, "#" + std::to_string(findings.size()));
            continue;
        }
        if (!line.starts_with("@")) continue;
        for (std::size_t p; (p = line.find(folder)) != std::string::npos;)
            line.erase(p, folder.size());
        findings.push_back(line);
    }
    EXPECT_TRUE(ended) << "no end line";
    return findings;
}

// The fourth field of a finding line, its check code.
std::string CodeOf(const std::string& Line) {
    std::size_t p = 0;
    for (int i = 0; i < 3 && p != std::string::npos; ++i)
        p = Line.find(';', p + 1);
    if (p == std::string::npos) return {};
    return Line.substr(p + 1, Line.find(';', p + 1) - p - 1);
}

std::vector<std::string> OfCodes(const std::vector<std::string>& Lines, const std::set<std::string>& Codes) {
    std::vector<std::string> kept;
    for (const std::string& l : Lines)
        if (Codes.contains(CodeOf(l))) kept.push_back(l);
    return kept;
}

std::string Joined(const std::vector<std::string>& Lines) {
    std::string text;
    for (const std::string& l : Lines)
        text += l + "\n";
    return text;
}

void WriteExpected(const TFixture& F, const std::vector<std::string>& Lines) {
    std::ofstream out(F.Folder / "expected", std::ios::trunc);
    for (const std::string& h : F.Header)
        out << h << "\n";
    for (const std::string& l : Lines)
        out << l << "\n";
}

std::vector<std::string> FixtureNames() {
    std::vector<std::string> names;
    if (!fs::is_directory(FixturesRoot())) return names;
    for (const fs::directory_entry& e : fs::directory_iterator(FixturesRoot()))
        if (e.is_directory()) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A copy of the fixture whose form files are stored in the binary format, as the IDE saves them when
// told to; nil when the fixture has no form file.
std::optional<TFixture> WithBinaryForms(const TFixture& F) {
    bool anyForm = false;
    for (const fs::directory_entry& e : fs::directory_iterator(F.Folder))
        anyForm = anyForm || (e.is_regular_file() && e.path().extension() == ".dfm");
    if (!anyForm) return std::nullopt;
    TFixture copy = F;
    copy.Folder =
        fs::temp_directory_path() / ("rux_binary_forms_" + std::to_string(::getpid())) / F.Folder.filename();
    fs::remove_all(copy.Folder);
    fs::create_directories(copy.Folder);
    // The fixture's subfolders come along: units may lie in them.
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(F.Folder)) {
        const fs::path target = copy.Folder / fs::relative(e.path(), F.Folder);
        if (e.is_directory()) fs::create_directories(target);
        if (!e.is_regular_file()) continue;
        if (e.path().extension() != ".dfm") {
            fs::copy_file(e.path(), target);
            continue;
        }
        std::ifstream in(e.path(), std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::ofstream(target, std::ios::binary) << test::TTextFormToBinary::Convert(text);
    }
    return copy;
}

class CheckFixture : public testing::TestWithParam<std::string> {};

TEST_P(CheckFixture, FindsExactlyTheExpectedLines) {
    const TFixture f = ReadFixture(FixturesRoot() / GetParam());
    ASSERT_TRUE(f.Error.empty()) << f.Error;
    std::set<std::string> codes;
    for (const TCheckIdentity& c : f.Codes)
        codes.insert(CheckCodeText(c));

    // The checks alone.
    TRuxAnalyzerOptions alone = BaseOptions(f);
    ClearSections(alone);
    for (const TCheckIdentity& c : f.Codes)
        SetSection(alone, c, true);
    const TCompilerVersion target = f.Targets.front();
    const std::vector<std::string> found = RunFixture(f, alone, target);
    if (std::getenv("RUX_UPDATE_CHECK_FIXTURES")) WriteExpected(f, found);
    EXPECT_EQ(Joined(found), Joined(f.Expected))
        << "with " << Joined({codes.begin(), codes.end()}) << " alone";
    // Every other target that the fixture names finds the same.
    for (std::size_t t = 1; t < f.Targets.size(); ++t)
        EXPECT_EQ(Joined(RunFixture(f, alone, f.Targets[t])), Joined(f.Expected))
            << "for " << CompilerDisplayName(f.Targets[t]);

    // With the default selection: the same findings for those of the checks that it holds.
    const TRuxAnalyzerOptions defaults = BaseOptions(f);
    std::set<std::string> selected;
    for (const TCheckIdentity& c : f.Codes)
        if (SectionEnabled(defaults, c)) selected.insert(CheckCodeText(c));
    EXPECT_EQ(Joined(OfCodes(RunFixture(f, defaults, target), codes)), Joined(OfCodes(f.Expected, selected)))
        << "with the default selection";

    // The checks' category switches off, then their sections off: nothing of theirs.
    TRuxAnalyzerOptions categoriesOff = alone;
    for (const TCheckIdentity& c : f.Codes)
        SetCategory(categoriesOff, c.Prefix, false);
    EXPECT_EQ(Joined(OfCodes(RunFixture(f, categoriesOff, target), codes)), "")
        << "with the category switches off";
    TRuxAnalyzerOptions sectionsOff = defaults;
    for (const TCheckIdentity& c : f.Codes)
        SetSection(sectionsOff, c, false);
    EXPECT_EQ(Joined(OfCodes(RunFixture(f, sectionsOff, target), codes)), "") << "with the sections off";

    // The same forms stored in binary: the same findings, at the same lines.
    if (const std::optional<TFixture> binary = WithBinaryForms(f)) {
        EXPECT_EQ(Joined(RunFixture(*binary, alone, target)), Joined(f.Expected))
            << "with the forms in binary";
        fs::remove_all(binary->Folder.parent_path());
    }
}

INSTANTIATE_TEST_SUITE_P(Checks, CheckFixture, testing::ValuesIn(FixtureNames()),
                         [](const testing::TestParamInfo<std::string>& Info) { return Info.param; });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(CheckFixture);

} // namespace
} // namespace rux
