// The usage and scope checks that elements decide themselves.
#include <gtest/gtest.h>

#include <functional>

#include "engine/model/elements/element_debug_text.h"
#include "foundation/crash_context.h"
#include "tests/support/element_world.h"

namespace rux::test {

using EF = TElementFlags;
using PKT = TPascalKindOfType;
using KT = TKindType;

namespace {

// Puts a reference straight into the element's list with just a location and a kind. The other
// fields of TRef keep their defaults, so a check that needs more than these two has to be set up
// separately.
void Record(TAbsBaseElement* E, TLoc Loc, TKindSet Kind) {
    TRef r;
    r.Loc = Loc;
    r.Kind = Kind;
    E->Refs().Add(r);
}

// Links both ways: the parameter knows its subprogram, and the subprogram lists the parameter. The
// second link matters for checks that look at the other parameters, such as a preceding Sender.
// Without Type the parameter stays untyped.
TPascalParameter* AddParam(ElementWorld& W, TAbsSubprog* Sub, std::string_view Name,
                           TPascalType* Type = nullptr) {
    auto* p = W.Declare<TPascalParameter>(Name, 5, EF::efLocal_Scope);
    p->SetParamType(EF::efValue_Param);
    if (Type) p->SetPasType(Type);
    p->SetSubProgOwner(Sub);
    Sub->AddParam(p);
    return p;
}

} // namespace

TEST(UsageChecks, UnusedParameterExemptions) {
    struct Case {
        const char* Name;
        // Builds the case in the world it is given and returns the parameter to check, which need
        // not be the first one of its subprogram.
        std::function<TPascalParameter*(ElementWorld&)> Make;
        bool Reported;
    };
    // A method "Handler" of a class whose owner, and so its ancestor, is the class named last. The
    // cases capture this lambda by reference, so it has to live as long as the table.
    const auto method = [](ElementWorld& w, const char* typeName, const char* ancestor) {
        auto* base = w.Type(ancestor, PKT::ktClass);
        auto* t = w.Type(typeName, PKT::ktClass);
        t->SetOwner(base);
        auto* m = w.Declare<TPascalStrucProcedure>("Handler", 4);
        m->SetOwner(t);
        return m;
    };
    const Case cases[] = {
        {"plain procedure",
         [](ElementWorld& w) { return AddParam(w, w.Declare<TPascalProcedure>("P", 3), "X"); }, true},
        {"virtual",
         [](ElementWorld& w) {
             auto* p = w.Declare<TPascalProcedure>("P", 3);
             p->SetDirective(TDirective::pdVirtual, true);
             return AddParam(w, p, "X");
         },
         false},
        {"overriding",
         [](ElementWorld& w) {
             auto* p = w.Declare<TPascalProcedure>("P", 3);
             p->SetDirective(TDirective::pdOverride, true);
             return AddParam(w, p, "X");
         },
         false},
        {"form event handler",
         [&](ElementWorld& w) {
             // Sender is there just to give the method the shape of an event handler. The
             // parameter returned and checked is Key, whose name and missing type earn no
             // exemption by themselves.
             auto* m = method(w, "TMainForm", "TForm");
             AddParam(w, m, "Sender");
             return AddParam(w, m, "Key");
         },
         false},
        {"form method from the form file",
         [&](ElementWorld& w) {
             auto* m = method(w, "TMainForm", "TForm");
             // The form file refers to the method, which is enough: no Sender is needed here,
             // unlike in the case before.
             m->SetFormRef(true);
             return AddParam(w, m, "Key");
         },
         false},
        {"form method without sender",
         [&](ElementWorld& w) { return AddParam(w, method(w, "TMainForm", "TForm"), "Key"); }, true},
        {"control event handler",
         [&](ElementWorld& w) {
             auto* m = method(w, "TMyEdit", "TControl");
             AddParam(w, m, "Sender");
             return AddParam(w, m, "Key");
         },
         false},
        {"control method without sender",
         [&](ElementWorld& w) { return AddParam(w, method(w, "TMyEdit", "TControl"), "Key"); }, true},
        {"interface implementation",
         [](ElementWorld& w) {
             auto* m = w.Declare<TPascalStrucProcedure>("Run", 3);
             // The signature is dictated by the interface method, so a parameter this
             // implementation does not need cannot be dropped.
             m->SetImplInterfaceProcedure(w.Declare<TPascalStrucProcedure>("Run", 2));
             return AddParam(w, m, "X");
         },
         false},
        {"asm macro",
         [](ElementWorld& w) {
             auto* p = w.Declare<TPascalProcedure>("P", 3);
             p->SetDirective(TDirective::pdAsmMacro, true);
             return AddParam(w, p, "X");
         },
         false},
        {"assembler routine",
         [](ElementWorld& w) {
             auto* p = w.Declare<TPascalProcedure>("P", 3);
             p->SetDirective(TDirective::pdAssembler, true);
             return AddParam(w, p, "X");
         },
         false},
        {"passed as a procedural value",
         [](ElementWorld& w) {
             auto* p = w.Declare<TPascalProcedure>("P", 3);
             // The routine itself is passed as a value, so its parameter list has to fit a
             // procedural type and an unused parameter must stay.
             Record(p, L(30), Kinds({KT::kfValParam}));
             return AddParam(w, p, "X");
         },
         false},
        {"class-typed sender",
         [](ElementWorld& w) {
             // No method and no form here: the name Sender together with a class type is what
             // exempts it. The next case has the same name with an integer type and is reported.
             return AddParam(w, w.Declare<TPascalProcedure>("P", 3), "Sender",
                             w.Type("TObject", PKT::ktClass));
         },
         false},
        {"integer sender",
         [](ElementWorld& w) {
             return AddParam(w, w.Declare<TPascalProcedure>("P", 3), "Sender",
                             w.Type("Integer", PKT::ktInt32));
         },
         true},
    };
    for (const Case& c : cases) {
        // A fresh world for each case, since several cases declare the same names and the types
        // must not carry over.
        ElementWorld w;
        TPascalParameter* p = c.Make(w);
        EXPECT_EQ(p->REDU1_NotUsed(), c.Reported) << c.Name;
        // One read is enough to end the finding. For the exempt cases the answer was false before
        // and must not change.
        Record(p, L(40), Kinds({KT::kfRead}));
        EXPECT_FALSE(p->REDU1_NotUsed()) << c.Name << " once used";
    }
}

TEST(UsageChecks, NotUsedOtherElements) {
    ElementWorld w;
    auto* v = w.Declare<TPascalVariable>("Unused", 3);
    EXPECT_TRUE(v->REDU1_NotUsed());
    // The check code at once, the element's description when a failure asks for it.
    EXPECT_EQ(ThreadErrorContext(), "REDU1");
    // The description is costly text that a run without failures does not need, so the check
    // leaves it out until this call adds it behind the code.
    MaterializeElementCrashContext();
    EXPECT_EQ(ThreadErrorContext().substr(0, 6), "REDU1 ");
    // The flow can declare an element used although no reference is recorded for it, and the check
    // has to ask for that.
    w.Flow.CountsAsUsed.insert(v);
    EXPECT_FALSE(v->REDU1_NotUsed());

    auto* intf = w.Type("IFoo", PKT::ktInterface);
    auto* m = w.Declare<TPascalStrucProcedure>("Run", 3);
    m->SetOwner(intf);
    // A method declared in an interface is part of its contract, so it is not reported even
    // without a call.
    EXPECT_FALSE(m->REDU1_NotUsed());

    auto* rec = w.Declare<TPascalProcedure>("Recurse", 3);
    // The one caller is the routine itself. A recursive call doesn't make it used, because nothing
    // outside ever starts it.
    rec->AddCalledBy(rec);
    EXPECT_TRUE(rec->REDU1_NotUsed());
    rec->SetFormRef(true);
    EXPECT_FALSE(rec->REDU1_NotUsed());

    auto* owner = w.Declare<TPascalVariable>("R", 3);
    auto* inst = w.Declare<TPascalFieldInstance>("A", 3);
    inst->SetOwner(owner);
    // Reporting the field instance as well would repeat the finding of its variable for each
    // field.
    EXPECT_FALSE(inst->REDU1_NotUsed()); // its record is unused as a whole
}

TEST(UsageChecks, LocalThatCouldMoveIntoALocalSubprogram) {
    struct Case {
        const char* Name;
        std::vector<std::pair<TExpandedLine, TKindType>> Refs;
        bool Redu2, Redu3;
    };
    // O spans lines 10-50, its local subprograms S1 lines 12-20 and S2 lines 22-30.
    const Case cases[] = {
        {"set and read in one local subprogram", {{13, KT::kfSet}, {14, KT::kfRead}}, true, false},
        {"used in two local subprograms", {{13, KT::kfSet}, {23, KT::kfRead}}, false, true},
        {"read in the owner's own body", {{13, KT::kfSet}, {40, KT::kfRead}}, false, false},
        {"read before it is set", {{14, KT::kfRead}, {15, KT::kfSet}}, false, false},
        {"never set", {}, false, false},
    };
    for (const Case& c : cases) {
        ElementWorld w;
        auto* o = w.Declare<TPascalProcedure>("O", 10);
        // Set by hand, because declaring S1 and S2 does not link them to O here.
        o->SetNumLocalSubprogs(2);
        auto* s1 = w.Declare<TPascalProcedure>("S1", 12, EF::efLocal_Scope);
        auto* s2 = w.Declare<TPascalProcedure>("S2", 22, EF::efLocal_Scope);
        w.Flow.Subs = {{L(10), L(50), o}, {L(12), L(20), s1}, {L(22), L(30), s2}};
        auto* v = w.Declare<TPascalVariable>("V", 11, EF::efLocal_Scope);
        v->SetSubProgOwner(o);
        for (auto [line, kind] : c.Refs)
            Record(v, L(line), Kinds({kind}));
        // The argument chooses the finding: false asks for use in a single local subprogram, true
        // for use in several. No case gives both.
        EXPECT_EQ(v->REDU2_REDU3_LocalLowerScope(false), c.Redu2) << c.Name;
        EXPECT_EQ(v->REDU2_REDU3_LocalLowerScope(true), c.Redu3) << c.Name;
    }
}

TEST(ScopeChecks, Shadowing) {
    ElementWorld w;
    auto* global = w.Declare<TPascalVariable>("Count", 3);
    // Outer holds X and the two local procedures Inner and Sibling. Inner declares X and Y,
    // Sibling declares Y and Count, and a global Count stands outside.
    auto* outer = w.Declare<TPascalProcedure>("Outer", 10);
    auto* outerX = w.Declare<TPascalVariable>("X", 11, EF::efLocal_Scope);
    outerX->SetSubProgOwner(outer);
    auto* inner = w.Declare<TPascalProcedure>("Inner", 12, EF::efLocal_Scope);
    inner->SetSubProgOwner(outer);
    auto* innerX = w.Declare<TPascalVariable>("X", 13, EF::efLocal_Scope);
    innerX->SetSubProgOwner(inner);
    auto* sibling = w.Declare<TPascalProcedure>("Sibling", 20, EF::efLocal_Scope);
    sibling->SetSubProgOwner(outer);
    auto* siblingY = w.Declare<TPascalVariable>("Y", 21, EF::efLocal_Scope);
    siblingY->SetSubProgOwner(sibling);
    auto* innerY = w.Declare<TPascalVariable>("Y", 14, EF::efLocal_Scope);
    innerY->SetSubProgOwner(inner);
    auto* localCount = w.Declare<TPascalVariable>("Count", 22, EF::efLocal_Scope);
    localCount->SetSubProgOwner(sibling);
    // The check finds its candidates in this list, so a variable left out of it could not be seen
    // as hidden.
    for (auto* v : {global, outerX, innerX, siblingY, innerY, localCount})
        w.Ids().VarsList->AddId(v);

    // Inner lies inside Outer, so its X hides Outer's X. The reverse does not hold: the outer X is
    // visible first and hides nothing.
    EXPECT_TRUE(innerX->CONV19_Shadows());
    EXPECT_FALSE(outerX->CONV19_Shadows());
    // Inner and Sibling stand side by side and neither sees the locals of the other, so the two
    // variables named Y do not shadow each other.
    EXPECT_FALSE(siblingY->CONV19_Shadows());
    EXPECT_FALSE(innerY->CONV19_Shadows());
    EXPECT_TRUE(localCount->CONV19_Shadows());
    EXPECT_FALSE(global->CONV19_Shadows()); // not local

    // A local of a method hides a member of the method's class.
    auto* cls = w.Type("TFoo", PKT::ktClass);
    auto* field = w.Declare<TPascalField>("Size", 2);
    field->SetOwner(cls);
    // Members are looked up in a list of their own, apart from the variables above.
    w.Ids().FieldsList->AddId(field);
    auto* method = w.Declare<TPascalStrucProcedure>("Grow", 30);
    method->SetOwner(cls);
    auto* size = w.Declare<TPascalVariable>("Size", 31, EF::efLocal_Scope);
    size->SetSubProgOwner(method);
    EXPECT_TRUE(size->CONV20_ShadowsMember());
    // TBar has no tie to TFoo, so the field Size is not visible in its methods. The method name is
    // the same in both classes, which shows that the class decides and not the name.
    auto* other = w.Type("TBar", PKT::ktClass);
    auto* otherMethod = w.Declare<TPascalStrucProcedure>("Grow", 40);
    otherMethod->SetOwner(other);
    auto* otherSize = w.Declare<TPascalVariable>("Size", 41, EF::efLocal_Scope);
    otherSize->SetSubProgOwner(otherMethod);
    EXPECT_FALSE(otherSize->CONV20_ShadowsMember());
}

// One reference at a varying place decides whether the private field could be strict private and
// the protected one strict protected. A descendant's method rules out the first but not the
// second, because strict protected members stay visible to descendants.
TEST(ScopeChecks, VisibilityThatCouldBeStricter) {
    struct Case {
        const char* Name;
        TLoc Where; // where the one reference lies
        bool Private, Protected;
    };
    // TFoo.Run spans 10-20, TDerived.Run 22-30 (unit 3), TOther.Run 32-40, the initialization 60-70.
    const Case cases[] = {
        {"own method", L(12), true, true},
        {"descendant's method", L(24, 3), false, true},
        {"other class, same unit", L(34), false, false},
        {"initialization code", L(62), true, true},
        {"another unit outside subprograms", L(5, 4), false, true},
    };
    for (const Case& c : cases) {
        ElementWorld w;
        auto* foo = w.Type("TFoo", PKT::ktClass);
        auto* derived = w.Type("TDerived", PKT::ktClass, 1, 3);
        derived->SetOwner(foo);
        auto* other = w.Type("TOther", PKT::ktClass);
        // The declaration line is 5 for all three methods. Which method holds a reference follows
        // from the ranges in w.Flow.Subs below, not from that line.
        auto method = [&](TPascalType* owner, TModuleIndex module) {
            auto* m = w.Declare<TPascalStrucProcedure>("Run", 5, EF::efInterfaced_Scope, module);
            m->SetOwner(owner);
            return m;
        };
        auto* block = w.Make<TModuleBlock>();
        block->SetDeclarationBeginsLoc(L(60));
        block->SetBlockType(EF::efInit_Block);
        w.Flow.Subs = {{L(10), L(20), method(foo, 2)},
                       {L(22, 3), L(30, 3), method(derived, 3)},
                       {L(32), L(40), method(other, 2)},
                       {L(60), L(70), block}};
        auto* priv = w.Declare<TPascalField>("FPriv", 3);
        priv->SetClassScope(EF::efPrivate_Member);
        priv->SetOwner(foo);
        auto* prot = w.Declare<TPascalField>("FProt", 3);
        prot->SetClassScope(EF::efProtected_Member);
        prot->SetOwner(foo);
        // The private field is reached through an instance, the protected one directly.
        auto* v = w.Declare<TPascalVariable>("V", 3);
        // An instance stands for V.FPriv, the field as seen through one variable. The private
        // field gets no reference of its own, so the check has to collect those of its instances
        // or it would judge the field without a single use.
        auto* inst = priv->CreateFieldInstance(v);
        w.Ids().FieldInstancesList->AddId(inst);
        Record(inst, c.Where, Kinds({KT::kfRead}));
        Record(prot, c.Where, Kinds({KT::kfRead}));
        EXPECT_EQ(priv->CONV30_PrivateToStrictPrivate(), c.Private) << c.Name;
        EXPECT_EQ(prot->CONV31_ProtectedToStrictProtected(), c.Protected) << c.Name;
        // Each check answers for its own visibility alone, whatever the place of the reference.
        EXPECT_FALSE(prot->CONV30_PrivateToStrictPrivate());
        EXPECT_FALSE(priv->CONV31_ProtectedToStrictProtected());
    }
}

TEST(ScopeChecks, ExposedInterfacedIdentifiers) {
    ElementWorld w;
    w.Run.ImplementationLines[2] = 50;
    struct Case {
        const char* Name;
        std::vector<TLoc> Refs;
        bool External;
        // True needs at least one reference, with none in the interface and none in another unit.
        // An element without references is a case for the usage check, not for this one.
        bool Expected;
    };
    const Case cases[] = {
        {"used in its implementation only", {L(60), L(70)}, false, true},
        {"used in another unit", {L(60), L(8, 3)}, false, false},
        {"used in its interface", {L(20), L(60)}, false, false},
        {"unused", {}, false, false},
        {"external", {L(60)}, true, false},
    };
    for (const Case& c : cases) {
        // The cases share one world and declare the same name again. That does no harm, since
        // references are recorded on the element and not on its name.
        auto* v = w.Declare<TPascalVariable>("Shared", 10, EF::efInterfaced_Scope);
        v->SetDirective(TDirective::pdExternal, c.External);
        for (TLoc l : c.Refs)
            Record(v, l, Kinds({KT::kfRead}));
        EXPECT_EQ(v->WARN1_IsExposed(), c.Expected) << c.Name;
    }
    // Referenced from the implementation like the reported case, but its scope is not interfaced,
    // so there is nothing to take out of the interface.
    auto* local = w.Declare<TPascalVariable>("Local", 10, EF::efModuleGlobal_Scope);
    Record(local, L(60), Kinds({KT::kfRead}));
    EXPECT_FALSE(local->WARN1_IsExposed());
    auto* cls = w.Type("TFoo", PKT::ktClass);
    auto* member = w.Declare<TPascalField>("F", 10, EF::efInterfaced_Scope);
    // The owner class makes the difference here: a member can't be moved to the implementation
    // apart from its class, so it is not reported despite its interfaced scope.
    member->SetOwner(cls);
    Record(member, L(60), Kinds({KT::kfRead}));
    EXPECT_FALSE(member->WARN1_IsExposed());
}

} // namespace rux::test
