// One small module per construct, parsed for Delphi 12 (Win32), and the elements it declares compared
// with a golden dump (element, class, kind, type, owner, visibility, directives, declaration line).
// RUX_UPDATE_GOLDEN=1 rewrites the dumps after a deliberate change; read the difference before keeping
// it.
#include <string>
#include <vector>

#include "tests/parser/code_parser_world.h"

namespace rux::test {
namespace {

// Module is the name handed to the parser and need not match the file: generics.pas is parsed as
// Generics2.
struct TFixture {
    const char* File;
    const char* Module;
    CodeParserWorld::Kind Kind;
};

// CodeParserWorld supplies the parsing and dump helpers, and WithParamInterface adds GetParam,
// which gives each test its fixture.
class DeclarationGolden : public CodeParserWorld, public ::testing::WithParamInterface<TFixture> {};

TEST_P(DeclarationGolden, ElementsMatchTheDump) {
    const TFixture& f = GetParam();
    const std::string text = ReadFixture(f.File);
    // Stops before an empty text is parsed and its dump compared.
    ASSERT_FALSE(text.empty()) << f.File;
    try {
        Parse(text, f.Module, f.Kind);
    } catch (const std::exception& e) {
        // FAIL also returns from the test, so the elements of a half-parsed module are never
        // compared with the golden dump.
        FAIL() << f.File << ": " << e.what();
    }
    // Swaps the extension: unit_sections.pas becomes unit_sections.dump. Two fixtures that differ
    // only in extension would share one dump.
    const std::string golden = std::string(f.File).substr(0, std::string(f.File).rfind('.')) + ".dump";
    CompareWithGolden(golden, Dump());
}

using Kin = CodeParserWorld::Kind;
// A new construct needs a row here as well as its fixture and dump.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, DeclarationGolden,
    ::testing::Values(TFixture{"unit_sections.pas", "Sections.Main", Kin::Unit},
                      TFixture{"program_main.dpr", "Tool", Kin::Program},
                      TFixture{"library_exports.dpr", "Plugins", Kin::Program},
                      TFixture{"package.dpk", "Tools", Kin::Package},
                      TFixture{"simple_types.pas", "SimpleTypes", Kin::Unit},
                      TFixture{"forward_types.pas", "ForwardTypes", Kin::Unit},
                      TFixture{"generics.pas", "Generics2", Kin::Unit},
                      TFixture{"constants_variables.pas", "ConstantsVariables", Kin::Unit},
                      TFixture{"properties.pas", "Properties", Kin::Unit},
                      TFixture{"subprograms.pas", "Subprograms", Kin::Unit},
                      TFixture{"classes.pas", "Classes2", Kin::Unit},
                      TFixture{"records.pas", "Records", Kin::Unit},
                      TFixture{"interfaces.pas", "Interfaces2", Kin::Unit},
                      TFixture{"attributes.pas", "Attributes", Kin::Unit},
                      TFixture{"inline_declarations.pas", "InlineDeclarations", Kin::Unit},
                      TFixture{"old_objects.pas", "OldObjects", Kin::Unit},
                      TFixture{"anonymous_methods.pas", "AnonymousMethods", Kin::Unit},
                      TFixture{"grammar_gaps.pas", "GrammarGaps", Kin::Unit}),
    [](const ::testing::TestParamInfo<TFixture>& Info) {
        // The file name without its extension becomes the test name, as in
        // ElementsMatchTheDump/unit_sections. GoogleTest wants these names unique and made of
        // letters, digits and underscores, so a fixture called old.objects.pas would be refused
        // for the dot that remains.
        std::string name = Info.param.File;
        name = name.substr(0, name.rfind('.'));
        return name;
    });

} // namespace
} // namespace rux::test
