// Debug texts of elements: the one-line description, flag and directive texts, naming routines and
// the multi-line debug display.
#include <gtest/gtest.h>

#include "engine/model/elements/element_debug_text.h"
#include "tests/support/element_world.h"

namespace rux::test {

using EF = TElementFlags;
using PKT = TPascalKindOfType;

// The text routines in this test accept nil and answer "nil", except DeclaringModuleName, which
// answers an empty string. An element with an empty name is shown by a placeholder in angle
// brackets, here "<moduleblock>", so it can still be told apart in a listing.
TEST(ElementDebugText, NilAndPlainNames) {
    EXPECT_EQ(DebugForElem(nullptr), "nil");
    EXPECT_EQ(ElementNameAndClass(nullptr), "nil");
    EXPECT_EQ(QualifiedNameAndClass(nullptr), "nil");
    EXPECT_EQ(OwnerQualifiedName(nullptr), "nil");
    EXPECT_EQ(OwnerQualifiedRefText(nullptr), "nil");
    EXPECT_EQ(DeclaringModuleName(nullptr), "");
    ElementWorld w;
    auto* block = w.Declare<TModuleBlock>("", 3);
    EXPECT_EQ(ElementNameText(block), "<moduleblock>");
    EXPECT_EQ(ElementNameAndClass(block), "<moduleblock> [TModuleBlock] Typ=nil");
}

TEST(ElementDebugText, OneLineDescriptions) {
    ElementWorld w;
    w.Run.Names[2] = "Unit2";
    auto* integer = w.Type("Integer", PKT::ktInt32);
    auto* v = w.Declare<TPascalVariable>("Count", 4, EF::efLocal_Scope);
    v->SetPasType(integer);
    // The whole string is compared, so the order of the parts, the double spaces and the label of
    // an empty part ("ClassScope=") are fixed here. The text ends in MI=2, the index of the module
    // named above, while the name "Unit2" itself does not appear.
    EXPECT_EQ(DebugForElem(v),
              "Count (TPascalVariable  Owner=nil (Local)  PT=Integer PTK=ktInt32 BT=nil Scope=Local "
              "ClassScope= MI=2)");
    // Without a module: no module parts and no " MI=".
    TPascalVariable loose("Loose", UndefinedLoc, EF::efNone);
    EXPECT_EQ(DebugForElem(&loose), "Loose (TPascalVariable  NotDeclared)");
    // A kind only on the base type.
    auto* arr = w.Declare<TPascalType>("TArr", 5);
    // The type gets no kind of its own, only one for its base type. The description must then show
    // BTK and leave PTK out altogether, not print it with an empty value.
    arr->SetBaseTypeKind(PKT::ktRecord);
    const std::string arrText = DebugForElem(arr);
    EXPECT_NE(arrText.find(" BTK=ktRecord"), std::string::npos);
    EXPECT_EQ(arrText.find(" PTK="), std::string::npos);

    auto* f = w.Declare<TPascalFunction>("Calc", 6);
    // The function's type is given only through its result variable, yet the description must show
    // it both as ResultType and within ResultVar.
    f->ResultVar()->SetPasType(integer);
    auto* p = w.Declare<TPascalParameter>("A", 6, EF::efLocal_Scope);
    p->SetParamType(EF::efConst_Param);
    f->AddParam(p);
    const std::string fText = DebugForElem(f);
    EXPECT_NE(fText.find(" NumParams=1"), std::string::npos);
    EXPECT_NE(fText.find(" ResultType=Integer ResultVar=Result [TPascalVariable] Typ=Integer"),
              std::string::npos);
    // The closing parenthesis in the searched text makes sure that nothing follows the parameter
    // kind directly.
    EXPECT_NE(DebugForElem(p).find(" ParamType=efConst_Param)"), std::string::npos);
}

TEST(ElementDebugText, DirectivesAndFlags) {
    ElementWorld w;
    auto* m = w.Declare<TPascalStrucProcedure>("Run", 3);
    // The names come out in the routine's own order, not in the order given here: stdcall is
    // listed first but printed last. The two default directives are told apart by a suffix, and
    // pdSealed adds no text for this method.
    m->MutableDirectives() = TDirectiveSet{TDirective::pdStdcall, TDirective::pdDefaultProp,
                                           TDirective::pdDefaultValue, TDirective::pdSealed};
    EXPECT_EQ(DirectiveNamesText(m), " default (value) default (prop) stdcall");
    m->MutableDirectives() = TDirectiveSet{TDirective::pdNoDefault, TDirective::pdAbstractMethod};
    EXPECT_EQ(DirectiveNamesText(m), " abstract nodefault");

    TPascalConstant c;
    // efManagedRecord adds nothing to the list, and VariantField is printed before TypedConstant
    // although it is set after it here.
    c.MutableFlags() =
        TElementFlagsSet{EF::efDeclared, EF::efTypedConstant, EF::efIsVariantField, EF::efManagedRecord};
    EXPECT_EQ(ElementFlagsText(&c), "Declared,VariantField,TypedConstant");
    c.MutableFlags().Clear();
    EXPECT_EQ(ElementFlagsText(&c), "");
    struct Case {
        EF Flag;
        const char* Text;
    };
    for (const Case& t :
         {Case{EF::efDeclared, "Declared"}, Case{EF::efProgram_Module, "Program_Module"},
          Case{EF::efLibrary_Module, "Library"}, Case{EF::efStrictPrivate_Member, "StrictPrivate"},
          Case{EF::efPubOrPub_Member, "Public/Published"}, Case{EF::efValue_Param, "ValParam"},
          Case{EF::efUntypedOut_Param, "UntypedOutParam"}, Case{EF::efIsParent, "DfmParent"},
          Case{EF::efHasGuid, "HasGUID"}, Case{EF::efIsResultVar, "ResultVar"},
          Case{EF::efIsFormInherited, "IsFormInherited"}, Case{EF::efFlag5, "???"},
          Case{EF::efExceptionVar, "???"}, Case{static_cast<EF>(87), "???"}})
        EXPECT_EQ(ElementFlagText(t.Flag), t.Text);
    // The text is spelled "ktSubrange" although the enumerator is ktSubRange, so it cannot be
    // generated from the enumerator.
    EXPECT_EQ(KindOfTypeText(PKT::ktSubRange), "ktSubrange");
    EXPECT_EQ(KindOfTypeText(PKT::ktArrayStat), "ktArrayStat");
    EXPECT_EQ(KindOfTypeText(static_cast<PKT>(39)), "???");
    EXPECT_EQ(ParamKindText(EF::efNone), "efNone");
    EXPECT_EQ(ParamKindText(EF::efOut_Param), "efOut_Param");
    EXPECT_EQ(ParamKindText(EF::efDeclared), "");
}

TEST(ElementDebugText, OwnerQualifiedNames) {
    ElementWorld w;
    auto* tobject = w.Type("TObject", PKT::ktClass);
    auto* free = w.Declare<TPascalStrucProcedure>("Free", 2);
    free->SetOwner(tobject);
    // Despite the owner set above, this routine gives the bare name, while the next two put
    // "TObject." in front.
    EXPECT_EQ(OwnerQualifiedRefText(free), "Free");
    EXPECT_EQ(OwnerQualifiedName(free), "TObject.Free");
    EXPECT_EQ(free->QualifiedName(), "TObject.Free");
    TPascalVariable predefined("MaxInt", UndefinedLoc, EF::efSystem_Scope);
    EXPECT_EQ(DeclaringModuleName(&predefined), "System");
}

TEST(ElementDebugText, DebugDisplayLines) {
    ElementWorld w;
    auto* cls = w.Type("TFoo", PKT::ktClass);
    auto* field = w.Declare<TPascalField>("FValue", 4);
    field->SetOwner(cls);
    field->AddRef(L(9), Kinds({TKindType::kfRead}), nullptr);
    const std::string text = cls->DebugDisplayAsString(1);
    const auto head = text.find("\n   Name=TFoo @");
    ASSERT_NE(head, std::string::npos);
    // The searched text is 15 characters long, counting the line break, so the address starts at
    // head + 15. It has 8 upper-case hexadecimal digits, which puts the class name at head + 23.
    const std::string address = text.substr(head + 15, 8);
    EXPECT_EQ(address.find_first_not_of("0123456789ABCDEF"), std::string::npos) << address;
    EXPECT_EQ(text.substr(head + 23, 12), " TPascalType");
    EXPECT_NE(text.find("\n   Flags: Declared,MustKeep,Interfaced_Scope\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\n   PasTypeKind=ktClass"), std::string::npos);
    EXPECT_NE(text.find("\n   M[0]=FValue"), std::string::npos);
    // Lines of the type itself are indented by three spaces at level 1, and the details of its
    // members by five.
    EXPECT_NE(text.find("\n     Owner=TFoo"), std::string::npos);
    EXPECT_NE(text.find("\n     R[0]={0} "), std::string::npos);
    TDebugLines lines;
    TPascalVariable undeclared;
    undeclared.DebugDisplay(lines, 0);
    EXPECT_EQ(lines[1], "NOT DECLARED");
    // Cleared so that the indexes below count from the first line of the second display.
    lines.clear();
    undeclared.SetPreDefined(true);
    undeclared.DebugDisplay(lines, 0);
    EXPECT_EQ(lines[2], "Predefined"); // after the flags line
}

TEST(ElementDebugText, FailuresInsideTheDescriptionAreCaught) {
    ElementWorld w;
    struct Throwing : TRunQueries {
        // Must be true so that the description goes on to ask for a module name, which is where
        // the exception is thrown.
        bool HasModules() const override { return true; }
        std::string ModuleNameOfIndex(TModuleIndex) const override { throw std::runtime_error("no modules"); }
    } throwing;
    // Declared after the object it refers to and so destroyed before it.
    const TScopedService<TRunQueries> scoped(RunQueriesSlot(), throwing);
    auto* v = w.Declare<TPascalVariable>("V", 3);
    // The fixed message replaces the whole description, and no exception reaches the caller.
    EXPECT_EQ(DebugForElem(v), "Exception in DebugForElem!");
}

} // namespace rux::test
