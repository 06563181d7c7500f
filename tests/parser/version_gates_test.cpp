// Which compilers accept which constructs: for every construct that a compiler generation introduced
// (or the .NET targets dropped), the last compiler that rejects it and the first that accepts it, with
// the syntax error of the rejection. A snippet that the accepting compiler still rejects for another
// reason (the construct's own rules, not its version) says so in the accepting column.
#include <vector>

#include "engine/parser/language_levels.h"
#include "tests/parser/code_parser_world.h"

namespace rux::test {
namespace {

using CV = TCompilerVersion;

// One snippet with the result expected from it under several compilers. The same text is parsed
// for each listed compiler, so a difference between two results can come from the compiler alone.
struct TGateCase {
    // Names the row in a failure message; it has no part in the check itself.
    const char* Construct;
    // Passed on to ErrorOf with the text. A library is parsed as Kind::Program too, as the row for
    // exports parameters shows.
    CodeParserWorld::Kind ModuleKind;
    // Must be a complete module down to its final "end.", since it is parsed as it stands. The
    // long ones are adjacent literals that the C++ compiler joins, so a line feed is in the text
    // only where \n is written.
    const char* Text;
    // Pairs of (compiler, expected result): a syntax error number, or 0 for a parse without error.
    std::vector<std::pair<CV, int>> Results;
};

// Builds the table on the first call and returns the same one afterwards. The reference stays
// valid for the rest of the run, so a caller may hold references to single rows.
const std::vector<TGateCase>& GateCases() {
    using Kin = CodeParserWorld::Kind;
    // Acceptance need not grow with the version, which is why some rows have more than two pairs.
    // For array[,] the results run 5 for D8NET, 0 for D2005NET and D2007NET, then 5 again for
    // D2009Win: the .NET targets take it and the later Windows compiler does not. Targets of one
    // release can differ as well: generic parameters give 5 for D2007Win but 0 for D2007NET. A new
    // row should therefore name a compiler on both sides of every change.
    static const std::vector<TGateCase> cases = {
        {"exports parameters",
         Kin::Program,
         "library L; procedure F(X: Integer); begin end; exports F(X: Integer); begin end.",
         {{CV::D3, 4}, {CV::D4, 0}}},
        // No type of this module declares the operator: past the version gate the heading names
        // nothing (179).
        {"class operator outside a type",
         Kin::Unit,
         "unit U; interface type TVec = record X: Integer; end; implementation\n"
         "class operator TVec.Add(const A, B: TVec): TVec; begin end; end.",
         {{CV::D2005Win, 5}, {CV::D2006Win, 179}, {CV::D8NET, 179}}},
        {"of object",
         Kin::Unit,
         "unit U; interface type TP = procedure of object; implementation end.",
         {{CV::BP7, 4}, {CV::D1, 0}}},
        {"enumeration value",
         Kin::Unit,
         "unit U; interface type TE = (a = 1, b); implementation end.",
         {{CV::D5, 4}, {CV::D6, 0}}},
        {"generic parameters",
         Kin::Unit,
         "unit U; interface type TG<T> = class end; implementation end.",
         {{CV::D2007Win, 5}, {CV::D2007NET, 0}, {CV::D12Win64, 0}}},
        {"generic arguments",
         Kin::Unit,
         "unit U; interface type TG<T> = class end; var X: TG<Integer>; implementation end.",
         {{CV::D2007NET, 0}}},
        // Before Delphi 2009 reference is a type name and "to" ends the type section; the heading
        // after it has no name.
        {"reference to",
         Kin::Unit,
         "unit U; interface type TR = reference to procedure; implementation end.",
         {{CV::D2007NET, 186}, {CV::D2009Win, 0}}},
        {"array[,]",
         Kin::Unit,
         "unit U; interface type TA = array[,] of Integer; implementation end.",
         {{CV::D8NET, 5}, {CV::D2005NET, 0}, {CV::D2007NET, 0}, {CV::D2009Win, 5}}},
        {"file of",
         Kin::Unit,
         "unit U; interface type TF = file of Byte; implementation end.",
         {{CV::D7, 0}, {CV::D8NET, 136}, {CV::D2007NET, 136}, {CV::D2009Win, 0}}},
        {"object type",
         Kin::Unit,
         "unit U; interface type TObj = object X: Integer; end; implementation end.",
         {{CV::D7, 0}, {CV::D8NET, 238}, {CV::D2007NET, 238}, {CV::D2009Win, 0}}},
        {"nested const in a class",
         Kin::Unit,
         "unit U; interface type TC = class const C = 1; end; implementation end.",
         {{CV::D7, 4}, {CV::D8NET, 0}}},
        {"nested type in a class",
         Kin::Unit,
         "unit U; interface type TC = class type TI = Integer; end; implementation end.",
         {{CV::D7, 4}, {CV::D8NET, 0}}},
        {"var in a class",
         Kin::Unit,
         "unit U; interface type TC = class var X: Integer; end; implementation end.",
         {{CV::D7, 5}, {CV::D8NET, 0}}},
        {"class var",
         Kin::Unit,
         "unit U; interface type TC = class class var X: Integer; end; implementation end.",
         {{CV::D7, 5}, {CV::D8NET, 0}}},
        {"class property",
         Kin::Unit,
         "unit U; interface type TC = class class var F: Integer; class property P: Integer read F; end;\n"
         "implementation end.",
         {{CV::D7, 5}, {CV::D8NET, 0}}},
        {"class threadvar",
         Kin::Unit,
         "unit U; interface type TC = class class threadvar X: Integer; end; implementation end.",
         {{CV::D2009Win, 4}, {CV::D2010Win, 0}}},
        {"class operator in a class",
         Kin::Unit,
         "unit U; interface type TC = class class operator Add(A, B: TC): TC; end; implementation end.",
         {{CV::D7, 5}, {CV::D8NET, 0}, {CV::D2007NET, 0}, {CV::D2009Win, 5}, {CV::D12Win32, 5}}},
        {"class constructor",
         Kin::Unit,
         "unit U; interface type TC = class class constructor Create; end; implementation end.",
         {{CV::D7, 5}, {CV::D8NET, 0}, {CV::D2009Win, 5}, {CV::D2010Win, 0}}},
        // Before Delphi 8 sealed is a field name without a type.
        {"sealed class",
         Kin::Unit,
         "unit U; interface type TC = class sealed end; implementation end.",
         {{CV::D7, 130}, {CV::D8NET, 0}}},
        {"strict visibility",
         Kin::Unit,
         "unit U; interface type TC = class strict X: Integer; end; implementation end.",
         {{CV::D8NET, 50}}},
        {"class helper",
         Kin::Unit,
         "unit U; interface type TH = class helper for TObject end; implementation end.",
         {{CV::D7, 4}, {CV::D8NET, 0}}},
        {"record helper",
         Kin::Unit,
         "unit U; interface type TH = record helper for TObject end; implementation end.",
         {{CV::D8NET, 205}, {CV::D2005Win, 0}}},
        {"record methods",
         Kin::Unit,
         "unit U; interface type TR = record procedure P; end; implementation end.",
         {{CV::D7, 210}, {CV::D8NET, 0}, {CV::D2005Win, 210}, {CV::D2005NET, 0}, {CV::D2006Win, 0}}},
        {"record constants",
         Kin::Unit,
         "unit U; interface type TR = record const C = 1; end; implementation end.",
         {{CV::D2005Win, 5}, {CV::D2006Win, 0}}},
        {"record operators",
         Kin::Unit,
         "unit U; interface type TR = record class operator Add(A, B: TR): TR; end; implementation end.",
         {{CV::D8NET, 5}, {CV::D2005Win, 209}, {CV::D2005NET, 0}, {CV::D2006Win, 0}}},
        {"record align",
         Kin::Unit,
         "unit U; interface type TR = record X: Integer; end align 16; implementation end.",
         {{CV::DXEWin, 4}, {CV::DXE2Win32, 0}}},
        {"initial value of a variable",
         Kin::Unit,
         "unit U; interface var X: Integer = 5; implementation end.",
         {{CV::D1, 251}, {CV::D2, 0}}},
        {"add in a property",
         Kin::Unit,
         "unit U; interface type TC = class FE: Integer; property E: Integer add FE; end; implementation "
         "end.",
         {{CV::D8NET, 0}, {CV::D2007NET, 0}}},
        {"default parameter",
         Kin::Unit,
         "unit U; interface procedure P(X: Integer = 0); implementation end.",
         {{CV::D3, 4}, {CV::D4, 0}}},
        {"inline routine heading",
         Kin::Unit,
         "unit U; interface procedure P; inline; implementation end.",
         {{CV::D7, 188}, {CV::D2005Win, 0}}},
        {"inline routine",
         Kin::Unit,
         "unit U; interface implementation procedure P; inline; begin end; end.",
         {{CV::D7, 182}, {CV::D2005Win, 0}}},
        {"inline method",
         Kin::Unit,
         "unit U; interface type TC = class procedure P; inline; end; implementation end.",
         {{CV::D7, 93}, {CV::D2005Win, 0}}},
        // (The uses pass stops at the first begin; an asm before it would meet that pass's own test.)
        {"asm body",
         Kin::Unit,
         "unit U; interface implementation procedure Q; begin end; procedure P; asm end; end.",
         {{CV::D7, 0}, {CV::D8NET, 181}, {CV::D2007NET, 181}, {CV::D2009Win, 0}}},
        {"for var",
         Kin::Unit,
         "unit U; interface implementation procedure P; begin for var I := 1 to 2 do ; end; end.",
         {{CV::D102Linux64, 261}, {CV::D103Win32, 0}}},
        {"anonymous method statement",
         Kin::Unit,
         "unit U; interface implementation procedure P; begin procedure begin end; end; end.",
         {{CV::D2007NET, 227}, {CV::D2009Win, 0}}},
    };
    return cases;
}

// Adds nothing to the base fixture; it gives these tests their own suite name and lets their
// bodies use Restart, ErrorOf, Find and LastMessage directly.
class VersionGates : public CodeParserWorld {};

// Walks every pair of every row. For "enumeration value" that makes two parses of one text: D5 has
// to report error 4 and D6 has to return 0.
TEST_F(VersionGates, EveryConstructBetweenItsLastRejectingAndFirstAcceptingCompiler) {
    for (const TGateCase& c : GateCases()) {
        for (const auto& [compiler, expected] : c.Results) {
            // ErrorOf takes no compiler, so the one it parses for is set here, before each call.
            // Without this step a row's second pair would be checked under the compiler of its
            // first.
            Restart(compiler);
            const int result = ErrorOf(c.Text, c.ModuleKind);
            // A mismatch is recorded and the loops go on, so one run reports all the pairs that
            // differ. The construct and the compiler go into the message because the line number
            // is the same for the whole table.
            EXPECT_EQ(expected, result)
                << c.Construct << " for " << CompilerDisplayName(compiler) << ": " << LastMessage;
        }
    }
}

// A dotted module name is first met by the uses pass, which rejects it with 4 before Delphi 7; the
// heading of the interface parse has its own numbers, which a parse without that pass reports.
TEST_F(VersionGates, DottedModuleNames) {
    using Kin = CodeParserWorld::Kind;
    // The expected 4 of the parse with the uses pass is the same for all rows and stands in the
    // loop; only the number from the heading differs by row.
    struct TCase {
        const char* Text;
        Kin ModuleKind;
        int HeadingError;
    };
    // The library shares its module kind with the program but not its error: 159 against 174. The
    // two headings are thus told apart by the text and not by the kind.
    const TCase cases[] = {
        {"unit A.B; interface implementation end.", Kin::Unit, 248},
        {"program A.B; begin end.", Kin::Program, 174},
        {"library A.B; begin end.", Kin::Program, 159},
    };
    // Each text is parsed four times: with and without the uses pass, first for D6 and then for
    // D7.
    for (const TCase& c : cases) {
        Restart(CV::D6);
        EXPECT_EQ(4, ErrorOf(c.Text, c.ModuleKind)) << c.Text;
        // The third argument, false, leaves out the uses pass. The parse then gets as far as the
        // heading, so "unit A.B" gives 248 here where the call before it gave 4.
        EXPECT_EQ(c.HeadingError, ErrorOf(c.Text, c.ModuleKind, false)) << c.Text;
        Restart(CV::D7);
        EXPECT_EQ(0, ErrorOf(c.Text, c.ModuleKind)) << c.Text << ": " << LastMessage;
        // Both routes have to accept the name. If only the uses pass knew about D7, the call above
        // would not show which of the two still rejects it, while this one tests the heading
        // alone.
        EXPECT_EQ(0, ErrorOf(c.Text, c.ModuleKind, false)) << c.Text << ": " << LastMessage;
    }
}

// The meaning of string and the hint directives change without an error.
TEST_F(VersionGates, StringTypeAndHintsByCompiler) {
    // Targets without predefined types (before Delphi 2007) have no string type element to give.
    const struct {
        CV Compiler;
        // The type that a plain "string" has to stand for under this compiler; the short string of
        // R is the same for both rows.
        TIntrinsicType Type;
    } strings[] = {{CV::D2007Win, TIntrinsicType::itAnsiString},
                   {CV::D2009Win, TIntrinsicType::itUnicodeString}};
    for (const auto& s : strings) {
        Restart(s.Compiler);
        Parse("unit U; interface var S: string; R: string[10]; implementation end.");
        auto* v = FindAs<TPascalVariable>("S");
        // Ends the whole test when S is not found, because the pointer is dereferenced below.
        ASSERT_TRUE(v);
        // Needed for the comparison that follows: if the predefined type were missing and the
        // variable had no type either, two nulls would compare equal and the check would pass
        // without testing anything.
        ASSERT_TRUE(IntrinsicTypeVar(s.Type));
        EXPECT_EQ(IntrinsicTypeVar(s.Type), v->PasType()) << CompilerDisplayName(s.Compiler);
        // A length in brackets gives a short string whatever plain "string" means, so this result
        // must not change between the two compilers.
        EXPECT_EQ(IntrinsicTypeVar(TIntrinsicType::itShortString), FindAs<TPascalVariable>("R")->PasType());
    }
    Restart(CV::D1);
    Parse("unit U; interface function F: string; implementation end.");
    // Compares the kind of the type, not a type element, as D1 is one of the targets that have
    // none for string. The function's type is read from its result variable.
    EXPECT_EQ(TPascalKindOfType::ktShortString, FindAs<TPascalFunction>("F")->ResultVar()->PasTypeKind());
    Restart(CV::D5);
    Parse("unit U; interface var X: Integer platform; implementation end.");
    // Guards the dereference in the next check, and shows that X itself is declared although the
    // word after its type is not taken as a directive.
    ASSERT_TRUE(Find("X"));
    EXPECT_FALSE(Find("X")->HasDirective(TDirective::pdPlatform));
    EXPECT_TRUE(Find("platform")) << "before Delphi 6 the word is the next variable";
    Restart(CV::D6);
    Parse("unit U; interface var X: Integer platform; implementation end.");
    // The same text as for D5, now with the word read as a hint on X and no longer as a name.
    EXPECT_TRUE(Find("X")->HasDirective(TDirective::pdPlatform));
}

// Asks the feature table directly, without the fixture and without parsing a snippet.
TEST(LanguageLevels, FeatureNamesAndBoundaries) {
    // Goes through the enumeration by number, so a feature added without a name fails here. This
    // relies on the values running from 0 to the count less one without gaps.
    for (int i = 0; i < kTLanguageFeatureCount; ++i)
        EXPECT_FALSE(LanguageFeatureName(static_cast<TLanguageFeature>(i)).empty());
    // D8NET accepts and the later D2005Win does not, which agrees with the table above: 179, past
    // the gate, for the first and 5 for the second.
    EXPECT_TRUE(LanguageAccepts(TLanguageFeature::lfClassOperatorOutsideType, CV::D8NET));
    EXPECT_FALSE(LanguageAccepts(TLanguageFeature::lfClassOperatorOutsideType, CV::D2005Win));
    // Again a gate that closes once more, from D2007NET to D2009Win; the parser row for class
    // constructor has 0 for D8NET and 5 for D2009Win.
    EXPECT_TRUE(LanguageAccepts(TLanguageFeature::lfClassConstructor, CV::D2007NET));
    EXPECT_FALSE(LanguageAccepts(TLanguageFeature::lfClassConstructor, CV::D2009Win));
    // A feature with an upper limit: the older compiler has it and the next one no longer does, so
    // a test for "this version or later" could not express it.
    EXPECT_TRUE(LanguageAccepts(TLanguageFeature::lfOldInlineBody, CV::D1));
    EXPECT_FALSE(LanguageAccepts(TLanguageFeature::lfOldInlineBody, CV::D2));
}

} // namespace
} // namespace rux::test
