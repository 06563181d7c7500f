// Every syntax error of the base parsers, raised on a small snippet, with its full message line.
#include <functional>

#include "engine/parser/nesting_limit.h"
#include "parser_world.h"

namespace rux::test {
namespace {

using enum TCompilerVersion;

// One row of the table: the parser call in Run gets Snippet under the target Compiler and must
// raise an error whose text equals Expected to the last character.
struct ErrorCase {
    // Serves only as the trace label of a failing row. The number that is compared stands inside
    // Expected, and row 12 expects a message without any number.
    int Number;
    std::string_view Snippet;
    TCompilerVersion Compiler;
    std::function<void(TestParser&, std::string_view)> Run;
    // For a numbered error the parentheses hold the token at which parsing stopped, and they are
    // empty when the text ran out. The line after them counts from 1: row 5 stops at y on the
    // second line and gives (y);2.
    std::string_view Expected;
};

// With the first flag true the parse covers the interface part, so rows such as 15 and 16 fail
// inside the interface's uses clause.
void Intf(TestParser& P, std::string_view S) {
    P.ParseForUses(S, true, false, false);
}
void Impl(TestParser& P, std::string_view S) {
    P.ParseForUses(S, false, false, false);
}

class SyntaxErrors : public ParserWorld {};

TEST_F(SyntaxErrors, EachNumberGivesItsMessageLine) {
    const std::vector<ErrorCase> cases = {
        {1, "[a, [b]\n", D12Win32,
         [](TestParser& p, std::string_view s) {
             // Bind leaves the first token current, here the outer bracket. The single closing
             // bracket ends only the inner pair, so the text runs out with the outer one open.
             p.Bind(s);
             std::string t;
             p.ReadBracketedText(t);
         },
         "@0;;C:\\src\\Main.pas;;Syntax error type #1 ();1;0 for Delphi 12 (Win32)"},
        {2, "x\n(a, (b)\n", D12Win32,
         [](TestParser& p, std::string_view s) {
             p.Bind(s);
             p.Next();
             std::string t;
             p.ReadParenthesizedText(t);
         },
         "@0;;C:\\src\\Main.pas;;Syntax error type #2 ();2;0 for Delphi 12 (Win32)"},
        {3, "x end\n", D12Win32,
         [](TestParser& p, std::string_view s) {
             p.Bind(s);
             // The Expect calls test the token after the current one: x is current after Bind, and
             // the error names end.
             p.ExpectKeyword("begin");
         },
         "@0;;C:\\src\\Main.pas;;Syntax error type #3 (end);1;0 for Delphi 12 (Win32)"},
        {4, "unit Vcl.Main;\ninterface\n", D6, Intf,
         "@0;;C:\\src\\Main.pas;;Syntax error type #4 (Main);1;0 for Delphi 6"},
        {5, "x\ny\n", D6,
         [](TestParser& p, std::string_view s) {
             p.Bind(s);
             p.Next();
             // Tests the target and not the token: D6 is not in the set, so the error is raised at
             // the current token y.
             p.RequireCompilerIn(CompilerSetOf({D7, D12Win32}));
         },
         "@0;;C:\\src\\Main.pas;;Syntax error type #5 (y);2;0 for Delphi 6"},
        {6, "x end\n", D12Win32,
         [](TestParser& p, std::string_view s) {
             p.Bind(s);
             p.ExpectSemicolon();
         },
         "@0;;C:\\src\\Main.pas;;Syntax error type #6 (end);1;0 for Delphi 12 (Win32)"},
        {7, "x ;\n", D12Win32,
         [](TestParser& p, std::string_view s) {
             p.Bind(s);
             p.ExpectToken(TToken::toComma);
         },
         "@0;;C:\\src\\Main.pas;;Syntax error type #7 (semicolon);1;0 for Delphi 12 (Win32)"},
        {8, "x begin\n", D12Win32,
         [](TestParser& p, std::string_view s) {
             p.Bind(s);
             // The same call yields two errors: a keyword such as begin gives #8, while the number
             // 12 in the next row gives #9.
             p.ExpectSimpleIdentifier();
         },
         "@0;;C:\\src\\Main.pas;;Syntax error type #8 (begin);1;0 for Delphi 12 (Win32)"},
        {9, "x 12\n", D12Win32,
         [](TestParser& p, std::string_view s) {
             p.Bind(s);
             p.ExpectSimpleIdentifier();
         },
         "@0;;C:\\src\\Main.pas;;Syntax error type #9 (12);1;0 for Delphi 12 (Win32)"},
        {10, "program Main;\nuses A;\n", D12Win32,
         [](TestParser& p, std::string_view s) { p.ParseForUses(s, false, true, false); },
         "@0;;C:\\src\\Main.pas;;Syntax error type #10 ();1;0 for Delphi 12 (Win32)"},
        {11, "library Main;\n", D12Win32,
         [](TestParser& p, std::string_view s) { p.ParseForUses(s, true, false, true); },
         "@0;;C:\\src\\Main.pas;;Syntax error type #11 (library);1;0 for Delphi 12 (Win32)"},
        {12, "garbage Main;\n", D12Win32, Intf,
         "Error loading module Main.\r\nCheck that the file format is ANSI or UTF8."},
        {13, "unit Main;\ninterface\nasm\n", D8NET, Intf,
         "@0;;C:\\src\\Main.pas;;Syntax error type #13 (asm);3;0 for Delphi 8 (.NET)"},
        {15, "unit Main;\ninterface\nuses Vcl.Forms;\n", D6, Intf,
         "@0;;C:\\src\\Main.pas;;Syntax error type #15 (Forms);3;0 for Delphi 6"},
        {16, "unit Main;\ninterface\nuses SysUtils, main;\n", D12Win32, Intf,
         "@0;;C:\\src\\Main.pas;;Syntax error type #16 (main);3;0 for Delphi 12 (Win32)"},
        {19, "program Main;\nuses A in 'a.pas' B;\n", D12Win32, Intf,
         "@0;;C:\\src\\Main.pas;;Syntax error type #19 (B);2;0 for Delphi 12 (Win32)"},
        {20, "unit Main;\ninterface\nimplementation\nuses A in 'a.pas';\n", D12Win32, Impl,
         "@0;;C:\\src\\Main.pas;;Syntax error type #20 (in);4;0 for Delphi 12 (Win32)"},
        {21, "unit Main;\ninterface\nuses A begin\n", D12Win32, Intf,
         "@0;;C:\\src\\Main.pas;;Syntax error type #21 (begin);3;0 for Delphi 12 (Win32)"},
        {22, "unit Main;\ninterface\nuses A B;\n", D12Win32, Intf,
         "@0;;C:\\src\\Main.pas;;Syntax error type #22 (B);3;0 for Delphi 12 (Win32)"},
        {23, "unit Main;\ninterface\nuses A.\n", D12Win32, Intf,
         "@0;;C:\\src\\Main.pas;;Syntax error type #23 ();3;0 for Delphi 12 (Win32)"},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.Number);
        // A new parser for each row keeps the state left by one aborted parse out of the next.
        TestParser& p = NewParser(2, "Main", true, c.Compiler);
        try {
            c.Run(p, c.Snippet);
            // Records the failure without leaving the loop, so the remaining rows still run.
            ADD_FAILURE() << "no error raised";
        } catch (const EOwnHandledError& e) {
            EXPECT_EQ(e.what(), std::string(c.Expected));
        }
    }
}

TEST_F(SyntaxErrors, UnexpectedEndsAndMissingImplementation) {
    TestParser& p = NewParser(2, "Main");
    try {
        // The first flag is false, so the parse looks past the interface's uses clause for an
        // implementation, and the text ends first. This message names the module and has neither
        // number nor line.
        p.ParseForUses("unit Main;\ninterface\nuses A;\n", false, false, false);
        ADD_FAILURE();
    } catch (const EOwnHandledError& e) {
        EXPECT_STREQ(e.what(), "Implementation expected in Main");
    }
}

TEST_F(SyntaxErrors, ErrorOnTheLastLineWithoutLineBreakKeepsAFileAndLine) {
    TestParser& p = NewParser(2, "Main");
    p.Bind("[a");
    std::string t;
    try {
        p.ReadBracketedText(t);
        ADD_FAILURE();
    } catch (const EOwnHandledError& e) {
        EXPECT_STREQ(e.what(), "@0;;C:\\src\\Main.pas;;Syntax error type #1 ();1;0 for Delphi 12 (Win32)");
    }
}

// Hostile nesting ends the module's parse with a syntax error at the token where the limit was reached.
class DeepParser : public TestParser {
public:
    using TestParser::TestParser;
    // Pushes one level for each then and pops none, so the nesting grows by one with every line of
    // the test's text.
    void HandleKeyword() override {
        if (Context().CurrKeyword() == TCodeKind::sThen)
            Context().PushMinorCodeType(TMinorCodeType::mtWithBlock);
    }
};

TEST_F(SyntaxErrors, NestingBeyondTheStacksIsASyntaxError) {
    AddModule(2, "Main");
    // Built by hand because NewParser hands out a plain TestParser, which lacks the pushing
    // override.
    DeepParser p("Main", 2, TUsesLists::CreateEmpty());
    p.SetUpServices(&Structures, true);
    std::string text = "begin\n";
    for (int i = 0; i < 300; ++i)
        text += "if x then\n";
    p.Bind(text);
    try {
        p.ParseTokens(false);
        ADD_FAILURE();
    } catch (const EOwnHandledError& e) {
        EXPECT_STREQ(e.what(),
                     "@0;;C:\\src\\Main.pas;;Syntax error type #556 (if);258;0 for Delphi 12 (Win32)");
    }
}

} // namespace
} // namespace rux::test
