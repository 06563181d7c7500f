// Half-typed and hostile code: every prefix of every Delphi fixture (units, programs, text and binary
// form files) ends in success or in a syntax error, never in a crash, a hang or another exception.
// The sanitizer builds run the same test, so reads past a buffer or a stack are caught too.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/parser/binary_form_converter.h"
#include "engine/parser/dfm_parser.h"
#include "foundation/platform/text_encoding.h"
#include "tests/parser/code_parser_world.h"

namespace rux::test {
namespace {

namespace fs = std::filesystem;

std::vector<fs::path> FixtureFiles(std::initializer_list<const char*> Extensions) {
    std::vector<fs::path> Files;
    for (const std::string& Root :
         {std::string(RUX_FIXTURES_DIR), std::string(RUX_FIXTURES_DIR) + "/../../samples"}) {
        if (!fs::exists(Root)) continue;
        for (const auto& Entry : fs::recursive_directory_iterator(Root)) {
            if (!Entry.is_regular_file()) continue;
            std::string Ext = Entry.path().extension().string();
            for (char& Ch : Ext)
                Ch = static_cast<char>(std::tolower(static_cast<unsigned char>(Ch)));
            for (const char* E : Extensions)
                if (Ext == E) Files.push_back(Entry.path());
        }
    }
    std::sort(Files.begin(), Files.end());
    return Files;
}

std::string ReadFile(const fs::path& P) {
    std::ifstream In(P, std::ios::binary);
    std::stringstream S;
    S << In.rdbuf();
    return S.str();
}

// The parser never sees comments: the source loader removes them with the conditional code. Comments
// are blanked out here (line breaks kept), string literals left alone.
std::string WithoutComments(std::string_view Text) {
    std::string Out(Text);
    std::size_t I = 0;
    auto Blank = [&](std::size_t From, std::size_t To) {
        for (std::size_t K = From; K < To && K < Out.size(); ++K)
            if (Out[K] != '\n' && Out[K] != '\r') Out[K] = ' ';
    };
    while (I < Text.size()) {
        const char C = Text[I];
        if (C == '\'') {
            const std::size_t End = Text.find('\'', I + 1);
            I = End == std::string_view::npos ? Text.size() : End + 1;
        } else if (C == '{') {
            const std::size_t End = Text.find('}', I);
            const std::size_t Stop = End == std::string_view::npos ? Text.size() : End + 1;
            Blank(I, Stop);
            I = Stop;
        } else if (C == '(' && I + 1 < Text.size() && Text[I + 1] == '*') {
            const std::size_t End = Text.find("*)", I + 2);
            const std::size_t Stop = End == std::string_view::npos ? Text.size() : End + 2;
            Blank(I, Stop);
            I = Stop;
        } else if (C == '/' && I + 1 < Text.size() && Text[I + 1] == '/') {
            const std::size_t End = Text.find('\n', I);
            const std::size_t Stop = End == std::string_view::npos ? Text.size() : End;
            Blank(I, Stop);
            I = Stop;
        } else {
            ++I;
        }
    }
    return Out;
}

// A syntax error of the code or form parsers, or one of the loading messages they raise.
bool IsParserError(const std::string& Message) {
    for (const char* Known : {"Syntax error type #", "DFM Syntax error #", "Error loading module ",
                              "Implementation expected in ", "Line too long"})
        if (Message.find(Known) != std::string::npos) return true;
    return false;
}

class PrefixRobustness : public CodeParserWorld {};

TEST_F(PrefixRobustness, EveryPrefixOfEveryModuleEndsInSuccessOrASyntaxError) {
    const auto Files = FixtureFiles({".pas", ".dpr"});
    ASSERT_GE(Files.size(), 3u);
    for (const fs::path& File : Files) {
        const std::string Text = WithoutComments(ReadFile(File));
        const Kind K = File.extension() == ".dpr" ? Kind::Program : Kind::Unit;
        int Errors = 0;
        for (std::size_t N = 0; N <= Text.size(); ++N) {
            // Parsed as a module of its own each time; the run restarts now and then to stay small.
            if (N % 256 == 0) Restart(TCompilerVersion::D12Win32);
            try {
                std::string Name = "M";
                Name += std::to_string(N);
                Parse(std::string_view(Text).substr(0, N), Name, K);
            } catch (const EOwnHandledError& E) {
                ++Errors;
                ASSERT_TRUE(IsParserError(E.what())) << File << " prefix " << N << ": " << E.what();
            } catch (const std::exception& E) {
                FAIL() << File << " prefix " << N << ": " << E.what();
            }
        }
        // Cut files fail somewhere, the whole file parses.
        EXPECT_GT(Errors, 0) << File;
        Restart(TCompilerVersion::D12Win32);
        EXPECT_NO_THROW(Parse(Text, "Whole", K)) << File;
    }
}

TEST_F(PrefixRobustness, EveryPrefixOfEveryFormEndsInSuccessOrASyntaxError) {
    TCodeParser& Unit = Parse(ReadFixture("form_unit.pas"), "FormUnit");
    std::vector<std::unique_ptr<std::string>> Keep;
    auto ReadForm = [&](std::string Text, const fs::path& File, std::size_t N) {
        Keep.push_back(std::make_unique<std::string>(std::move(Text)));
        TDfmParser P(Target, Unit.Finder(), Unit.Uses().UsesIntf, Unit.Uses().UsesImpl,
                     Unit.Uses().StatusUsesIntf, Unit.Uses().StatusUsesImpl);
        try {
            P.Parse(*Keep.back(), LastModule, File.filename().string());
        } catch (const EOwnHandledError& E) {
            ASSERT_TRUE(IsParserError(E.what())) << File << " prefix " << N << ": " << E.what();
        } catch (const std::exception& E) {
            FAIL() << File << " prefix " << N << ": " << E.what();
        }
    };
    const auto Files = FixtureFiles({".dfm"});
    ASSERT_GE(Files.size(), 2u);
    for (const fs::path& File : Files) {
        const std::string Bytes = ReadFile(File);
        for (std::size_t N = 0; N <= Bytes.size(); ++N) {
            const std::string Prefix = Bytes.substr(0, N);
            if (TestFormStreamFormat(Prefix) == TFormStreamFormat::sfBinary) {
                std::string Text;
                try {
                    Text = ConvertBinaryFormToText(Prefix);
                } catch (const EFormConversionError&) {
                    continue;
                }
                ReadForm(std::move(Text), File, N);
            } else {
                ReadForm(Prefix, File, N);
            }
            Keep.clear();
        }
    }
}

// A larger corpus, when RUX_PARSER_CORPUS names a folder of Pascal sources: every unit ends in success
// or a syntax error (conditional code is not applied here, so syntax errors are expected).
TEST_F(PrefixRobustness, CorpusFromEnv) {
    const char* Root = std::getenv("RUX_PARSER_CORPUS");
    if (!Root) GTEST_SKIP() << "RUX_PARSER_CORPUS not set";
    int Parsed = 0, Errors = 0;
    std::size_t Bytes = 0;
    for (const auto& Entry : fs::recursive_directory_iterator(Root)) {
        if (!Entry.is_regular_file() || Entry.path().extension() != ".pas") continue;
        const std::string Text = WithoutComments(ReadFile(Entry.path()));
        Bytes += Text.size();
        if (Parsed % 64 == 0) Restart(TCompilerVersion::D12Win32);
        ++Parsed;
        try {
            Parse(Text, Entry.path().stem().string());
        } catch (const EOwnHandledError& E) {
            ++Errors;
            ASSERT_TRUE(IsParserError(E.what())) << Entry.path() << ": " << E.what();
            if (std::getenv("RUX_PARSER_CORPUS_VERBOSE"))
                std::cout << Entry.path() << ": " << E.what() << "\n";
        } catch (const std::exception& E) {
            FAIL() << Entry.path() << ": " << E.what();
        }
    }
    std::cout << Parsed << " units, " << Errors << " with syntax errors, " << Bytes << " bytes\n";
}

// Real form files, when RUX_FORM_CORPUS names a folder: every .dfm (text or binary) ends in success or a
// form syntax error; RUX_PARSER_CORPUS_VERBOSE=1 lists the errors, which in a valid form are faults of
// the form reader.
TEST_F(PrefixRobustness, FormCorpusFromEnv) {
    const char* Root = std::getenv("RUX_FORM_CORPUS");
    if (!Root) GTEST_SKIP() << "RUX_FORM_CORPUS not set";
    int Read = 0, Errors = 0, NotConverted = 0;
    for (const auto& Entry : fs::recursive_directory_iterator(Root)) {
        std::string Ext = Entry.path().extension().string();
        for (char& Ch : Ext)
            Ch = static_cast<char>(std::tolower(static_cast<unsigned char>(Ch)));
        if (!Entry.is_regular_file() || Ext != ".dfm") continue;
        if (Read % 64 == 0) Restart(TCompilerVersion::D12Win32);
        ++Read;
        TCodeParser& Unit = Parse(ReadFixture("form_unit.pas"), "FormUnit" + std::to_string(Read));
        std::string Text = ReadFile(Entry.path());
        if (TestFormStreamFormat(Text) == TFormStreamFormat::sfBinary) {
            try {
                Text = ConvertBinaryFormToText(Text);
            } catch (const EFormConversionError& E) {
                ++NotConverted;
                if (std::getenv("RUX_PARSER_CORPUS_VERBOSE"))
                    std::cout << Entry.path() << ": " << E.what() << "\n";
                continue;
            }
        } else {
            // The source module reads a text form as it reads a unit: byte-order mark or ANSI.
            try {
                Text = DecodeText(Text).Text;
            } catch (const ERuxError&) {
                ++NotConverted;
                continue;
            }
        }
        TDfmParser P(Target, Unit.Finder(), Unit.Uses().UsesIntf, Unit.Uses().UsesImpl,
                     Unit.Uses().StatusUsesIntf, Unit.Uses().StatusUsesImpl);
        try {
            P.Parse(Text, LastModule, Entry.path().filename().string());
        } catch (const EOwnHandledError& E) {
            ++Errors;
            ASSERT_TRUE(IsParserError(E.what())) << Entry.path() << ": " << E.what();
            if (std::getenv("RUX_PARSER_CORPUS_VERBOSE"))
                std::cout << Entry.path() << ": " << E.what() << "\n";
        } catch (const std::exception& E) {
            FAIL() << Entry.path() << ": " << E.what();
        }
    }
    std::cout << Read << " forms, " << Errors << " with syntax errors, " << NotConverted
              << " not converted\n";
}

} // namespace
} // namespace rux::test
