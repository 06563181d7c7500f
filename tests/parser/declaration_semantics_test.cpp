// What the declaration parsers record beyond the elements themselves: the anomaly lists, links between
// declarations (forward types, pointer targets, overloads, implementations, interface mappings),
// generic instances, and the cases where the reading of a construct was mended so that real code is
// modelled right.
#include <string>

#include "engine/model/references/ref_list.h"
#include "engine/parser/ambiguous_unit_refs.h"
#include "engine/predefined/predefined_state.h"
#include "tests/parser/code_parser_world.h"
#include "tests/run/run_fakes.h"

namespace rux::test {
namespace {

using CV = TCompilerVersion;
using PKT = TPascalKindOfType;

// Parses short modules through the CodeParserWorld fixture and checks what the parser leaves on
// the declared elements and in the lists of Structures, Host and Ids(). Most tests wrap a snippet
// with Unit(), pass it to Parse() and look the elements up by name; where two elements share a
// name, they walk a list of Ids() and tell them apart by owner. Results gather over the Parse
// calls of one test, so a unit can use one parsed before it and counts go on from earlier ones,
// until Restart clears them and sets the compiler. AmbiguousUnitRefs builds on this with two
// declaring units and a User unit that names what both declare.
class DeclarationSemantics : public CodeParserWorld {
protected:
    // The interface snippet begins on the third line of the text. The heading says U whatever
    // module name a test hands to Parse, and an empty Implementation still gives a complete unit,
    // because no block is opened before the closing end.
    std::string Unit(std::string_view Interface, std::string_view Implementation = "") {
        return "unit U;\ninterface\n" + std::string(Interface) + "\nimplementation\n" +
               std::string(Implementation) + "\nend.\n";
    }
    // Takes the name as the parser stores it: a generic type carries its number of parameters, as
    // in TMap<2>, an instance carries its arguments, as in TList<Integer>, and an unnamed record
    // is called @T0, @T1 and so on.
    TPascalType* TypeNamed(std::string_view Name) { return FindAs<TPascalType>(Name); }
};

// --- module sections

TEST_F(DeclarationSemantics, ProgramWithoutHeadingIsNamedAfterItsModule) {
    // The text starts with its uses clause, so the module name given to Parse is the only place
    // the name Project1 can come from.
    Parse("uses System.SysUtils;\nbegin\nend.\n", "Project1", Kind::Program);
    TAbsElement* m = Find("Project1");
    ASSERT_TRUE(m);
    EXPECT_TRUE(m->IsExactlyModule());
    EXPECT_EQ(TElementFlags::efProgram_Module, m->ModuleKind());
    ASSERT_EQ(1, Ids().ModuleBlocksList->NumItems());
    EXPECT_EQ(TElementFlags::efMain_Block,
              static_cast<TModuleBlock*>(Ids().ModuleBlocksList->GetListValue(0))->BlockType());
}

// The counts run on through the whole test. EmptyBlocks goes to 1 with A and to 2 with P, then
// stays there for the library L and for Q, whose block holds a statement. EmptyInterfaces keeps
// its single entry from A, since B declares a variable in its interface part.
TEST_F(DeclarationSemantics, EmptyInterfaceAndEmptyBlocks) {
    Parse("unit A; interface implementation begin end.");
    // Comparing the whole vector checks both the module and that it was entered once. LastModule
    // has to be read before the next Parse moves it on.
    EXPECT_EQ(std::vector<TModuleIndex>{LastModule}, Host.EmptyInterfaces);
    EXPECT_EQ(1, Structures.EmptyBlocks.GetCount()) << "an empty closing block of a unit";
    Parse("program P; begin end.", "P", Kind::Program);
    EXPECT_EQ(2, Structures.EmptyBlocks.GetCount()) << "an empty main block";
    Parse("library L; begin end.", "L", Kind::Program);
    EXPECT_EQ(2, Structures.EmptyBlocks.GetCount()) << "an empty library block is the usual one";
    Parse("program Q; var X: Integer; begin X := 1; end.", "Q", Kind::Program);
    EXPECT_EQ(2, Structures.EmptyBlocks.GetCount());
    Parse("unit B; interface var X: Integer; implementation end.");
    EXPECT_EQ(1u, Host.EmptyInterfaces.size());
}

TEST_F(DeclarationSemantics, ModuleBlocksRecordTheirCode) {
    Parse("unit U;\ninterface\nimplementation\nvar X: Integer;\ninitialization\n  X := 1;\nfinalization\n  X "
          ":= 0;\nend.\n");
    // The list keeps the blocks in source order, which the two index accesses below rely on.
    ASSERT_EQ(2, Ids().ModuleBlocksList->NumItems());
    auto* init = static_cast<TModuleBlock*>(Ids().ModuleBlocksList->GetListValue(0));
    auto* final = static_cast<TModuleBlock*>(Ids().ModuleBlocksList->GetListValue(1));
    EXPECT_EQ(TElementFlags::efInit_Block, init->BlockType());
    EXPECT_EQ(TElementFlags::efFinal_Block, final->BlockType());
    EXPECT_EQ(4, init->CodeBeginsLoc().GetLine());
    EXPECT_EQ(6, init->CodeEndsLoc().GetLine()) << "the initialization ends where the finalization begins";
    EXPECT_EQ(6, final->CodeBeginsLoc().GetLine());
    // The host hears of each block's beginning once, and the first half of its pair is the block
    // element itself.
    ASSERT_EQ(2u, Host.CodeBegins.size());
    EXPECT_EQ(init, Host.CodeBegins[0].first);
}

TEST_F(DeclarationSemantics, ExportsDirectives) {
    // The order within an entry matters. Index before name is accepted for F, while name before
    // index is syntax error 25 and resident followed by name is error 26, so G carries resident
    // alone.
    Parse(
        "library L;\nfunction F: Integer; begin Result := 0; end;\nprocedure G; begin end;\n"
        "procedure H; begin end;\nexports F index 1 name 'x', G resident, H name 'h' delayed;\nbegin end.\n",
        "L", Kind::Program);
    // What an exports entry says is recorded on the routine that it names, so one element answers
    // for the exports clause, the index and the name.
    TAbsElement* f = Find("F");
    for (TDirective d : {TDirective::pdExports, TDirective::pdIndex, TDirective::pdName})
        EXPECT_TRUE(f->HasDirective(d)) << static_cast<int>(d);
    EXPECT_TRUE(Find("G")->HasDirective(TDirective::pdResident));
    EXPECT_TRUE(Find("H")->HasDirective(TDirective::pdName));
    EXPECT_TRUE(Find("H")->HasDirective(TDirective::pdDelayed)) << "delayed after a name value";
}

// --- types

TEST_F(DeclarationSemantics, ForwardClassesAndPointerTargets) {
    // TB takes TA as its ancestor while TA is still a forward declaration. The checks hold only if
    // that ancestor and the finished class are one object in the end. TOpen never gets a body, so
    // it shows the kind that a forward keeps when nothing completes it.
    Parse(Unit("type\n  TA = class;\n  TB = class(TA) end;\n  TA = class end;\n  TOpen = class;\n"
               "  PNode = ^TNode;\n  TNode = record Next: PNode; end;\n"));
    TPascalType* a = TypeNamed("TA");
    ASSERT_TRUE(a);
    EXPECT_EQ(PKT::ktClass, a->PasTypeKind());
    EXPECT_EQ(a, TypeNamed("TB")->Ancestor());
    EXPECT_EQ(PKT::ktClassUndefined, TypeNamed("TOpen")->PasTypeKind()) << "left open at the section's end";
    TPascalType* p = TypeNamed("PNode");
    TPascalType* n = TypeNamed("TNode");
    // PNode is declared before TNode, so its target can be linked only once TNode has been read.
    // The reference to the target must nevertheless lie at the pointer's declaration, not at the
    // place where the link was made.
    EXPECT_EQ(n, p->BaseType());
    EXPECT_TRUE(n->HasRefAtLoc(p->DeclarationBeginsLoc()))
        << "the target is read at the pointer's declaration";
}

// Owner and V are declared while their types are still forwards. Their kind must change from the
// undefined one when the type is completed, so both uses have to stay ahead of the completions in
// the snippet or the test would prove nothing.
TEST_F(DeclarationSemantics, FieldsTypedWithAForwardClassFollowItsCompletion) {
    Parse(Unit("type\n  TNode = class;\n  IVisitor = interface;\n  TItem = record Owner: TNode; end;\n"
               "  TNode = class procedure Accept(const V: IVisitor); function Next: TNode; end;\n"
               "  IVisitor = interface end;\n"));
    EXPECT_EQ(PKT::ktClass, FindAs<TPascalField>("Owner")->PasTypeKind());
    EXPECT_EQ(PKT::ktInterface, FindAs<TPascalParameter>("V")->PasTypeKind());
}

TEST_F(DeclarationSemantics, GenericTypesAndInstances) {
    TCodeParser& p =
        Parse(Unit("type\n  TList<T> = class Items: array of T; end;\n  TIntList = TList<Integer>;\n"
                   "var L: TList<Integer>;\n"));
    // The key is that of the lower-case name with the parameter count. A negative one stands for a
    // name that is not known, and looking it up in the symbol table would have no meaning.
    const int32_t key = KeyOfName("tlist<1>");
    ASSERT_GE(key, 0);
    EXPECT_TRUE(p.Finder().InSymbolTable(key)) << "a generic type is found by its name and parameter count";
    TPascalType* alias = TypeNamed("TIntList");
    TAbsElement* l = Find("L");
    ASSERT_TRUE(alias->PasType());
    // The alias and the variable each write TList<Integer> on their own, yet both must lead to the
    // same type object.
    EXPECT_EQ(alias->PasType(), static_cast<TPascalVariable*>(l)->PasType())
        << "one instance per argument list";
    // An instance is named by its arguments, where the generic type is named by their count. With
    // its arguments filled in, it has no generic parameters left, hence the null.
    EXPECT_EQ("TList<Integer>", alias->PasType()->Name());
    EXPECT_EQ(nullptr, alias->PasType()->GenericParams());
}

// In TFactory the comma belongs to the constraints of T and the semicolon begins K, so the count
// is 2 and not 3. In TMap the comma does separate two parameters.
TEST_F(DeclarationSemantics, GenericConstraintsAndArrayOfConst) {
    Parse(Unit("type\n  TFactory<T: class, constructor; K: record> = class end;\n"
               "  TMap<TKey, TValue> = class end;\n"
               "procedure Show(const Fmt: string; const Args: array of const);\n"));
    EXPECT_EQ(2, TypeNamed("TFactory<2>")->NumGenericParams());
    EXPECT_EQ(2, TypeNamed("TMap<2>")->NumGenericParams());
    EXPECT_EQ(PKT::ktArrayDyn, FindAs<TPascalParameter>("Args")->PasTypeKind());
}

// Each unnamed record type gets the next number in source order, so A's record is @T0 and B's is
// @T1. The last check ties the second number to the second variable.
TEST_F(DeclarationSemantics, AnonymousRecordTypesAreNumbered) {
    Parse(Unit("var\n  A: record X: Integer; end;\n  B: record Y: Integer; end;\n"));
    EXPECT_TRUE(TypeNamed("@T0"));
    EXPECT_TRUE(TypeNamed("@T1"));
    EXPECT_EQ(TypeNamed("@T1"), FindAs<TPascalVariable>("B")->PasType());
}

TEST_F(DeclarationSemantics, NestedTypesStayMembers) {
    Parse(Unit(
        "type\n  TOuter = class\n  private type\n    TItem = Integer;\n  private\n    FItem: TItem;\n  end;\n"
        "  TItem = class end;\nvar X: TItem;\n"));
    // Without the second private, FItem would follow TItem as one more declaration of the type
    // section. The word has to end that section and open one for fields.
    EXPECT_EQ(TElementFlags::efPrivate_Member, Find("FItem")->ClassScope())
        << "a visibility word ends a nested type section";
    // Two types are called TItem, so a search by name could return either one. The loop skips
    // empty slots and nested types, which leaves the global class that X must have as its type.
    TAbsElement* globalItem = nullptr;
    for (TAbsElement* e : *Ids().TypesList)
        if (e && e->Name() == "TItem" && !static_cast<TPascalType*>(e)->NestedType()) globalItem = e;
    ASSERT_TRUE(globalItem);
    EXPECT_EQ(globalItem, FindAs<TPascalVariable>("X")->PasType())
        << "a nested type never hides a global type of the same name";
}

// The heading reads unit U in all three texts and only the module name given to Parse differs. The
// slots are thus filled by that name together with the type's name, and a TList declared in the
// module Mine must leave the list slot alone.
TEST_F(DeclarationSemantics, BaseTypeSlotsOfTheRunTimeLibrary) {
    Parse(Unit("type TList = class end; TStringList = class end;"), "System.Classes");
    EXPECT_EQ(TypeNamed("TList"), ListBaseType());
    EXPECT_EQ(TypeNamed("TStringList"), StringListBaseType());
    Parse(Unit("type TControl = class end;"), "Vcl.Controls");
    EXPECT_EQ(TypeNamed("TControl"), DeclaredTControlType());
    Parse(Unit("type TList = class end;"), "Mine");
    EXPECT_NE(TypeNamed("TList"), ListBaseType());
}

// --- constants and variables

TEST_F(DeclarationSemantics, LiteralStringsOfConstantsAndResourceStrings) {
    // Of the four constants only S counts as a literal string: 'a' is a single character, N is a
    // number and T is a typed integer. Resource strings follow another rule, so 'hello' and 'x'
    // are both located and only the empty R3 is left out.
    Parse(Unit(
        "const S = 'ab'; C = 'a'; N = 5; T: Integer = 1;\nresourcestring R1 = 'hello'; R2 = 'x'; R3 = '';"));
    ASSERT_EQ(1, Structures.ConstLitStrings.Count());
    EXPECT_EQ("ab", Structures.ConstLitStrings.GetCaption(0));
    auto* s = FindAs<TPascalConstant>("S");
    EXPECT_EQ(PKT::ktUnicodeString, s->PasTypeKind());
    // A value key is the interned text of the value without its quotes, and a number is kept as
    // its text too, so 5 becomes the key of "5".
    EXPECT_EQ(InternText("ab"), s->ValueKey());
    EXPECT_EQ(InternText("5"), FindAs<TPascalConstant>("N")->ValueKey());
    EXPECT_EQ(2, Structures.ResourceStringLocs.Count()) << "every non-empty string of the section";
    EXPECT_TRUE(FindAs<TPascalConstant>("R2")->IsResourceString()) << "not only the first of the section";
    EXPECT_TRUE(FindAs<TPascalConstant>("R3")->IsResourceString());
    // String literals are Unicode from Delphi 2009 on. The same constant under Delphi 2007 must
    // therefore be an AnsiString.
    Restart(CV::D2007Win);
    Parse(Unit("const S = 'ab';"));
    EXPECT_EQ(PKT::ktAnsiString, FindAs<TPascalConstant>("S")->PasTypeKind());
}

// B is declared with a name for its value and must end up with the key of 'abc', the value of A,
// rather than with a key of the name. The address in P is accepted as the value of a typed
// constant.
TEST_F(DeclarationSemantics, ConstantValueOfAnotherConstantAndAddresses) {
    Parse(Unit("const A = 'abc'; B = A; P: Pointer = @A;"));
    EXPECT_EQ(FindAs<TPascalConstant>("A")->ValueKey(), FindAs<TPascalConstant>("B")->ValueKey());
    EXPECT_TRUE(FindAs<TPascalConstant>("P")->TypedConstant());
}

// Y lies over X, which marks X as the source of an absolute variable. Z is placed with two numbers
// and a colon and names no variable, but it still gets the directive.
TEST_F(DeclarationSemantics, InitialValuesAndAbsolute) {
    Parse(Unit("var X: Integer = 5; Y: Integer absolute X; Z: Word absolute $40:$10;"));
    auto* x = FindAs<TPascalVariable>("X");
    EXPECT_TRUE(x->IsSet()) << "the initial value sets the variable";
    EXPECT_TRUE(x->IsAbsoluteSource());
    EXPECT_TRUE(Find("Y")->HasDirective(TDirective::pdAbsolute));
    EXPECT_TRUE(Find("Z")->HasDirective(TDirective::pdAbsolute));
}

// The value decides, not the type: A has both and B has only a value, so both are set, while C has
// only a type and stays unset.
TEST_F(DeclarationSemantics, InlineVariablesWithTypeAndValueAreSet) {
    Parse(Unit("", "procedure P;\nbegin\n  var A: Integer := 1;\n  var B := 2;\n  var C: Integer;\nend;"));
    EXPECT_TRUE(FindAs<TPascalVariable>("A")->IsSet());
    EXPECT_TRUE(FindAs<TPascalVariable>("B")->IsSet());
    EXPECT_FALSE(FindAs<TPascalVariable>("C")->IsSet());
    EXPECT_TRUE(FindAs<TPascalVariable>("A")->IsInlineVar());
}

// The string after deprecated belongs to the hint and must not disturb what follows. A hint at the
// end of a list of names applies to each name of it, so both Y and Z are marked.
TEST_F(DeclarationSemantics, HintDirectivesOfVariables) {
    Parse(Unit("var X: Integer deprecated 'use Y'; W: Integer experimental; Y, Z: Integer platform;"));
    EXPECT_TRUE(Find("X")->HasDirective(TDirective::pdDeprecated));
    EXPECT_TRUE(Find("W")->HasDirective(TDirective::pdExperimental));
    EXPECT_TRUE(Find("Y")->HasDirective(TDirective::pdPlatform));
    EXPECT_TRUE(Find("Z")->HasDirective(TDirective::pdPlatform));
}

// The source text lies in the fixture grammar_gaps.pas, and the names looked up below must match
// the declarations there.
TEST_F(DeclarationSemantics, GrammarThatOnlyTheCompilerDocumentsIsReadAsItReadsIt) {
    Parse(ReadFixture("grammar_gaps.pas"), "GrammarGaps");
    // The key holds a number as it was written, prefix and leading zero included: %01011 is not
    // turned into 11, nor $1F into 31.
    EXPECT_EQ(InternText("%01011"), FindAs<TPascalConstant>("Mask")->ValueKey());
    EXPECT_EQ(InternText("$1F"), FindAs<TPascalConstant>("Hex")->ValueKey());
    EXPECT_EQ(InternText("first line\nlast line"), FindAs<TPascalConstant>("Banner")->ValueKey())
        << "the closing line's indentation comes off, its text is the last line";
    EXPECT_EQ(InternText("1"), FindAs<TPascalConstant>("After")->ValueKey())
        << "the string ends where it closes";
    auto* platform = FindAs<TPascalVariable>("GPlatform");
    EXPECT_TRUE(platform->HasDirective(TDirective::pdPlatform));
    EXPECT_TRUE(platform->IsSet()) << "the initial value after the hint sets the variable";
    EXPECT_TRUE(Find("GLegacy")->HasDirective(TDirective::pdDeprecated));
    // Draw is declared twice, so a search by name would show one of the two. The loop checks the
    // directive and the body of both, and the count makes sure that neither was lost.
    int draws = 0;
    for (int32_t i = 0; i < Ids().StrucProcsList->NumItems(); ++i)
        if (const auto* e = static_cast<const TAbsElement*>(Ids().StrucProcsList->GetListValue(i));
            e->Name() == "Draw") {
            ++draws;
            EXPECT_TRUE(e->HasDirective(TDirective::pdOverload));
            EXPECT_TRUE(static_cast<const TAbsSubprog*>(e)->Implemented()) << "behind the zero bytes";
        }
    EXPECT_EQ(2, draws);
    EXPECT_EQ(TElementFlags::efPublic_Member, Find("Move")->ClassScope());
}

// --- properties

TEST_F(DeclarationSemantics, PropertyAccessorsAndDefaultProperty) {
    Parse(
        Unit("type TC = class\n  FP: Integer;\n  procedure SetP(V: Integer);\n  function GetItem(I: "
             "Integer): TObject;\n"
             "  function GetCell(C, R: Integer): Integer;\n  procedure SetCell(C, R: Integer; V: Integer);\n"
             "  property P: Integer read FP write SetP;\n  property Items[I: Integer]: TObject read GetItem; "
             "default;\n"
             "  property Cells[C, R: Integer]: Integer read GetCell write SetCell;\nend;"));
    auto* p = FindAs<TPascalProperty>("P");
    EXPECT_EQ(Find("FP"), p->ReadObj());
    EXPECT_EQ(Find("SetP"), p->WriteObj());
    // Naming an accessor in a property is itself a reference to it. The newest reference of the
    // field and of the setter must carry the flag for a property declaration; the null test comes
    // first because the loop reads through the pointer.
    for (TAbsBaseElement* acc : {p->ReadObj(), p->WriteObj()}) {
        ASSERT_TRUE(acc && acc->NumRefs() > 0);
        EXPECT_TRUE(acc->LastRef().Has(TKindType::kfPropDeclaration));
    }
    // The link goes both ways: the class knows its default property and the property carries the
    // directive.
    EXPECT_EQ(Find("Items"), TypeNamed("TC")->DefaultProperty());
    EXPECT_TRUE(Find("Items")->HasDirective(TDirective::pdDefaultProp));
    auto* cells = FindAs<TPascalProperty>("Cells");
    EXPECT_EQ(Find("GetCell"), cells->ReadObj()) << "an accessor with two index parameters";
    EXPECT_EQ(Find("SetCell"), cells->WriteObj());
    // GetCell is never called in the text. Serving as the reader of a property is enough to count
    // as a call for its result.
    EXPECT_TRUE(static_cast<TPascalFunction*>(Find("GetCell"))->CalledAsFunc());
}

TEST_F(DeclarationSemantics, PropertiesMapToTheirInterface) {
    Parse(Unit(
        "type\n  IA = interface function GetX: Integer; property X: Integer read GetX; end;\n"
        "  TA = class(TInterfacedObject, IA) function GetX: Integer; property X: Integer read GetX; end;"));
    TPascalProperty* intf = nullptr;
    TPascalProperty* cls = nullptr;
    // Both properties are called X, so only the owner tells them apart. Whatever does not belong
    // to IA is taken for the class's property, which means that the snippet may declare no others.
    for (TAbsElement* e : *Ids().PropsList) {
        auto* p = static_cast<TPascalProperty*>(e);
        (p->Owner() == TypeNamed("IA") ? intf : cls) = p;
    }
    ASSERT_TRUE(intf && cls);
    EXPECT_EQ(intf, cls->ImplInterfaceProperty());
}

// --- subprograms

TEST_F(DeclarationSemantics, ForwardAndMissingParameters) {
    // P is forward in the interface part and gives the one forward anomaly. Q has empty
    // parentheses both in its heading and in its implementation, which makes two entries for
    // missing parameters.
    Parse(
        Unit("procedure P; forward;\nprocedure Q();", "procedure P; begin end;\nprocedure Q(); begin end;"));
    EXPECT_TRUE(Find("P")->HasDirective(TDirective::pdForward));
    EXPECT_EQ(1, Structures.AnomalyInterfacedForward.GetCount());
    EXPECT_EQ(2, Structures.AnomalyMissingParams.GetCount()) << "the heading and its implementation";
    Parse("unit V; interface implementation procedure L; forward; procedure L; begin end; end.");
    // The list still holds the entry of the first unit, so 1 means that the forward of L added
    // nothing.
    EXPECT_EQ(1, Structures.AnomalyInterfacedForward.GetCount()) << "only in the interface part";
}

// The bodies come in another order than the headings and do not repeat overload, so only the
// parameter lists can pair them. One body has a local variable, which must not be taken for part
// of its signature.
TEST_F(DeclarationSemantics, OverloadsAreMatchedByTheirParameters) {
    Parse(Unit("procedure F(A: Integer); overload;\nprocedure F(const S: string); overload;\n"
               "procedure F(A, B: Integer); overload;",
               "procedure F(const S: string);\nvar T: string;\nbegin end;\n"
               "procedure F(A, B: Integer);\nbegin end;\nprocedure F(A: Integer);\nbegin end;"));
    int implemented = 0;
    for (TAbsElement* e : *Ids().ProcsList)
        if (e && e->Name() == "F") {
            // Adds 1 for each F that has its body. Three headings that each found their own body
            // give 3; two bodies landing on one heading would give less.
            implemented += static_cast<TAbsSubprog*>(e)->Implemented();
            EXPECT_TRUE(e->HasDirective(TDirective::pdOverload));
        }
    EXPECT_EQ(3, implemented);
    int named = 0;
    for (TAbsElement* e : *Ids().ProcsList)
        named += e && e->Name() == "F";
    EXPECT_EQ(3, named) << "no extra procedure for an implementation";
}

TEST_F(DeclarationSemantics, ExternalDeclarations) {
    Parse(Unit("procedure A; external 'k.dll' name 'F';\nprocedure B; external 'k.dll' delayed;\n"
               "procedure C; external 'k.dll' index 3;\nprocedure D; stdcall; external 'k.dll';\nvar After: "
               "Integer;"));
    EXPECT_TRUE(Find("A")->HasDirective(TDirective::pdExternal));
    EXPECT_TRUE(Find("A")->HasDirective(TDirective::pdName));
    EXPECT_TRUE(Find("B")->HasDirective(TDirective::pdExternal));
    EXPECT_FALSE(Find("B")->HasDirective(TDirective::pdDelayed)) << "delayed is read with the library";
    EXPECT_TRUE(Find("C")->HasDirective(TDirective::pdIndex)) << "index after the library";
    // After is declared behind all four external headings, so a scope changed by one of them and
    // not restored would show up here.
    EXPECT_EQ(TElementFlags::efInterfaced_Scope, Find("After")->Scope())
        << "an external heading of the interface part leaves the interface scope as it is";
    // The dependency clause is tried with an iOS device compiler, and Restart is needed to change
    // to it.
    Restart(CV::DXE4iOSDev);
    Parse(Unit("procedure E; external 'libz.a' dependency 'libc++';"));
    EXPECT_TRUE(Find("E")->HasDirective(TDirective::pdDependency));
}

// The body of Run has to be found through two qualifying types. For Get the type parameters are
// written on both the type and the method, and the method is stored under its own count, as
// Get<1>.
TEST_F(DeclarationSemantics, MethodsOfNestedAndGenericTypes) {
    Parse(Unit("type\n  TOuter = class type TInner = class procedure Run; end; end;\n"
               "  TBox<T> = class function Get<U>: U; end;",
               "procedure TOuter.TInner.Run; begin end;\nfunction TBox<T>.Get<U>: U; begin end;"));
    EXPECT_TRUE(FindAs<TAbsSubprog>("Run")->Implemented());
    EXPECT_TRUE(FindAs<TAbsSubprog>("Get<1>")->Implemented());
}

TEST_F(DeclarationSemantics, InterfaceMethodsAndResolutionClauses) {
    Parse(
        Unit("type\n  IA = interface procedure Run; function Status: Integer; end;\n"
             "  TA = class(TInterfacedObject, IA)\n    procedure Run;\n    function IA.Status = GetStatus;\n"
             "    function GetStatus: Integer;\n  end;"));
    TPascalStrucProcedure* intfRun = nullptr;
    TPascalStrucProcedure* clsRun = nullptr;
    // The list holds a Run of the interface and a Run of the class. They are split by owner, and
    // as Status and GetStatus are functions they do not turn up in this list.
    for (TAbsElement* e : *Ids().StrucProcsList) {
        auto* p = static_cast<TPascalStrucProcedure*>(e);
        (p->Owner() == TypeNamed("IA") ? intfRun : clsRun) = p;
    }
    ASSERT_TRUE(intfRun && clsRun);
    EXPECT_EQ(intfRun, clsRun->ImplInterfaceProcedure());
    // The resolution clause maps Status to a method of another name. It stands before the
    // declaration of GetStatus, so the link cannot be complete at the moment the clause is read.
    auto* getStatus = FindAs<TPascalStrucFunction>("GetStatus");
    ASSERT_TRUE(getStatus->ImplInterfaceFunction());
    EXPECT_EQ("Status", getStatus->ImplInterfaceFunction()->Name());
}

TEST_F(DeclarationSemantics, MethodsOfGenericInterfacesMapThroughTheTypeArguments) {
    // The interface's T is the argument each class gave it: V, Integer, or Integer where the class's
    // parameter is a string and so maps to nothing.
    Parse(Unit(
        "type\n  IGet<T> = interface function Get(const I: T): T; end;\n"
        "  TGet<V> = class(TInterfacedObject, IGet<V>) function Get(const I: V): V; end;\n"
        "  TIntGet = class(TInterfacedObject, IGet<Integer>) function Get(const I: Integer): Integer; end;\n"
        "  TBad = class(TInterfacedObject, IGet<Integer>) function Get(const I: string): Integer; end;"));
    const TPascalStrucFunction* intfGet = nullptr;
    // The classes name instances such as IGet<Integer>, yet the method expected as the link's
    // target is the one of the generic interface itself, stored under IGet<1>.
    for (TAbsElement* e : *Ids().StrucFuncsList)
        if (static_cast<TPascalStrucFunction*>(e)->Owner() == TypeNamed("IGet<1>"))
            intfGet = static_cast<TPascalStrucFunction*>(e);
    ASSERT_TRUE(intfGet);
    // TGet passes its own parameter V on, TIntGet passes Integer, and TBad differs from it only in
    // the type of I. A null result for TBad therefore shows that parameter types are compared
    // after T has been replaced.
    for (const auto& [owner, mapped] :
         {std::pair{"TGet<1>", true}, std::pair{"TIntGet", true}, std::pair{"TBad", false}}) {
        const TPascalStrucFunction* get = nullptr;
        for (TAbsElement* e : *Ids().StrucFuncsList)
            if (static_cast<TPascalStrucFunction*>(e)->Owner() == TypeNamed(owner))
                get = static_cast<TPascalStrucFunction*>(e);
        ASSERT_TRUE(get) << owner;
        EXPECT_EQ(mapped ? intfGet : nullptr, get->ImplInterfaceFunction()) << owner;
    }
}

TEST_F(DeclarationSemantics, ResultTypesAndResultVariable) {
    Parse(Unit("function S: string;\nfunction I: Integer;",
               "function S: string; begin end;\nfunction I: Integer; begin end;"));
    // The result variable has the kind of the declared result type, here the Unicode string of the
    // compiler in use. An Integer result points at the one built-in type element and not at a
    // copy.
    EXPECT_EQ(PKT::ktUnicodeString, FindAs<TPascalFunction>("S")->ResultVar()->PasTypeKind());
    EXPECT_EQ(IntrinsicTypeVar(TIntrinsicType::itInteger), FindAs<TPascalFunction>("I")->ResultType());
}

// --- structured types

TEST_F(DeclarationSemantics, ClassForwardsHelpersAndFlags) {
    // TA = class; is a forward, but TB = class(TObject); is a complete class without a body,
    // because it names an ancestor. The word abstract appears only in the completion of TA and
    // must reach the element that the name finds.
    Parse(Unit(
        "type\n  TA = class;\n  TB = class(TObject);\n  TA = class abstract end;\n  TS = class sealed end;\n"
        "  TH = class helper for TA end;\n  TR = record helper for Integer end;"));
    EXPECT_EQ(PKT::ktClass, TypeNamed("TB")->PasTypeKind());
    EXPECT_TRUE(TypeNamed("TA")->AbstractClass());
    EXPECT_TRUE(TypeNamed("TS")->SealedClass());
    // A helper and its class are linked in both directions. TR shows that the helped type may also
    // be a built-in one.
    EXPECT_EQ(TypeNamed("TA"), TypeNamed("TH")->Helps());
    ASSERT_EQ(1u, TypeNamed("TA")->HelpedBy().size());
    EXPECT_EQ(IntrinsicTypeVar(TIntrinsicType::itInteger), TypeNamed("TR")->Helps());
}

TEST_F(DeclarationSemantics, ClassVarModeAndVisibility) {
    Parse(Unit("type TC = class\n  class var A: Integer;\n  B: Integer;\n  procedure P;\n  C: Integer;\n"
               "  class var D: Integer;\n  public E: Integer;\nend;\n  IA = interface procedure Q; end;"));
    EXPECT_TRUE(Find("A")->IsClassVar());
    EXPECT_TRUE(Find("B")->IsClassVar());
    EXPECT_FALSE(Find("C")->IsClassVar()) << "a method ends the class var block";
    EXPECT_TRUE(Find("D")->IsClassVar());
    EXPECT_FALSE(Find("E")->IsClassVar()) << "so does a visibility section";
    // A stands before any visibility word and gets the default scope of a class. The members of an
    // interface are public without such a word.
    EXPECT_EQ(TElementFlags::efPubOrPub_Member, Find("A")->ClassScope());
    EXPECT_EQ(TElementFlags::efPublic_Member, Find("Q")->ClassScope());
}

// TC ends inside a private section. Had that visibility outlived the class body, Q would be read
// as private.
TEST_F(DeclarationSemantics, InterfaceMembersArePublicAfterAPrivateSection) {
    Parse(Unit("type\n  TC = class private FX: Integer; end;\n  IA = interface procedure Q; end;"));
    EXPECT_EQ(TElementFlags::efPublic_Member, Find("Q")->ClassScope());
}

// Each inner body has an owner and a visibility of its own, and both must be put back when it
// ends. Z is the stronger case: no visibility word stands between TRec and Z, so protected has to
// survive the record.
TEST_F(DeclarationSemantics, NestedBodiesKeepTheOuterTypesState) {
    Parse(Unit("type TOuter = class\n  private\n    type TInner = class public X: Integer; end;\n"
               "  private\n    Y: Integer;\n  protected\n    type TRec = record A: Integer; end;\n    var Z: "
               "Integer;\nend;"));
    EXPECT_EQ(TypeNamed("TOuter"), FindAs<TPascalField>("Y")->Owner());
    // The word var ends the nested type section, and what follows it in a class body is a field,
    // not a variable.
    ASSERT_TRUE(Find("Z")->IsExactlyField());
    EXPECT_EQ(TypeNamed("TOuter"), FindAs<TPascalField>("Z")->Owner());
    EXPECT_EQ(TElementFlags::efPrivate_Member, Find("Y")->ClassScope());
    EXPECT_EQ(TElementFlags::efProtected_Member, Find("Z")->ClassScope());
}

TEST_F(DeclarationSemantics, InterfaceGuids) {
    // The GUID may be a literal, as in IA, or a string constant, as in IB, whose value has to be
    // looked up. The brackets alone are not enough: the text in ID does not have the form of a
    // GUID.
    Parse(Unit("const IID = '{00000000-0000-0000-C000-000000000046}';\ntype\n"
               "  IA = interface ['{00000000-0000-0000-C000-000000000046}'] end;\n"
               "  IB = interface [IID] end;\n  IC = interface end;\n  ID = interface ['not a guid'] end;"));
    EXPECT_TRUE(TypeNamed("IA")->HasGuid());
    EXPECT_TRUE(TypeNamed("IB")->HasGuid());
    EXPECT_FALSE(TypeNamed("IC")->HasGuid());
    EXPECT_FALSE(TypeNamed("ID")->HasGuid());
}

TEST_F(DeclarationSemantics, VariantRecords) {
    Parse(Unit(
        "type TR = record case Tag: Integer of 1: (A: Byte); 2: (B: Word; C: Char); end;\n"
        "  TS = record case Integer of 0: (X: Integer; case Boolean of False: (Y: Byte); True: (Z: Word)); "
        "end;\n"
        "  TKind = (kA, kB);\n  TU = record case Kind: TKind of kA: (P: Integer); kB: (Q: Integer); end;"));
    // The tag field has index 0 and the branches count from 1, so A is in the first, and B and C
    // share the second.
    EXPECT_EQ(0, FindAs<TPascalField>("Tag")->CaseBranchIndex());
    EXPECT_EQ(1, FindAs<TPascalField>("A")->CaseBranchIndex());
    EXPECT_EQ(2, FindAs<TPascalField>("B")->CaseBranchIndex());
    EXPECT_EQ(2, FindAs<TPascalField>("C")->CaseBranchIndex());
    EXPECT_TRUE(Find("Y") && Find("Z")) << "a variant part inside a variant";
    EXPECT_EQ(TypeNamed("TKind"), FindAs<TPascalField>("Kind")->PasType());
    // After case stands either a type, as in case Integer of, or a tag name followed by a colon.
    // Only the colon settles it, so the names Tag and Kind must not remain in the list of types
    // from the first reading.
    for (TAbsElement* e : *Ids().TypesList)
        EXPECT_FALSE(e && (e->Name() == "Tag" || (e->Name() == "Kind" && !e->Declared())))
            << "a tag field's name is no type";
}

// --- nesting

TEST_F(DeclarationSemantics, DeepNestingEndsInASyntaxError) {
    // With fewer levels this text would be a correct unit, so nothing but its depth can raise
    // error 556. The limit has to stop the recursion of the parser before the stack runs out.
    std::string arrays = "unit U; interface type T = ";
    for (int i = 0; i < 5000; ++i)
        arrays += "array of\n";
    arrays += "Integer; implementation end.";
    EXPECT_EQ(556, ErrorOf(arrays));
    // Each heading is followed by another instead of a body, which makes every procedure local to
    // the one before it. The variants and records below are likewise opened 5000 times and never
    // closed, as the error has to come long before the end of the text.
    std::string routines = "unit U; interface implementation ";
    for (int i = 0; i < 5000; ++i)
        routines += "procedure P;\n";
    EXPECT_EQ(556, ErrorOf(routines));
    std::string variants = "unit U; interface type T = record case Integer of ";
    for (int i = 0; i < 5000; ++i)
        variants += "1: (case Integer of\n";
    EXPECT_EQ(556, ErrorOf(variants));
    std::string records = "unit U; interface var V: ";
    for (int i = 0; i < 5000; ++i)
        records += "record F:\n";
    EXPECT_EQ(556, ErrorOf(records));
}

// --- names declared in several units

class AmbiguousUnitRefs : public DeclarationSemantics {
protected:
    // The uses clause lists B after A, so B's declaration is found.
    void TwoUnits(std::string_view A, std::string_view B, std::string_view User, const char* NameA = "UA",
                  const char* NameB = "UB") {
        Parse("unit " + std::string(NameA) + ";\ninterface\n" + std::string(A) + "\nimplementation\nend.",
              NameA);
        Parse("unit " + std::string(NameB) + ";\ninterface\n\n" + std::string(B) + "\nimplementation\nend.",
              NameB);
        // The user comes last because the reference is judged against units that have already been
        // parsed. Its snippet starts on the fourth line, after the uses clause.
        Parse("unit User;\ninterface\nuses " + std::string(NameA) + ", " + std::string(NameB) + ";\n" +
                  std::string(User) + "\nimplementation\nend.",
              "User");
    }
    // The object, location and unit lists run in parallel, so index 0 means the same entry in
    // each, and the size of one gives the number of entries.
    int Entries() const { return static_cast<int>(Structures.AmbiguousUnitRefObj.size()); }
};

TEST_F(AmbiguousUnitRefs, TypeDeclaredInTwoUnits) {
    TwoUnits("type TFoo = class end;", "type TFoo = class end;", "var X: TFoo;");
    ASSERT_EQ(1, Entries());
    EXPECT_EQ(1, Structures.AmbiguousUnitRefLoc.GetCount());
    // The text counts lines from one and a location counts from zero: TFoo on the third line of UA
    // is written as 3, while X on the fourth line of User has GetLine() 3.
    EXPECT_EQ("UA (3), UB (4)", Structures.AmbiguousUnitRefUnits[0]);
    EXPECT_EQ(3, Structures.AmbiguousUnitRefLoc.GetLocation(0).GetLine());
}

TEST_F(AmbiguousUnitRefs, HarmlessPairsAreNotRecorded) {
    TwoUnits("type TFoo = class end;", "type TFoo = class end;", "var X: UB.TFoo;");
    EXPECT_EQ(0, Entries()) << "written with its unit";
    // Clears the entries and units of the case before, which use the same names, so that each
    // count below stands for its own pair.
    Restart(CV::D12Win32);
    TwoUnits("type TFoo = class end;", "uses UA; type TFoo = UA.TFoo;", "var X: TFoo;");
    EXPECT_EQ(0, Entries()) << "an alias";
    Restart(CV::D12Win32);
    TwoUnits("const C = 5;", "const C = 5;", "var X: array[0..C] of Byte;");
    EXPECT_EQ(0, Entries()) << "the same value";
    Restart(CV::D12Win32);
    TwoUnits("var C: Integer;", "procedure C;", "const P: Pointer = @C;");
    EXPECT_EQ(0, Entries()) << "a variable and a routine";
    Restart(CV::D12Win32);
    TwoUnits("type TFoo = class end;", "type TFoo = class end;", "var X: TFoo;", "Vcl.Controls",
             "System.UITypes");
    EXPECT_EQ(1, Entries()) << "TFoo is no tolerated clash of these units";
    Restart(CV::D12Win32);
    TwoUnits("type PB = ^Byte;", "type PB = ^Byte;", "var X: PB;");
    EXPECT_EQ(0, Entries()) << "pointers to one type";
    Restart(CV::D12Win32);
    Parse("unit UA;\ninterface\ntype PCardinal = ^Cardinal;\nimplementation\nend.", "UA");
    Parse("unit User;\ninterface\nuses UA;\nvar X: PCardinal;\nimplementation\nend.", "User");
    EXPECT_EQ(0, Entries()) << "declared again as System declares it";
    Restart(CV::D12Win32);
    // Only the target differs from the pair of PB types above. The entry here shows that pointers
    // are compared by what they point to and not passed over altogether.
    TwoUnits("type PB = ^Byte;", "type PB = ^Word;", "var X: PB;");
    EXPECT_EQ(1, Entries()) << "pointers to two types";
}

TEST_F(AmbiguousUnitRefs, RoutinesAreToldApartByTheirParameters) {
    TwoUnits("procedure R(A: Integer);", "procedure R(A, B: Integer);", "const P: Pointer = @R;");
    EXPECT_EQ(0, Entries()) << "different numbers of parameters";
    Restart(CV::D12Win32);
    TwoUnits("procedure R(A: Integer);", "procedure R(A: Byte);", "const P: Pointer = @R;");
    EXPECT_EQ(0, Entries()) << "named without arguments, a routine with required parameters is no call";
    Restart(CV::D12Win32);
    // Without parameters the bare name R fits both functions, so this is the one pair of the three
    // that is recorded.
    TwoUnits("function R: Integer;", "function R: Integer;", "const P: Pointer = @R;");
    EXPECT_EQ(1, Entries());
}

TEST_F(AmbiguousUnitRefs, SystemAgainstWindowsAndTheSourceFolder) {
    // VclExit is a routine of System for Delphi 12 (Win32).
    Parse("unit Windows;\ninterface\nprocedure VclExit; cdecl;\nimplementation\nend.", "Windows");
    Parse("unit User;\ninterface\nuses Windows;\nconst P: Pointer = @VclExit;\nimplementation\nend.", "User");
    EXPECT_EQ(0, Entries()) << "System and Windows";
    Restart(CV::D12Win32);
    Parse("unit Other;\ninterface\nprocedure VclExit; cdecl;\nimplementation\nend.", "Other");
    Parse("unit User;\ninterface\nuses Other;\nconst P: Pointer = @VclExit;\nimplementation\nend.", "User");
    ASSERT_EQ(1, Entries());
    // A name of System takes part without a uses clause and is listed without a line number, ahead
    // of the unit that was named.
    EXPECT_EQ("System, Other (3)", Structures.AmbiguousUnitRefUnits[0]);
    // Without an installation no folder holds the compiler's own units: a unit below a folder named
    // Source is one of the project.
    Restart(CV::D12Win32);
    Parse("unit Other;\ninterface\nprocedure VclExit; cdecl;\nimplementation\nend.", "Other");
    // LastModule must still mean Other here, so the path is set after that unit is parsed and
    // before User is, whose reference makes use of it.
    Run.Paths[LastModule] = "C:\\Work\\App\\Source\\Other.pas";
    Parse("unit User;\ninterface\nuses Other;\nconst P: Pointer = @VclExit;\nimplementation\nend.", "User");
    EXPECT_EQ(1, Entries());
    EXPECT_EQ("", CompilerSourceFolder(CV::D12Win32));
    // With one, a unit below its source folder is the compiler's own, whichever separators the paths
    // use.
    testing::TScopedRegistry registry;
    // The first root uses backslashes and ends in one; the second uses slashes and has none at its
    // end. Both have to match the unit's path.
    for (const auto& [root, path] : {std::pair<std::string, std::string>{
                                         "C:\\Studio\\23.0\\", "C:\\Studio\\23.0\\source\\rtl\\Other.pas"},
                                     {"/opt/studio/23.0", "/opt/studio/23.0/source/rtl/Other.pas"}}) {
        // The value is set before Restart and the parses, so the folder is known by the time the
        // reference in User is judged. Each turn replaces the root of the one before.
        registry.Set("Software\\Embarcadero\\BDS\\23.0", "RootDir", root);
        Restart(CV::D12Win32);
        Parse("unit Other;\ninterface\nprocedure VclExit; cdecl;\nimplementation\nend.", "Other");
        Run.Paths[LastModule] = path;
        Parse("unit User;\ninterface\nuses Other;\nconst P: Pointer = @VclExit;\nimplementation\nend.",
              "User");
        EXPECT_EQ(0, Entries()) << root;
    }
    // The second root is still in the registry. Its unit lies below source in lower case while the
    // folder is given as Source, so the match above cannot depend on case.
    EXPECT_EQ("/opt/studio/23.0/Source", CompilerSourceFolder(CV::D12Win32));
}

TEST_F(AmbiguousUnitRefs, ThreeDeclarationsMakeOneEntry) {
    Parse("unit UB;\ninterface\n\n\n\ntype TX = class end;\nimplementation\nend.", "UB");
    Parse("unit UC;\ninterface\n\n\n\n\n\ntype TX = class end;\nimplementation\nend.", "UC");
    Parse("unit UA;\ninterface\n\n\n\n\n\n\n\ntype TX = class end;\nimplementation\nend.", "UA");
    Parse("unit User;\ninterface\nuses UB, UC, UA;\nvar V: TX;\nimplementation\nend.", "User");
    ASSERT_EQ(1, Entries());
    EXPECT_EQ("UB (6), UC (8), UA (10)", Structures.AmbiguousUnitRefUnits[0]);
}

} // namespace
} // namespace rux::test
