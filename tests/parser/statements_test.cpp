/*
 * Parses small Pascal units and checks what the parser makes of their statements. Most tests wrap
 * a statement text in a ready-made unit, parse it through the shared base class, and then look at
 * the error number, at the path count of the routine Test, or at the lists in Structures. Those
 * lists collect entries from one parse to the next, so tests that count them call Initialize first
 * or compare with the size before. The last part writes the references of a module as sorted text
 * and compares it with a stored result.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/model/references/reference_kind.h"
#include "engine/model/structures/case_structure.h"
#include "engine/model/structures/code_structures.h"
#include "engine/model/structures/structure.h"
#include "engine/parser/code_parser.h"
#include "tests/parser/code_parser_world.h"

namespace rux::test {
namespace {

// Used by the last test, which parses it before its fixture. The bodies are empty because the
// declarations are what matters.
constexpr std::string_view kHelpersUnit = R"(unit Helpers;
interface
type
  EHelperError = class
    Message: string;
    constructor Create(const Msg: string);
  end;
procedure WriteText(const S: string);
function IntToText(V: Integer): string;
implementation
constructor EHelperError.Create(const Msg: string);
begin
end;
procedure WriteText(const S: string);
begin
end;
function IntToText(V: Integer): string;
begin
end;
end.
)";

// Written to be pasted into UnitWithBody right after TFoo, where the type section is still open;
// hence the indentation and the closing line break.
constexpr std::string_view kAbstractDecl = "  TAbstract = class abstract\n  end;\n";

class StatementsTest : public CodeParserWorld {
protected:
    // A unit with one procedure Test around Body, with a few locals and parameters to use.
    static std::string UnitWithBody(std::string_view Body, std::string_view Decls = "") {
        std::string S =
            "unit P;\ninterface\ntype\n  TFoo = class\n    FCount: Integer;\n    FFlag: Boolean;\n"
            "    FName: string;\n    constructor Create;\n    procedure Free;\n  end;\n";
        S += Decls;
        S += "implementation\nconstructor TFoo.Create;\nbegin\n  FCount := FCount;\nend;\nprocedure "
             "TFoo.Free;\nbegin\n  FCount := FCount;\nend;\n"
             "procedure Test(A, B: Boolean; N: Integer; F: TFoo);\nvar\n  I, X: Integer;\n  S: string;\n"
             "begin\n";
        S += Body;
        S += "\nend;\nend.\n";
        return S;
    }

    uint64_t CodePathsOf(std::string_view Body) {
        // The module name carries the running number, so repeated calls within a test do not parse
        // under the same name.
        Parse(UnitWithBody(Body), "P" + std::to_string(NextModule));
        const auto* Sub = FindAs<TAbsSubprog>("Test");
        EXPECT_TRUE(Sub);
        // If the parse left no Test, the expectation above has reported it, and 0 is returned
        // instead of reading through a null pointer. No case expects 0, as even an empty body has
        // one path.
        return Sub ? Sub->NumCodePaths() : 0;
    }

    // The anomaly lists that received entries, "Name=count" each, in a fixed order.
    std::string Anomalies() const {
        std::ostringstream S;
        // Lists without entries are left out, and the blank goes in front of a name only when
        // something has been written before. A body without anomalies thus gives exactly "".
        auto Put = [&](const char* Name, int N) {
            if (N) S << (S.tellp() > 0 ? " " : "") << Name << '=' << N;
        };
        const TCodeStructures& St = Structures;
        // The order of these calls is the order in the result, so expected texts must follow it:
        // "DangerRaises=1 Raises=1", not the other way round. A list that is not put here can fill
        // up without a test noticing.
        Put("EmptyBlocks", St.EmptyBlocks.Count());
        Put("EmptyIf", St.EmptyIf.Count());
        Put("EmptyWhile", St.EmptyWhile.Count());
        Put("EmptyFor", St.EmptyFor.Count());
        Put("EmptyRepeat", St.EmptyRepeat.Count());
        Put("EmptyExcept", St.EmptyExcept.Count());
        Put("EmptyFinally", St.EmptyFinally.Count());
        Put("EmptyOn", St.EmptyOn.Count());
        Put("DangerExits", St.DangerExits.Count());
        Put("DangerRaises", St.DangerRaises.Count());
        Put("Raises", St.Raises.Count());
        Put("AnonymousRaises", St.AnonymousRaises.Count());
        Put("WithStatements", St.WithStatements.Count());
        Put("MultiWith", St.MultiWithVariables.Count());
        Put("BadObjCreate", St.BadObjCreate.Count());
        Put("AbsClassCreated", St.AbsClassCreatedLoc.Count());
        Put("BoolCompare", St.BoolCompare.Count());
        Put("LitStrings", St.CodeLitStrings.Count());
        Put("LitNumbers", St.CodeLitNumbers.Count());
        return S.str();
    }

    std::string AnomaliesOf(std::string_view Body) {
        // Clears what earlier bodies left, so the counts belong to this body alone. It has to come
        // before Parse, which fills the lists.
        Structures.Initialize();
        Parse(UnitWithBody(Body), "P" + std::to_string(NextModule));
        return Anomalies();
    }

    // 0 stands for a parse without a syntax error; LastMessage then helps to explain any other
    // number.
    int BodyErrorOf(std::string_view Body) { return ErrorOf(UnitWithBody(Body)); }
};

// ---------------------------------------------------------------- code paths

TEST_F(StatementsTest, CodePathsOfBodies) {
    struct TCase {
        const char* Body;
        uint64_t Paths;
    };
    // Statements in a row multiply and nested ones add: two ifs one after the other give 2 * 2 =
    // 4, one inside the other 3. A loop with its test in front counts 2, for running or not;
    // repeat and try leave the count at 1. A case has one path per branch and one for no match,
    // which an else takes over: three branches give 4 with or without it. "1, 2:" is a single
    // branch. The last row is 3 * 2 = 6.
    const TCase Cases[] = {
        {"", 1},
        {"X := 1;", 1},
        {"if A then X := 1;", 2},
        {"if A then X := 1 else X := 2;", 2},
        {"if A then X := 1; if B then X := 2;", 4},
        {"if A then if B then X := 1;", 3},
        {"if A then begin if B then X := 1 else X := 2 end else X := 3;", 3},
        {"while A do X := 1;", 2},
        {"for I := 1 to N do X := 1;", 2},
        {"repeat X := 1 until A;", 1},
        {"try X := 1 except X := 2 end;", 1},
        {"case N of 1: X := 1; end;", 2},
        {"case N of 1: X := 1; 2: X := 2; 3: X := 3; end;", 4},
        {"case N of 1: X := 1; 2: X := 2; 3: X := 3 else X := 0 end;", 4},
        {"case N of 1, 2: X := 1; 3..5: X := 2; end;", 3},
        {"case N of 1: X := 1; 2: X := 2; end; if A then X := 3;", 6},
    };
    for (const TCase& C : Cases)
        EXPECT_EQ(CodePathsOf(C.Body), C.Paths) << C.Body;
}

TEST_F(StatementsTest, CodePathCountsStopGrowingAtTheirBound) {
    std::string Body;
    for (int I = 0; I < 20; ++I)
        Body += "if A then X := 1;\n";
    // Twenty ifs in a row would give 2 to the power of 20, or 1048576. The count stops at 65536,
    // so longer routines cannot overflow it.
    EXPECT_EQ(CodePathsOf(Body), 65536u);
}

// A case statement nests one counter level per label: thousands of labels are counted, not cut short.
TEST_F(StatementsTest, CaseWithThousandsOfLabels) {
    std::string Body = "case N of\n";
    for (int I = 0; I < 6000; ++I)
        Body += std::to_string(I) + ": X := 1;\n";
    Body += "end;";
    // One path for each of the 6000 branches and one for a value that matches none. The result is
    // far below the bound of 65536, so a wrong number here would come from the nesting depth and
    // not from the bound.
    EXPECT_EQ(CodePathsOf(Body), 6001u);
    // back() is the case statement parsed last. Its label list is checked apart from the paths,
    // since one could be cut short without the other.
    const auto* Case = Structures.CaseStructures.back().get();
    EXPECT_EQ(Case->CaseLabels().size(), 6000u);
}

TEST(CodePathCounter, LevelsFoldAddedOrMultiplied) {
    TCodePathCounter C;
    C.OpenLevel();
    C.OpenLevel();
    C.CloseLevel(false); // 1 + 1 * 1
    // Two levels were open and the inner one has been folded into level 1. That level is still
    // open, so its count is read with CountAt, while Total is asked for once everything is closed.
    EXPECT_EQ(C.CountAt(1), 2u);
    C.CloseLevel(true); // 1 + 2
    EXPECT_EQ(C.Total(), 3u);
    C.DropOnePath();
    EXPECT_EQ(C.Total(), 2u);
    // A close without an open level changes nothing, so an unmatched call leaves the total at 2
    // and the level at 0.
    C.CloseLevel(true); // nothing at level 0
    EXPECT_EQ(C.Total(), 2u);
    // The depth follows the parsed text, one level per case label, so the counter must take far
    // more levels than hand-written nesting would need, and come back down to 0.
    for (int I = 0; I < 100000; ++I)
        C.OpenLevel();
    EXPECT_EQ(C.Level(), 100000u);
    for (int I = 0; I < 100000; ++I)
        C.CloseLevel(true);
    EXPECT_EQ(C.Level(), 0u);
}

// Everyday statement forms of current code, each read without a syntax error.
TEST_F(StatementsTest, EverydayStatementFormsParse) {
    // Only the error number is checked, not what the names stand for: EHelperError, for one, is
    // not declared by UnitWithBody. The forms mix optional parts on purpose, such as a last branch
    // without a semicolon, empty statements, and declarations in the middle of a list.
    const char* Bodies[] = {
        "case S[1] of 'a'..'z', '_': X := 1; '0'..'9': X := 2; else X := 3; end;",
        "case N of 1: ; 2: begin end; end;",
        "case N of 1: X := 1 end;",
        "for var J := 0 to 10 do X := J;",
        "for var C in S do X := Ord(C);",
        "for I in [1, 2, 3] do X := I;",
        "for I := N downto 0 do X := I;",
        "if F is TFoo then (F as TFoo).FCount := 1;",
        "raise EHelperError.Create('x') at nil;",
        "with TFoo.Create do try FCount := 1; finally Free; end;",
        "X := not (A and B) or (N xor 3 shl 2 > 1) and (N div 2 mod 3 = 0);",
        "A := (N < X) and (X > N); A := (N <= X) or (X >= N) or (X <> N);",
        "WriteText(IntToText(X < N)); A := N < X;",
        "if N in [1..3, 5] then Exit;",
        "Exit(5);",
        "S := 'a' + #13#10 + #$41 + 'b';",
        "S := '' + S + '''';",
        "X := SizeOf(TFoo) + High(Integer) - Low(Integer);",
        ("try try X := 1; except on E: EHelperError do WriteText(E.Message); else raise; end; "
         "finally X := 0; end;"),
        "try X := 1; except on EHelperError do ; end;",
        "Inc(X); Dec(X, 2); Inc(N, X * 2);",
        "WriteText(IntToText(X)); WriteText(IntToText(N + 1));",
        "repeat Inc(X) until (X > 10) or A;",
        "while not A do begin A := True; Continue; Break; end;",
        "X := Ord(A) + Integer(B) + Byte(N);",
        "S := Copy(S, 1, Length(S) - 1);",
        "F := nil; if F <> nil then F.Free; if Assigned(F) then F := nil;",
        "X := $FF and %1010;",
        "asm\n  mov eax, 1\n  @loop: dec eax\n  jnz @loop\nend;",
        "if A then else X := 1;",
        "X := F.FCount; F.FCount := F.FCount + 1; F.FName := F.FName + 'x';",
        "var L := 5; var M: Integer := L + 1; X := M;",
        "const K = 3; X := K;",
        "X := 1; ; ; X := 2;",
        "begin begin X := 1 end end;",
        "if A then begin X := 1 end else if B then X := 2 else begin X := 3 end;",
        "Str(X:0, S); WriteText(S);",
        "X := Integer(Pointer(F)^);",
        "F := TFoo(Pointer(N));",
        "X := ((((N))));",
    };
    for (const char* Body : Bodies)
        EXPECT_EQ(BodyErrorOf(Body), 0) << Body << "\n" << LastMessage;
}

// A named routine and an anonymous method declare the same local sections but for resource strings,
// which a named routine declares alone: an anonymous method ends at the word, and what follows declares
// nothing. The ";" after a routine nested in an anonymous method ends that routine, not the method.
TEST_F(StatementsTest, LocalSectionsOfRoutinesAndAnonymousMethods) {
    struct TCase {
        const char* Body;
        const char* Name;
        bool Declared;
    };
    // Every case declares a name of its own, so a hit cannot come from the unit parsed for another
    // case. In the fifth, Fn follows the nested routine Q: it is found only if the semicolon after
    // Q's end did not close the anonymous method.
    const TCase Cases[] = {
        {"X := function: Integer var V: Integer; begin V := 1; Result := V; end;", "V", true},
        {"X := function: Integer const C = 1; begin Result := C; end;", "C", true},
        {"X := function: Integer type TT = Integer; begin Result := TT(1); end;", "TT", true},
        {"X := function: Integer label L9; begin L9: Result := 0; end;", "L9", true},
        {"X := function: Integer procedure Q; begin end; function Fn: Integer; begin end;\n"
         "  begin Q; Result := Fn; end;",
         "Fn", true},
        {"X := function: Integer resourcestring R = 'x'; begin Result := 0; end;", "R", false},
    };
    for (const TCase& C : Cases) {
        // The resource string case gives no syntax error either, so the error number alone would
        // not show the difference; the lookup of R does.
        EXPECT_EQ(BodyErrorOf(C.Body), 0) << C.Body << "\n" << LastMessage;
        EXPECT_EQ(Find(C.Name) != nullptr, C.Declared) << C.Body;
    }
    // The named routine goes on after its resource strings with a nested routine and a constant
    // that uses RS, so the section must end properly and leave the later ones readable.
    EXPECT_EQ(ErrorOf("unit R;\ninterface\nimplementation\nprocedure Q;\nresourcestring\n  RS = 'x';\n"
                      "  procedure Inner;\n  begin\n  end;\nconst\n  C = RS;\nbegin\n  Inner;\nend;\n"
                      "end.\n"),
              0)
        << LastMessage;
    // A resource string is kept as a constant with a mark, so both the element and the mark are
    // checked.
    const auto* RS = FindAs<TPascalConstant>("RS");
    ASSERT_TRUE(RS);
    EXPECT_TRUE(RS->IsResourceString());
}

// A word right after a number ends the number: the for, while and if statements keep their do and then.
TEST_F(StatementsTest, WordsRightAfterNumbers) {
    const char* Bodies[] = {
        "try for I := 0 to N - 1do begin X := I; end; finally X := 0; end;",
        "for I := 0 to N - 1do try X := I; finally X := 0; end;",
        "while N > 0do Dec(N); repeat Inc(X) until X > 9;",
        "if N > 2then X := 1 else X := 2; case N of 1: X := 1; end;",
        "X := N div 2 mod 3 + 4 shl 1;",
        "X := 2div N + 3mod N + 1shl N;",
    };
    for (const char* Body : Bodies)
        EXPECT_EQ(BodyErrorOf(Body), 0) << Body << "\n" << LastMessage;
    // The numbers are kept, as where a blank stands between the number and the word.
    EXPECT_EQ(AnomaliesOf("if N > 27then X := 1; for I := 0 to 99do X := I;"),
              AnomaliesOf("if N > 27 then X := 1; for I := 0 to 99 do X := I;"));
    // By the rules above both sides come to 2 * 2 = 4. A number that swallowed its do or then
    // would break the statement and with it the count.
    EXPECT_EQ(CodePathsOf("if N > 27then X := 1; for I := 0 to 99do X := I;"),
              CodePathsOf("if N > 27 then X := 1; for I := 0 to 99 do X := I;"));
}

// on is a directive: outside an exception handler's head it is a name, of a variable, a parameter, an
// enumeration value or a case label, in any letter case.
TEST_F(StatementsTest, OnAsAName) {
    // One unit uses the word in both roles. It is an enumeration value, a field, and a case label
    // written oN; within the try statement, "On := not On" opens with the name, and a few lines
    // later "on E: TObject do" and "on TLamp do" open with the directive. What decides is the
    // place, not the spelling.
    constexpr std::string_view Source = R"(unit Switches;
interface
type
  TSwitch = (Off, On);
  TLamp = class
    On: Boolean;
    procedure Flip;
  end;
function Name(S: TSwitch): string;
implementation
procedure TLamp.Flip;
begin
  On := not On;
end;
function Name(S: TSwitch): string;
var
  Lamp: TLamp;
begin
  case S of
    Off: Result := 'off';
    oN: Result := 'on';
  end;
  case S of
    Off, On: Result := Result + '.';
  end;
  Lamp := TLamp.Create;
  try
    Lamp.On := S = On;
    with Lamp do
      On := not On;
  except
    on E: TObject do
      Result := '';
    on TLamp do
      Result := '?';
  end;
end;
end.
)";
    EXPECT_EQ(ErrorOf(Source), 0) << LastMessage;
    // Here the word is a parameter that is read, assigned and passed on, and then a routine called
    // by its bare name. "if True then On else On" puts that call right before else and right
    // before end, where nothing after the name helps to tell what it is.
    constexpr std::string_view Locals = R"(unit Locals;
interface
procedure Run(On: Boolean);
procedure Flip;
implementation
procedure Run(On: Boolean);
var
  Off: Boolean;
begin
  Off := On;
  On := Off;
  if On then
    Run(On)
end;
procedure On;
begin
end;
procedure Flip;
begin
  if True then On else On
end;
end.
)";
    EXPECT_EQ(ErrorOf(Locals), 0) << LastMessage;
}

// Generics, anonymous methods, pointers and calls through results in statements.
TEST_F(StatementsTest, EverydayExpressionFormsParse) {
    // Continues the type section after TFoo and ends with two routine headings. The headings close
    // that section, so further types would have to go in front of them. PRec points to TRec before
    // TRec is declared, which Pascal allows within one type section.
    constexpr std::string_view Decls =
        "  TList<T> = class\n    function Add(const V: T): Integer;\n"
        "    function First: T;\n    function GetItem(I: Integer): T;\n"
        "    procedure SetItem(I: Integer; const V: T);\n"
        "    property Items[I: Integer]: T read GetItem write SetItem; default;\n  end;\n"
        "  TPair<K, V> = record\n    Key: K;\n    Value: V;\n  end;\n"
        "  TFunc<T> = reference to function: T;\n"
        "  TProc = reference to procedure;\n"
        "  PRec = ^TRec;\n  TRec = record\n    Next: PRec;\n    V: Integer;\n  end;\n"
        "procedure RunLater(const P: TProc);\n"
        "function Apply(const F: TFunc<Integer>; N: Integer): Integer;\n";
    // "<" is the hard part: in "TList<Integer>.Create" it opens type arguments, in "(N < 2) and (X
    // > 3)" it compares, although a ">" follows in both. Anonymous methods bring whole statement
    // lists into an argument, so their begin and end must not close the call or the statement
    // around them.
    const char* Bodies[] = {
        "var L := TList<Integer>.Create; L.Add(1); X := L.First;",
        "var D: TPair<string, TList<Integer>>; D.Value := nil;",
        "var P: TFunc<Integer> := function: Integer begin Result := 1; end; X := P();",
        "var Q: TProc := procedure begin X := 1 end; Q;",
        "var R: PRec; New(R); R^.Next := nil; R.V := 1; X := R^.V; Dispose(R);",
        "var R: PRec := nil; X := R^.Next^.Next^.V;",
        "var Buf: array[0..9] of Byte; X := Buf[0] + Buf[High(Buf)]; FillChar(Buf, SizeOf(Buf), 0);",
        "var P: Pointer := @X; PInteger(P)^ := 5;",
        "X := TList<Integer>.Create.First;",
        "if (N < 2) and (X > 3) then X := 4;",
        "if N < X then X := N else if X > N then N := X;",
        "S := Format('%d:%s', [N, S]);",
        "S := S + IntToText(Length(S)) + IntToText(N);",
        "RunLater(procedure begin X := 1 end); RunLater(procedure begin end);",
        "X := Apply(function(const A, B: Integer): Integer begin Result := A - B end, N);",
        "var L := TList<Integer>.Create; X := L[0] + L.Items[1]; L.Items[2] := N; L[3] := N;",
        "var L := TList<TList<Integer>>.Create; X := L[0][1] + L[0].Items[1] + L.First.First;",
        "var W := TList<string>.Create; for S in W do WriteText(S); W.Free;",
    };
    for (const char* Body : Bodies)
        EXPECT_EQ(ErrorOf(UnitWithBody(Body, Decls)), 0) << Body << "\n" << LastMessage;
}

// ---------------------------------------------------------------- anomaly lists

TEST_F(StatementsTest, AnomalyLists) {
    struct TCase {
        const char* Body;
        const char* Expected;
    };
    // N stands where a value is needed but no literal should be counted. Code after Exit is listed
    // if it follows in the same list, or after a for loop whose body is Exit; after "if A then
    // Exit" or an Exit inside except it is not. 'abc' and 42 are listed, 'a' and 0 are not. A
    // raise inside an anonymous method goes into two lists. Comparing with the text 'True' is a
    // literal, not a comparison with True.
    const TCase Cases[] = {
        {"X := N;", ""},
        {"begin end;", "EmptyBlocks=1"},
        {"if A then ;", "EmptyIf=1"},
        {"if A then X := N else ;", "EmptyIf=1"},
        {"while A do ;", "EmptyWhile=1"},
        {"for I := N to N do ;", "EmptyFor=1"},
        {"repeat until A;", "EmptyRepeat=1"},
        {"try X := N except end;", "EmptyExcept=1"},
        {"try X := N finally end;", "EmptyFinally=1"},
        {"try X := N except on E: TFoo do ; end;", "EmptyOn=1"},
        // Code after Exit or raise in the same list.
        {"Exit; X := N;", "DangerExits=1"},
        {"X := N; Exit;", ""},
        {"if A then Exit; X := N;", ""},
        {"for I := N to N do Exit; X := N;", "DangerExits=1"},
        {"try X := N except Exit; end; X := N;", ""},
        {"raise F; X := N;", "DangerRaises=1 Raises=1"},
        {"try X := N except raise; end;", "Raises=1"},
        {"F := procedure begin raise F; end;", "Raises=1 AnonymousRaises=1"},
        {"with F do X := N;", "WithStatements=1"},
        {"with F, F do X := N;", "WithStatements=1 MultiWith=1"},
        // Literals, comparisons with True or False, object creation.
        {"S := 'abc';", "LitStrings=1"},
        {"S := 'a'; X := 0;", ""},
        {"X := 42;", "LitNumbers=1"},
        {"if A = True then X := N;", "BoolCompare=1"},
        {"if S = 'True' then X := N;", "LitStrings=1"},
        {"TFoo.Create;", "BadObjCreate=1"},
        {"F := TFoo.Create;", ""},
        {"F.Create;", "BadObjCreate=1"},
    };
    for (const TCase& C : Cases)
        EXPECT_EQ(AnomaliesOf(C.Body), C.Expected) << C.Body;
    // Creating an instance of an abstract class.
    Structures.Initialize();
    // Needs the abstract class in the unit, which AnomaliesOf has no parameter for, so the steps
    // are written out. The result is kept, so the creation does not count as BadObjCreate as well.
    Parse(UnitWithBody("F := TAbstract.Create;", kAbstractDecl), "Abstract");
    EXPECT_EQ(Anomalies(), "AbsClassCreated=1");
    // Places and created types are kept in separate lists. The size is asserted first because the
    // next line reads element 0.
    ASSERT_EQ(Structures.AbsClassCreatedObj.size(), 1u);
    EXPECT_EQ(Structures.AbsClassCreatedObj[0]->Name(), "TAbstract");
}

// A member reached through a with object that a global of the same name would otherwise be.
TEST_F(StatementsTest, NamesMadeAmbiguousByWith) {
    Structures.Initialize();
    Parse(R"(unit A;
interface
type
  TFoo = class
    Count: Integer;
  end;
var
  Count: Integer;
implementation
procedure Test(F: TFoo);
begin
  with F do
    Count := 1;
  Count := 2;
end;
end.
)");
    ASSERT_EQ(Structures.AmbiguousWithObj.size(), 1u);
    EXPECT_EQ(Structures.AmbiguousWithLoc.Count(), 1);
    EXPECT_EQ(Structures.AmbiguousWithLoc[0].GetLine(), 12);
}

TEST_F(StatementsTest, UnreportedModulesFillNoAnomalyList) {
    Structures.Initialize();
    // Reporting has to be off before the parse, as the lists fill while the statements are read.
    // In a reported module this body would give entries for the empty if, for the code after Exit,
    // and for the number 42.
    Run.Reporting = false;
    Parse(UnitWithBody("if A then ; Exit; X := 42;"), "Quiet", Kind::Unit, false);
    EXPECT_EQ(Anomalies(), "");
}

TEST_F(StatementsTest, RaisesRecordTheirObject) {
    Structures.Initialize();
    Parse(UnitWithBody("try raise F; except raise; end;"), "R");
    // The two raises are kept in the order of the text. The one with an object takes the object's
    // name as caption; the one without gets a fixed text, so the list can be read without the
    // source.
    ASSERT_EQ(Structures.Raises.Count(), 2);
    EXPECT_EQ(Structures.Raises.GetCaption(0), "F");
    EXPECT_EQ(Structures.Raises.GetCaption(1), "re-raise");
}

// ---------------------------------------------------------------- structures

TEST_F(StatementsTest, StructuresNestWithTheirLevels) {
    Structures.Initialize();
    Parse(
        UnitWithBody("if A then\n  while B do\n    X := 1\nelse\n  try\n    X := 2;\n  finally\n    X := 3;\n"
                     "  end;"),
        "Nest");
    ASSERT_EQ(Structures.IfStructures.size(), 1u);
    ASSERT_EQ(Structures.WhileStructures.size(), 1u);
    ASSERT_EQ(Structures.TryStructures.size(), 1u);
    const TIfStructure& If = *Structures.IfStructures[0];
    // The else belongs to the if, not to the while inside its first branch. Both inner structures
    // hang from the if, and what tells their branches apart is the main block: the while starts
    // inside it, the try does not.
    EXPECT_TRUE(If.HasElseBlock());
    EXPECT_EQ(Structures.WhileStructures[0]->ParentStructure(), &If);
    EXPECT_EQ(Structures.TryStructures[0]->ParentStructure(), &If);
    // Levels count from 0, so a structure directly inside the outermost one is at level 1.
    EXPECT_EQ(Structures.WhileStructures[0]->Level(), 1);
    EXPECT_TRUE(If.LocInMainBlock(Structures.WhileStructures[0]->StartLoc()));
    EXPECT_FALSE(If.LocInMainBlock(Structures.TryStructures[0]->StartLoc()));
    // A line of -1 would mean that the try has no finally part.
    EXPECT_NE(Structures.TryStructures[0]->FinallyLine(), -1);
}

// if A then begin / ... / end else: the main block runs from the line after begin to the line before end.
TEST_F(StatementsTest, MainBlockOfAnIfEndsBeforeItsEnd) {
    Structures.Initialize();
    Parse(UnitWithBody("if A then begin\n  X := 1;\n  X := 2;\nend else\n  X := 3;"), "Blocks");
    ASSERT_EQ(Structures.IfStructures.size(), 1u);
    const TIfStructure& If = *Structures.IfStructures[0];
    const int32_t IfLine = If.StartLoc().GetLine();
    // With the if on line L, the two assignments are on L + 1 and L + 2, "end else" is on L + 3
    // and the last assignment on L + 4. The main block covers the two assignments, while the whole
    // if runs on to the end of its else part.
    EXPECT_EQ(If.MainBlock()->StartLoc().GetLine(), IfLine + 1);
    EXPECT_EQ(If.MainBlock()->StopLoc().GetLine(), IfLine + 2);
    ASSERT_TRUE(If.ElseBlock());
    EXPECT_EQ(If.StopLoc().GetLine(), IfLine + 4);
}

TEST_F(StatementsTest, ExceptionHandlersAreRecordedOnTheirTry) {
    Structures.Initialize();
    Parse(
        UnitWithBody("try X := 1; except on E: TFoo do X := 2; on TAbstract do X := 3; end;", kAbstractDecl),
        "H");
    ASSERT_EQ(Structures.TryStructures.size(), 1u);
    const auto& Handled = Structures.TryStructures[0]->HandledExceptions();
    // The handlers are listed in the order of the text, by type name. The second has no variable
    // and is recorded all the same.
    ASSERT_EQ(Handled.size(), 2u);
    EXPECT_EQ(Handled[0], "TFoo");
    EXPECT_EQ(Handled[1], "TAbstract");
    const auto* E = FindAs<TPascalVariable>("E");
    ASSERT_TRUE(E);
    // E comes into being through the handler, not through a var section. It is marked for that and
    // takes its type from the handler's head.
    EXPECT_TRUE(E->ExceptionVar());
    ASSERT_TRUE(E->PasType());
    EXPECT_EQ(E->PasType()->Name(), "TFoo");
}

// Every structured statement takes its structure off the stack again, a case its labels too: what
// follows hangs from the structure around it, and each structure ends where its statement does (a repeat
// loop before its condition).
TEST_F(StatementsTest, StructuredStatementsCloseWhatTheyOpen) {
    Structures.Initialize();
    TCodeParser& Parser = Parse(UnitWithBody("while A do begin\n"
                                             "  case N of 1: X := 1; 2: if B then X := 2; else X := 3; end;\n"
                                             "  if A then X := 1 else X := 2;\n"
                                             "  for I := 1 to 2 do X := 1;\n"
                                             "  repeat X := 1 until\n"
                                             "    A;\n"
                                             "  try X := 1 finally X := 2 end;\n"
                                             "  case N of 1: X := 1 end;\n"
                                             "  while B do X := 1;\n"
                                             "end;"),
                                "Close");
    // Zero means that every structure pushed during the parse has been taken off again. One left
    // behind would become the parent of whatever came after it.
    EXPECT_EQ(Parser.Context().StructureStackCount(), 0);
    ASSERT_EQ(Structures.WhileStructures.size(), 2u);
    // The outer while is opened first and so stands first in its list; the other entry is the
    // small while near the end of the body.
    const TStructure* Outer = Structures.WhileStructures[0].get();
    const int32_t First = Outer->StartLoc().GetLine();
    std::vector<const TStructure*> Inner;
    // The lists hold pointers to different classes, so the lambda is generic and gathers them as
    // plain TStructure pointers. The outer loop is left out, as it cannot be its own parent.
    auto Take = [&](const auto& List) {
        for (const auto& S : List)
            if (S.get() != Outer) Inner.push_back(S.get());
    };
    Take(Structures.CaseStructures);
    Take(Structures.IfStructures);
    Take(Structures.ForStructures);
    Take(Structures.RepeatStructures);
    Take(Structures.TryStructures);
    Take(Structures.WhileStructures);
    // Two cases, two ifs, one for, one repeat, one try and the inner while make 8.
    EXPECT_EQ(Inner.size(), 8u);
    for (const TStructure* S : Inner) {
        const int32_t Line = S->StartLoc().GetLine();
        EXPECT_FALSE(S->StopLoc().IsUndefined()) << "line " << Line - First;
        // The if of the first case's second branch hangs from that branch.
        if (Line != First + 1 || S->IsCaseStructure()) {
            EXPECT_EQ(S->ParentStructure(), Outer) << "line " << Line - First;
        }
    }
    ASSERT_EQ(Structures.RepeatStructures.size(), 1u);
    // "repeat X := 1 until" is four lines below the outer while and its condition A five lines
    // below. The loop ends on the line of until, not on that of the condition.
    EXPECT_EQ(Structures.RepeatStructures[0]->StopLoc().GetLine(), First + 4);
}

// A syntax error ends the parse of the module: the structure of the statement it interrupts stays open,
// on the stack and without an end, as the error found it.
TEST_F(StatementsTest, ASyntaxErrorLeavesItsStructureOpen) {
    using TLast = const TStructure* (*)(const TCodeStructures&);
    // Last picks the list to look into, since each kind of statement has its own. The lambdas
    // capture nothing, so they convert to plain function pointers.
    struct TCase {
        const char* Body;
        TLast Last;
    };
    // Each body breaks off at "goto 'x'", which the table of syntax errors below expects to give
    // 141, at a point where exactly one structure is open.
    const TCase Cases[] = {
        {"if A then goto 'x';",
         [](const TCodeStructures& S) -> const TStructure* { return S.IfStructures.back().get(); }},
        {"for I := 1 to 2 do goto 'x';",
         [](const TCodeStructures& S) -> const TStructure* { return S.ForStructures.back().get(); }},
        {"while A do goto 'x';",
         [](const TCodeStructures& S) -> const TStructure* { return S.WhileStructures.back().get(); }},
        {"repeat goto 'x' until A;",
         [](const TCodeStructures& S) -> const TStructure* { return S.RepeatStructures.back().get(); }},
        {"try goto 'x' finally end;",
         [](const TCodeStructures& S) -> const TStructure* { return S.TryStructures.back().get(); }},
        {"case N of 1: goto 'x'; end;",
         [](const TCodeStructures& S) -> const TStructure* { return S.CaseStructures.back().get(); }},
    };
    auto Total = [&] {
        const TCodeStructures& S = Structures;
        return S.IfStructures.size() + S.ForStructures.size() + S.WhileStructures.size() +
               S.RepeatStructures.size() + S.TryStructures.size() + S.CaseStructures.size();
    };
    // Cleared once and not per case, so the lists grow from row to row. The size is therefore
    // taken before each parse, and back() is the newest entry.
    Structures.Initialize();
    for (const TCase& C : Cases) {
        const std::size_t Before = Total();
        ASSERT_EQ(BodyErrorOf(C.Body), 141) << C.Body << "\n" << LastMessage;
        // If nothing had been added, back() would return the structure of an earlier row or read
        // an empty list, so the test stops here instead.
        ASSERT_EQ(Total(), Before + 1) << C.Body;
        EXPECT_TRUE(C.Last(Structures)->StopLoc().IsUndefined()) << C.Body;
        EXPECT_GT(Parsers.back()->Context().StructureStackCount(), 0) << C.Body;
    }
}

// ---------------------------------------------------------------- syntax errors

TEST_F(StatementsTest, SyntaxErrorsOfStatementsAndExpressions) {
    struct TCase {
        const char* Body;
        int Error;
    };
    // Near pairs show where one error gives way to another: after goto, a reserved word gives 140
    // and a string 141; after "F(1)", begin gives 82 and a name 81. A statement that starts with
    // :=, with ")" or with "]" ends in the same number, 229. A result type is accepted after
    // function and refused after procedure, with 258. Rows with 0 are forms that look wrong but
    // have to be read.
    const TCase Cases[] = {
        {"X := 1;", 0},
        {"case N of 1: X := 1; (2: X := 1; end;", 84},
        {"case N of 1: X := 1; @ end;", 86},
        {"goto begin;", 140},
        {"goto 'x';", 141},
        {"try except on E: TFoo ; end;", 164},
        {"try except on 5 do ; end;", 165},
        {"for 5 := 1 to 2 do ;", 220},
        {"except", 222},
        {"type", 228},
        {":= 5;", 229},
        {"X := 1; ) := 5;", 229},
        {"X := 1; ] := 5;", 229},
        // A statement that starts with an expression assigns to its end.
        {"(F as TFoo).FCount := 1;", 0},
        {"(S)[1] := 'a';", 0},
        {"F(1)^ := 2;", 0},
        // Two names in a row: the second stands for the first.
        {"Test X;", 0},
        {"X := 1 }", 118},
        {"X := F(1) begin", 82},
        {"X := F(1) X", 81},
        {"X := N $", 0},
        {"X := function: Integer begin end;", 0},
        {"X := procedure: Integer begin end;", 258},
    };
    for (const TCase& C : Cases)
        EXPECT_EQ(BodyErrorOf(C.Body), C.Error) << C.Body << "\n" << LastMessage;
}

TEST_F(StatementsTest, LanguageLevelsOfStatements) {
    struct TCase {
        TCompilerVersion Compiler;
        const char* Body;
        int Error;
    };
    // Rows come in pairs around the version that brought a form in. "for var" is refused by
    // D102Win32 and read by D103Win32; an anonymous function is refused by D2007Win and read by
    // D2009Win. Under D2007Win the number depends on the place: 226 and 227 where a statement
    // starts, 116 inside an expression. An asm block is read by D7 but refused by D8NET.
    const TCase Cases[] = {
        {TCompilerVersion::D102Win32, "for var I := 1 to 2 do ;", 261},
        {TCompilerVersion::D103Win32, "for var I := 1 to 2 do ;", 0},
        {TCompilerVersion::D2007Win, "X := 1; procedure begin end;", 227},
        {TCompilerVersion::D2007Win, "X := 1; function begin end;", 226},
        {TCompilerVersion::D2007Win, "X := function begin end;", 116},
        {TCompilerVersion::D2009Win, "X := function: Integer begin end;", 0},
        {TCompilerVersion::D8NET, "asm end;", 224},
        {TCompilerVersion::D7, "asm mov eax, 1 end;", 0},
        {TCompilerVersion::D7, "inline($90);", 225},
    };
    for (const TCase& C : Cases) {
        // The compiler is chosen for the whole world, so it has to be set before the unit is
        // parsed.
        Restart(C.Compiler);
        EXPECT_EQ(BodyErrorOf(C.Body), C.Error) << C.Body << " " << CompilerDisplayName(C.Compiler) << "\n"
                                                << LastMessage;
    }
    // An asm block that the text ends inside.
    Restart(TCompilerVersion::D12Win32);
    // Set back to a current compiler first, as the last row leaves D7 in place. The text stops
    // inside the asm block without an end.
    EXPECT_EQ(ErrorOf("unit P;\ninterface\nimplementation\nprocedure T;\nbegin\n  asm mov eax, 1\n"), 80);
}

// Where a statement list or an expression runs into what cannot continue it.
TEST_F(StatementsTest, StatementsCutShortByASectionOrTheEndOfTheText) {
    // Stops inside the body of T, after begin, so each Rest goes on in an open statement list with
    // nothing from UnitWithBody to close it. Foo takes two parameters, which the cases of an
    // unfinished call use.
    const std::string Head =
        "unit P;\ninterface\nimplementation\nprocedure Foo(A, B: Integer);\nbegin\nend;\n"
        "procedure T;\nvar X: Integer;\nbegin\n  ";
    struct TCase {
        const char* Rest;
        int Error;
    };
    // What counts is whether the last statement was complete. "X := 1;" followed by the end of the
    // text is accepted, while the same without its semicolon gives 118. A routine name alone gives
    // 83 and not 118, as no expression has been started yet.
    const TCase Cases[] = {
        // A routine's statements end quietly at finalization only.
        {"X := 1;\ninitialization\nend.\n", 228},
        {"X := 1;\nfinalization\nend.\n", 0},
        {"X := 1 +", 118},
        {"Foo(1, 2", 118},
        {"X := (1", 118},
        {"Foo", 83},
        {"X := 1", 118},
        {"X := 1;", 0},
    };
    for (const TCase& C : Cases)
        EXPECT_EQ(ErrorOf(Head + C.Rest), C.Error) << C.Rest << "\n" << LastMessage;
}

// Hostile nesting ends in the nesting error, never in a stack overflow.
TEST_F(StatementsTest, DeepNestingIsASyntaxError) {
    const int Depth = 200000;
    for (const char* Open : {"begin ", "if A then ", "X := F(", "with F do "}) {
        std::string Body;
        // Twelve characters per level cover the longest opener, ten characters, and its line
        // break.
        Body.reserve(static_cast<std::size_t>(Depth) * 12);
        for (int I = 0; I < Depth; ++I) {
            Body += Open;
            // A line break after each opener keeps the lines short. In one line the text would
            // have more than a million characters, and the tokenizer refuses overlong lines before
            // any nesting could be counted.
            Body += '\n';
        }
        // The four openers go down through different rules: blocks, if, call arguments and with.
        // Each has to meet the limit by itself. The message is cut, as it may be long for a text
        // of this size.
        EXPECT_EQ(BodyErrorOf(Body), 556) << Open << LastMessage.substr(0, 300);
    }
}

// ---------------------------------------------------------------- references

// Every reference located in module M, one line each: "line:name:kinds", ordered by line and name.
std::string ReferenceLines(TIdentifierLists& Ids, TModuleIndex M) {
    std::vector<std::string> Lines;
    auto Add = [&](const TAbsElement* E) {
        // The cast in the next line holds only for base elements, so this check must come first.
        // Null entries are passed over here too, which lets callers hand in a result variable
        // without testing it.
        if (!E || !E->IsAbsBaseElementType()) return;
        const TRefList* Refs = static_cast<const TAbsBaseElement*>(E)->RefsOrNil();
        if (!Refs) return;
        for (const TRef& R : *Refs) {
            if (R.Loc.GetModule() != M) continue;
            std::string Kinds;
            // Taking the kinds in label order, and not as they were recorded, gives the same text
            // for the same set.
            for (TKindType K : KindLabelOrder())
                if (R.Kind.Contains(K))
                    Kinds += std::string(Kinds.empty() ? "" : ",") + std::string(KindLabel(K));
            char Line[16];
            std::snprintf(Line, sizeof Line, "%04d", R.Loc.GetLine() + 1);
            Lines.push_back(std::string(Line) + ":" + E->QualifiedName() + ":" + Kinds);
        }
    };
    // The result variable of a function is reached through the function itself, in the inner loop
    // below, and not through one of these lists. A list may be null and is then passed over.
    for (auto* List : {&Ids.ModulesList, &Ids.TypesList, &Ids.ConstsList, &Ids.VarsList, &Ids.FieldsList,
                       &Ids.PropsList, &Ids.ProcsList, &Ids.FuncsList, &Ids.StrucProcsList,
                       &Ids.StrucFuncsList, &Ids.ConstructorsList, &Ids.DestructorsList, &Ids.OperatorsList,
                       &Ids.ParamsList, &Ids.LabelsList, &Ids.FieldInstancesList, &Ids.PropertyInstancesList})
        if (*List)
            for (const TAbsElement* E : **List) {
                Add(E);
                if (E && element_class::IsFunctionFamily(E->ElementClass()))
                    Add(static_cast<const TPascalFunction*>(E)->ResultVar());
            }
    // The order of the lists and of their entries thus has no effect on the result. Two references
    // of the same kind on one line give two equal lines, and both are kept.
    std::stable_sort(Lines.begin(), Lines.end());
    std::string S;
    for (const std::string& L : Lines)
        S += L + "\n";
    return S;
}

TEST_F(StatementsTest, ReferenceKindsOfTheStatementsFixture) {
    Parse(kHelpersUnit, "Helpers");
    // Parsed second, so LastModule refers to the fixture when the lines are made, and references
    // inside Helpers are left out. Swapping the two parses would compare the wrong module.
    Parse(ReadFixture("statements.pas"), "Statements");
    CompareWithGolden("statements.refs", ReferenceLines(Ids(), LastModule));
}

} // namespace
} // namespace rux::test
