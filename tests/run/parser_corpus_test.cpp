// The code parser on real code with its conditional compilation applied, when RUX_PARSER_CORPUS names a
// folder of Delphi sources: each unit is scanned by the line scanner (comments, directives and excluded
// code removed, as the source loader does) and parsed on its own. Every unit must end in success or a
// syntax error; RUX_PARSER_CORPUS_VERBOSE=1 lists the syntax errors, which in valid code are faults of
// the parser (or of a unit that needs an include file or a define of a project). RUX_PARSER_CORPUS_DUMP
// names a file that receives every unit's declarations with their references (or its error): two builds
// that must parse alike, before and after a change for speed, write the same file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "engine/run/code_lines.h"
#include "engine/run/directive_handler.h"
#include "foundation/platform/text_encoding.h"
#include "tests/parser/code_parser_world.h"

namespace rux::test {
namespace {

namespace fs = std::filesystem;

class CorpusOwner : public ICodeLinesOwner {
public:
    std::string ModuleName() const override { return "Corpus"; }
    std::int32_t ModuleIndex() const override { return 2; }
    std::string FileNameOfIndex(std::int32_t) const override { return "Corpus.pas"; }
    std::string FirstSourcePath() const override { return "Corpus.pas"; }
    void SetFormFile(std::string_view, std::string_view) override {}
    void AddExtraPath(std::string_view) override {}
};

const std::vector<std::string> kSwitches = {"A+",
                                            "B-",
                                            "C+",
                                            "D+",
                                            "E-",
                                            "F-",
                                            "G+",
                                            "H+",
                                            "HINTS ON",
                                            "I+",
                                            "J-",
                                            "K+",
                                            "L+",
                                            "M-",
                                            "N+",
                                            "O+",
                                            "P+",
                                            "Q-",
                                            "R-",
                                            "S+",
                                            "T-",
                                            "U-",
                                            "V+",
                                            "W-",
                                            "WARNINGS ON",
                                            "X+",
                                            "YD",
                                            "Z-",
                                            "SCOPEDENUMS OFF"};

using ParserCorpus = CodeParserWorld;

TEST_F(ParserCorpus, UnitsOfTheCorpusFromEnv) {
    const char* Root = std::getenv("RUX_PARSER_CORPUS");
    if (!Root) GTEST_SKIP() << "RUX_PARSER_CORPUS not set";
    const bool Verbose = std::getenv("RUX_PARSER_CORPUS_VERBOSE") != nullptr;
    const char* DumpPath = std::getenv("RUX_PARSER_CORPUS_DUMP");
    std::ofstream DumpFile;
    if (DumpPath) DumpFile.open(DumpPath, std::ios::binary | std::ios::trunc);
    // Sorted, so that two runs list the units in one order.
    std::vector<fs::path> Files;
    for (const auto& Entry : fs::recursive_directory_iterator(Root))
        if (Entry.is_regular_file() && Entry.path().extension() == ".pas") Files.push_back(Entry.path());
    std::sort(Files.begin(), Files.end());
    int Parsed = 0, Errors = 0, NotScanned = 0;
    for (const fs::path& File : Files) {
        const fs::directory_entry Entry(File);
        std::ifstream In(Entry.path(), std::ios::binary);
        std::stringstream Raw;
        Raw << In.rdbuf();
        std::string Text;
        try {
            Text = DecodeText(Raw.str()).Text;
        } catch (const ERuxError&) {
            ++NotScanned;
            continue;
        }
        CorpusOwner Owner;
        TCodeScanOptions Options;
        Options.BreakOnMissingInc = false;
        TCodeLines Lines(&Owner, std::make_shared<TDirectiveHandler>(Target, "", kSwitches, ""), Options);
        std::istringstream Split(Text);
        std::string Line;
        int32_t Index = 0;
        while (std::getline(Split, Line)) {
            if (!Line.empty() && Line.back() == '\r') Line.pop_back();
            Lines.AddLine(Line, 0, Index++);
        }
        try {
            Lines.ConcludeAdding();
        } catch (const EOwnHandledError&) {
            ++NotScanned;
            continue;
        }
        std::string Scanned;
        for (const std::string& L : Lines.Lines()) {
            Scanned += L;
            Scanned += '\n';
        }
        if (Parsed % 64 == 0) Restart(Target);
        ++Parsed;
        if (DumpPath) DumpFile << "== " << Entry.path().string() << "\n";
        try {
            Parse(Scanned, Entry.path().stem().string());
            if (DumpPath) DumpFile << Dump(LastModule, true);
        } catch (const EOwnHandledError& E) {
            ++Errors;
            if (Verbose) std::cout << Entry.path().string() << ": " << E.what() << "\n";
            if (DumpPath) DumpFile << "error: " << E.what() << "\n";
        } catch (const std::exception& E) {
            FAIL() << Entry.path() << ": " << E.what();
        }
    }
    std::cout << Parsed << " units parsed, " << Errors << " with syntax errors, " << NotScanned
              << " not scanned\n";
}

} // namespace
} // namespace rux::test
