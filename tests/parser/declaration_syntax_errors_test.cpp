// Every syntax error that the declaration parsers raise, each with a minimal module that reaches it and
// the compiler for which it does. The numbers in the ranges given for these parsers that no site raises
// (101, 207) and the one no text can reach (250: an initial value always follows a variable) are listed
// at the end.
#include <string>
#include <vector>

#include "tests/parser/code_parser_world.h"

namespace rux::test {
namespace {

using CV = TCompilerVersion;

// Feeds minimal faulty modules to the declaration parsers and compares the syntax error number
// that comes back with the expected one. ErrorCases() holds the table; for each row the first test
// restarts the fixture with the row's compiler, lets the function Frame() turn the snippet into a
// module text and hands that to ErrorOf. The second test holds the table against a separate list
// of numbers, so a new number belongs in both places. The last one checks the wording of the
// message. A number can have several rows, as 4 has one for an exports entry and one for a class
// helper.
enum class Frame {
    Interface,      // the snippet is the interface part of a unit
    Implementation, // the snippet is the implementation part of a unit
    Raw,            // the snippet is the whole unit
    Program,        // the snippet is a whole program or library
    RawNoUsesPass,  // a whole unit, parsed without the uses pass before the interface
};

// Snippet is a plain pointer that owns nothing. It points either at a string literal or into the
// static strings of ErrorCases(), both of which live as long as the table. Compiler is part of the
// case because many constructs are errors only for a compiler that does not know them yet.
struct TErrorCase {
    int Number;
    CV Compiler;
    Frame In;
    const char* Snippet;
};

// Code after the unit's final "end." with its initialization block still open: the only way for the
// section dispatch to meet a keyword inside a subprogram.
constexpr const char* kOpenBlock = "unit U; interface implementation initialization end.\n";

// Both vectors are built on the first call and kept, so the tests can call this inside their loops
// and hold references to rows. The using declaration brings in the enumerators for this function
// alone, which keeps the rows short without spreading names such as Program over the namespace.
const std::vector<TErrorCase>& ErrorCases() {
    using enum Frame;
    // Holds the texts that are put together at run time. It must stay ahead of the table and must
    // not change afterwards, because rows keep the c_str() of its elements. They are picked by
    // position, 0 for error 88, 1 for 257 and 2 for 143, so a new text goes at the end. The third
    // is written out in full since it needs a class in the interface part.
    static const std::vector<std::string> built = {
        std::string(kOpenBlock) + "exports F;",
        std::string(kOpenBlock) + "threadvar X: Integer;",
        "unit U; interface type TC = class procedure B; end; implementation initialization end.\n"
        "procedure TC.B; begin end;",
    };
    // Many numbers come in threes for one place in the grammar: a reserved word that does not fit,
    // another symbol, and the end of the text. After class these are 102 with begin, 103 with 5
    // and 104 with nothing. Older compilers are chosen where the construct itself is the error:
    // inline in the interface part gives 188 under Delphi 7, and a method in a record gives 210
    // under Delphi 2005. Only one number is compared, so the rest of a snippet has to be right for
    // its compiler.
    static const std::vector<TErrorCase> cases = {
        // --- module headings, sections, exports
        {4, CV::D3, Program, "library L; exports F(X: Integer); begin end."},
        {5, CV::D2005Win, Implementation,
         "class operator TVec.Add(const A, B: Integer): Integer; begin end;"},
        {14, CV::D12Win32, RawNoUsesPass, "begin end."},
        {25, CV::D12Win32, Program,
         "library L; procedure F; begin end; exports F name 'x' index 1; begin end."},
        {26, CV::D12Win32, Program,
         "library L; procedure F; begin end; exports F resident name 'x'; begin end."},
        {27, CV::D12Win32, Program, "library L; procedure F; begin end; exports F foo; begin end."},
        {88, CV::D12Win32, Raw, built[0].c_str()},
        {89, CV::D12Win32, Program, "library L; procedure F; begin end; exports F 1; begin end."},
        {90, CV::D12Win32, Program, "library L; exports begin; begin end."},
        {159, CV::D6, RawNoUsesPass, "library A.B; begin end."},
        {174, CV::D6, RawNoUsesPass, "program A.B; begin end."},
        {175, CV::D12Win32, Program, "program P(Input, Output"},
        {176, CV::D12Win32, Program, "program P(Input) X begin end."},
        {177, CV::D12Win32, Program, "program P"},
        {248, CV::D6, RawNoUsesPass, "unit A.B; interface implementation end."},
        {249, CV::D12Win32, Raw, "unit U X; interface implementation end."},
        {257, CV::D12Win32, Raw, built[1].c_str()},
        // --- types
        {50, CV::D12Win32, Interface, "type TC = class type TI = Integer; strict X: Integer; end;"},
        {76, CV::D12Win32, Interface, "type TA = array set;"},
        {77, CV::D12Win32, Interface, "procedure P(A: array[0..1] of Integer);"},
        {78, CV::D12Win32, Interface, "type TA = array 5;"},
        {79, CV::D12Win32, Raw, "unit U; interface type TA = array"},
        {105, CV::D12Win32, Interface, "type TA = object end; TB = object end; TO2 = object(TA, TB) end;"},
        {112, CV::D12Win32, Interface, "type TE = (begin);"},
        {113, CV::D12Win32, Interface, "type TE = (a, [);"},
        {114, CV::D12Win32, Raw, "unit U; interface type TE = (a"},
        {120, CV::D12Win32, Interface, "type TG<T; 5> = class end;"},
        {121, CV::D12Win32, Raw, "unit U; interface type TG<T"},
        {136, CV::D8NET, Interface, "type TF = file of Byte;"},
        {137, CV::D12Win32, Interface, "type TF = file of Byte = 5;"},
        {138, CV::D12Win32, Interface, "type TF = file 5;"},
        {139, CV::D12Win32, Raw, "unit U; interface type TF = file"},
        {171, CV::D12Win32, Interface, "type TP = procedure: Integer;"},
        {172, CV::D12Win32, Interface, "type TP = procedure 5;"},
        {173, CV::D12Win32, Raw, "unit U; interface type TP = procedure"},
        {231, CV::D12Win32, Interface, "var S: string 1.5;"},
        {232, CV::D12Win32, Raw, "unit U; interface var S: string"},
        {233, CV::D12Win32, Interface, "type TT = type of begin;"},
        {234, CV::D12Win32, Interface, "type TT = type of 5;"},
        {235, CV::D12Win32, Interface, "var X: class end;"},
        {236, CV::D12Win32, Interface, "var X: dispinterface end;"},
        {237, CV::D12Win32, Interface, "var X: interface end;"},
        {238, CV::D8NET, Interface, "type TO2 = object end;"},
        {239, CV::D12Win32, Interface, "var X: object end;"},
        {240, CV::D12Win32, Interface, "type T = ;"},
        {246, CV::D12Win32, Interface, "type begin"},
        // --- constants, variables, properties, labels
        {54, CV::D12Win32, Interface,
         "type TC = class F: Integer; automated property P: Integer read F default 1; end;"},
        {55, CV::D12Win32, Interface,
         "type TR = record F: Integer; property P: Integer read F default 1; end;"},
        {56, CV::D12Win32, Interface,
         "type TC = class function G(I: Integer): Integer; automated property P: Integer read G index 1; "
         "end;"},
        {57, CV::D12Win32, Interface,
         "type TR = record F: Integer; property P: Integer read F index 1; end;"},
        {58, CV::D12Win32, Interface,
         "type TC = class F: IInterface; property P: IInterface read F implements IInterface; end;"},
        {59, CV::D12Win32, Interface,
         "type TC = class F: Integer; property P: Integer read F dispid 1; end;"},
        {60, CV::D12Win32, Interface,
         "type TR = record F: Integer; property P: Integer read F message 1; end;"},
        {61, CV::D12Win32, Interface,
         "type TC = class F: Integer; automated property P: Integer read F nodefault; end;"},
        {62, CV::D12Win32, Interface,
         "type TR = record F: Integer; property P: Integer read F nodefault; end;"},
        {63, CV::D12Win32, Interface,
         "type TC = class F: Integer; automated property P: Integer read F stored False; end;"},
        {64, CV::D12Win32, Interface,
         "type TR = record F: Integer; property P: Integer read F stored False; end;"},
        {65, CV::D12Win32, Interface, "type TD = dispinterface property P: Integer read F; end;"},
        {66, CV::D12Win32, Interface, "type TD = dispinterface property P: Integer write F; end;"},
        {67, CV::D12Win32, Interface,
         "type TC = class F: Integer; property P: Integer read F readonly; end;"},
        {68, CV::D12Win32, Interface,
         "type TC = class F: Integer; property P: Integer read F writeonly; end;"},
        {74, CV::D12Win32, Interface, "var X: Integer absolute 'a';"},
        {106, CV::D12Win32, Interface, "resourcestring S: string = 'x';"},
        {108, CV::D12Win32, Interface, "const begin"},
        {109, CV::D12Win32, Raw, "unit U; interface const C = 1;"},
        {110, CV::D12Win32, Raw, "unit U; interface const C = ^"},
        {111, CV::D12Win32, Interface, "const C = 1 := 2;"},
        {157, CV::D12Win32, Implementation, "procedure P; label begin; begin end;"},
        {158, CV::D12Win32, Implementation, "procedure P; label 'x'; begin end;"},
        {192, CV::D12Win32, Interface, "type TC = class automated property Tag; end;"},
        {193, CV::D12Win32, Interface, "type TD = dispinterface property P: Integer index 1 readonly; end;"},
        {197, CV::D12Win32, Raw, "unit U; interface type TC = class F: Integer; property P: Integer read F"},
        {251, CV::D12Win32, Implementation, "procedure P; var X: Integer = 5; begin end;"},
        {252, CV::D12Win32, Interface, "var Y: Integer; threadvar X: Integer absolute Y;"},
        {253, CV::D12Win32, Raw, "unit U; interface var X"},
        {254, CV::D12Win32, Interface, "var begin"},
        {255, CV::D12Win32, Interface, "var X: Integer; 5"},
        {256, CV::D12Win32, Raw, "unit U; interface var X: Integer;"},
        {258, CV::D12Win32, Interface, "var X := 5;"},
        // --- subprograms
        {28, CV::D12Win32, Interface, "function F: Integer; external 'lib' read 'x';"},
        {29, CV::D12Win32, Interface, "type TC = class constructor Create; cdecl; end;"},
        {30, CV::D12Win32, Interface, "type TD = dispinterface procedure P; cdecl; end;"},
        {31, CV::D12Win32, Interface, "type TC = class procedure P; dispid 1; end;"},
        {32, CV::D12Win32, Interface, "type TC = class automated procedure P; dynamic; end;"},
        {33, CV::D12Win32, Interface, "type TR = record procedure P; dynamic; end;"},
        {34, CV::D12Win32, Interface, "type TD = dispinterface procedure P; message 1; end;"},
        {35, CV::D12Win32, Interface, "type TD = dispinterface procedure P; overload; end;"},
        {36, CV::D12Win32, Interface, "type TI = interface procedure P; override; end;"},
        {37, CV::D12Win32, Interface, "type TC = class constructor Create; pascal; end;"},
        {38, CV::D12Win32, Interface, "type TD = dispinterface procedure P; pascal; end;"},
        {39, CV::D12Win32, Interface, "type TD = dispinterface procedure P; register; end;"},
        {40, CV::D12Win32, Interface, "type TC = class procedure P; virtual; reintroduce; end;"},
        {41, CV::D12Win32, Interface, "type TI = interface procedure P; reintroduce; end;"},
        {42, CV::D12Win32, Interface, "type TC = class procedure P; abstract; end;"},
        {43, CV::D12Win32, Interface, "type TI = interface procedure P; abstract; end;"},
        {44, CV::D12Win32, Interface, "type TC = class constructor Create; safecall; end;"},
        {45, CV::D12Win32, Interface, "type TD = dispinterface procedure P; safecall; end;"},
        {46, CV::D12Win32, Interface, "type TC = class constructor Create; stdcall; end;"},
        {47, CV::D12Win32, Interface, "type TD = dispinterface procedure P; stdcall; end;"},
        {48, CV::D12Win32, Interface, "type TI = interface procedure P; virtual; end;"},
        {49, CV::D12Win32, Interface, "type TC = class procedure P; local; end;"},
        {71, CV::D12Win32, Interface, "procedure P; local;"},
        // A member's last directive goes without its semicolon only before another member, a
        // visibility section or the end of the body.
        {6, CV::D12Win32, Interface, "type TC = class procedure A; overload FX: Integer; end;"},
        {91, CV::D12Win32, Interface, "type TC = class procedure A.B; end;"},
        {92, CV::D12Win32, Interface, "type TC = class procedure P: Integer; end;"},
        {93, CV::D7, Interface, "type TC = class procedure P; inline; end;"},
        {94, CV::D12Win32, Interface, "type TC = class procedure P; 5 end;"},
        {95, CV::D12Win32, Interface, "type TC = class procedure P begin end;"},
        {96, CV::D12Win32, Interface, "type TC = class procedure P 5; end;"},
        {126, CV::D12Win32, Interface, "function F: Integer; external array;"},
        {127, CV::D12Win32, Interface, "function F: Integer; external 5;"},
        {128, CV::D12Win32, Interface, "function F: Integer; external 'lib' ];"},
        {143, CV::D12Win32, Raw, built[2].c_str()},
        {146, CV::D12Win32, Implementation, "procedure TUnknown.B; begin end;"},
        {147, CV::D12Win32, Implementation, "procedure A[; begin end;"},
        {166, CV::D12Win32, Interface, "procedure P(A B: Integer);"},
        {167, CV::D12Win32, Raw, "unit U; interface procedure P(A"},
        {168, CV::D12Win32, Interface, "procedure P(var 5);"},
        {169, CV::D12Win32, Interface, "procedure P(5);"},
        {170, CV::D12Win32, Raw, "unit U; interface procedure P("},
        {178, CV::D12Win32, Implementation, "procedure begin; begin end;"},
        {179, CV::D12Win32, Implementation, "constructor Create; begin end;"},
        {180, CV::D12Win32, Implementation, "procedure P; foo; begin end;"},
        {181, CV::D8NET, Implementation, "procedure Q; begin end; procedure P; asm end;"},
        {182, CV::D7, Implementation, "procedure P; inline; begin end;"},
        {183, CV::D12Win32, Implementation, "procedure P; while"},
        {184, CV::D12Win32, Implementation, "procedure P: Integer; begin end;"},
        {185, CV::D12Win32, Implementation, "procedure P; 5"},
        {186, CV::D12Win32, Interface, "procedure begin;"},
        {187, CV::D12Win32, Interface, "procedure P; foo;"},
        {188, CV::D7, Interface, "procedure P; inline;"},
        {189, CV::D12Win32, Interface, "procedure P; while"},
        {190, CV::D12Win32, Interface, "procedure P: Integer;"},
        {191, CV::D12Win32, Interface, "procedure P; 5"},
        {241, CV::D12Win32, Interface, "function F: begin;"},
        {242, CV::D12Win32, Interface, "function F: 5;"},
        {243, CV::D12Win32, Interface, "procedure P(X: begin);"},
        {244, CV::D12Win32, Interface, "procedure P(X: 5);"},
        {555, CV::D12Win32, Raw,
         "unit U; interface var TV: Integer; implementation procedure TV.B; begin end; end."},
        // --- structured types
        {4, CV::D7, Interface, "type TH = class helper for TObject end;"},
        {51, CV::D12Win32, Interface, "type TO2 = object published end;"},
        {52, CV::D12Win32, Interface, "type TO2 = object automated end;"},
        {53, CV::D12Win32, Interface, "type TR = record strict X: Integer; end;"},
        {97, CV::D12Win32, Interface, "type TH = class helper(TObject) X end;"},
        {98, CV::D12Win32, Interface, "type TH = class helper for 5 end;"},
        {99, CV::D12Win32, Interface, "type TH = class helper for TObject X: Integer; end;"},
        {100, CV::D12Win32, Interface, "type TC = class class begin end;"},
        {102, CV::D12Win32, Interface, "type TC = class begin end;"},
        {103, CV::D12Win32, Interface, "type TC = class 5 end;"},
        {104, CV::D12Win32, Raw, "unit U; interface type TC = class"},
        {129, CV::D12Win32, Interface, "type TC = class X case end;"},
        {130, CV::D12Win32, Interface, "type TC = class X 5 end;"},
        {131, CV::D12Win32, Raw, "unit U; interface type TC = class X"},
        {132, CV::D12Win32, Interface, "type TR = record case Integer of 1: (A 5); end;"},
        {133, CV::D12Win32, Raw, "unit U; interface type TR = record case Integer of 1: (A"},
        {134, CV::D12Win32, Interface, "type TR = record case Integer of 1: (5); end;"},
        {135, CV::D12Win32, Raw, "unit U; interface type TR = record case Integer of 1: ("},
        {151, CV::D12Win32, Implementation, "procedure P; type TI = interface end; begin end;"},
        {152, CV::D12Win32, Interface, "type TI = interface end X"},
        {153, CV::D12Win32, Interface, "type TI = interface var end;"},
        {154, CV::D12Win32, Interface, "type TD = dispinterface(IInterface) end;"},
        {155, CV::D12Win32, Interface, "type TI = interface 5 end;"},
        {156, CV::D12Win32, Raw, "unit U; interface type TI = interface"},
        {160, CV::D12Win32, Interface, "type TO2 = object end X"},
        {161, CV::D12Win32, Interface, "type TO2 = object begin end;"},
        {162, CV::D12Win32, Interface, "type TO2 = object 5 end;"},
        {163, CV::D12Win32, Raw, "unit U; interface type TO2 = object"},
        {198, CV::D12Win32, Interface, "type TR = record case Integer X end;"},
        {199, CV::D12Win32, Interface, "type TR = record case Tag: Integer X end;"},
        {200, CV::D12Win32, Interface, "type TR = record case Tag: 5 of end;"},
        {201, CV::D12Win32, Raw, "unit U; interface type TR = record case Tag: "},
        {202, CV::D12Win32, Interface, "type TR = record case Integer of begin end;"},
        {203, CV::D12Win32, Interface, "type TR = record case Integer of [ end;"},
        {204, CV::D12Win32, Raw, "unit U; interface type TR = record case Integer of 1: (A: Integer);"},
        {205, CV::D7, Interface, "type TH = record helper for TObject end;"},
        {206, CV::D12Win32, Interface, "type TH = record helper(TObject) X end;"},
        {208, CV::D12Win32, Interface, "type TH = record helper for Integer X: Integer; end;"},
        {209, CV::D12Win32, Interface, "var R: record class var X: Integer; end;"},
        {210, CV::D2005Win, Interface, "type TR = record procedure P; end;"},
        {211, CV::D2005Win, Interface, "type TR = record function F: Integer; end;"},
        {212, CV::D2005Win, Interface, "type TR = record constructor Create(X: Integer); end;"},
        {213, CV::D2005Win, Interface, "type TR = record destructor Destroy; end;"},
        {214, CV::D2005Win, Interface, "type TR = record F: Integer; property P: Integer read F; end;"},
        {215, CV::D12Win32, Interface, "type TR = record X: Integer; end align X;"},
        {216, CV::D12Win32, Interface, "type TR = record X: Integer; end X"},
        {217, CV::D12Win32, Interface, "type TR = record begin end;"},
        {218, CV::D12Win32, Interface, "var R: record (TObject) end;"},
        {219, CV::D12Win32, Interface, "type TR = record 5 end;"},
    };
    return cases;
}

// Shares its name with the enum. Before :: only types and namespaces are looked up, so
// Frame::Interface still means the enumerator, while Frame(...) is this call. From here on the
// function hides the enum wherever the plain name is used, which is why the struct with a member
// of that type has to stand above.
std::string Frame(const TErrorCase& c, CodeParserWorld::Kind& Kind, bool& UsesPasses) {
    // Both results are written before the switch, so they are set on every path. The caller
    // depends on this, as it passes variables without a value.
    Kind = CodeParserWorld::Kind::Unit;
    UsesPasses = true;
    switch (c.In) {
    case Frame::Interface:
        // More text follows the snippet here, so a case that needs the module to stop inside a
        // construct cannot use this frame. Error 232, for a text that ends after string, is
        // therefore a Raw case with its own unit heading.
        return std::string("unit U; interface\n") + c.Snippet + "\nimplementation\nend.";
    case Frame::Implementation:
        // The part decides the number. The same procedure P; foo; is error 187 in the interface
        // part and 180 here, where a body may follow the heading, and an unknown 5 after the
        // heading is 191 there and 185 here.
        return std::string("unit U; interface\nimplementation\n") + c.Snippet + "\nend.";
    case Frame::Program:
        // Serves for programs and libraries alike. The text passes unchanged because the heading
        // is often the very thing under test, as in program P without its semicolon, which is
        // error 177.
        Kind = CodeParserWorld::Kind::Program;
        return c.Snippet;
    case Frame::RawNoUsesPass:
        // Four cases fail at the start of the module: 14 has no heading at all, and 159, 174 and
        // 248 have a dotted name under Delphi 6. The kind stays Unit for them, even for the texts
        // that begin with library or program.
        UsesPasses = false;
        return c.Snippet;
    case Frame::Raw:
        // Serves texts that stop early and texts that go on behind the final end, neither of which
        // would survive being wrapped.
        return c.Snippet;
    }
    // Reached only with a value that is no enumerator. It keeps the function from ending without a
    // result.
    return c.Snippet;
}

class DeclarationSyntaxErrors : public CodeParserWorld {};

TEST_F(DeclarationSyntaxErrors, EveryNumberHasASnippetThatRaisesIt) {
    for (const TErrorCase& c : ErrorCases()) {
        // Selects the compiler and drops what the previous case declared. The snippets use names
        // such as U, TC and P over and over, so without this a case could meet the declarations of
        // an earlier one.
        Restart(c.Compiler);
        // Left without values on purpose of the call below, which fills in both before ErrorOf
        // reads them.
        CodeParserWorld::Kind kind;
        bool usesPasses;
        const std::string text = Frame(c, kind, usesPasses);
        // An expectation and not an assertion, so one wrong row does not hide those after it. The
        // output names the compiler, the full framed text and the last message, since the number
        // alone does not say which of several rows for it has failed.
        EXPECT_EQ(c.Number, ErrorOf(text, kind, usesPasses))
            << "for " << CompilerDisplayName(c.Compiler) << ":\n"
            << text << "\n"
            << LastMessage;
    }
}

// The numbers of these parsers: 4, 5, 14, 25 .. 68, 71, 74, 76 .. 79, 88 .. 100, 102 .. 114, 120, 121,
// 126 .. 139, 143, 146, 147, 151 .. 163, 166 .. 193, 197 .. 206, 208 .. 219, 231 .. 244, 246,
// 248, 249, 251 .. 258, 555; every one of them has a case.
TEST_F(DeclarationSyntaxErrors, TheTableCoversEveryNumber) {
    // Kept by hand and apart from the table. Were it drawn from the rows, a row that got lost
    // would take its number with it and the test would still pass.
    std::vector<int> expected = {4, 5, 14, 25, 26, 27};
    // Adds both ends, so range(76, 79) gives the four numbers 76, 77, 78 and 79. The capture by
    // reference is what lets it append to expected.
    auto range = [&](int From, int To) {
        for (int i = From; i <= To; ++i)
            expected.push_back(i);
    };
    // The numbers 69, 70, 72, 73 and 75 are left out between this range and the one from 76, and
    // only 71 and 74 are added singly.
    range(28, 68);
    expected.insert(expected.end(), {71, 74});
    range(76, 79);
    range(88, 100);
    // Starts at 102 because 101 is raised nowhere, but runs across 107, which the second list
    // takes out again in the loop below.
    range(102, 114);
    expected.insert(expected.end(), {120, 121});
    range(126, 139);
    expected.insert(expected.end(), {143, 146, 147});
    range(151, 163);
    range(166, 193);
    // This range and the next stop short of 207 on either side, as no site raises it.
    range(197, 206);
    range(208, 219);
    range(231, 244);
    expected.insert(expected.end(), {246, 248, 249});
    // Begins behind 250, which no text can reach. The end, 258, is the last number before 555,
    // which stands alone.
    range(251, 258);
    expected.push_back(555);
    // Raised by the base parser and the code parser's statement half, not here.
    const std::vector<int> elsewhere = {80,  81,  82,  83,  84,  85,  86,  87,  107, 115, 116,
                                        117, 118, 119, 122, 123, 124, 125, 140, 141, 142, 144,
                                        145, 148, 149, 150, 164, 165, 194, 195, 196, 220, 221,
                                        222, 223, 224, 225, 226, 227, 228, 229, 230, 245, 247};
    // The loop starts from the expected numbers, not from the rows. A row whose number is missing
    // from the list is run by the first test but is not asked for here, so the list has to grow
    // together with the table.
    for (int n : expected) {
        // Takes effect for 107 alone, the one number that is in both lists: it lies within the
        // range from 102 to 114 but is raised elsewhere.
        if (std::find(elsewhere.begin(), elsewhere.end(), n) != elsewhere.end()) continue;
        bool found = false;
        // Once true, found stays true, so several rows for one number do no harm. The scan over
        // all rows is cheap enough for a table of this size.
        for (const TErrorCase& c : ErrorCases())
            found = found || c.Number == n;
        // Reports each number without a row and carries on, so one run shows all the gaps.
        EXPECT_TRUE(found) << "no case raises syntax error " << n;
    }
}

// The code parsers and the form-file parser share the numbers 258 to 261; the code parsers' message
// is the one of every syntax error of a module.
TEST_F(DeclarationSyntaxErrors, MessageOfACodeParserError) {
    // The unit has a heading of its own, Msg, and the parser stops at := because a variable of the
    // interface part needs a type before its value. This is the same construct as the table's row
    // for 258.
    EXPECT_EQ(258, ErrorOf("unit Msg; interface var X := 5; implementation end."));
    // Compares the message as a whole: the file's path, the number after the # sign, the symbol at
    // which reading stopped in brackets, and the compiler's display name at the end. No Restart
    // comes before it, so this also fixes Delphi 12 (Win32) as the compiler that the fixture
    // starts with.
    EXPECT_EQ("@0;;C:\\src\\Test2.pas;;Syntax error type #258 (:=);1;0 for Delphi 12 (Win32)", LastMessage);
    EXPECT_EQ(249, ErrorOf("unit Msg X;\ninterface implementation end."));
    // Looks only for the part from the error type on, so the check does not depend on the file
    // path in front or on the compiler name behind. The symbol in brackets is now X, the word
    // found where the semicolon of the heading should be.
    EXPECT_NE(std::string::npos, LastMessage.find("Syntax error type #249 (X);1;0"));
    // The heading lacks its semicolon and the next word is begin. It gives the same number as the
    // table's row in which the directive overload is followed by a field without a semicolon, so 6
    // is not tied to one place in the grammar.
    EXPECT_EQ(6, ErrorOf("library L\nbegin end.", Kind::Program));
}

} // namespace
} // namespace rux::test
