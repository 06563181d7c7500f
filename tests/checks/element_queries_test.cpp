// Class-hierarchy, subprogram, declaration-usage and flow-utility queries.
#include <gtest/gtest.h>

#include "engine/checks/declaration_usage.h"
#include "engine/checks/flow_utilities.h"
#include "engine/checks/method_queries.h"
#include "engine/checks/subprogram_queries.h"
#include "engine/model/elements/dfm_object.h"
#include "engine/model/expressions/value_expressions.h"
#include "engine/model/structures/jump_label.h"
#include "tests/support/flow_world.h"

namespace rux {

using test::FlowWorld;
using test::L;
using enum TKindType;
using PKT = TPascalKindOfType;

TEST(SubprogramQueries, SubprogramAtLoc) {
    FlowWorld W;
    TAbsSubprog* local = W.Sub("Local", 5, 8);
    TAbsSubprog* outer = W.Sub("Outer", 10, 20);
    TAbsSubprog* anon = W.Sub("Anonymous", 12, 14); // a body inside another one
    TAbsSubprog* next = W.Sub("Next", 30, 31);
    for (TAbsSubprog* s : {local, outer, anon, next})
        W.WithCode(s);
    const std::pair<TExpandedLine, const TAbsSubprog*> cases[] = {
        {4, nullptr}, {5, local},  {8, local},    {9, nullptr}, {10, outer},
        {13, outer},  {20, outer}, {25, nullptr}, {31, next},   {32, nullptr},
    };
    for (const auto& [line, sub] : cases)
        EXPECT_EQ(SubprogramAtLoc(L(line)), sub) << line;
    EXPECT_EQ(SubprogramAtLoc(UndefinedLoc), nullptr);
    EXPECT_EQ(SubprogramAtLoc(L(13, 7)), nullptr); // a module the run does not know
}

TEST(SubprogramQueries, LabelsOfASubprogram) {
    FlowWorld W;
    TAbsSubprog* withLabel = W.Sub("A", 10, 12);
    TAbsSubprog* without = W.Sub("B", 20, 22);
    auto* label = W.Declare<TJumpLabel>("Again", 9, TElementFlags::efLocal_Scope);
    label->SetSubProgOwner(withLabel);
    W.Ids().LabelsList->AddId(label);
    EXPECT_TRUE(SubprogramDeclaresLabel(withLabel));
    EXPECT_FALSE(SubprogramDeclaresLabel(without));
    EXPECT_FALSE(SubprogramDeclaresLabel(nullptr));
}

TEST(SubprogramQueries, FunctionMayReturnNil) {
    struct TCase {
        const char* Name;
        TExpandedLine NilLine, OtherLine;
        bool MayReturnNil;
    };
    const TCase cases[] = {
        {"nil, then a value in the same straight code", 11, 14, false},
        {"nil in a branch, a value after the statement", 13, 14, true},
        {"nil before a statement, a value inside its branch", 11, 13, true},
        {"a value before nil", 14, 11, true},
    };
    for (const TCase& c : cases) {
        // A new world for each case keeps the result references of one case out of the next.
        FlowWorld W;
        W.If(12, 13, 13, 13);
        auto* f = W.Sub<TPascalFunction>("Find", 10, 15);
        W.Loaded();
        TPascalVariable* result = f->ResultVar();
        // The references are added in ascending line order whichever of them is the nil. In the
        // last case NilLine is 14 and OtherLine is 11, so the value on 11 goes in first and the
        // nil on 14 second.
        const TExpandedLine first = std::min(c.NilLine, c.OtherLine);
        const TExpandedLine second = std::max(c.NilLine, c.OtherLine);
        for (const TExpandedLine line : {first, second}) {
            TRef& r = FlowWorld::AddRef(result, line, {kfSet});
            if (line == c.NilLine)
                r.SetExpression1(
                    W.Keep(std::make_unique<TNilExpression>(L(line), true, TExprType::exAssignment)));
            else
                r.SetExpression1(
                    W.Keep(std::make_unique<TInt64Expression>(1, L(line), true, TExprType::exAssignment)));
        }
        EXPECT_EQ(FunctionMayReturnNil(f, W.Structures), c.MayReturnNil) << c.Name;
    }
    FlowWorld W;
    EXPECT_FALSE(FunctionMayReturnNil(nullptr, W.Structures));
}

TEST(MethodQueries, OverridingMethods) {
    for (const bool bp7 : {false, true}) {
        FlowWorld W;
        W.Globals->SetCompiler(bp7 ? TCompilerVersion::BP7 : TCompilerVersion::D12Win32);
        TPascalType* base = W.Type("TBase", PKT::ktClass);
        TPascalType* derived = W.Type("TDerived", PKT::ktClass);
        derived->SetOwner(base);
        TPascalType* other = W.Type("TOther", PKT::ktClass);
        // Each method is named Paint, so the name alone cannot separate them. Owner and directive
        // have to decide.
        auto method = [&](TPascalType* owner, TDirective directive) {
            auto* m = W.Declare<TPascalStrucProcedure>("Paint", 1);
            m->SetOwner(owner);
            m->SetDirective(directive, true);
            W.Ids().StrucProcsList->AddId(m);
            return m;
        };
        auto* virt = method(base, TDirective::pdVirtual);
        auto* over = method(derived, TDirective::pdOverride);
        // TDerived holds both an override and a virtual Paint, so exactly one of the two qualifies
        // under each compiler and the collected list must have one entry.
        auto* redeclared = method(derived, TDirective::pdVirtual);
        auto* unrelated = method(other, TDirective::pdOverride);
        // For Borland Pascal 7 a re-declaration with virtual overrides; otherwise only override does.
        EXPECT_EQ(OverridesMethod(over, virt), !bp7);
        EXPECT_EQ(OverridesMethod(redeclared, virt), bp7);
        std::vector<TAbsSubprog*> found;
        CollectOverridingMethods(virt, *W.Ids().StrucProcsList, found);
        EXPECT_EQ(found, std::vector<TAbsSubprog*>({bp7 ? static_cast<TAbsSubprog*>(redeclared) : over}));
        EXPECT_TRUE(HasOverridingMethod(virt, *W.Ids().StrucProcsList));
        // The asked method carries override itself, but no type descends from TOther, so nothing
        // in the list can override it.
        EXPECT_FALSE(HasOverridingMethod(unrelated, *W.Ids().StrucProcsList));
    }
}

// TC descends from TB and TB from TA, so both a direct and an indirect descendant must be found.
// TX has a member of the same name but no link to TA, and Other sits in a descendant under a
// different name; neither may appear.
TEST(MethodQueries, NamesakesInDescendants) {
    FlowWorld W;
    TPascalType* a = W.Type("TA", PKT::ktClass);
    TPascalType* b = W.Type("TB", PKT::ktClass);
    TPascalType* c = W.Type("TC", PKT::ktClass);
    TPascalType* unrelated = W.Type("TX", PKT::ktClass);
    b->SetOwner(a);
    c->SetOwner(b);
    TIdList list;
    auto member = [&](TPascalType* owner, std::string_view name) {
        auto* m = W.Declare<TPascalField>(name, 1);
        m->SetOwner(owner);
        list.AddId(m);
        return m;
    };
    auto* inA = member(a, "Value");
    auto* inC = member(c, "Value");
    member(unrelated, "Value");
    auto* inB = member(b, "Value");
    member(c, "Other");
    std::vector<TAbsElement*> found;
    FindNamesakesInDescendants(inA, found, list, -1);
    // The result follows the list, not the distance from TA: the member of TC was added before
    // that of TB and comes first.
    EXPECT_EQ(found, std::vector<TAbsElement*>({inC, inB}));
    found.clear();
    // Counted from 0, the list holds inA at 0, inC at 1, the member of TX at 2, inB at 3 and Other
    // at 4. With 2 as the last argument inC at 1 drops out and inB at 3 remains, whereas -1 gave
    // both.
    FindNamesakesInDescendants(inA, found, list, 2);
    EXPECT_EQ(found, std::vector<TAbsElement*>({inB}));
}

TEST(DeclarationUsage, DeclarationsThatCountAsUsed) {
    FlowWorld W;
    TPascalType* cls = W.Type("TThing", PKT::ktClass);
    // Delphi dispatches a message method by its message number, so it can run without any call by
    // name in the source. Helper has the same owner but no such directive and is expected to count
    // as unused.
    auto* handler = W.Declare<TPascalStrucProcedure>("WMPaint", 1);
    handler->SetOwner(cls);
    handler->SetDirective(TDirective::pdMessage, true);
    auto* plain = W.Declare<TPascalStrucProcedure>("Helper", 1);
    plain->SetOwner(cls);
    auto* formRef = W.Declare<TPascalField>("Button1", 1);
    formRef->SetFormRef(true);
    // An external routine has no Pascal body in which its parameters could be referenced, so Hz
    // counts as used while N, owned by the ordinary routine Calc, does not.
    auto* ext = W.Declare<TPascalProcedure>("Beep", 1);
    ext->SetDirective(TDirective::pdExternal, true);
    auto* extParam = W.Declare<TPascalParameter>("Hz", 1, TElementFlags::efLocal_Scope);
    extParam->SetSubProgOwner(ext);
    auto* ownParam = W.Declare<TPascalParameter>("N", 1, TElementFlags::efLocal_Scope);
    ownParam->SetSubProgOwner(W.Sub("Calc", 20, 21));
    // No owning routine is set here, and such a parameter is expected to count as used.
    auto* orphan = W.Declare<TPascalParameter>("Lost", 1, TElementFlags::efLocal_Scope);
    TPascalType* colors = W.Type("TColor", PKT::ktEnum);
    auto* red = W.Declare<TPascalConstant>("Red", 1);
    red->SetOwner(colors);
    TPascalType* unusedEnum = W.Type("TSize", PKT::ktEnum);
    auto* small = W.Declare<TPascalConstant>("Small", 1);
    small->SetOwner(unusedEnum);
    // The mark is put on the constant, not on TColor, yet the cases ask about the type: an
    // enumeration counts as used through one of its constants. TSize has an unmarked constant and
    // does not.
    red->SetPossiblyUsed(true);
    auto* used = W.Declare<TPascalVariable>("Used", 1);
    used->SetMustKeep(true);
    const std::pair<const TAbsElement*, bool> cases[] = {
        {handler, true}, {plain, false}, {formRef, true},     {extParam, true}, {ownParam, false},
        {orphan, true},  {colors, true}, {unusedEnum, false}, {used, true},     {nullptr, false},
    };
    for (const auto& [element, counts] : cases)
        EXPECT_EQ(DeclarationCountsAsUsed(element), counts) << (element ? element->Name() : "nil");
}

// A redeclaration needs a field of the same name in an ancestor form, and that field must be a
// form reference. Both forms get a form object, the derived one flagged as inherited.
TEST(DeclarationUsage, MembersRedeclaredFromAnInheritedForm) {
    FlowWorld W;
    TPascalType* baseForm = W.Type("TBaseForm", PKT::ktClass);
    TPascalType* form = W.Type("TMainForm", PKT::ktClass);
    form->SetOwner(baseForm);
    auto* inherited = W.Declare<TPascalField>("Button1", 1);
    inherited->SetOwner(baseForm);
    inherited->SetFormRef(true);
    auto* redeclared = W.Declare<TPascalField>("Button1", 5);
    redeclared->SetOwner(form);
    auto dfm = [&](TPascalType* t, bool inheritedForm) {
        auto* o = W.Make<TDfmObject>(t->Name(), t->DeclarationBeginsLoc());
        o->SetDfmType(t);
        o->SetIsFormInherited(inheritedForm);
        W.Ids().DfmObjectsList->AddId(o);
        return o;
    };
    const TDfmObject* baseDfm = dfm(baseForm, false);
    const TDfmObject* mainDfm = dfm(form, true);
    const TDfmObject* found = nullptr;
    EXPECT_TRUE(FindFormOfType(form, *W.Ids().DfmObjectsList, found));
    EXPECT_EQ(found, mainDfm);
    EXPECT_TRUE(FindFormOfType(baseForm, *W.Ids().DfmObjectsList, found));
    EXPECT_EQ(found, baseDfm);
    EXPECT_TRUE(RedeclaresInheritedFormMember(redeclared, W.Ids()));
    EXPECT_FALSE(RedeclaresInheritedFormMember(inherited, W.Ids()));
    // Names, owners and form objects stay as they were, so this flag alone turns the answer from
    // true to false.
    inherited->SetFormRef(false);
    EXPECT_FALSE(RedeclaresInheritedFormMember(redeclared, W.Ids()));
}

TEST(FlowUtilities, InnermostLoop) {
    FlowWorld W;
    TForStructure* outer = W.Loop<TForStructure>(10, 20);
    TForStructure* inner = W.Loop<TForStructure>(12, 15, outer);
    TWhileStructure* whileLoop = W.Loop<TWhileStructure>(13, 14, inner);
    TRepeatStructure* repeatLoop = W.Loop<TRepeatStructure>(30, 32);
    const auto* fors = &W.Structures.ForStructures;
    const auto* repeats = &W.Structures.RepeatStructures;
    const auto* whiles = &W.Structures.WhileStructures;
    EXPECT_EQ(InnermostLoopAt(L(14), fors, nullptr, nullptr), inner);
    EXPECT_EQ(InnermostLoopAt(L(17), fors, nullptr, nullptr), outer);
    EXPECT_EQ(InnermostLoopAt(L(14), fors, repeats, whiles), whileLoop);
    EXPECT_EQ(InnermostLoopAt(L(14), nullptr, repeats, nullptr), nullptr);
    EXPECT_EQ(InnermostLoopAt(L(31), fors, repeats, whiles), repeatLoop);
    EXPECT_EQ(InnermostLoopAt(L(25), fors, repeats, whiles), nullptr);
}

TEST(FlowUtilities, FreeProtection) {
    FlowWorld W;
    TAbsSubprog* work = W.Sub("Work", 10, 20);
    auto* destroy = W.Sub<TPascalStrucProcedure>("formDESTROY", 30, 32);
    auto* dtor = W.Sub<TPascalDestructor>("Destroy", 40, 42);
    auto* finalization = W.Sub<TModuleBlock>("", 50, 52);
    finalization->SetBlockType(TElementFlags::efFinal_Block);
    // A braced list in a range-based for needs one element type, hence the casts of the three more
    // specific pointers.
    for (TAbsSubprog* s : {work, static_cast<TAbsSubprog*>(destroy), static_cast<TAbsSubprog*>(dtor),
                           static_cast<TAbsSubprog*>(finalization)})
        W.WithCode(s);
    W.Try(11, -1, 13, 15); // try .. finally
    W.Try(16, 18, -1, 20); // try .. except
    W.Loaded();
    const std::pair<TExpandedLine, bool> cases[] = {
        {12, true}, {14, false}, {17, true}, {19, false}, {31, false}, {41, false}, {51, false}, {25, false},
    };
    for (const auto& [line, unprotected] : cases)
        EXPECT_EQ(FreeIsUnprotected(L(line), W.Structures), unprotected) << line;

    // A module without try statements: every Free outside the exceptions is unprotected.
    FlowWorld plain;
    TAbsSubprog* sub = plain.Sub("Work", 10, 20);
    plain.WithCode(sub);
    plain.Loaded();
    EXPECT_TRUE(FreeIsUnprotected(L(12), plain.Structures));
}

} // namespace rux
