/*
 * Runs TDfmParser over Delphi form texts and checks the form objects it builds, the links it makes
 * to already parsed units and the numbers of its syntax errors. A test first parses its Pascal
 * units, the form's own unit last, because ReadForm attaches the form to LastModule and takes the
 * uses lists from the parser passed in. Results are then read back from the shared object list, as
 * a text dump or object by object. Forms read earlier in the same test stay in that list, so the
 * lookups filter by module.
 */
#include "engine/parser/dfm_parser.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "engine/model/elements/dfm_object.h"
#include "engine/parser/binary_form_converter.h"
#include "foundation/pointer_payload.h"
#include "tests/parser/code_parser_world.h"

namespace rux::test {
namespace {

// The units of the form fixture: the component classes, a data module variable used from the
// interface, an action list used from the implementation.
constexpr std::string_view kStockUnit = R"(unit Stock;
interface
type
  TComponent = class end;
  TForm = class(TComponent) end;
  TPanel = class(TComponent) end;
  TButton = class(TComponent) end;
  TLabel = class(TComponent) end;
  TEdit = class(TComponent) end;
  TListView = class(TComponent) end;
var
  SharedModule: TComponent;
implementation
end.
)";

// ActionList has the type TComponent declared in Stock, so ParseUnits parses Stock before this
// unit.
constexpr std::string_view kActionsUnit = R"(unit Actions;
interface
uses Stock;
var
  ActionList: TComponent;
implementation
end.
)";

// Joins the icons in enum order, whatever order the form text used: a set holding values 3 and 1
// gives "SystemMenu,Maximize". An empty set gives an empty string, which DumpObject uses to leave
// the item out.
std::string IconsText(TDelphiBorderIcons Icons) {
    std::string S;
    // Indexed by the enum value. Entry 0 only fills the gap, since the loop starts at 1, and the
    // enum count must not exceed the five entries here.
    const char* Names[] = {"", "SystemMenu", "Minimize", "Maximize", "Help"};
    for (int I = 1; I < kTDelphiBorderIconCount; ++I)
        if (Icons.Contains(static_cast<TDelphiBorderIcon>(I)))
            S += std::string(S.empty() ? "" : ",") + Names[I];
    return S;
}

// One line per form object: level, name, type, links, the numeric and flag properties, and the
// property lines.
std::string DumpObject(const TDfmObject& O) {
    std::ostringstream S;
    S << O.Level() << ' ' << O.Name() << ": " << (O.DfmType() ? O.DfmType()->Name() : "-");
    if (O.Parent()) S << " parent=" << O.Parent()->Name();
    if (O.OwnerForm()) S << " form=" << O.OwnerForm()->Name();
    if (O.AncestorForm()) S << " ancestor=" << O.AncestorForm()->Name();
    if (O.IsFormInherited()) S << " inherited";
    if (O.IsParent()) S << " isparent";
    // Coordinates are compared with a marker rather than with 0, because 0 is a position a form
    // can really have; an explicit Left of 0 has to show as L=0.
    if (O.Left() != TDfmObject::kUnsetCoordinate) S << " L=" << O.Left();
    if (O.Top() != TDfmObject::kUnsetCoordinate) S << " T=" << O.Top();
    if (O.Width() != TDfmObject::kUnsetCoordinate) S << " W=" << O.Width();
    if (O.Height() != TDfmObject::kUnsetCoordinate) S << " H=" << O.Height();
    if (O.TabOrder() != -1) S << " tab=" << O.TabOrder();
    // From here a zero value prints nothing, so a dump cannot tell an explicit 0 from a property
    // that was left out.
    if (O.HelpContext()) S << " help=" << O.HelpContext();
    if (O.ShortCut()) S << " shortcut=" << O.ShortCut();
    if (O.ModalResult()) S << " modal=" << O.ModalResult();
    if (O.CaptionKeyCS()) S << " caption='" << TextOfKey(O.CaptionKeyCS()) << "'";
    if (O.FontNameKeyCS()) S << " font='" << TextOfKey(O.FontNameKeyCS()) << "'";
    if (O.ActionKey()) S << " action=" << NameOfKey(O.ActionKey());
    // The enums are printed as numbers, so reordering their enumerators changes the golden dump
    // even when parsing is unaffected.
    if (O.BorderStyle() != TDelphiFormBorderStyle::_bs_NotSet)
        S << " border=" << static_cast<int>(O.BorderStyle());
    if (O.FormStyle() != TDelphiFormStyle::fs_NotSet) S << " style=" << static_cast<int>(O.FormStyle());
    if (O.Position() != TDelphiFormPosition::po_NotSet) S << " position=" << static_cast<int>(O.Position());
    if (!IconsText(O.BorderIcons()).empty()) S << " icons=" << IconsText(O.BorderIcons());
    // The first entry spells out std::pair because the element type is deduced from it alone; the
    // brace-only entries must convert to that same member pointer type.
    for (auto [Flag, Name] : {std::pair{&TDfmObject::ShowHint, "showhint"},
                              {&TDfmObject::ParentShowHint, "parentshowhint"},
                              {&TDfmObject::TabStop, "tabstop"},
                              {&TDfmObject::ShowAccelChar, "showaccelchar"},
                              {&TDfmObject::HasFocusControl, "focuscontrol"},
                              {&TDfmObject::HasHint, "hint"},
                              {&TDfmObject::HasOnClickEvent, "onclick"}})
        if ((O.*Flag)()) S << ' ' << Name;
    S << '\n';
    for (const std::string& P : O.PropValues())
        S << "    " << P << '\n';
    return S.str();
}

class DfmParserTest : public CodeParserWorld {
protected:
    // Parses the units of the fixture and returns the form unit's parser.
    TCodeParser& ParseUnits(std::string_view FormUnit) {
        // Stock comes first because the other units refer to it, and the form unit last so that
        // LastModule stands for it when ReadForm and FindForm run.
        Parse(kStockUnit, "Stock");
        Parse(kActionsUnit, "Actions");
        return Parse(FormUnit, "FormUnit");
    }

    // Reads a form text for the last parsed unit; the objects made stay.
    void ReadForm(TCodeParser& Unit, std::string_view Text, std::string_view Name = "FormUnit.dfm") {
        FormTexts.push_back(std::make_unique<std::string>(Text));
        // Each form gets a fresh parser, but it works on the unit's own uses and status lists,
        // which is why Status can read the result from Unit afterwards. Unit must be the unit
        // parsed last, or the lists and LastModule would belong to different modules.
        TDfmParser P(Target, Unit.Finder(), Unit.Uses().UsesIntf, Unit.Uses().UsesImpl,
                     Unit.Uses().StatusUsesIntf, Unit.Uses().StatusUsesImpl);
        P.Parse(*FormTexts.back(), LastModule, Name);
    }

    // The number of the form syntax error that reading Text raises, 0 when it reads.
    int FormErrorOf(TCodeParser& Unit, std::string_view Text) {
        try {
            ReadForm(Unit, Text);
        } catch (const EOwnHandledError& E) {
            // Kept so that a test can check the whole message. A text that reads without error
            // leaves the previous message in place.
            LastMessage = E.what();
            const std::size_t At = LastMessage.find("DFM Syntax error #");
            EXPECT_NE(At, std::string::npos) << LastMessage;
            // The marker is 18 characters long, so the number starts right after the '#'.
            // Conversion stops at the first non-digit: "265 (>) at" gives 265.
            return std::stoi(LastMessage.substr(At + 18));
        }
        return 0;
    }

    std::string DumpForms(TModuleIndex M) {
        std::string S;
        // The list holds the objects of all modules and may have null entries, so both are
        // filtered here; the dump keeps the list order.
        for (TAbsElement* E : *Ids().DfmObjectsList)
            if (E && E->ModuleIndex() == M) S += DumpObject(*static_cast<TDfmObject*>(E));
        return S;
    }

    // Finds nested components as well as the form itself, but only in the module parsed last.
    // Returns the first match, or null.
    TDfmObject* FindForm(std::string_view Name) {
        for (TAbsElement* E : *Ids().DfmObjectsList)
            if (E && E->ModuleIndex() == LastModule && SameTextAscii(E->Name(), Name))
                return static_cast<TDfmObject*>(E);
        return nullptr;
    }

    TAbsBaseElement* Member(std::string_view TypeName, std::string_view MemberName) {
        // The cast is unchecked, so TypeName has to name a type.
        auto* T = static_cast<TPascalType*>(Find(TypeName));
        return T ? T->GetTypeMember(KeyOfName(MemberName), nullptr, {}, false, -1, false) : nullptr;
    }

    // The usage status of a uses entry of the form unit.
    static int Status(const TCodeParser& Unit, std::string_view Name, bool Intf) {
        // The name list and the status list run in parallel, so the index of the name is also the
        // index of its status. A unit missing from the list gives -1.
        const IAutoStringList& L = Intf ? Unit.Uses().UsesIntf : Unit.Uses().UsesImpl;
        for (int32_t I = 0; I < L->Count(); ++I)
            if (SameTextAscii(L->Get(I), Name))
                return (Intf ? Unit.Uses().StatusUsesIntf : Unit.Uses().StatusUsesImpl)->Get(I);
        return -1;
    }

    // Keeps each form text alive until the test ends. The strings sit behind pointers, so growing
    // the vector does not move their characters and views into them stay valid.
    std::vector<std::unique_ptr<std::string>> FormTexts;
};

TEST_F(DfmParserTest, TextFormBuildsObjectsAndLinksThemToTheUnit) {
    TCodeParser& Unit = ParseUnits(ReadFixture("form_unit.pas"));
    ReadForm(Unit, ReadFixture("form_unit.dfm"));
    CompareWithGolden("form_unit.dfm.dump", DumpForms(LastModule));

    // Components are linked to the form class's fields, handlers and focus controls are used.
    for (std::string_view Field : {"Panel1", "OkButton", "NameLabel", "NameEdit", "Grid"}) {
        ASSERT_TRUE(Member("TMainForm", Field)) << Field;
        EXPECT_TRUE(Member("TMainForm", Field)->FormRef()) << Field;
    }
    EXPECT_TRUE(Member("TMainForm", "OkButtonClick")->FormRef());
    // Values naming elements of other units mark those units as used: Stock from the interface, Actions
    // from the implementation.
    EXPECT_EQ(Status(Unit, "Stock", true), 1);
    EXPECT_EQ(Status(Unit, "Actions", false), 2);
    // The unknown class TTimer became a type of its own.
    const TAbsElement* Timer = Find("TTimer", -1);
    ASSERT_TRUE(Timer);
    EXPECT_TRUE(Timer->IsExactlyType());
}

TEST_F(DfmParserTest, BinaryFormGivesTheSameObjectsAsTheTextForm) {
    TCodeParser& Unit = ParseUnits(ReadFixture("form_unit.pas"));
    const std::string Binary = ReadFixture("form_unit_binary.dfm");
    // Makes sure the fixture really is detected as binary; otherwise the comparison below would
    // say nothing about the conversion.
    ASSERT_EQ(TestFormStreamFormat(Binary), TFormStreamFormat::sfBinary);
    ReadForm(Unit, ConvertBinaryFormToText(Binary));
    // The golden file is the one the text form is compared with, so both routes must give the same
    // dump.
    CompareWithGolden("form_unit.dfm.dump", DumpForms(LastModule));
}

TEST_F(DfmParserTest, InheritedFormsAreLinkedToTheirAncestorForm) {
    Parse(kStockUnit, "Stock");
    TCodeParser& Base = Parse("unit BaseForm; interface uses Stock; type TBaseForm = class(TForm) end; "
                              "implementation end.",
                              "BaseForm");
    // Has to run before the derived unit is parsed, while LastModule is still BaseForm. The form
    // must also exist already for the derived form to be linked to it.
    ReadForm(Base, "object BaseForm: TBaseForm\n  Caption = 'Base'\nend\n", "BaseForm.dfm");
    TCodeParser& Derived = Parse("unit DerivedForm; interface uses Stock, BaseForm; type TDerivedForm = "
                                 "class(TBaseForm) end; implementation end.",
                                 "DerivedForm");
    ReadForm(Derived, "inherited DerivedForm: TDerivedForm\n  Caption = 'Derived'\nend\n", "DerivedForm.dfm");
    auto* Form = FindForm("DerivedForm");
    ASSERT_TRUE(Form);
    EXPECT_TRUE(Form->IsFormInherited());
    ASSERT_TRUE(Form->AncestorForm());
    EXPECT_EQ(Form->AncestorForm()->Name(), "BaseForm");
}

TEST_F(DfmParserTest, PropertyValueRules) {
    TCodeParser& Unit = ParseUnits(ReadFixture("form_unit.pas"));
    ReadForm(Unit, R"(object MainForm: TMainForm
  Caption = 'Hello' + 'World'
  Left = 4294967296
  Hint = ''
  object OkButton: TButton
    BorderIcons = [biHelp]
    BorderStyle = bsNone
    Name = 'Renamed'
    Caption = #1055#1088#1080#1074#1077#1090
  end
end
)");
    auto* Form = FindForm("MainForm");
    ASSERT_TRUE(Form);
    // Only the first piece of a concatenation is recorded; an integer beyond 32 bits records 0; an empty
    // hint is no hint.
    EXPECT_EQ(TextOfKey(Form->CaptionKeyCS()), "Hello");
    EXPECT_EQ(Form->Left(), 0);
    EXPECT_FALSE(Form->HasHint());
    // Finding the button under its header name already shows that the Name property did not rename
    // it.
    auto* Button = FindForm("OkButton");
    ASSERT_TRUE(Button);
    // Border icons and style belong to the form only; a string name does not rename the object; #nnnn
    // characters keep their code points.
    EXPECT_EQ(IconsText(Button->BorderIcons()), "");
    EXPECT_EQ(Button->BorderStyle(), TDelphiFormBorderStyle::_bs_NotSet);
    // The expected text is UTF-8, two bytes for each of the six characters: #1055 is U+041F, which
    // becomes D0 9F.
    EXPECT_EQ(TextOfKey(Button->CaptionKeyCS()), "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82");
    // The property line is kept as name, semicolon and value even though the border icons were not
    // applied to the button.
    EXPECT_EQ(Button->PropValues()[0], "BorderIcons;[biHelp]");
}

TEST_F(DfmParserTest, CollectionItemsAreObjectsOutsideTheObjectList) {
    TCodeParser& Unit = ParseUnits(ReadFixture("form_unit.pas"));
    // Taken after the units are parsed, so the difference counts only what reading the form adds.
    const int32_t PoolBefore = ElementPoolNumUsed(TElementClass::ecDfmObject);
    ReadForm(Unit, "object MainForm: TMainForm\n  object Grid: TListView\n    Columns = <\n      item\n"
                   "        Width = 5\n      end\n      item\n      end>\n  end\nend\n");
    // Four objects: MainForm, Grid and the two items, the second of which has no properties.
    EXPECT_EQ(ElementPoolNumUsed(TElementClass::ecDfmObject) - PoolBefore, 4);
    // The items are absent from the list, do not make Grid a parent, and the Width of 5 stays with
    // its item instead of showing on Grid. The flags printed are defaults, as the text sets none
    // of them.
    EXPECT_EQ(DumpForms(LastModule),
              "1 MainForm: TMainForm isparent parentshowhint tabstop showaccelchar\n"
              "2 Grid: TListView parent=MainForm form=MainForm parentshowhint tabstop showaccelchar\n");
}

TEST_F(DfmParserTest, SyntaxErrors) {
    TCodeParser& Unit = ParseUnits(ReadFixture("form_unit.pas"));
    struct TCase {
        const char* Text;
        int Error;
    };
    // The number depends on where reading stops: a text that ends inside a header or a plain value
    // gives 264, an unclosed '(' gives 2 and an unclosed '[' gives 1. The first case reads fully
    // and gives 0.
    const TCase Cases[] = {
        {"object Form1: TForm1\nend\n", 0},
        {"object", 264},
        {"object 5", 263},
        {"object F: 7", 261},
        {"object F ;", 262},
        {"object F: TForm1\n  Left = 1", 264},
        {"object F: TForm1\n  Left = ", 264},
        {"object F: TForm1\n  Items = <\n  item\n  end", 260},
        {"object F: TForm1\n  Items = <\n  thing\n", 258},
        {"object F: TForm1\n  Items = <\n  5\n", 259},
        {"object F: TForm1\n  Left = - - 3\nend", 265},
        {"object F: TForm1\n  Left = > 3\nend", 265},
        {"object F: TForm1\n  Font = (1, 2\n", 2},
        {"object F: TForm1\n  Icons = [a, b\n", 1},
    };
    for (const TCase& C : Cases)
        EXPECT_EQ(FormErrorOf(Unit, C.Text), C.Error) << C.Text;
    // The message names the form file and its row, followed by the lines of the form before the error.
    EXPECT_EQ(FormErrorOf(Unit, "object F: TForm1\n  Left = 1\n  Top = > 3\nend\n"), 265);
    // The row number is padded to six columns and the form line keeps its own indent after it.
    // Quoting stops at the failing row, so the closing "end" in row 4 is missing, and lines end in
    // CR LF although the form text uses LF alone.
    EXPECT_EQ(LastMessage, "DFM Syntax error #265 (>) at FormUnit.dfm row 3...\r\n1     object F: TForm1\r\n"
                           "2       Left = 1\r\n3       Top = > 3\r\n...");
}

TEST_F(DfmParserTest, HostileNestingIsASyntaxError) {
    TCodeParser& Unit = ParseUnits(ReadFixture("form_unit.pas"));
    std::string Objects, Items;
    for (int I = 0; I < 100000; ++I) {
        Objects += "object P: TPanel\n";
        Items += "X = <\nitem\n";
    }
    // None of the 100000 objects is closed, so reading on to the end of the text would raise a
    // different number; 556 shows that the nesting limit was met first.
    EXPECT_EQ(FormErrorOf(Unit, Objects), 556);
    EXPECT_EQ(FormErrorOf(Unit, "object F: TForm1\n" + Items), 556);
    // Brackets inside a value fill the parser context's own stack, which must end in the same error.
    std::string Brackets;
    // 1000 lines of 100 brackets give the same depth of 100000.
    for (int I = 0; I < 1000; ++I)
        Brackets += std::string(100, '[') + "\n";
    EXPECT_EQ(FormErrorOf(Unit, "object F: TForm1\n  Font = (" + Brackets + ")\nend\n"), 556);
    // Here the value itself starts with '[', while above the brackets sit inside a parenthesised
    // value, so both ways into a bracketed value are covered.
    EXPECT_EQ(FormErrorOf(Unit, "object F: TForm1\n  Icons = " + Brackets + "\nend\n"), 556);
}

TEST_F(DfmParserTest, Bp7HasNoCollections) {
    Restart(TCompilerVersion::BP7);
    // The form class is an old-style object type, since Borland Pascal 7 has no class types.
    TCodeParser& Unit = Parse("unit U; interface type TForm1 = object end; implementation end.", "U");
    // The collection is empty, so it is the '<' itself that is refused, with the number a
    // misplaced '>' gets in the other tests.
    EXPECT_EQ(FormErrorOf(Unit, "object F: TForm1\n  Items = <\n  >\nend\n"), 265);
}

} // namespace
} // namespace rux::test
