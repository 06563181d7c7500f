// The lookup order across units, on parsed text: several units are parsed the way a run parses them
// (used units first, then the unit that uses them), and for each identifier at a place of the text the
// test names the element that received the reference there. Also the use marks of the uses entries that
// those references leave behind.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/model/elements/variables.h"
#include "tests/parser/code_parser_world.h"

namespace rux::test {
namespace {

// Later units take over names of earlier units and of the predefined identifiers; the unit's own
// declarations are never taken over.
constexpr std::string_view kUnitA = R"(unit UA;
interface
type
  TBase = class
    X: Integer;
    procedure Greet; virtual;
  end;
  TShape = class end;
var
  Shared: Integer;
  OnlyA: Integer;
const
  MaxInt = 7;
implementation
procedure TBase.Greet;
begin
end;
end.
)";

constexpr std::string_view kUnitB = R"(unit UB;
interface
type
  TShape = class end;
var
  Shared: Integer;
  OnlyB: Integer;
  Own: Integer;
  X: Integer;
implementation
end.
)";

constexpr std::string_view kUnitC = R"(unit UC;
interface
var
  Shared: Integer;
  Own: Integer;
implementation
end.
)";

constexpr std::string_view kUnitD = R"(unit UD;
interface
var
  Unused: Integer;
implementation
end.
)";

constexpr std::string_view kMain = R"(unit Main;
interface
uses UA, UB, UD;
type
  TFoo = class(TBase)
    X: Integer;
    Count: Integer;
    procedure Greet; override;
    procedure Work;
  end;
  TRec = record
    F: Integer;
  end;
const
  FromIntf = MaxInt;
var
  Own: Integer;
  Count: Integer;
  R: TRec;
  Shape: TShape;
  FirstShape: UA.TShape;
implementation
uses UC;
procedure TFoo.Greet;
begin
  inherited Greet;
end;
procedure TFoo.Work;
var
  Count: Integer;
begin
  Count := X;
  Shared := 1;
  UA.Shared := 2;
  UB.Shared := 3;
  Own := 4;
  OnlyB := 5;
  R.F := 6;
  Self.Count := 8;
  Inc(Count);
end;
procedure Plain;
begin
  Count := 9;
  with R do F := 10;
end;
end.
)";

class LookupMatrix : public CodeParserWorld {
protected:
    void ParseAll() {
        Parse(kUnitA, "UA");
        Parse(kUnitB, "UB");
        Parse(kUnitC, "UC");
        Parse(kUnitD, "UD");
        Main = &Parse(kMain, "Main");
        MainModule = LastModule;
    }

    // 0-based line of the only line of Text that holds Snippet.
    static int32_t LineOf(std::string_view Text, std::string_view Snippet) {
        int32_t line = 0, found = -1;
        std::size_t start = 0;
        while (start <= Text.size()) {
            const std::size_t end = std::min(Text.find('\n', start), Text.size());
            if (Text.substr(start, end - start).find(Snippet) != std::string_view::npos) {
                EXPECT_EQ(found, -1) << "snippet on two lines: " << Snippet;
                found = line;
            }
            ++line;
            start = end + 1;
        }
        EXPECT_GE(found, 0) << "snippet not found: " << Snippet;
        return found;
    }

    // A readable name of an element: its module and declaration line, or the variable and member of an
    // instance, or "predefined".
    static std::string Describe(const TAbsElement* E) {
        if (E->PreDefined()) return "predefined";
        if (E->ElementClass() == TElementClass::ecPascalFieldInstance)
            return "instance " + E->QualifiedName();
        const TLoc loc = E->DeclarationBeginsLoc();
        return E->ModuleName() + ":" + (loc.IsDefined() ? std::to_string(loc.GetLine() + 1) : "?");
    }

    // Every element named Name that has a reference in module M on Line, described.
    std::vector<std::string> ReferencedAt(std::string_view Name, TModuleIndex M, int32_t Line) {
        std::vector<std::string> out;
        TIdentifierLists& l = Ids();
        for (auto* list : {&l.TypesList, &l.ConstsList, &l.VarsList, &l.FieldsList, &l.FieldInstancesList,
                           &l.PropsList, &l.ProcsList, &l.FuncsList, &l.StrucProcsList, &l.StrucFuncsList,
                           &l.ConstructorsList, &l.DestructorsList, &l.ParamsList}) {
            if (!*list) continue;
            for (TAbsElement* e : **list) {
                if (!e || !e->IsAbsBaseElementType() || !SameTextAscii(e->Name(), Name)) continue;
                const TRefList* refs = static_cast<const TAbsBaseElement*>(e)->RefsOrNil();
                if (!refs) continue;
                for (const TRef& r : *refs)
                    if (r.Loc.GetModule() == M && r.Loc.GetLine() == Line) {
                        out.push_back(Describe(e));
                        break;
                    }
            }
        }
        return out;
    }

    TCodeParser* Main = nullptr;
    TModuleIndex MainModule = -1;
};

struct LookupCase {
    std::string_view Snippet; // the only line of the unit Main that holds it
    std::string_view Name;    // the identifier on that line
    std::vector<std::string> Expected;
    std::string_view Why;
};

TEST_F(LookupMatrix, EachIdentifierFindsItsElement) {
    ParseAll();
    const std::vector<LookupCase> cases = {
        {"TFoo = class(TBase)", "TBase", {"UA:4"}, "a type of a used unit"},
        {"FromIntf = MaxInt", "MaxInt", {"UA:13"}, "a used unit takes over a predefined name"},
        {"Shape: TShape", "TShape", {"UB:4"}, "the later unit of the uses clause wins"},
        {"FirstShape: UA.TShape", "TShape", {"UA:8"}, "a unit qualifier names the unit"},
        {"inherited Greet", "Greet", {"UA:6"}, "after inherited: the ancestor's method"},
        {"Count := X", "Count", {"Main:30"}, "a local beats the field and the global"},
        {"Count := X", "X", {"Main:6"}, "the class's own field beats ancestor and used units"},
        {"Shared := 1", "Shared", {"UC:4"}, "a unit of the implementation uses clause comes last"},
        {"UA.Shared := 2", "Shared", {"UA:10"}, "qualified by an earlier unit"},
        {"UB.Shared := 3", "Shared", {"UB:6"}, "qualified by a displaced unit"},
        {"Own := 4", "Own", {"Main:17"}, "the unit's own declaration is never displaced"},
        {"OnlyB := 5", "OnlyB", {"UB:7"}, "a name of one used unit"},
        {"R.F := 6", "R", {"Main:19"}, "a global of the unit"},
        {"R.F := 6", "F", {"instance R.F"}, "a record member through its variable"},
        {"Self.Count := 8", "Count", {"Main:7"}, "after Self: the class's field"},
        {"Inc(Count)", "Count", {"Main:30"}, "an argument: the local"},
        {"Count := 9", "Count", {"Main:18"}, "outside methods the table answers"},
        {"with R do F := 10", "F", {"instance R.F"}, "a with member of the record variable"},
    };
    for (const LookupCase& c : cases) {
        SCOPED_TRACE(std::string(c.Snippet) + " / " + std::string(c.Name) + ": " + std::string(c.Why));
        EXPECT_EQ(ReferencedAt(c.Name, MainModule, LineOf(kMain, c.Snippet)), c.Expected);
    }
}

// A member of a record variable, reached with a point or inside a with statement, is one instance.
TEST_F(LookupMatrix, OneInstancePerMemberOfAVariable) {
    ParseAll();
    std::vector<TAbsElement*> instances;
    for (TAbsElement* e : *Ids().FieldInstancesList)
        if (e && e->QualifiedName() == "R.F") instances.push_back(e);
    ASSERT_EQ(instances.size(), 1u);
    const TRefList* refs = static_cast<const TAbsBaseElement*>(instances[0])->RefsOrNil();
    ASSERT_NE(refs, nullptr);
    std::vector<int32_t> setLines;
    for (const TRef& r : *refs)
        if (r.Kind.Contains(TKindType::kfSet) && !r.Kind.Contains(TKindType::kfImplicit))
            setLines.push_back(r.Loc.GetLine());
    EXPECT_EQ(setLines,
              (std::vector<int32_t>{LineOf(kMain, "R.F := 6"), LineOf(kMain, "with R do F := 10")}));
}

TEST_F(LookupMatrix, DisplacedElementsStayReachable) {
    ParseAll();
    TSymbolFinder& finder = Main->Finder();
    // Every element that a later declaration took over is listed once, in the order of displacement.
    auto displaced = [&](std::string_view Name) {
        std::vector<std::string> out;
        TAbsElement* e = nullptr;
        int32_t start = 0;
        while (finder.ExistsReplaced(KeyOfName(AsciiLowerCase(std::string(Name))), start, e))
            out.push_back(Describe(e));
        return out;
    };
    EXPECT_EQ(displaced("Shared"), (std::vector<std::string>{"UA:10", "UB:6"}));
    EXPECT_EQ(displaced("TShape"), (std::vector<std::string>{"UA:8"}));
    EXPECT_EQ(displaced("Own"), (std::vector<std::string>{"UB:8"})) << "UC's Own never got in";
    EXPECT_EQ(displaced("MaxInt"), (std::vector<std::string>{"predefined"}));
    EXPECT_EQ(displaced("OnlyB"), (std::vector<std::string>{}));
}

TEST_F(LookupMatrix, UsesEntriesAreMarkedBySectionOfTheirFirstUse) {
    ParseAll();
    const TUsesLists& uses = Main->Uses();
    auto intf = [&](std::string_view Unit) { return uses.StatusUsesIntf->Get(uses.UsesIntf->IndexOf(Unit)); };
    ASSERT_EQ(uses.UsesIntf->IndexOf("UA"), 1) << "System comes first";
    EXPECT_EQ(intf("UA"), usUsedFromInterface) << "used from both parts: the interface mark stays";
    EXPECT_EQ(intf("UB"), usUsedFromInterface);
    EXPECT_EQ(intf("UD"), usNotUsed);
    EXPECT_EQ(uses.StatusUsesImpl->Get(uses.UsesImpl->IndexOf("UC")), usUsedFromImplementation);
}

TEST_F(LookupMatrix, AUnitUsedOnlyFromTheImplementationIsMarkedSo) {
    Parse(kUnitA, "UA");
    Parse(kUnitB, "UB");
    TCodeParser& user = Parse(R"(unit User;
interface
uses UA, UB;
implementation
procedure P;
begin
  OnlyA := 1;
end;
end.
)",
                              "User");
    const TUsesLists& uses = user.Uses();
    EXPECT_EQ(uses.StatusUsesIntf->Get(uses.UsesIntf->IndexOf("UA")), usUsedFromImplementation);
    EXPECT_EQ(uses.StatusUsesIntf->Get(uses.UsesIntf->IndexOf("UB")), usNotUsed);
}

} // namespace
} // namespace rux::test
