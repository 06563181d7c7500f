// Every syntax error that the declaration parsers raise, each with a minimal module that reaches it and
// the compiler for which it does. The numbers in the ranges given for these parsers that no site raises
// (101, 207) and the one no text can reach (250: an initial value always follows a variable) are listed
// at the end.
#include <string>
#include <vector>

#include "tests/parser/code_parser_world.h"

namespace rux::test {
namespace {

using V = TCompilerVersion;

enum class Frame {
    Interface,      // the snippet is the interface part of a unit
    Implementation, // the snippet is the implementation part of a unit
    Raw,            // the snippet is the whole unit
    Program,        // the snippet is a whole program or library
    RawNoUsesPass,  // a whole unit, parsed without the uses pass before the interface
};

struct TErrorCase {
    int Number;
    V Compiler;
    Frame In;
    const char* Snippet;
};

// Code after the unit's final "end." with its initialization block still open: the only way for the
// section dispatch to meet a keyword inside a subprogram.
constexpr const char* kOpenBlock = "unit U; interface implementation initialization end.\n";

const std::vector<TErrorCase>& ErrorCases() {
    using F = Frame;
    static const std::vector<std::string> built = {
        std::string(kOpenBlock) + "exports F;",
        std::string(kOpenBlock) + "threadvar X: Integer;",
        "unit U; interface type TC = class procedure B; end; implementation initialization end.\n"
        "procedure TC.B; begin end;",
    };
    static const std::vector<TErrorCase> cases = {
        // --- module headings, sections, exports
        {4, V::D3, F::Program, "library L; exports F(X: Integer); begin end."},
        {5, V::D2005Win, F::Implementation,
         "class operator TVec.Add(const A, B: Integer): Integer; begin end;"},
        {14, V::D12Win32, F::RawNoUsesPass, "begin end."},
        {25, V::D12Win32, F::Program,
         "library L; procedure F; begin end; exports F name 'x' index 1; begin end."},
        {26, V::D12Win32, F::Program,
         "library L; procedure F; begin end; exports F resident name 'x'; begin end."},
        {27, V::D12Win32, F::Program, "library L; procedure F; begin end; exports F foo; begin end."},
        {88, V::D12Win32, F::Raw, built[0].c_str()},
        {89, V::D12Win32, F::Program, "library L; procedure F; begin end; exports F 1; begin end."},
        {90, V::D12Win32, F::Program, "library L; exports begin; begin end."},
        {159, V::D6, F::RawNoUsesPass, "library A.B; begin end."},
        {174, V::D6, F::RawNoUsesPass, "program A.B; begin end."},
        {175, V::D12Win32, F::Program, "program P(Input, Output"},
        {176, V::D12Win32, F::Program, "program P(Input) X begin end."},
        {177, V::D12Win32, F::Program, "program P"},
        {248, V::D6, F::RawNoUsesPass, "unit A.B; interface implementation end."},
        {249, V::D12Win32, F::Raw, "unit U X; interface implementation end."},
        {257, V::D12Win32, F::Raw, built[1].c_str()},
        // --- types
        {50, V::D12Win32, F::Interface, "type TC = class type TI = Integer; strict X: Integer; end;"},
        {76, V::D12Win32, F::Interface, "type TA = array set;"},
        {77, V::D12Win32, F::Interface, "procedure P(A: array[0..1] of Integer);"},
        {78, V::D12Win32, F::Interface, "type TA = array 5;"},
        {79, V::D12Win32, F::Raw, "unit U; interface type TA = array"},
        {105, V::D12Win32, F::Interface, "type TA = object end; TB = object end; TO2 = object(TA, TB) end;"},
        {112, V::D12Win32, F::Interface, "type TE = (begin);"},
        {113, V::D12Win32, F::Interface, "type TE = (a, [);"},
        {114, V::D12Win32, F::Raw, "unit U; interface type TE = (a"},
        {120, V::D12Win32, F::Interface, "type TG<T; 5> = class end;"},
        {121, V::D12Win32, F::Raw, "unit U; interface type TG<T"},
        {136, V::D8NET, F::Interface, "type TF = file of Byte;"},
        {137, V::D12Win32, F::Interface, "type TF = file of Byte = 5;"},
        {138, V::D12Win32, F::Interface, "type TF = file 5;"},
        {139, V::D12Win32, F::Raw, "unit U; interface type TF = file"},
        {171, V::D12Win32, F::Interface, "type TP = procedure: Integer;"},
        {172, V::D12Win32, F::Interface, "type TP = procedure 5;"},
        {173, V::D12Win32, F::Raw, "unit U; interface type TP = procedure"},
        {231, V::D12Win32, F::Interface, "var S: string 1.5;"},
        {232, V::D12Win32, F::Raw, "unit U; interface var S: string"},
        {233, V::D12Win32, F::Interface, "type TT = type of begin;"},
        {234, V::D12Win32, F::Interface, "type TT = type of 5;"},
        {235, V::D12Win32, F::Interface, "var X: class end;"},
        {236, V::D12Win32, F::Interface, "var X: dispinterface end;"},
        {237, V::D12Win32, F::Interface, "var X: interface end;"},
        {238, V::D8NET, F::Interface, "type TO2 = object end;"},
        {239, V::D12Win32, F::Interface, "var X: object end;"},
        {240, V::D12Win32, F::Interface, "type T = ;"},
        {246, V::D12Win32, F::Interface, "type begin"},
        // --- constants, variables, properties, labels
        {54, V::D12Win32, F::Interface,
         "type TC = class F: Integer; automated property P: Integer read F default 1; end;"},
        {55, V::D12Win32, F::Interface,
         "type TR = record F: Integer; property P: Integer read F default 1; end;"},
        {56, V::D12Win32, F::Interface,
         "type TC = class function G(I: Integer): Integer; automated property P: Integer read G index 1; "
         "end;"},
        {57, V::D12Win32, F::Interface,
         "type TR = record F: Integer; property P: Integer read F index 1; end;"},
        {58, V::D12Win32, F::Interface,
         "type TC = class F: IInterface; property P: IInterface read F implements IInterface; end;"},
        {59, V::D12Win32, F::Interface,
         "type TC = class F: Integer; property P: Integer read F dispid 1; end;"},
        {60, V::D12Win32, F::Interface,
         "type TR = record F: Integer; property P: Integer read F message 1; end;"},
        {61, V::D12Win32, F::Interface,
         "type TC = class F: Integer; automated property P: Integer read F nodefault; end;"},
        {62, V::D12Win32, F::Interface,
         "type TR = record F: Integer; property P: Integer read F nodefault; end;"},
        {63, V::D12Win32, F::Interface,
         "type TC = class F: Integer; automated property P: Integer read F stored False; end;"},
        {64, V::D12Win32, F::Interface,
         "type TR = record F: Integer; property P: Integer read F stored False; end;"},
        {65, V::D12Win32, F::Interface, "type TD = dispinterface property P: Integer read F; end;"},
        {66, V::D12Win32, F::Interface, "type TD = dispinterface property P: Integer write F; end;"},
        {67, V::D12Win32, F::Interface,
         "type TC = class F: Integer; property P: Integer read F readonly; end;"},
        {68, V::D12Win32, F::Interface,
         "type TC = class F: Integer; property P: Integer read F writeonly; end;"},
        {74, V::D12Win32, F::Interface, "var X: Integer absolute 'a';"},
        {106, V::D12Win32, F::Interface, "resourcestring S: string = 'x';"},
        {108, V::D12Win32, F::Interface, "const begin"},
        {109, V::D12Win32, F::Raw, "unit U; interface const C = 1;"},
        {110, V::D12Win32, F::Raw, "unit U; interface const C = ^"},
        {111, V::D12Win32, F::Interface, "const C = 1 := 2;"},
        {157, V::D12Win32, F::Implementation, "procedure P; label begin; begin end;"},
        {158, V::D12Win32, F::Implementation, "procedure P; label 'x'; begin end;"},
        {192, V::D12Win32, F::Interface, "type TC = class automated property Tag; end;"},
        {193, V::D12Win32, F::Interface,
         "type TD = dispinterface property P: Integer index 1 readonly; end;"},
        {197, V::D12Win32, F::Raw,
         "unit U; interface type TC = class F: Integer; property P: Integer read F"},
        {251, V::D12Win32, F::Implementation, "procedure P; var X: Integer = 5; begin end;"},
        {252, V::D12Win32, F::Interface, "var Y: Integer; threadvar X: Integer absolute Y;"},
        {253, V::D12Win32, F::Raw, "unit U; interface var X"},
        {254, V::D12Win32, F::Interface, "var begin"},
        {255, V::D12Win32, F::Interface, "var X: Integer; 5"},
        {256, V::D12Win32, F::Raw, "unit U; interface var X: Integer;"},
        {258, V::D12Win32, F::Interface, "var X := 5;"},
        // --- subprograms
        {28, V::D12Win32, F::Interface, "function F: Integer; external 'lib' read 'x';"},
        {29, V::D12Win32, F::Interface, "type TC = class constructor Create; cdecl; end;"},
        {30, V::D12Win32, F::Interface, "type TD = dispinterface procedure P; cdecl; end;"},
        {31, V::D12Win32, F::Interface, "type TC = class procedure P; dispid 1; end;"},
        {32, V::D12Win32, F::Interface, "type TC = class automated procedure P; dynamic; end;"},
        {33, V::D12Win32, F::Interface, "type TR = record procedure P; dynamic; end;"},
        {34, V::D12Win32, F::Interface, "type TD = dispinterface procedure P; message 1; end;"},
        {35, V::D12Win32, F::Interface, "type TD = dispinterface procedure P; overload; end;"},
        {36, V::D12Win32, F::Interface, "type TI = interface procedure P; override; end;"},
        {37, V::D12Win32, F::Interface, "type TC = class constructor Create; pascal; end;"},
        {38, V::D12Win32, F::Interface, "type TD = dispinterface procedure P; pascal; end;"},
        {39, V::D12Win32, F::Interface, "type TD = dispinterface procedure P; register; end;"},
        {40, V::D12Win32, F::Interface, "type TC = class procedure P; virtual; reintroduce; end;"},
        {41, V::D12Win32, F::Interface, "type TI = interface procedure P; reintroduce; end;"},
        {42, V::D12Win32, F::Interface, "type TC = class procedure P; abstract; end;"},
        {43, V::D12Win32, F::Interface, "type TI = interface procedure P; abstract; end;"},
        {44, V::D12Win32, F::Interface, "type TC = class constructor Create; safecall; end;"},
        {45, V::D12Win32, F::Interface, "type TD = dispinterface procedure P; safecall; end;"},
        {46, V::D12Win32, F::Interface, "type TC = class constructor Create; stdcall; end;"},
        {47, V::D12Win32, F::Interface, "type TD = dispinterface procedure P; stdcall; end;"},
        {48, V::D12Win32, F::Interface, "type TI = interface procedure P; virtual; end;"},
        {49, V::D12Win32, F::Interface, "type TC = class procedure P; local; end;"},
        {71, V::D12Win32, F::Interface, "procedure P; local;"},
        // A member's last directive goes without its semicolon only before another member, a
        // visibility section or the end of the body.
        {6, V::D12Win32, F::Interface, "type TC = class procedure A; overload FX: Integer; end;"},
        {91, V::D12Win32, F::Interface, "type TC = class procedure A.B; end;"},
        {92, V::D12Win32, F::Interface, "type TC = class procedure P: Integer; end;"},
        {93, V::D7, F::Interface, "type TC = class procedure P; inline; end;"},
        {94, V::D12Win32, F::Interface, "type TC = class procedure P; 5 end;"},
        {95, V::D12Win32, F::Interface, "type TC = class procedure P begin end;"},
        {96, V::D12Win32, F::Interface, "type TC = class procedure P 5; end;"},
        {126, V::D12Win32, F::Interface, "function F: Integer; external array;"},
        {127, V::D12Win32, F::Interface, "function F: Integer; external 5;"},
        {128, V::D12Win32, F::Interface, "function F: Integer; external 'lib' ];"},
        {143, V::D12Win32, F::Raw, built[2].c_str()},
        {146, V::D12Win32, F::Implementation, "procedure TUnknown.B; begin end;"},
        {147, V::D12Win32, F::Implementation, "procedure A[; begin end;"},
        {166, V::D12Win32, F::Interface, "procedure P(A B: Integer);"},
        {167, V::D12Win32, F::Raw, "unit U; interface procedure P(A"},
        {168, V::D12Win32, F::Interface, "procedure P(var 5);"},
        {169, V::D12Win32, F::Interface, "procedure P(5);"},
        {170, V::D12Win32, F::Raw, "unit U; interface procedure P("},
        {178, V::D12Win32, F::Implementation, "procedure begin; begin end;"},
        {179, V::D12Win32, F::Implementation, "constructor Create; begin end;"},
        {180, V::D12Win32, F::Implementation, "procedure P; foo; begin end;"},
        {181, V::D8NET, F::Implementation, "procedure Q; begin end; procedure P; asm end;"},
        {182, V::D7, F::Implementation, "procedure P; inline; begin end;"},
        {183, V::D12Win32, F::Implementation, "procedure P; while"},
        {184, V::D12Win32, F::Implementation, "procedure P: Integer; begin end;"},
        {185, V::D12Win32, F::Implementation, "procedure P; 5"},
        {186, V::D12Win32, F::Interface, "procedure begin;"},
        {187, V::D12Win32, F::Interface, "procedure P; foo;"},
        {188, V::D7, F::Interface, "procedure P; inline;"},
        {189, V::D12Win32, F::Interface, "procedure P; while"},
        {190, V::D12Win32, F::Interface, "procedure P: Integer;"},
        {191, V::D12Win32, F::Interface, "procedure P; 5"},
        {241, V::D12Win32, F::Interface, "function F: begin;"},
        {242, V::D12Win32, F::Interface, "function F: 5;"},
        {243, V::D12Win32, F::Interface, "procedure P(X: begin);"},
        {244, V::D12Win32, F::Interface, "procedure P(X: 5);"},
        {555, V::D12Win32, F::Raw,
         "unit U; interface var TV: Integer; implementation procedure TV.B; begin end; end."},
        // --- structured types
        {4, V::D7, F::Interface, "type TH = class helper for TObject end;"},
        {51, V::D12Win32, F::Interface, "type TO2 = object published end;"},
        {52, V::D12Win32, F::Interface, "type TO2 = object automated end;"},
        {53, V::D12Win32, F::Interface, "type TR = record strict X: Integer; end;"},
        {97, V::D12Win32, F::Interface, "type TH = class helper(TObject) X end;"},
        {98, V::D12Win32, F::Interface, "type TH = class helper for 5 end;"},
        {99, V::D12Win32, F::Interface, "type TH = class helper for TObject X: Integer; end;"},
        {100, V::D12Win32, F::Interface, "type TC = class class begin end;"},
        {102, V::D12Win32, F::Interface, "type TC = class begin end;"},
        {103, V::D12Win32, F::Interface, "type TC = class 5 end;"},
        {104, V::D12Win32, F::Raw, "unit U; interface type TC = class"},
        {129, V::D12Win32, F::Interface, "type TC = class X case end;"},
        {130, V::D12Win32, F::Interface, "type TC = class X 5 end;"},
        {131, V::D12Win32, F::Raw, "unit U; interface type TC = class X"},
        {132, V::D12Win32, F::Interface, "type TR = record case Integer of 1: (A 5); end;"},
        {133, V::D12Win32, F::Raw, "unit U; interface type TR = record case Integer of 1: (A"},
        {134, V::D12Win32, F::Interface, "type TR = record case Integer of 1: (5); end;"},
        {135, V::D12Win32, F::Raw, "unit U; interface type TR = record case Integer of 1: ("},
        {151, V::D12Win32, F::Implementation, "procedure P; type TI = interface end; begin end;"},
        {152, V::D12Win32, F::Interface, "type TI = interface end X"},
        {153, V::D12Win32, F::Interface, "type TI = interface var end;"},
        {154, V::D12Win32, F::Interface, "type TD = dispinterface(IInterface) end;"},
        {155, V::D12Win32, F::Interface, "type TI = interface 5 end;"},
        {156, V::D12Win32, F::Raw, "unit U; interface type TI = interface"},
        {160, V::D12Win32, F::Interface, "type TO2 = object end X"},
        {161, V::D12Win32, F::Interface, "type TO2 = object begin end;"},
        {162, V::D12Win32, F::Interface, "type TO2 = object 5 end;"},
        {163, V::D12Win32, F::Raw, "unit U; interface type TO2 = object"},
        {198, V::D12Win32, F::Interface, "type TR = record case Integer X end;"},
        {199, V::D12Win32, F::Interface, "type TR = record case Tag: Integer X end;"},
        {200, V::D12Win32, F::Interface, "type TR = record case Tag: 5 of end;"},
        {201, V::D12Win32, F::Raw, "unit U; interface type TR = record case Tag: "},
        {202, V::D12Win32, F::Interface, "type TR = record case Integer of begin end;"},
        {203, V::D12Win32, F::Interface, "type TR = record case Integer of [ end;"},
        {204, V::D12Win32, F::Raw, "unit U; interface type TR = record case Integer of 1: (A: Integer);"},
        {205, V::D7, F::Interface, "type TH = record helper for TObject end;"},
        {206, V::D12Win32, F::Interface, "type TH = record helper(TObject) X end;"},
        {208, V::D12Win32, F::Interface, "type TH = record helper for Integer X: Integer; end;"},
        {209, V::D12Win32, F::Interface, "var R: record class var X: Integer; end;"},
        {210, V::D2005Win, F::Interface, "type TR = record procedure P; end;"},
        {211, V::D2005Win, F::Interface, "type TR = record function F: Integer; end;"},
        {212, V::D2005Win, F::Interface, "type TR = record constructor Create(X: Integer); end;"},
        {213, V::D2005Win, F::Interface, "type TR = record destructor Destroy; end;"},
        {214, V::D2005Win, F::Interface, "type TR = record F: Integer; property P: Integer read F; end;"},
        {215, V::D12Win32, F::Interface, "type TR = record X: Integer; end align X;"},
        {216, V::D12Win32, F::Interface, "type TR = record X: Integer; end X"},
        {217, V::D12Win32, F::Interface, "type TR = record begin end;"},
        {218, V::D12Win32, F::Interface, "var R: record (TObject) end;"},
        {219, V::D12Win32, F::Interface, "type TR = record 5 end;"},
    };
    return cases;
}

std::string Frame(const TErrorCase& c, CodeParserWorld::Kind& Kind, bool& UsesPasses) {
    Kind = CodeParserWorld::Kind::Unit;
    UsesPasses = true;
    switch (c.In) {
    case Frame::Interface:
        return std::string("unit U; interface\n") + c.Snippet + "\nimplementation\nend.";
    case Frame::Implementation:
        return std::string("unit U; interface\nimplementation\n") + c.Snippet + "\nend.";
    case Frame::Program:
        Kind = CodeParserWorld::Kind::Program;
        return c.Snippet;
    case Frame::RawNoUsesPass:
        UsesPasses = false;
        return c.Snippet;
    case Frame::Raw:
        return c.Snippet;
    }
    return c.Snippet;
}

class DeclarationSyntaxErrors : public CodeParserWorld {};

TEST_F(DeclarationSyntaxErrors, EveryNumberHasASnippetThatRaisesIt) {
    for (const TErrorCase& c : ErrorCases()) {
        Restart(c.Compiler);
        CodeParserWorld::Kind kind;
        bool usesPasses;
        const std::string text = Frame(c, kind, usesPasses);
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
    std::vector<int> expected = {4, 5, 14, 25, 26, 27};
    auto range = [&](int From, int To) {
        for (int i = From; i <= To; ++i)
            expected.push_back(i);
    };
    range(28, 68);
    expected.insert(expected.end(), {71, 74});
    range(76, 79);
    range(88, 100);
    range(102, 114);
    expected.insert(expected.end(), {120, 121});
    range(126, 139);
    expected.insert(expected.end(), {143, 146, 147});
    range(151, 163);
    range(166, 193);
    range(197, 206);
    range(208, 219);
    range(231, 244);
    expected.insert(expected.end(), {246, 248, 249});
    range(251, 258);
    expected.push_back(555);
    // Raised by the base parser and the code parser's statement half, not here.
    const std::vector<int> elsewhere = {80,  81,  82,  83,  84,  85,  86,  87,  107, 115, 116,
                                        117, 118, 119, 122, 123, 124, 125, 140, 141, 142, 144,
                                        145, 148, 149, 150, 164, 165, 194, 195, 196, 220, 221,
                                        222, 223, 224, 225, 226, 227, 228, 229, 230, 245, 247};
    for (int n : expected) {
        if (std::find(elsewhere.begin(), elsewhere.end(), n) != elsewhere.end()) continue;
        bool found = false;
        for (const TErrorCase& c : ErrorCases())
            found = found || c.Number == n;
        EXPECT_TRUE(found) << "no case raises syntax error " << n;
    }
}

// The code parsers and the form-file parser share the numbers 258 to 261; the code parsers' message
// is the one of every syntax error of a module.
TEST_F(DeclarationSyntaxErrors, MessageOfACodeParserError) {
    EXPECT_EQ(258, ErrorOf("unit Msg; interface var X := 5; implementation end."));
    EXPECT_EQ("@0;;C:\\src\\Test2.pas;;Syntax error type #258 (:=);1;0 for Delphi 12 (Win32)", LastMessage);
    EXPECT_EQ(249, ErrorOf("unit Msg X;\ninterface implementation end."));
    EXPECT_NE(std::string::npos, LastMessage.find("Syntax error type #249 (X);1;0"));
    EXPECT_EQ(6, ErrorOf("library L\nbegin end.", Kind::Program));
}

} // namespace
} // namespace rux::test
