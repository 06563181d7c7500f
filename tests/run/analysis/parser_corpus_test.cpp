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

#include "foundation/platform/text_encoding.h"
#include "tests/parser/code_parser_world.h"
#include "tests/run/preprocessing_fixture.h"

namespace rux::test {
namespace {

namespace fs = std::filesystem;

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
        Scanner Lines;
        Lines.owner = FakeLinesOwner("Corpus", "");
        Lines.target = Target;
        Lines.options.BreakOnMissingInc = false;
        std::vector<std::string> Source;
        std::istringstream Split(Text);
        for (std::string Line; std::getline(Split, Line);) {
            if (!Line.empty() && Line.back() == '\r') Line.pop_back();
            Source.push_back(std::move(Line));
        }
        const Scan Result = Lines.Run(Source);
        if (!Result.error.empty()) {
            ++NotScanned;
            continue;
        }
        std::string Scanned;
        for (const std::string& L : Result.lines) {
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
