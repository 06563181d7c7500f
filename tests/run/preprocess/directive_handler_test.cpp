/*
 * Drives the conditional directive handler directly, without the line scanner, and checks which
 * code it keeps, which errors it raises and what state it holds afterwards. Most checks feed
 * directive texts, with the braces and dollar sign removed, to CheckExpression in source order,
 * because each call depends on the symbols, switches and open conditionals left by the calls
 * before it. RunModule wraps this in a small scanner loop for the table test, while the other
 * tests hold a handler themselves and query it between calls. Finalize ends a module and reports
 * conditionals still open; Initialize brings the handler back to its starting settings.
 */
#include "engine/run/preprocess/directive_handler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/run/project/target_symbols.h"
#include "tests/run/preprocessing_fixture.h"

namespace rux {
namespace {

using CV = TCompilerVersion;

// Runs a small "module" through a handler the way the line scanner does: a line "{$...}" is a
// directive, any other line is code that is kept when included. The result is the kept lines joined
// by "|", or "error: " and the message.
std::string RunModule(CV target, const std::vector<std::string>& lines, const std::string& defines = "") {
    // The handler lives for one call only, so no symbol, switch or open conditional passes from
    // one table row to the next.
    TDirectiveHandler h(target, defines, test::FactorySwitches(), "");
    // Code before the first directive is included, so the state starts as true.
    bool valid = true;
    std::string kept;
    try {
        for (const std::string& line : lines) {
            // The prefix test looks at position 0 only; a directive behind code or blanks would
            // count as code.
            if (line.rfind("{$", 0) == 0) {
                std::string extra;
                // Cuts off the opening brace, the dollar sign and the last character, and puts a
                // blank in front: "{$IFDEF X}" has 10 characters, so 7 are taken from position 2,
                // giving " IFDEF X". A directive line must therefore end with its closing brace
                // and hold nothing after it.
                const TCheckResult r = h.CheckExpression(" " + line.substr(2, line.size() - 3), extra, 0, 0);
                // Results other than the three tested here leave the state alone, so a switch or a
                // DEFINE between two code lines does not change what is kept.
                if (r == TCheckResult::rValid) valid = true;
                // Both results exclude the code that follows; the loop needs no memory of branches
                // already taken, because the handler keeps that itself.
                if (r == TCheckResult::rInvalid || r == TCheckResult::rInvalidHasBeenValid) valid = false;
            } else if (valid) {
                // The separator goes in only once something is kept, so there is no leading bar:
                // "a" and "c" give "a|c".
                kept += (kept.empty() ? "" : "|") + line;
            }
        }
        // Finalize stands inside the try block because a missing ENDIF is only noticed here. Its
        // message then replaces the text kept so far: an open IFDEF followed by "a" gives the
        // error, not "a".
        h.Finalize();
    } catch (const EDirectiveError& e) {
        return std::string("error: ") + e.what();
    } catch (const EEndifDirectiveMissing& e) {
        return std::string("error: ") + e.what();
    }
    return kept;
}

// One row of the table. An empty expected text means that no line was kept and no error was
// raised; an error row holds the message behind "error: ".
struct DirectiveCase {
    CV target;
    std::vector<std::string> lines;
    std::string expected;
};

TEST(DirectiveHandler, DirectiveTable) {
    // Rows may rely on DEBUG and TRACE being defined, and on X and NOPE not being defined. The
    // DXE2 rows show how the place of a directive matters: after IF False, the ELSE branch is
    // included and ENDIF is rejected, but after IF True the ELSE branch is excluded and the same
    // ENDIF is accepted.
    const DirectiveCase cases[] = {
        {CV::D12Win32, {"{$IFDEF MSWINDOWS}", "a", "{$ELSE}", "b", "{$ENDIF}", "c"}, "a|c"},
        {CV::D12Linux64, {"{$IFDEF MSWINDOWS}", "a", "{$ELSE}", "b", "{$ENDIF}", "c"}, "b|c"},
        {CV::D12Win32, {"{$IFNDEF X}", "a", "{$ENDIF}"}, "a"},
        {CV::D12Win32,
         {"{$DEFINE X}", "{$IFDEF x}", "a", "{$ENDIF}", "{$UNDEF X}", "{$IFDEF X}", "b", "{$ENDIF}"},
         "a"},
        // A DEFINE inside an excluded region defines nothing.
        {CV::D12Win32, {"{$IFDEF NOPE}", "{$DEFINE X}", "{$ENDIF}", "{$IFDEF X}", "a", "{$ENDIF}"}, ""},
        // Nested excluded levels close properly.
        {CV::D12Win32,
         {"{$IFDEF NOPE}", "{$IFDEF MSWINDOWS}", "a", "{$ELSE}", "b", "{$ENDIF}", "c", "{$ENDIF}", "d"},
         "d"},
        // Only the first taken branch is included; ELSE after a taken branch stays excluded.
        {CV::D12Win32,
         {"{$IFDEF X}", "a", "{$ELSEIF Defined(MSWINDOWS)}", "b", "{$ELSEIF True}", "c", "{$ELSE}", "d",
          "{$ENDIF}"},
         "b"},
        {CV::D12Win32,
         {"{$IF Defined(NOPE)}", "a", "{$ELSEIF Defined(NOPE2)}", "b", "{$ELSE}", "c", "{$IFEND}"},
         "c"},
        {CV::D12Win64, {"{$IF SizeOf(Pointer) = 8}", "a", "{$ELSE}", "b", "{$ENDIF}"}, "a"},
        {CV::D12Win32, {"{$IF SizeOf(Pointer) = 8}", "a", "{$ELSE}", "b", "{$ENDIF}"}, "b"},
        {CV::D2007Win, {"{$IF RTLVersion = 18.5}", "a", "{$IFEND}"}, "a"},
        {CV::D2009Win, {"{$IF CompilerVersion >= 20.0}", "a", "{$IFEND}"}, "a"},
        {CV::D2007Win, {"{$IF CompilerVersion >= 20.0}", "a", "{$IFEND}"}, ""},
        // ENDIF may close an IF from XE3 on only.
        {CV::DXE2OSX, {"{$IF True}", "a", "{$ENDIF}"}, "error: $IFEND expected but $ENDIF found"},
        {CV::DXE3Win32, {"{$IF True}", "a", "{$ENDIF}"}, "a"},
        {CV::DXE2Win32,
         {"{$IF False}", "a", "{$ELSE}", "{$ENDIF}"},
         "error: $IFEND expected but $ENDIF found"},
        // The IFEND test is made in included code only.
        {CV::DXE2Win32, {"{$IF True}", "a", "{$ELSE}", "{$ENDIF}"}, "a"},
        {CV::D6, {"{$IF True}", "a", "{$IFEND}"}, "a"},
        {CV::D5, {"{$IF True}", "a", "{$IFEND}"}, "error: Invalid compiler directive 'IF'"},
        // In excluded code an IF on D5 simply opens an excluded level.
        {CV::D5, {"{$IFDEF NOPE}", "{$IF True}", "a", "{$ENDIF}", "{$ENDIF}", "b"}, "b"},
        {CV::D5, {"{$IFDEF WIN32}", "{$ELSEIF X}", "{$ENDIF}"}, "error: Invalid compiler directive 'ELSEIF'"},
        {CV::D5, {"{$IFDEF WIN32}", "{$IFEND}"}, "error: Invalid compiler directive 'IFEND'"},
        {CV::D12Win32, {"{$ELSE}"}, "error: Invalid compiler directive: '$ELSE'"},
        {CV::D12Win32, {"{$ELSEIF True}"}, "error: Invalid compiler directive: '$ELSEIF'"},
        {CV::D12Win32, {"{$ENDIF}"}, "error: Invalid compiler directive: '$ENDIF'"},
        {CV::D12Win32, {"{$IFEND}"}, "error: Invalid compiler directive: '$IFEND'"},
        {CV::D12Win32,
         {"{$IF True}", "{$ELSE}", "{$ELSEIF True}", "{$ENDIF}"},
         "error: Invalid compiler directive: '$ELSEIF'"},
        // Also after an ELSE that follows a taken ELSEIF.
        {CV::D12Win32,
         {"{$IF True}", "{$ELSEIF True}", "{$ELSE}", "{$ELSEIF True}", "{$ENDIF}"},
         "error: Invalid compiler directive: '$ELSEIF'"},
        {CV::D12Win32, {"{$DEFINE}"}, "error: Missing or invalid conditional symbol in '$DEFINE' directive"},
        {CV::D12Win32,
         {"{$DEFINE   }"},
         "error: Missing or invalid conditional symbol in '$DEFINE' directive"},
        {CV::D12Win32, {"{$UNDEF}"}, "error: Missing or invalid conditional symbol in '$UNDEF' directive"},
        {CV::D12Win32, {"{$IFDEF}"}, "error: Missing or invalid conditional symbol in $IFDEF directive"},
        {CV::D12Win32, {"{$IFNDEF}"}, "error: Missing or invalid conditional symbol in $IFnDEF directive"},
        {CV::D12Win32, {"{$IF}"}, "error: Missing or invalid conditional symbol in '$IF' directive"},
        {CV::D12Win32,
         {"{$IF False}", "{$ELSEIF}"},
         "error: Missing or invalid conditional symbol in '$ELSEIF' directive"},
        {CV::D12Win32, {"{$IFDEF X}", "a"}, "error: $ENDIF directive missing"},
        {CV::D12Win32, {"{$IFOPT R-}", "a", "{$ENDIF}", "{$R+}", "{$IFOPT R-}", "b", "{$ENDIF}"}, "a"},
        {CV::D12Win32, {"{$RANGECHECKS ON}", "{$IFOPT R+}", "a", "{$ENDIF}"}, "a"},
        {CV::D12Win32,
         {"{$IFOPT H+}", "a", "{$ELSE}", "b", "{$ENDIF}", "{$LONGSTRINGS OFF}", "{$IFOPT H-}", "c",
          "{$ENDIF}"},
         "a|c"},
        {CV::BP7, {"{$IFDEF MSDOS}", "a", "{$ENDIF}"}, "a"},
        {CV::BP7, {"{$IFDEF MSDOS}", "a", "{$ENDIF}"}, "a"},
        {CV::D12Win32, {"{$IFDEF DEBUG}", "a", "{$ENDIF}"}, "a"},
    };
    for (const DirectiveCase& c : cases) {
        // The joined source serves only as the label of a failed row; EXPECT_EQ lets the remaining
        // rows run.
        std::string joined;
        for (const std::string& l : c.lines)
            joined += l + " ";
        EXPECT_EQ(RunModule(c.target, c.lines, "DEBUG;TRACE"), c.expected) << joined;
    }
}

// MSDOS is predefined for BP7 only as long as the global defines name neither WINDOWS nor DPMI. D1
// does not have it even with no defines at all.
TEST(DirectiveHandler, GlobalWindowsSymbolStopsMsdos) {
    TDirectiveHandler bp7(CV::BP7, "WINDOWS", {}, "");
    EXPECT_FALSE(bp7.IsDefined("MSDOS"));
    TDirectiveHandler dpmi(CV::BP7, "DPMI", {}, "");
    EXPECT_FALSE(dpmi.IsDefined("MSDOS"));
    TDirectiveHandler plain(CV::BP7, "", {}, "");
    // Asked in lower case on purpose: symbol lookup ignores case.
    EXPECT_TRUE(plain.IsDefined("msdos"));
    TDirectiveHandler d1(CV::D1, "", {}, "");
    EXPECT_FALSE(d1.IsDefined("MSDOS"));
}

// Handlers made one after another, with the same settings or others, each start from their own
// settings, whatever the handlers before them defined, undefined or switched.
TEST(DirectiveHandler, EachHandlerStartsFromItsOwnSettings) {
    // The settings of one handler, with one symbol and switch that must be there at the start and
    // one symbol that must not.
    struct TSettings {
        CV Target;
        const char* Defines;
        std::vector<std::string> Switches;
        const char* Defined;    // defined at the start
        const char* NotDefined; // not defined at the start
        const char* Switch;     // set at the start
    };
    // The order of the rows matters. The second repeats the first exactly, the next ones change
    // the defines, the switches and the target one at a time, and the last returns to the first
    // settings. State carried over between handlers, for equal or for changed settings, would thus
    // show up in a later row.
    const TSettings settings[] = {
        {CV::D12Win32, "GLOBAL;Extra", {"R-", "Q+"}, "extra", "WIN64", "R-"},
        {CV::D12Win32, "GLOBAL;Extra", {"R-", "Q+"}, "GLOBAL", "LOCAL", "Q+"},
        {CV::D12Win32, "GLOBAL", {"R-", "Q+"}, "WIN32", "EXTRA", "Q+"},
        {CV::D12Win32, "GLOBAL", {"R+"}, "GLOBAL", "EXTRA", "R+"},
        {CV::D12Win64, "GLOBAL", {"R+"}, "WIN64", "WIN32", "R+"},
        {CV::D12Win32, "GLOBAL;Extra", {"R-", "Q+"}, "Extra", "LOCAL", "R-"},
    };
    for (const TSettings& s : settings) {
        SCOPED_TRACE(std::string(s.Defines) + " " + s.Defined);
        TDirectiveHandler h(s.Target, s.Defines, s.Switches, "");
        EXPECT_TRUE(h.IsDefined(s.Defined));
        EXPECT_FALSE(h.IsDefined(s.NotDefined));
        EXPECT_TRUE(h.IsSwitch(s.Switch));
        // No row sets W+, but every pass of the loop switches it on further down, so from the
        // second row on this would catch a leftover.
        EXPECT_FALSE(h.IsSwitch("W+"));
        std::string extra;
        // These calls dirty the handler for the sake of the next row: a symbol added, global
        // symbols removed and a switch turned on. EXTRA is undefined in every row, also where it
        // was never defined.
        h.CheckExpression(" DEFINE LOCAL", extra, 0, 0);
        h.CheckExpression(" UNDEF GLOBAL", extra, 0, 0);
        h.CheckExpression(" UNDEF EXTRA", extra, 0, 0);
        h.CheckExpression(" W+", extra, 0, 0);
        EXPECT_TRUE(h.IsDefined("LOCAL"));
        EXPECT_FALSE(h.IsDefined("GLOBAL"));
    }
}

TEST(DirectiveHandler, SwitchesAndExtraPaths) {
    TDirectiveHandler h(CV::D12Win32, "", test::FactorySwitches(), "");
    std::string extra;
    h.CheckExpression(" R-", extra, 0, 0);
    h.CheckExpression(" R+", extra, 0, 0);
    // Setting one state of a switch removes the opposite one, so R+ and R- are never both set
    // here.
    EXPECT_TRUE(h.IsSwitch("R+"));
    EXPECT_FALSE(h.IsSwitch("R-"));
    h.CheckExpression(" HINTS ON", extra, 0, 0);
    // HINTS has no letter, so it is kept under its full name, with ON turned into a plus sign.
    EXPECT_TRUE(h.IsSwitch("HINTS+"));
    h.CheckExpression(" rangechecks off", extra, 0, 0);
    EXPECT_TRUE(h.IsSwitch("R-"));
    // Combined lists are not taken apart.
    h.CheckExpression(" O-,W+", extra, 0, 0);
    EXPECT_TRUE(h.IsSwitch("O+"));

    // A directive and the path that must be in the output argument after the call; an empty path
    // means the directive names no file to collect.
    struct ExtraCase {
        const char* directive;
        const char* path;
    };
    // The short R adds ".res" to a name without extension, while RESOURCE passes it on as written.
    // Quotes are removed but blanks inside them stay, and "*.dfm" comes back with its star, not
    // yet replaced by a module name.
    const ExtraCase extras[] = {
        {" R MyRes", "MyRes.res"},
        {" RESOURCE MyRes", "MyRes"},
        {" R *.dfm", "*.dfm"},
        {" R 'My Resources.res'", "My Resources.res"},
        {" L foo.obj", "foo.obj"},
        {" LINK 'a b.o'", "a b.o"},
        {" I inc.inc", ""},
        {" MESSAGE 'hello'", ""},
        {" R+", ""},
    };
    for (const ExtraCase& e : extras) {
        // The old value shows that each call overwrites the output argument, also when there is no
        // path to give. Without it, the rows expecting an empty path could pass on the result of
        // the row before.
        extra = "stale";
        EXPECT_EQ(h.CheckExpression(e.directive, extra, 0, 0), TCheckResult::rUnknown);
        EXPECT_EQ(extra, e.path) << e.directive;
    }
    // Switches and resources in excluded code do nothing.
    h.CheckExpression(" R-", extra, 0, 0);
    // The excluded level stays open over the next two directives, so R+ must not replace the R-
    // set just before.
    h.CheckExpression(" IFDEF NOPE", extra, 0, 0);
    h.CheckExpression(" R MyRes", extra, 0, 0);
    EXPECT_EQ(extra, "");
    h.CheckExpression(" R+", extra, 0, 0);
    h.CheckExpression(" ENDIF", extra, 0, 0);
    EXPECT_TRUE(h.IsSwitch("R-"));
}

TEST(DirectiveHandler, InitializeResetsModuleState) {
    TDirectiveHandler h(CV::D12Win32, "GLOBAL", test::FactorySwitches(), "");
    std::string extra;
    h.CheckExpression(" DEFINE LOCAL", extra, 0, 0);
    h.CheckExpression(" UNDEF GLOBAL", extra, 0, 0);
    h.CheckExpression(" R+", extra, 0, 0);
    h.CheckExpression(" IFDEF LOCAL", extra, 0, 0);
    // At this point LOCAL is defined, GLOBAL is gone, R+ is set and one conditional is open. Each
    // check below covers one of these, and Finalize would throw if the open level survived.
    h.Initialize();
    EXPECT_FALSE(h.IsDefined("LOCAL"));
    EXPECT_TRUE(h.IsDefined("GLOBAL"));
    EXPECT_TRUE(h.IsSwitch("R-"));
    EXPECT_EQ(h.OpenConditionals(), 0u);
    EXPECT_NO_THROW(h.Finalize());
}

// Long switch names map to their short form in any case. A name without a short form comes back
// unchanged, in its own spelling.
TEST(DirectiveHandler, SwitchLetters) {
    EXPECT_EQ(TDirectiveHandler::SwitchLetterOf("RangeChecks"), "R");
    EXPECT_EQ(TDirectiveHandler::SwitchLetterOf("DEFINITIONINFO"), "YD");
    EXPECT_EQ(TDirectiveHandler::SwitchLetterOf("HINTS"), "HINTS");
    EXPECT_EQ(TDirectiveHandler::SwitchLetterOf("Foo"), "Foo");
    EXPECT_TRUE(TDirectiveHandler::ScopedEnumsOn("  scopedenums on "));
    EXPECT_TRUE(TDirectiveHandler::ScopedEnumsOff(" SCOPEDENUMS OFF"));
    // Case and blanks around the directive do not matter, but two blanks between the name and ON
    // do not match.
    EXPECT_FALSE(TDirectiveHandler::ScopedEnumsOn(" SCOPEDENUMS  ON"));
}

TEST(DirectiveHandler, TestTriggerRaises) {
    try {
        TDirectiveHandler h(CV::D12Win32, "", {}, "VRNdoltemp284");
        // Reached only if the constructor does not throw; FAIL then records the failure and leaves
        // the test.
        FAIL();
    } catch (const ERuxError& e) {
        EXPECT_STREQ(e.what(), "xqh Test Exception");
    }
}

TEST(DirectiveHandler, DeclaredUsesTheLookup) {
    TDirectiveHandler h(CV::D12Win32, "", {}, "");
    std::string extra;
    // With no lookup set, Declared is false for any name, and the IF opens an excluded level.
    EXPECT_EQ(h.CheckExpression(" IF Declared(TBytes)", extra, 0, 0), TCheckResult::rInvalid);
    // Closes the level left open by the first IF. Otherwise the second IF would be nested in
    // excluded code, and its condition would not decide the result.
    h.Initialize();
    // The lookup gets the name in upper case: the directive says TBytes, but the comparison is
    // with TBYTES.
    h.SetDeclaredLookup([](std::string_view n) { return n == "TBYTES"; });
    EXPECT_EQ(h.CheckExpression(" IF Declared(TBytes)", extra, 0, 0), TCheckResult::rValid);
}

TEST(DirectiveHandler, RecordsOfReportedModules) {
    // The records are shared with the handler, so the test can read them while the handler goes on
    // writing.
    auto records = std::make_shared<TDirectiveRecords>();
    TDirectiveHandler h(CV::D12Win32, "", {}, "", records);
    std::string extra;
    h.CheckExpression(" DEFINE A", extra, 0, 1); // not reported: nothing recorded
    EXPECT_TRUE(records->DefinedAsTrue.empty());
    // Recording starts with this call; directives handled earlier are not added afterwards.
    h.SetReported(true);
    h.CheckExpression(" DEFINE A", extra, 2, 3);
    h.CheckExpression(" DEFINE A", extra, 2, 3);
    h.CheckExpression(" UNDEF B", extra, 2, 4);
    h.CheckExpression(" IFDEF A", extra, 2, 5);
    h.CheckExpression(" IFDEF A", extra, 2, 6);
    h.CheckExpression(" IF Defined(Z)", extra, 2, 7);
    ASSERT_EQ(records->AlreadyDEFINE.size(), 1u);
    EXPECT_EQ(records->AlreadyDEFINE[0].Caption, "A");
    EXPECT_EQ(records->AlreadyDEFINE[0].LineIndex, 3);
    // Undefining B is recorded although B was never defined.
    EXPECT_EQ(records->DefinedAsFalse, std::vector<std::string>{"B"});
    ASSERT_EQ(records->AlreadyIFDEF.size(), 1u);
    EXPECT_EQ(records->AlreadyIFDEF[0].LineIndex, 6);
    // Two true tests of A leave a single entry, while the false IF is recorded with its whole
    // expression and not just the symbol.
    EXPECT_EQ(records->EvalTrueDefines, std::vector<std::string>{"A"});
    EXPECT_EQ(records->EvalFalseDefines, std::vector<std::string>{"Defined(Z)"});
}

TEST(DirectiveHandler, DeepNestingAndLongTexts) {
    TDirectiveHandler h(CV::D12Win32, "", {}, "");
    std::string extra;
    // Only level 0 is included. Level 1 tests NOPE and is excluded, so all deeper levels are
    // opened in excluded code, and they must still be counted for their ENDIFs to match.
    for (int i = 0; i < 100000; ++i)
        h.CheckExpression(i % 2 ? " IFDEF NOPE" : " IFDEF MSWINDOWS", extra, 0, i);
    EXPECT_EQ(h.OpenConditionals(), 100000u);
    // The failed Finalize leaves the open levels in place: the loop below closes all 100000 of
    // them, and a surplus ENDIF would raise an error.
    EXPECT_THROW(h.Finalize(), EEndifDirectiveMissing);
    for (int i = 0; i < 100000; ++i)
        h.CheckExpression(" ENDIF", extra, 0, i);
    EXPECT_NO_THROW(h.Finalize());
    // An overlong unknown word, an empty text and a blank one are all unknown directives, not
    // errors.
    EXPECT_EQ(h.CheckExpression(" " + std::string(100000, 'x'), extra, 0, 0), TCheckResult::rUnknown);
    EXPECT_EQ(h.CheckExpression("", extra, 0, 0), TCheckResult::rUnknown);
    EXPECT_EQ(h.CheckExpression("   ", extra, 0, 0), TCheckResult::rUnknown);
}

} // namespace
} // namespace rux
