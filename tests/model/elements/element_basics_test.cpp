// Flags and their selectors, names and their case mask, declaration locations, life cycle.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>

#include "foundation/ascii_case.h"
#include "foundation/exceptions.h"
#include "tests/support/element_world.h"

namespace rux::test {

using EF = TElementFlags;

// The flags of a group exclude one another: selecting one has to remove the one selected before.
// The test selects two in turn for six groups and checks that the second alone is left.
TEST(ElementFlags, SelectorsClearTheirGroupFirst) {
    struct Case {
        TElementFlagGroup Group;
        TElementFlags First, Second;
    };
    const Case cases[] = {
        {kScopeGroup, EF::efInterfaced_Scope, EF::efLocal_Scope},
        {kClassScopeGroup, EF::efPrivate_Member, EF::efPubOrPub_Member},
        {kModuleKindGroup, EF::efProgram_Module, EF::efUnit_Module},
        {kBlockKindGroup, EF::efMain_Block, EF::efFinal_Block},
        {kParamKindGroup, EF::efValue_Param, EF::efUntypedOut_Param},
        {kZeroInitGroup, EF::efZeroInitField, EF::efProbably_ZeroInitString},
    };
    for (const Case& c : cases) {
        // These two flags belong to none of the groups tested. They show that clearing a group
        // does not wipe the rest of the set.
        TElementFlagsSet flags{EF::efDeclared, EF::efMustKeep};
        SelectFlag(flags, c.Group, c.First);
        SelectFlag(flags, c.Group, c.Second);
        EXPECT_EQ(SelectedFlag(flags, c.Group), c.Second);
        EXPECT_FALSE(flags.Contains(c.First));
        // Flags outside the group stay.
        EXPECT_TRUE(flags.Contains(EF::efDeclared) && flags.Contains(EF::efMustKeep));
        // Selecting efNone clears the group and adds nothing, which is how a selection is taken
        // back.
        SelectFlag(flags, c.Group, EF::efNone);
        EXPECT_EQ(SelectedFlag(flags, c.Group), EF::efNone);
    }
}

TEST(ElementFlags, ScopeAndVisibilityOfAnElement) {
    ElementWorld w;
    auto* v = w.Declare<TPascalVariable>("X", 5, EF::efInterfaced_Scope);
    // The element was declared as interfaced. Setting another scope has to replace that flag,
    // since two scope flags at once would make Scope() ambiguous.
    v->SetScope(EF::efLocal_Scope);
    EXPECT_EQ(v->Scope(), EF::efLocal_Scope);
    EXPECT_FALSE(v->HasFlag(EF::efInterfaced_Scope));
    // The class scope is a group of its own, so it is still empty after the scope was set, and
    // setting it below leaves the scope at Local.
    EXPECT_EQ(v->GetTheClassScope(), EF::efNone);
    v->SetClassScope(EF::efStrictPrivate_Member);
    EXPECT_EQ(v->GetTheClassScope(), EF::efStrictPrivate_Member);
    EXPECT_EQ(v->ClassScopeStr(), "Strict Private");
    EXPECT_EQ(v->ScopeStr(), "Local");
}

TEST(ElementFlags, IntrinsicImpliesPredefinedAndCannotBeCleared) {
    TModule m;
    m.SetIntrinsic(true);
    EXPECT_TRUE(m.PreDefined());
    // The way back is refused with an exception, not ignored, so a caller cannot believe that the
    // flag was cleared.
    EXPECT_THROW(m.SetIntrinsic(false), ERuxError);
}

TEST(ElementNames, LongNamesKeepTheCaseOfTheirFirst32Characters) {
    ElementWorld w;
    // Capitals at positions 0, 31, 34 and 37 (0-based): the last two come back in lower case.
    std::string name(40, 'x');
    // Positions 0 and 31 are the first and the last whose case is kept, and 34 and 37 lie behind
    // them. An error of one at the border would show at position 31.
    name[0] = 'A';
    name[31] = 'B';
    name[34] = 'C';
    name[37] = 'D';
    auto* v = w.Declare<TPascalVariable>(name, 1);
    std::string expected = name;
    expected[34] = 'c';
    expected[37] = 'd';
    EXPECT_EQ(v->Name(), expected);
    // This switch changes how generic names are put together. A name without parameters has to
    // read the same on both sides of it.
    w.Globals->SetAfterParsing(true);
    EXPECT_EQ(v->Name(), expected);
}

TEST(ElementNames, SpellingOfAnotherElementDoesNotLeak) {
    ElementWorld w;
    // The table keeps the first spelling; an element declared in lower case must not read back upper
    // case, and ASCII capitals of the table text must not be "moved down" below 'A'.
    InternName("TFORM_ÄÖ_Handler");
    // The name table already holds this name in another spelling, and the lookup ignores ASCII
    // case. The element thus shares the table entry, and its own case mask has to restore "tform"
    // and "handler". The bytes of Ä and Ö are not ASCII letters and must pass through unchanged.
    auto* lower = w.Declare<TPascalType>("tform_ÄÖ_handler", 1);
    EXPECT_EQ(lower->Name(), "tform_ÄÖ_handler");
    auto* mixed = w.Declare<TPascalType>("TForm_ÄÖ_Handler", 1);
    EXPECT_EQ(mixed->Name(), "TForm_ÄÖ_Handler");
    // One key for both spellings: elements are matched by key regardless of case, while each still
    // prints its own spelling.
    EXPECT_EQ(lower->NameKey(), mixed->NameKey());
}

TEST(ElementNames, GenericNamesBeforeAndAfterParsing) {
    ElementWorld w;
    auto* list = w.Declare<TPascalType>("TList", 1);
    auto* t = w.Declare<TPascalType>("T", 1);
    auto* u = w.Declare<TPascalType>("U", 1);
    list->AddGenericParam(t);
    list->AddGenericParam(u);
    // The number is held apart from the parameter list. While parsing, the name is built from the
    // number, as "TList<2>"; afterwards it is built from the names of the parameters.
    list->SetNumGenericParams(2);
    EXPECT_EQ(list->Name(), "TList<2>");
    w.Globals->SetAfterParsing(true);
    EXPECT_EQ(list->Name(), "TList<T,U>");
    EXPECT_EQ(list->GetGenericTypeFullName(), "<T,U>");
    // Replaces the parameter added last, here U. A null parameter is legal and shows as "?" in the
    // name instead of being dereferenced.
    list->ReplaceGenericParam(nullptr);
    EXPECT_EQ(list->Name(), "TList<T,?>");
    // A longer name than 32 characters keeps its generic part after the mask.
    auto* longName = w.Declare<TPascalType>("TAVeryLongGenericDictionaryTypeName", 1);
    longName->AddGenericParam(t);
    longName->SetNumGenericParams(1);
    EXPECT_EQ(longName->Name(), "TAVeryLongGenericDictionaryTypeName<T>");
    w.Globals->SetAfterParsing(false);
    EXPECT_EQ(longName->Name(), "TAVeryLongGenericDictionaryTypeName<1>");
    TPascalType* types[] = {u, t};
    // The instance name takes the types passed in, here U and T in reverse order, not the
    // element's own parameters. It lists their names even though the world is set back to parsing,
    // where list->Name() would give the number.
    EXPECT_EQ(TAbsBaseElement::GetGenericInstanceFullName(*list, types), "TList<U,T>");
}

TEST(ElementNames, GenericParameterCyclesEndInTheirName) {
    ElementWorld w;
    auto* a = w.Declare<TPascalType>("A", 1);
    // The type is its own parameter, so building the name after parsing asks for the same name
    // again. Without a limit on the nesting this would recurse until the stack is exhausted.
    a->AddGenericParam(a);
    a->SetNumGenericParams(1);
    w.Globals->SetAfterParsing(true);
    const std::string name = a->Name();
    // At least two levels have to be written before the nesting is cut off. The exact depth is
    // left open, and just the total length is bounded below.
    EXPECT_EQ(name.rfind("A<A<", 0), 0u);
    EXPECT_LT(name.size(), 200u);
}

TEST(ElementNames, WarnIsBadNameCase) {
    ElementWorld w;
    auto* t = w.Declare<TPascalType>("TControl", 1);
    // True needs the same letters in a different case. An equal spelling gives false, and so does
    // a different name such as "TControls".
    EXPECT_TRUE(t->WarnIsBadNameCase("tcontrol"));
    EXPECT_FALSE(t->WarnIsBadNameCase("TControl"));
    EXPECT_FALSE(t->WarnIsBadNameCase("TControls"));
    TPascalType unnamed;
    // An element without a name has nothing to compare with, so even the empty text gives no
    // warning.
    EXPECT_FALSE(unnamed.WarnIsBadNameCase(""));
}

// The check skips the name table when the capitals sit where the declaration has them; every pair
// must still get the answer of comparing the full names.
TEST(ElementNames, WarnIsBadNameCaseAgreesWithTheFullNames) {
    ElementWorld w;
    // The capital C at index 39 and the X at index 45 lie beyond the 32 characters whose case is
    // kept. The element's name therefore reads back with "chars_x" at its end, and even the
    // spelling it was declared with differs from it in case.
    const std::string longName = "AVeryLongIdentifierNameThatGoesBeyond32Chars_X";
    // The first spelling in the name table is another element's.
    w.Declare<TPascalType>("tHeFirstSpelling", 1);
    const char* declared[] = {"TControl", "x", "_Value2", "THEFIRSTSPELLING", "Ärger", longName.c_str()};
    const std::string longLower = AsciiLowerCase(longName);
    std::string longLastUpper = longName;
    // Lowers just the final X and leaves the C at index 39 a capital, so this spelling differs
    // from the others at positions the case mask does not cover.
    longLastUpper.back() = 'x';
    // Tried against each declared name, so unrelated names, different lengths and the empty text
    // are covered as well as plain case differences.
    const char* checked[] = {"TControl",
                             "tcontrol",
                             "TCONTROL",
                             "TControls",
                             "X",
                             "x",
                             "_value2",
                             "_VALUE2",
                             "_Value2",
                             "thefirstspelling",
                             "THEFIRSTSPELLING",
                             "tHeFirstSpelling",
                             "ärger",
                             "Ärger",
                             "ÄRGER",
                             longName.c_str(),
                             longLower.c_str(),
                             longLastUpper.c_str(),
                             ""};
    for (const char* d : declared) {
        auto* e = w.Declare<TPascalType>(d, 2);
        for (const char* c : checked) {
            const std::string name = e->Name();
            // The expected answer is worked out the slow way from the full name. Folding is ASCII
            // only, so "ärger" and "Ärger" are different texts to it and give no warning, while
            // "ÄRGER" against "Ärger" does.
            const bool expected = !name.empty() && SameTextAscii(name, c) && name != c;
            EXPECT_EQ(e->WarnIsBadNameCase(c), expected) << d << " checked as " << c;
        }
    }
}

// A generic element's name carries its parameters: a name checked without them never differs from it
// in case only, one checked with them is compared in full, while parsing and after it.
TEST(ElementNames, WarnIsBadNameCaseOfGenericElements) {
    ElementWorld w;
    auto* t = w.Declare<TPascalType>("T", 1);
    auto* u = w.Declare<TPascalType>("U", 1);
    auto* list = w.Declare<TPascalType>("TList", 2);
    list->AddGenericParam(t);
    list->AddGenericParam(u);
    list->SetNumGenericParams(2);
    const char* checked[] = {"TList",      "tlist",      "TLIST",      "TList<2>", "tList<2>",
                             "TList<T,U>", "tlist<t,u>", "TList<T,u>", "TList<",   ""};
    // The name is "TList<2>" in the first pass and "TList<T,U>" in the second. "tList<2>" is thus
    // a case mismatch in the first pass alone, and "tlist<t,u>" in the second alone.
    for (const bool after : {false, true}) {
        w.Globals->SetAfterParsing(after);
        const std::string name = list->Name();
        for (const char* c : checked) {
            const bool expected = SameTextAscii(name, c) && name != c;
            EXPECT_EQ(list->WarnIsBadNameCase(c), expected) << name << " checked as " << c;
        }
    }
    // The loop ended with parsing over, so the parameter names are in force here. The two fixed
    // expectations guard against both sides of the comparison above being wrong in the same way.
    EXPECT_TRUE(list->WarnIsBadNameCase("tlist<t,u>"));
    w.Globals->SetAfterParsing(false);
    EXPECT_TRUE(list->WarnIsBadNameCase("tList<2>"));
}

TEST(ElementLocations, DeclaredAndModuleIndex) {
    ElementWorld w;
    struct Case {
        TLoc Loc;
        bool Predefined;
        bool Declared;
        TModuleIndex Module;
    };
    const Case cases[] = {
        {L(10, 3), false, true, 3},       {L(0, 1), false, false, -1},    {L(0, 1), true, false, 1},
        {UndefinedLoc, false, false, -1}, {UndefinedLoc, true, false, 1},
    };
    for (const Case& c : cases) {
        TPascalVariable v;
        v.SetPreDefined(c.Predefined);
        v.SetDeclarationBeginsLoc(c.Loc);
        EXPECT_EQ(v.Declared(), c.Declared);
        EXPECT_EQ(v.ModuleIndex(), c.Module);
        // A predefined element counts as having a source although it is not declared anywhere.
        EXPECT_EQ(v.HasSource(), c.Declared || c.Predefined);
    }
    auto* v = w.Declare<TPascalVariable>("X", 10);
    v->SetDeclarationEndsLine(12);
    EXPECT_TRUE(v->LocWithin(L(11)));
    EXPECT_TRUE(v->LocWithin(L(12)));
    EXPECT_FALSE(v->LocWithin(L(13)));
    EXPECT_FALSE(v->LocWithin(L(11, 3)));
    EXPECT_TRUE(v->IsDeclaredAtLocation(L(10)));
}

// Goes through the class numbers instead of a written list, so a new class is tested as soon as it
// has a number. A field that its Clear forgets shows up if it is among those filled below.
TEST(ElementLifeCycle, ClearReturnsEveryClassToAFreshState) {
    ElementWorld w;
    for (int c = 0; c < kTElementClassCount; ++c) {
        const auto cls = static_cast<TElementClass>(c);
        std::unique_ptr<TAbsElement> e;
        // CreateEmptyElement throws EInternalError for a class that cannot be instantiated. That
        // exception alone is taken as a reason to skip, and another one would fail the test.
        try {
            e = CreateEmptyElement(cls);
        } catch (const EInternalError&) {
            continue; // abstract classes
        }
        EXPECT_EQ(e->ElementClass(), cls);
        EXPECT_EQ(e->CreateEmpty()->ElementClass(), cls);
        // Fills what the checks after Clear look at. Without this they would pass on a fresh
        // element even if Clear did nothing.
        e->SetName("Something");
        e->SetDeclarationBeginsLoc(L(4));
        e->SetFlag(EF::efMustKeep, true);
        e->SetDirective(TDirective::pdOverload, true);
        // References and generic arguments exist from TAbsBaseElement on. The static_cast has no
        // check of its own, so this test has to come first.
        if (e->IsAbsBaseElementType()) {
            auto* b = static_cast<TAbsBaseElement*>(e.get());
            b->AddRef(L(5), Kinds({TKindType::kfRead}), nullptr);
            // A null argument still makes an entry in the list, so HasGenericArgs has something to
            // lose in Clear.
            b->AddGenericArg(nullptr);
        }
        e->Clear();
        EXPECT_EQ(e->NameKey(), 0) << e->ClassName();
        // A module block reports the module of its location (0 after a reset) whether declared or not.
        EXPECT_EQ(e->ModuleIndex(), e->IsModuleBlock() ? 0 : -1) << e->ClassName();
        EXPECT_FALSE(e->MustKeep());
        EXPECT_TRUE(e->Directives().Empty());
        EXPECT_FALSE(e->AnyRefs());
        EXPECT_FALSE(e->HasGenericArgs());
    }
}

TEST(ElementLifeCycle, EmptyElementsOfTheirClasses) {
    TPascalFunction f;
    // A function owns its result variable from construction, before it has a name. ASSERT, because
    // the next lines dereference it.
    ASSERT_NE(f.ResultVar(), nullptr);
    EXPECT_TRUE(f.ResultVar()->HasFlag(EF::efIsResultVar));
    EXPECT_EQ(f.ResultVar()->NameKey(), 0);
    EXPECT_EQ(f.LinesTotal(), -1);
    TPascalConstant c;
    // -1 marks a constant without a value, unlike the name key, where 0 stands for no name.
    EXPECT_EQ(c.ValueKey(), -1);
    TDfmObject d;
    // Unset coordinates hold a marker of their own, since 0 is a valid position for a control.
    EXPECT_EQ(d.Left(), TDfmObject::kUnsetCoordinate);
    EXPECT_TRUE(d.ShowAccelChar() && d.TabStop() && d.ParentShowHint());
    EXPECT_EQ(d.TabOrder(), -1);
    // bi_NotSet tells a form file that says nothing about border icons from one that sets them to
    // an empty set.
    EXPECT_TRUE(d.BorderIcons().Contains(TDelphiBorderIcon::bi_NotSet));
}

// Declaring a function under a name also completes its result variable: it becomes a local
// "Result" declared on the function's own line.
TEST(ElementLifeCycle, FunctionCreateNamesItsResult) {
    ElementWorld w;
    auto* f = w.Declare<TPascalFunction>("Calc", 7);
    EXPECT_EQ(f->ResultVar()->Name(), "Result");
    EXPECT_EQ(f->ResultVar()->DeclarationBeginsLoc(), L(7));
    EXPECT_EQ(f->ResultVar()->Scope(), EF::efLocal_Scope);
    EXPECT_TRUE(f->ResultVar()->IsResultVar());
    f->Clear();
    // Clear keeps the result variable but resets it. Comparing the whole set proves that the local
    // scope is gone and the mark as result variable is still there.
    EXPECT_EQ(f->ResultVar()->Flags(), TElementFlagsSet{EF::efIsResultVar});
}

// Picks classes at the edges of the families: a constructor is a method but no function, a
// property instance is a member but no structure member, and a module block is a subprogram but no
// method.
TEST(ElementClassTests, ExactClassAndFamilies) {
    ElementWorld w;
    auto* prop = w.Declare<TPascalProperty>("P", 1);
    EXPECT_FALSE(prop->IsExactlyField());
    EXPECT_TRUE(prop->IsExactlyProperty());
    EXPECT_TRUE(prop->IsAnyVariableKind() && prop->IsTyped() && prop->IsMember() && prop->IsStrucMember());
    auto* op = w.Declare<TPascalOperator>("Add", 1);
    EXPECT_TRUE(op->IsMethod() && op->IsAnyFunction() && op->IsClassMember() && op->IsSubprog());
    auto* ctor = w.Declare<TPascalConstructor>("Create", 1);
    EXPECT_TRUE(ctor->IsMethod());
    EXPECT_FALSE(ctor->IsAnyFunction());
    auto* inst = w.Declare<TPascalPropertyInstance>("P", 1);
    EXPECT_TRUE(inst->IsMember());
    EXPECT_FALSE(inst->IsStrucMember());
    auto* block = w.Declare<TModuleBlock>("", 1);
    EXPECT_TRUE(block->IsModuleBlock() && block->IsSubprog());
    EXPECT_FALSE(block->IsMethod());
    TModule m;
    EXPECT_FALSE(m.IsAbsBaseElementType());
    EXPECT_EQ(m.TypeKind(), TPascalKindOfType::ktUnknown);
}

// The member and method tests are bit masks over the class numbers: every class must land where the
// class tree puts it.
TEST(ElementClassTests, MemberAndMethodTestsOverEveryClass) {
    using enum TElementClass;
    // Looks the class up in a plain list, so the expectation does not depend on the bit masks
    // under test.
    const auto in = [](TElementClass c, std::initializer_list<TElementClass> set) {
        return std::find(set.begin(), set.end(), c) != set.end();
    };
    const auto methods = {ecPascalStrucProcedure, ecPascalStrucFunction, ecPascalOperator,
                          ecPascalConstructor, ecPascalDestructor};
    // Runs over the whole range, so a mask with one bit too many fails as surely as one with a bit
    // missing.
    for (int i = 0; i < kTElementClassCount; ++i) {
        const auto c = static_cast<TElementClass>(i);
        const bool method = in(c, methods);
        EXPECT_EQ(element_class::IsMethod(c), method) << ElementClassName(c);
        EXPECT_EQ(element_class::IsMember(c), method || in(c, {ecPascalField, ecPascalFieldInstance,
                                                               ecPascalProperty, ecPascalPropertyInstance}))
            << ElementClassName(c);
        // Differs from the member test by one class: ecPascalPropertyInstance is a member but no
        // structure member, whereas ecPascalFieldInstance is both.
        EXPECT_EQ(element_class::IsStrucMember(c),
                  method || in(c, {ecPascalField, ecPascalFieldInstance, ecPascalProperty}))
            << ElementClassName(c);
        EXPECT_EQ(element_class::IsAnyFunction(c),
                  in(c, {ecPascalFunction, ecPascalStrucFunction, ecPascalOperator}))
            << ElementClassName(c);
    }
}

} // namespace rux::test

namespace rux::test {

TEST(ElementLifeCycle, ExpressionListsAreMadeOnFirstWrite) {
    ElementWorld w;
    auto* c = w.Declare<TPascalConstant>("Size", 3);
    // Reads through a const reference cannot reach the accessors that hand out a writable list, so
    // looking at the lists does not create them.
    const TPascalConstant& view = *c;
    EXPECT_EQ(view.NumExpressions(), 0);
    EXPECT_TRUE(view.LowArray().empty());
    auto* e = reinterpret_cast<TBaseExpression*>(&w); // only its identity matters here
    // The expression list and the high array are written and the low array is left alone, so the
    // clone has both kinds to deal with.
    c->Expressions().push_back(e);
    c->HighArray().push_back(e);
    auto* clone = w.Declare<TPascalConstant>("Size", 9);
    // Clone has to carry the written lists over and leave the unwritten one empty.
    clone->Clone(*c, nullptr, L(9), nullptr);
    EXPECT_EQ(clone->NumExpressions(), 1);
    EXPECT_EQ(clone->HighArray().size(), 1u);
    EXPECT_TRUE(clone->LowArray().empty());
    c->Clear();
    // view refers to the same object as c, so this shows that Clear also empties a list that was
    // made by a write.
    EXPECT_EQ(view.NumExpressions(), 0);
}

} // namespace rux::test
