// The engine library as a host sees it: loaded with dlopen, driven through its four exports only. Each
// test runs a run of its own and hands every line back through FreeString, so the sanitizers see any
// text that the engine loses or frees twice.
#include <elf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/api/engine_api.h"
#include "foundation/compiler_version.h"
#include "foundation/platform/shared_library.h"
#include "foundation/platform/temp_folder.h"
#include "foundation/platform/text_encoding.h"

namespace rux {
namespace {

using testing::TTempFolder;

// The library's exported (defined, global or weak) function and object names, read from its dynamic
// symbol table.
std::vector<std::string> ExportedNames(const std::string& Path) {
    // Binary mode keeps the bytes as they are on disk. The extra parentheses around the first
    // iterator below stop the line from being read as a function declaration.
    std::ifstream file(Path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::vector<std::string> names;
    // A file that cannot be opened reads as no bytes and ends here with an empty list, which a
    // caller comparing against expected names sees as a mismatch.
    if (bytes.size() < sizeof(Elf64_Ehdr)) return names;
    Elf64_Ehdr header;
    // Headers and symbols are copied out with memcpy because a character buffer gives no alignment
    // guarantee for the ELF structures.
    std::memcpy(&header, bytes.data(), sizeof(header));
    for (int i = 0; i < header.e_shnum; ++i) {
        Elf64_Shdr section;
        std::memcpy(&section, bytes.data() + header.e_shoff + i * sizeof(Elf64_Shdr), sizeof(section));
        // Only the dynamic symbol table counts: the ordinary one may also hold names that the
        // loader never offers to a host.
        if (section.sh_type != SHT_DYNSYM) continue;
        Elf64_Shdr strings;
        // For a symbol table, sh_link is the index of the section that holds its names; each
        // st_name is an offset into that section.
        std::memcpy(&strings, bytes.data() + header.e_shoff + section.sh_link * sizeof(Elf64_Shdr),
                    sizeof(strings));
        for (std::size_t k = 0; k < section.sh_size / sizeof(Elf64_Sym); ++k) {
            Elf64_Sym symbol;
            std::memcpy(&symbol, bytes.data() + section.sh_offset + k * sizeof(Elf64_Sym), sizeof(symbol));
            const int binding = ELF64_ST_BIND(symbol.st_info);
            // Undefined symbols are imports from other libraries, and entry 0 of the table is a
            // reserved one without a name.
            if (symbol.st_shndx == SHN_UNDEF || symbol.st_name == 0) continue;
            // GNU unique symbols, which GCC can use for statics in templates and inline functions,
            // are visible outside the library just as global and weak ones are.
            if (binding != STB_GLOBAL && binding != STB_WEAK && binding != STB_GNU_UNIQUE) continue;
            names.emplace_back(bytes.data() + strings.sh_offset + symbol.st_name);
        }
    }
    // The table's order is the linker's choice, so the names are sorted to compare with an
    // alphabetical list.
    std::sort(names.begin(), names.end());
    return names;
}

// Opens the library and looks up its entry points by name, so a test calls the engine through
// pointers, with no link-time dependency on it.
class TEngine {
public:
    TEngine() {
        // After a failed open the pointers stay null; the reason remains available through
        // Library().Error().
        if (!FLibrary.Open(RUX_ENGINE_LIBRARY)) return;
        Analyze = reinterpret_cast<TAnalyzeProc>(FLibrary.Symbol(kAnalyzeExportName));
        AnalyzeAnsi = reinterpret_cast<TAnalyzeAnsiProc>(FLibrary.Symbol(kAnalyzeAnsiExportName));
        Cancel = reinterpret_cast<TCancelProc>(FLibrary.Symbol(kCancelExportName));
        FreeString = reinterpret_cast<TFreeStringProc>(FLibrary.Symbol(kFreeStringExportName));
    }
    const TSharedLibrary& Library() const { return FLibrary; }

    TAnalyzeProc Analyze = nullptr;
    TAnalyzeAnsiProc AnalyzeAnsi = nullptr;
    TCancelProc Cancel = nullptr;
    TFreeStringProc FreeString = nullptr;

private:
    TSharedLibrary FLibrary;
};

// A host: keeps every line, gives every text back, and may act from inside the callback.
struct THost {
    // Not owned. It must be set before a run, because Callback returns each text through it.
    TEngine* Engine = nullptr;
    std::vector<std::string> Lines;
    // Called once the line is stored and its text returned, so it may call back into the engine.
    // Empty means that lines are just collected.
    std::function<void(THost&, const std::string&)> OnLine;

    // Static, because the engine takes a plain function pointer; Data brings back the host that
    // AsCallback put beside it. The text is converted before FreeString, since P must not be read
    // afterwards.
    static void Callback(void* Data, const char16_t* P) {
        auto* host = static_cast<THost*>(Data);
        std::string line = Utf16ToUtf8(std::u16string_view(P));
        host->Engine->FreeString(const_cast<char16_t*>(P));
        host->Lines.push_back(line);
        // The hook gets the local copy and not a reference into Lines, which could dangle when the
        // vector grows or is cleared.
        if (host->OnLine) host->OnLine(*host, line);
    }
    // The result holds this host's address, so the host must stay in place until the run has
    // ended.
    TParserCallback AsCallback() { return TParserCallback{&THost::Callback, this}; }
};

// Zeroing the whole structure first gives every field that is not set below a defined value,
// whichever fields the structure has.
TRuxAnalyzerOptions DefaultOptions() {
    TRuxAnalyzerOptions o;
    std::memset(&o, 0, sizeof(o));
    SetRuxTextUtf8(o.SubprogramDisplay, "subprogram");
    SetRuxTextUtf8(o.SuppressedLineMarker, "DGXOFF");
    o.ShowImplLineNumber = true;
    o.AlertsEnabled = o.ConventionsEnabled = o.OptimizationsEnabled = o.ReductionsEnabled = true;
    return o;
}

// The exports take the target as a byte, not as the enumeration, so a test can also pass a number
// that names no target.
constexpr std::uint8_t kD12Win64 = static_cast<std::uint8_t>(TCompilerVersion::D12Win64);

// GoogleTest builds a new fixture for each test, so folders, host, options and recorded lines are
// never shared between tests.
class EngineExports : public ::testing::Test {
protected:
    void SetUp() override {
        // The engine writes its exception reports into the application-data folder: a temporary one.
        setenv("XDG_DATA_HOME", FData.Str().c_str(), 1);
        // A fatal failure in SetUp keeps the test body from running, so the tests call Analyze
        // without checking it themselves.
        ASSERT_TRUE(FEngine.Library().IsOpen()) << FEngine.Library().Error();
        ASSERT_NE(FEngine.Analyze, nullptr);
        FHost.Engine = &FEngine;
        // Four line ends, which the engine counts as five lines: the empty one after the last line
        // end is included.
        FUnit = FFiles.Write("Unit1.pas", "unit Unit1;\ninterface\nimplementation\nend.\n");
    }

    // Runs one analysis to its end and returns a copy of its lines, so a later run cannot change
    // an earlier result. OnLine is left as the test set it.
    std::vector<std::string> Run(const std::string& Path, std::uint8_t Compiler = kD12Win64) {
        const std::u16string path = Utf8ToUtf16(Path);
        FHost.Lines.clear();
        FEngine.Analyze(&FOptions, FHost.AsCallback(), Compiler, nullptr, path.c_str(), nullptr, 0);
        return FHost.Lines;
    }

    std::vector<std::filesystem::path> ReportFiles() const {
        std::vector<std::filesystem::path> files;
        const auto folder = FData.Path() / "Torvane" / "Ruleguard";
        // The folder need not exist before a report is written, and iterating over a missing
        // folder would throw.
        if (!std::filesystem::exists(folder)) return files;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            if (entry.path().filename().string().starts_with("RUX")) files.push_back(entry.path());
        return files;
    }

    // Members are destroyed in reverse order: the host and the engine go before the folders they
    // work with.
    TTempFolder FData;
    TTempFolder FFiles;
    TEngine FEngine;
    THost FHost;
    TRuxAnalyzerOptions FOptions = DefaultOptions();
    std::string FUnit;
};

// The comparison is exact, so one C++ symbol that slips out of the library, even a weak template
// instance, fails it. Reading the file needs no loaded engine, hence no fixture.
TEST(EngineLibrary, ExportsExactlyTheFourEntryPoints) {
    EXPECT_EQ(ExportedNames(RUX_ENGINE_LIBRARY),
              (std::vector<std::string>{"Analyze", "AnalyzeAnsi", "Cancel", "FreeString"}));
}

TEST_F(EngineExports, RunEndsWithStatisticsAndEndLine) {
    const auto lines = Run(FUnit);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "Parsing unit interface:  Unit1");
    EXPECT_EQ(lines[1], "Parsing unit implementation:  Unit1");
    EXPECT_EQ(lines[2], "Preparing for reports.. ");
    // The elapsed time differs from run to run, so only the text before it is compared.
    EXPECT_TRUE(lines[3].starts_with("===Parsed 5 lines in ")) << lines[3];
    EXPECT_EQ(lines[4], "#0");
}

TEST_F(EngineExports, MissingMainFileGivesCannotFindAndEnd) {
    const std::string missing = FFiles.Str() + "/Missing.dpr";
    // A run that could not start its work ends with a bare "#", while a completed one ends with
    // "#0".
    EXPECT_EQ(Run(missing), (std::vector<std::string>{"Cannot find " + missing, "#"}));
    EXPECT_TRUE(ReportFiles().empty());
}

TEST_F(EngineExports, NestedAnalyzeAnswersBusyOnceAndOuterRunEnds) {
    std::vector<std::string> nested;
    // The first line triggers the nested call; once its answer is stored, later lines return at
    // once. The inner host has no hook, so the nesting stops at one level.
    FHost.OnLine = [&](THost& Host, const std::string&) {
        if (!nested.empty()) return;
        THost inner{Host.Engine, {}, {}};
        const std::u16string path = Utf8ToUtf16(FUnit);
        Host.Engine->Analyze(&FOptions, inner.AsCallback(), kD12Win64, nullptr, path.c_str(), nullptr, 0);
        nested = inner.Lines;
    };
    const auto lines = Run(FUnit);
    // The refused call gets this single line, without the "#" that ends other refusals.
    EXPECT_EQ(nested, std::vector<std::string>{"Busy"});
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "#0");
    // The refusal goes to the callback of the call that was refused, never to the outer run's
    // host.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Busy"), 0);
}

TEST_F(EngineExports, CancelInsideCallbackEndsWithErrorLineAndReport) {
    // The hook fires on every line, so Cancel is also called while the final error line is being
    // delivered. The run at the end of the test shows that this late request is not kept.
    FHost.OnLine = [](THost& Host, const std::string&) { Host.Engine->Cancel(); };
    const auto lines = Run(FUnit);
    // Cancelling on the first line means that the line for the implementation part never arrives.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Parsing unit interface:  Unit1");
    EXPECT_EQ(lines[1], "@0;;;;Cancelled by user;0;0");

    const auto reports = ReportFiles();
    ASSERT_EQ(reports.size(), 1u);
    const std::string name = reports[0].filename().string();
    EXPECT_TRUE(name.ends_with(".txt")) << name;
    std::ifstream report(reports[0]);
    std::string first;
    std::getline(report, first);
    EXPECT_EQ(first, "Exception: Cancelled by user for Delphi 12 (Win64) in 9.12.10");
    const std::string rest((std::istreambuf_iterator<char>(report)), std::istreambuf_iterator<char>());
    // The call stack where the cancellation was raised, inside the engine.
    EXPECT_NE(rest.find(kEngineLibraryFileName), std::string::npos) << rest;

    // The engine is free again, and the cancellation of the last run does not reach the next.
    FHost.OnLine = nullptr;
    // The hook had to be cleared first, or this run would be cancelled as well.
    const auto next = Run(FUnit);
    ASSERT_FALSE(next.empty());
    EXPECT_EQ(next.back(), "#0");
}

// A request made while no run is active must not be remembered, neither before the first run nor
// between two runs.
TEST_F(EngineExports, CancelBetweenRunsChangesNothing) {
    FEngine.Cancel();
    EXPECT_EQ(Run(FUnit).back(), "#0");
    FEngine.Cancel();
    EXPECT_EQ(Run(FUnit).back(), "#0");
    // There is nothing to compare here: the call has to accept null without crashing.
    FEngine.FreeString(nullptr);
}

TEST_F(EngineExports, EachRunCountsOnlyItsOwnLines) {
    // 3 heading line ends, 96 blank ones and 1 after "end." make 100, which is counted as 101
    // lines.
    const std::string longer = FFiles.Write("Unit2.pas", "unit Unit2;\ninterface\nimplementation\n" +
                                                             std::string(96, '\n') + "end.\n");
    // The fallback text makes a run without statistics fail the comparison and show up in its
    // message.
    auto statistics = [](const std::vector<std::string>& Lines) {
        for (const std::string& l : Lines)
            if (l.starts_with("===")) return l;
        return std::string("(none)");
    };
    EXPECT_TRUE(statistics(Run(longer)).starts_with("===Parsed 101 lines")) << statistics(Run(longer));
    // A count carried over from the longer unit would give 106 here. The run after << happens only
    // when the expectation fails.
    EXPECT_TRUE(statistics(Run(FUnit)).starts_with("===Parsed 5 lines")) << statistics(Run(FUnit));
}

TEST_F(EngineExports, RunsForDifferentTargetsInOneProcess) {
    // Each run builds its target's predefined identifiers and releases them: nothing of one run may be
    // seen by the next.
    for (TCompilerVersion target :
         {TCompilerVersion::D12Win64, TCompilerVersion::BP7, TCompilerVersion::D7, TCompilerVersion::D2007NET,
          TCompilerVersion::D11Win32, TCompilerVersion::D12OSXARM64, TCompilerVersion::D12Win64}) {
        // The first target comes back last, so anything the others left behind would meet a run
        // that has already succeeded once.
        const auto lines = Run(FUnit, static_cast<std::uint8_t>(target));
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), "#0") << CompilerDisplayName(target);
    }
}

TEST_F(EngineExports, BadArgumentsGiveAMessageAndEnd) {
    // 200 fits the byte parameter but names no target, so the engine itself has to refuse it.
    EXPECT_EQ(Run(FUnit, 200), (std::vector<std::string>{"Unknown target compiler 200", "#"}));

    FHost.Lines.clear();
    // Called directly, because Run always passes a path and options.
    FEngine.Analyze(&FOptions, FHost.AsCallback(), kD12Win64, nullptr, nullptr, nullptr, 0);
    EXPECT_EQ(FHost.Lines, (std::vector<std::string>{"No project or source file was given", "#"}));

    const std::u16string path = Utf8ToUtf16(FUnit);
    FHost.Lines.clear();
    FEngine.Analyze(nullptr, FHost.AsCallback(), kD12Win64, nullptr, path.c_str(), nullptr, 0);
    EXPECT_EQ(FHost.Lines, (std::vector<std::string>{"No options were given", "#"}));

    // A text without its terminator is read no further than the engine's limit.
    const std::vector<char16_t> unterminated(40000, u'a');
    // 40000 units without a zero exceed the limit of 32767, so a reader that stops at the limit
    // stays inside the vector; one that looked for the terminator would run past its end.
    FHost.Lines.clear();
    FEngine.Analyze(&FOptions, FHost.AsCallback(), kD12Win64, unterminated.data(), path.c_str(), nullptr, 0);
    EXPECT_EQ(FHost.Lines, (std::vector<std::string>{
                               "A path or configuration name is longer than 32767 characters", "#"}));

    // Each refusal left the engine free.
    EXPECT_EQ(Run(FUnit).back(), "#0");
    // Refused arguments are answered with lines alone and leave no exception report.
    EXPECT_TRUE(ReportFiles().empty());
}

TEST_F(EngineExports, AnalyzeAnsiTakesUtf8Paths) {
    const std::string unit = FFiles.Write("Ünit3.pas", "unit Ünit3;\ninterface\nimplementation\nend.\n");
    FHost.Lines.clear();
    // "Ü" takes two bytes in UTF-8. Read as a single-byte code page it would become two
    // characters, and neither the file nor the unit name below would match.
    FEngine.AnalyzeAnsi(&FOptions, FHost.AsCallback(), kD12Win64, unit.c_str(), nullptr, 0);
    ASSERT_FALSE(FHost.Lines.empty());
    EXPECT_EQ(FHost.Lines.front(), "Parsing unit interface:  Ünit3");
    EXPECT_EQ(FHost.Lines.back(), "#0");
}

TEST_F(EngineExports, UnreadableSourceFailsCleanly) {
    // Invalid UTF-8 after a UTF-8 byte-order mark: the run reports the file and ends; the expression
    // thread, started before the file is read, is ended with it.
    const std::string broken = FFiles.Write("Broken.pas", "\xEF\xBB\xBFunit Broken; \xC3\x28\n");
    const auto lines = Run(broken);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "An encoding error occurred in " + broken +
                            " at line 1. Please check the file for any invalid characters.");
    EXPECT_EQ(lines[1], "#");
    EXPECT_EQ(Run(FUnit).back(), "#0");
}

TEST_F(EngineExports, TestExceptionOfTheOptionsIsReportedAsALine) {
    // Hosts check how a run reports its failures with this fixed IF-expression text.
    SetRuxTextUtf8(FOptions.IFExpressions, "vrnDoltemp284");
    // The exception's message arrives as an ordinary line and the run still ends with "#", so a
    // host needs no special path for it.
    EXPECT_EQ(Run(FUnit), (std::vector<std::string>{"xqh Test Exception", "#"}));
}

} // namespace
} // namespace rux
