#include <gtest/gtest.h>

#include <string>

#include "engine/model/references/reference_kind.h"
#include "tests/parser/code_parser_world.h"

namespace rux::test {
namespace {

class ExpressionsTest : public CodeParserWorld {
protected:
    // The kinds of the references of E located on the 0-based Line, one "Kind,Kind" text per reference.
    static std::vector<std::string> KindsAt(const TAbsElement* E, int32_t Line) {
        std::vector<std::string> Out;
        if (!E || !E->IsAbsBaseElementType()) return Out;
        const TRefList* Refs = static_cast<const TAbsBaseElement*>(E)->RefsOrNil();
        if (!Refs) return Out;
        for (const TRef& R : *Refs) {
            if (R.Loc.GetLine() != Line) continue;
            std::string K;
            for (TKindType T : KindLabelOrder())
                if (R.Kind.Contains(T)) K += std::string(K.empty() ? "" : ",") + std::string(KindLabel(T));
            Out.push_back(K);
        }
        return Out;
    }
    static bool HasKind(const TAbsElement* E, int32_t Line, TKindType Kind) {
        if (!E || !E->IsAbsBaseElementType()) return false;
        const TRefList* Refs = static_cast<const TAbsBaseElement*>(E)->RefsOrNil();
        if (!Refs) return false;
        for (const TRef& R : *Refs)
            if (R.Loc.GetLine() == Line && R.Kind.Contains(Kind)) return true;
        return false;
    }
};

// Fields set to their default value in a constructor, the first time: certainly or probably redundant.
TEST_F(ExpressionsTest, FieldsSetToTheirDefaultInAConstructor) {
    Parse(R"(unit Z;
interface
type
  TFoo = class
    FCount: Integer;
    FFlag: Boolean;
    FName: string;
    FRatio: Double;
    FLoop: Integer;
    FTwice: Integer;
    constructor Create;
  end;
implementation
constructor TFoo.Create;
var
  I: Integer;
begin
  FCount := 0;
  FFlag := False;
  FName := '';
  FRatio := 0.0;
  for I := 1 to 2 do
    FLoop := 0;
  FTwice := 5;
  FTwice := 0;
end;
end.
)");
    auto Mark = [&](std::string_view Name) {
        const auto* F = FindAs<TAbsPascalVariable>(Name);
        return F ? F->ZeroInit() : TElementFlags::efNone;
    };
    EXPECT_EQ(Mark("FCount"), TElementFlags::efZeroInitField);
    EXPECT_EQ(Mark("FFlag"), TElementFlags::efZeroInitField);
    EXPECT_EQ(Mark("FName"), TElementFlags::efZeroInitField);
    EXPECT_EQ(Mark("FRatio"), TElementFlags::efZeroInitField);
    EXPECT_EQ(Mark("FLoop"), TElementFlags::efNone);
    EXPECT_EQ(Mark("FTwice"), TElementFlags::efNone);
}

TEST_F(ExpressionsTest, InlineVariablesTakeTheTypeOfTheirValue) {
    Parse(R"(unit V;
interface
type
  TList = class
    constructor Create;
  end;
implementation
constructor TList.Create;
begin
end;
procedure Test;
var
  N: Integer;
begin
  var L := TList.Create;
  var M := N;
  var T: TList := nil;
end;
end.
)");
    const auto* L = FindAs<TPascalVariable>("L");
    ASSERT_TRUE(L && L->PasType());
    EXPECT_EQ(L->PasType()->Name(), "TList");
    EXPECT_TRUE(L->IsInlineVar());
    EXPECT_TRUE(HasKind(L, 14, TKindType::kfCreated));
    const auto* M = FindAs<TPascalVariable>("M");
    ASSERT_TRUE(M && M->PasType());
    EXPECT_EQ(M->PasType()->Name(), "Integer");
    const auto* T = FindAs<TPascalVariable>("T");
    ASSERT_TRUE(T && T->PasType());
    EXPECT_EQ(T->PasType()->Name(), "TList");
}

TEST_F(ExpressionsTest, UnitQualifiedNamesResolveInTheirUnit) {
    Parse("unit UA;\ninterface\nvar\n  Shared: Integer;\nimplementation\nend.\n", "UA");
    const TModuleIndex A = LastModule;
    Parse("unit UB;\ninterface\nvar\n  Shared: Integer;\nimplementation\nend.\n", "UB");
    const TModuleIndex B = LastModule;
    Parse(R"(unit UC;
interface
uses UA, UB;
implementation
procedure Test;
begin
  UA.Shared := 1;
  Shared := 2;
end;
end.
)",
          "UC");
    const TAbsElement* SharedA = Find("Shared", A);
    const TAbsElement* SharedB = Find("Shared", B);
    // Qualified: the unit named; plain: the unit used last.
    EXPECT_EQ(KindsAt(SharedA, 6).size(), 1u);
    EXPECT_EQ(KindsAt(SharedB, 6).size(), 0u);
    EXPECT_EQ(KindsAt(SharedB, 7).size(), 1u);
    EXPECT_EQ(KindsAt(SharedA, 7).size(), 0u);
}

// A qualifier is any case of a dotted unit name, of a unit that the implementation's uses clause adds
// after qualified names of the interface were read, or of the module itself.
TEST_F(ExpressionsTest, QualifiersOfEveryFormResolveInTheirUnit) {
    Parse(
        "unit Lib.Alpha;\ninterface\ntype\n  TA = Integer;\nvar\n  Shared: Integer;\nimplementation\nend.\n",
        "Lib.Alpha");
    const TModuleIndex Alpha = LastModule;
    Parse("unit Beta;\ninterface\nvar\n  Shared: Integer;\nimplementation\nend.\n", "Beta");
    const TModuleIndex Beta = LastModule;
    Parse(R"(unit UC;
interface
uses Lib.Alpha;
var
  V: Integer = Lib.Alpha.Shared;
implementation
uses Beta;
var
  Shared: Integer;
procedure Test;
begin
  Lib.Alpha.Shared := 1;
  lib.ALPHA.Shared := 2;
  Beta.Shared := 3;
  UC.Shared := 4;
  Shared := 5;
end;
end.
)",
          "UC");
    const TModuleIndex Own = LastModule;
    const struct {
        int Line;
        TModuleIndex Module;
    } cases[] = {{4, Alpha}, {11, Alpha}, {12, Alpha}, {13, Beta}, {14, Own}, {15, Own}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Line);
        for (const TModuleIndex M : {Alpha, Beta, Own}) {
            const TAbsElement* Shared = Find("Shared", M);
            ASSERT_NE(Shared, nullptr);
            EXPECT_EQ(KindsAt(Shared, c.Line).size(), M == c.Module ? 1u : 0u) << "module " << M;
        }
    }
}

TEST_F(ExpressionsTest, KeywordsAsMemberNamesAfterAPoint) {
    constexpr std::string_view Text = R"(unit K;
interface
type
  TRec = record
    &Type: Integer;
  end;
implementation
procedure Test;
var
  R: TRec;
begin
  R.Type := 1;
end;
end.
)";
    auto MemberSet = [&] {
        const auto* R = FindAs<TPascalVariable>("R");
        if (!R || !R->FieldInstances()) return false;
        for (const TPascalFieldInstance* F : *R->FieldInstances())
            if (SameTextAscii(F->Name(), "Type") && HasKind(F, 11, TKindType::kfSet)) return true;
        return false;
    };
    Parse(Text);
    EXPECT_TRUE(MemberSet());
}

TEST_F(ExpressionsTest, CallsExitValuesAndResults) {
    Parse(R"(unit C;
interface
implementation
function Half(N: Integer): Integer;
begin
  if N < 0 then
    Exit(0);
  Result := N div 2;
end;
procedure Use;
begin
  Half(4);
  if Half(6) > 1 then ;
end;
end.
)");
    const auto* Half = FindAs<TPascalFunction>("Half");
    const auto* Use = FindAs<TAbsSubprog>("Use");
    ASSERT_TRUE(Half && Use);
    // Exit with a value sets the result.
    ASSERT_EQ(Half->ResultSetLocations().size(), 2u);
    EXPECT_EQ(Half->ResultSetLocations()[0].GetLine(), 6);
    EXPECT_EQ(Half->ResultSetLocations()[1].GetLine(), 7);
    EXPECT_TRUE(HasKind(Half->ResultVar(), 6, TKindType::kfSet));
    // The call graph, a function called as a procedure and as a function.
    ASSERT_EQ(Use->NumCalls(), 1);
    EXPECT_EQ((*Use->Calls())[0], Half);
    ASSERT_EQ(Half->NumCalledBy(), 1);
    ASSERT_TRUE(Half->CalledAsProc());
    EXPECT_EQ(Half->CalledAsProc()->Count(), 1);
    EXPECT_TRUE(Half->CalledAsFunc());
}

// What is passed to a routine that the analysis cannot see (its unit was not found, the type of the
// object it is called on is unknown, or it is called through a procedural variable) may be read or set
// by it: such arguments are passed to unknown parameters. A typecast to a known type, a known routine and an
// index inside the arguments are not.
TEST_F(ExpressionsTest, ArgumentsOfRoutinesThatAreNotFound) {
    Parse(R"(unit U;
interface
implementation
uses Missing;
procedure Known(A: Integer);
begin
end;
procedure Take(var P: Pointer);
begin
end;
type
  TFill = procedure(var V: Integer);
procedure Use(Proc: TFill);
var
  X, Y, I: Integer;
  L: TMissingList;
  Arr: array[0..3] of Integer;
begin
  Fill(X);
  L.Add(Y, Arr[I]);
  Known(X);
  WriteLn(Integer(Y));
  Y := Compute(X) + Y;
  Proc(I);
  with L do
    Known(I);
  L.Y := 1;
  L.TryGet<Integer>(X);
  Fill(Pointer(Y));
  X := Compute(I).Y;
  Take(Pointer(I));
end;
end.
)");
    const TAbsElement* X = Find("X");
    const TAbsElement* Y = Find("Y");
    ASSERT_TRUE(X && Y);
    EXPECT_TRUE(HasKind(X, 18, TKindType::kfUnkParam));
    EXPECT_TRUE(HasKind(X, 18, TKindType::kfRead));
    EXPECT_TRUE(HasKind(Y, 19, TKindType::kfUnkParam));
    EXPECT_FALSE(HasKind(Find("I"), 19, TKindType::kfUnkParam));
    EXPECT_TRUE(HasKind(X, 20, TKindType::kfValParam));
    EXPECT_FALSE(HasKind(X, 20, TKindType::kfUnkParam));
    EXPECT_FALSE(HasKind(Y, 21, TKindType::kfUnkParam));
    EXPECT_TRUE(HasKind(X, 22, TKindType::kfUnkParam));
    // Outside the arguments the variable is read as usual.
    EXPECT_EQ(KindsAt(Y, 22).size(), 2u);
    // A call through a procedural parameter goes to a routine that is not known, but its type says how
    // each argument is passed.
    EXPECT_TRUE(HasKind(Find("I"), 23, TKindType::kfVarParam));
    EXPECT_FALSE(HasKind(Find("I"), 23, TKindType::kfUnkParam));
    // Inside a with statement of an object whose type is not known, Known may be a method of the object.
    EXPECT_TRUE(HasKind(Find("I"), 25, TKindType::kfUnkParam));
    EXPECT_FALSE(HasKind(Find("I"), 25, TKindType::kfValParam));
    // After the point of an object whose type is not known, a name is a member not known either, never
    // the local of that name.
    EXPECT_TRUE(KindsAt(Y, 26).empty());
    // The type arguments of a generic method not known do not make it known.
    EXPECT_TRUE(HasKind(X, 27, TKindType::kfUnkParam));
    // An argument cast for such a routine may be a var argument.
    EXPECT_TRUE(HasKind(Y, 28, TKindType::kfUnkParam));
    // A member of what a routine not known returns is not the local of that name.
    EXPECT_TRUE(KindsAt(Y, 29).empty());
    // A cast variable passed for a var parameter is that var argument.
    EXPECT_TRUE(HasKind(Find("I"), 30, TKindType::kfVarParam));
}

// What only leads to an argument of a routine not known is read: a pointer dereferenced (also behind a
// member of a record whose type is not known), an object, a dynamic array or a string of which a member
// or an element is passed. A member or an element of a record or a static array may be set with it.
TEST_F(ExpressionsTest, VariablesThatLeadToArgumentsOfRoutinesThatAreNotFound) {
    Parse(R"(unit U;
interface
implementation
uses Missing;
type
  TRec = record
    F: Integer;
  end;
  TItem = class
    F: Integer;
  end;
procedure Use;
var
  P: PInteger;
  M: TMissingRecord;
  O: TItem;
  D: array of Integer;
  S: string;
  R: TRec;
  A: array[0..3] of Integer;
begin
  Fill(P^);
  Fill(M.Ptr^);
  Fill(O.F);
  Fill(D[0]);
  Fill(S[1]);
  Fill(R.F);
  Fill(A[0]);
  Fill(M.F);
end;
end.
)");
    for (const auto& [name, line] : std::vector<std::pair<const char*, int32_t>>{
             {"P", 21}, {"M", 22}, {"O", 23}, {"D", 24}, {"S", 25}}) {
        EXPECT_TRUE(HasKind(Find(name), line, TKindType::kfRead)) << name;
        EXPECT_FALSE(HasKind(Find(name), line, TKindType::kfUnkParam)) << name;
    }
    EXPECT_TRUE(HasKind(Find("R"), 26, TKindType::kfUnkParam));
    EXPECT_TRUE(HasKind(Find("A"), 27, TKindType::kfUnkParam));
    EXPECT_TRUE(HasKind(Find("M"), 28, TKindType::kfUnkParam));
}

// After "inherited" a name is a member of an ancestor: when the ancestor is of a unit that was not
// found, a routine of the same name elsewhere (here the intrinsic Assign of files) is not the one called,
// and what the call is given goes to a routine not known.
TEST_F(ExpressionsTest, InheritedCallsOfAnAncestorThatIsNotFound) {
    Parse(R"(unit U;
interface
type
  TColorX = class(TPersistent)
    procedure Assign(Source: TPersistent); override;
  end;
implementation
procedure TColorX.Assign(Source: TPersistent);
begin
  inherited;
  inherited Assign(Source);
end;
end.
)");
    const TAbsElement* Source = Find("Source");
    ASSERT_TRUE(Source);
    EXPECT_TRUE(HasKind(Source, 10, TKindType::kfUnkParam));
    EXPECT_FALSE(HasKind(Source, 10, TKindType::kfSet));
}

// The statements of an anonymous method run when it is called: what they reference is marked as
// referenced in anonymous code, whether the method is assigned or passed, and nothing after it is.
TEST_F(ExpressionsTest, ReferencesInsideAnonymousMethods) {
    Parse(R"(unit U;
interface
implementation
uses SysUtils;
procedure Run(P: TProc);
begin
end;
procedure Use;
var
  Q, R: Integer;
  Show: TProc;
begin
  Show := procedure
    begin
      WriteLn(Q);
      R := Q;
    end;
  Run(procedure
    begin
      WriteLn(R);
    end);
  Q := 1;
end;
end.
)");
    const TAbsElement* Q = Find("Q");
    const TAbsElement* R = Find("R");
    ASSERT_TRUE(Q && R);
    EXPECT_TRUE(HasKind(Q, 14, TKindType::kfInAnonymousCode));
    EXPECT_TRUE(HasKind(R, 15, TKindType::kfInAnonymousCode));
    EXPECT_TRUE(HasKind(Q, 15, TKindType::kfInAnonymousCode));
    EXPECT_TRUE(HasKind(R, 19, TKindType::kfInAnonymousCode));
    EXPECT_FALSE(HasKind(Q, 21, TKindType::kfInAnonymousCode));
}

// A member of an object written through a with statement leaves the object variable as it is; a
// member of a record written so sets the record.
TEST_F(ExpressionsTest, WithStatementsSetRecordsButNotObjects) {
    Parse(R"(unit W;
interface
type
  TItem = class
    FCount: Integer;
  end;
  TPair = record
    A: Integer;
  end;
implementation
procedure Fill(Item: TItem; Obj: TObject);
var
  P: TPair;
begin
  with Item do
    FCount := 1;
  with TItem(Obj) do
    FCount := 2;
  with P do
    A := 3;
  WriteLn(P.A);
end;
end.
)");
    for (const char* name : {"Item", "Obj"}) {
        SCOPED_TRACE(name);
        const TAbsElement* E = Find(name);
        ASSERT_TRUE(E);
        ASSERT_TRUE(E->IsAbsBaseElementType());
        for (const TRef& r : *static_cast<const TAbsBaseElement*>(E)->RefsOrNil())
            EXPECT_FALSE(r.IsSet()) << "line " << r.Loc.GetLine();
    }
    EXPECT_TRUE(HasKind(Find("P"), 18, TKindType::kfSet) || HasKind(Find("P"), 19, TKindType::kfSet));
}

TEST_F(ExpressionsTest, WithStatementsReachMembersThroughTheirObjects) {
    Parse(R"(unit W;
interface
type
  TPoint = record
    X, Y: Integer;
  end;
implementation
procedure Test;
var
  P, Q: TPoint;
  X: Integer;
begin
  with Q do
    Y := 1;
  X := 2;
end;
end.
)");
    // Y is Q's field, X after the with statement is the local variable again.
    const auto* Q = FindAs<TPascalVariable>("Q");
    ASSERT_TRUE(Q && Q->FieldInstances());
    bool QYSet = false;
    for (const TPascalFieldInstance* F : *Q->FieldInstances())
        if (F->Name() == "Y" && HasKind(F, 13, TKindType::kfSet)) QYSet = true;
    EXPECT_TRUE(QYSet);
    const auto* P = FindAs<TPascalVariable>("P");
    EXPECT_FALSE(P->FieldInstances() && !P->FieldInstances()->empty());
    EXPECT_TRUE(HasKind(Find("X"), 14, TKindType::kfSet));
}

// A cast on the left of an assignment sets its operand, unless what is written is reached through the
// cast: a dereference, or a member or an element of a pointer, an object or a dynamic array. Then the
// operand is read.
TEST_F(ExpressionsTest, CastsOnTheLeftOfAnAssignment) {
    Parse(R"(unit U;
interface
implementation
type
  PVtable = ^Pointer;
  PStr = ^string;
  TRec = record
    F: Integer;
  end;
  TItem = class
    F: Integer;
  end;
procedure A(Data: Pointer; N: Cardinal; R: Int64; O: TObject);
var
  Buf: array of Byte;
  C: TClass;
begin
  PStr(@Buf[2])^ := '';
  PVtable(C)[5] := nil;
  PStr(Data)^ := '';
  TItem(O).F := 1;
  Integer(N) := 5;
  TRec(R).F := 1;
end;
end.
)");
    for (const auto& [name, line] :
         std::vector<std::pair<const char*, int32_t>>{{"Buf", 17}, {"C", 18}, {"Data", 19}, {"O", 20}}) {
        EXPECT_TRUE(HasKind(Find(name), line, TKindType::kfRead)) << name;
        EXPECT_FALSE(HasKind(Find(name), line, TKindType::kfSet)) << name;
    }
    EXPECT_TRUE(HasKind(Find("N"), 21, TKindType::kfSet));
    EXPECT_TRUE(HasKind(Find("R"), 22, TKindType::kfSet));
}

// V.M := X where V's type is of a unit that was not found: V's reference says a member of it is written.
// A member read, V used in the index of the target, V itself assigned or a member of a known type
// written is no such write.
TEST_F(ExpressionsTest, MembersWrittenThroughVariablesOfUnknownTypes) {
    Parse(R"(unit U;
interface
implementation
uses Missing;
type
  TRec = record
    F: Integer;
  end;
procedure Use(var V: TMissingRect);
var
  W: TMissingRect;
  K: TRec;
  A: array[0..3] of Integer;
begin
  V.Left := 1;
  W.TopLeft.X := 2;
  A[W.Left] := V.Top;
  W := V;
  K.F := 3;
  V.Left.Free;
end;
end.
)");
    EXPECT_TRUE(HasKind(Find("V"), 14, TKindType::kfMemberWritten));
    EXPECT_TRUE(HasKind(Find("W"), 15, TKindType::kfMemberWritten));
    for (const auto& [name, line] : std::vector<std::pair<const char*, int32_t>>{
             {"W", 16}, {"V", 16}, {"W", 17}, {"V", 17}, {"K", 18}, {"V", 19}})
        EXPECT_FALSE(HasKind(Find(name), line, TKindType::kfMemberWritten)) << name << " " << line;
}

// The first name of an operand is reached through Self or the scope, whatever is written before it: the
// operand before an operator, an earlier argument, the routine whose arguments it opens, the array it
// indexes. Only a name after a point is another object's member.
TEST_F(ExpressionsTest, TheFirstNameOfAnOperandIsNoMemberOfWhatStandsBeforeIt) {
    Parse(R"(unit N;
interface
type
  TNode = class
  private
    FBase: Integer;
    FNext: TNode;
    FItems: array of Integer;
    function GetValue: Integer;
    function GetParent: TNode;
  public
    property Value: Integer read GetValue;
    property Parent: TNode read GetParent;
    procedure Run;
  end;
function Twice(A: Integer): Integer;
implementation
function Twice(A: Integer): Integer;
begin
  Result := A;
end;
function TNode.GetValue: Integer;
begin
  Result := FBase;
end;
function TNode.GetParent: TNode;
begin
  Result := FNext;
end;
procedure TNode.Run;
var
  X: Integer;
begin
  X := FBase + Value;
  X := FBase * Value;
  X := FBase - Value;
  X := Twice(Value);
  X := Twice(FBase) + Twice(Value);
  Inc(X, Value);
  WriteLn(Value);
  X := FItems[Value];
  X := FNext.Value + FBase;
  X := FBase + FNext.Value;
  X := FNext.Value;
  if FNext = Parent then
    X := 0;
end;
end.
)");
    const auto* Value = static_cast<const TAbsBaseElement*>(Find("Value"));
    ASSERT_TRUE(Value && Value->RefsOrNil());
    // Whether Value is read through Self on the 0-based line: FNext.Value is FNext's own (recorded on
    // FNext's instance of Value, or on Value as not through Self).
    auto ThroughSelf = [&](int32_t Line) {
        for (const TRef& R : *Value->RefsOrNil())
            if (R.Loc.GetLine() == Line && !R.Kind.Contains(TKindType::kfNotSelf)) return true;
        return false;
    };
    for (const auto& [line, self] : std::vector<std::pair<int32_t, bool>>{{33, true},
                                                                          {34, true},
                                                                          {35, true},
                                                                          {36, true},
                                                                          {37, true},
                                                                          {38, true},
                                                                          {39, true},
                                                                          {40, true},
                                                                          {41, false},
                                                                          {42, false},
                                                                          {43, false}})
        EXPECT_EQ(ThroughSelf(line), self) << line;
    // Parent is compared with FNext, not reached through it.
    const auto* Next = static_cast<const TAbsBaseElement*>(Find("FNext"));
    ASSERT_TRUE(Next && Next->RefsOrNil());
    for (const TRef& R : *Next->RefsOrNil())
        if (R.Loc.GetLine() == 44) {
            EXPECT_EQ(R.Tag2, nullptr);
            EXPECT_FALSE(R.Kind.Contains(TKindType::kfAlsoMemberAccess));
        }
    EXPECT_FALSE(HasKind(Find("Parent"), 44, TKindType::kfNotSelf));
}

// A field of the method's class or of a with object named like a used unit hides the unit: the name
// before the point is the field, and the name after it the field's member.
TEST_F(ExpressionsTest, MembersNamedLikeAUnitAreNoQualifier) {
    Parse("unit UA;\ninterface\nvar\n  Shared: Integer;\nimplementation\nend.\n", "UA");
    const TModuleIndex A = LastModule;
    Parse(R"(unit UC;
interface
uses UA;
type
  TBox = record
    Shared: Integer;
  end;
  THolder = record
    UA: TBox;
  end;
  TOwner = class
    UA: TBox;
    procedure Run(var H: THolder);
  end;
implementation
procedure TOwner.Run(var H: THolder);
begin
  UA.Shared := 1;
  with H do
    UA.Shared := 2;
end;
procedure Test;
begin
  UA.Shared := 3;
end;
end.
)",
          "UC");
    const TModuleIndex Own = LastModule;
    const TAbsElement* Unit = Find("Shared", A);
    const TAbsElement* Field = Find("Shared", Own);
    ASSERT_TRUE(Unit && Field);
    // Inside the with statement Shared is the field of H's own UA (an instance of the field).
    EXPECT_FALSE(KindsAt(Field, 17).empty());
    EXPECT_TRUE(KindsAt(Unit, 17).empty());
    EXPECT_TRUE(KindsAt(Unit, 19).empty());
    // Outside the class no member hides the unit.
    EXPECT_EQ(KindsAt(Unit, 23).size(), 1u);
}

} // namespace
} // namespace rux::test
