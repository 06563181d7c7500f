/*
 * Pins down how reference kinds are stored and normalised and what a reference record answers
 * about itself. Short texts such as "R+InLoop@1" go through ParseRef, so a test can state the
 * kinds and the place of a reference in one string. The later tests also declare a FakeModel and
 * fill its intrinsics or subprogram list before asking questions. The functions under test get no
 * model argument, so they reach that data through shared state, and the model has to be set up
 * before the call.
 */
#include "engine/model/references/reference.h"

#include <gtest/gtest.h>

#include "engine/model/references/ref_expression_store.h"
#include "engine/model/references/ref_list.h"
#include "tests/model/model_fakes.h"

namespace rux {

using enum TKindType;
using test::FakeElement;
using test::FakeExpression;
using test::FakeModel;
using test::ParseRef;

// The number of a kind is its bit position, so inserting or reordering kinds changes the stored
// bytes. kfAfterAt is 1, which gives 1 << 1 = 0x02 in byte 0.
TEST(KindSet, LayoutIsSixBytesLowBitFirst) {
    TKindSet s{kfAfterAt, kfVarParam};
    EXPECT_EQ(s.Byte(0), 0x02);
    EXPECT_EQ(s.Byte(4), 0x40); // 38 = byte 4, bit 6
    EXPECT_EQ(s.ToBits(), (1ull << 1) | (1ull << 38));
    EXPECT_EQ(TKindSet::FromBits(s.ToBits()), s);
    const TKindSet last{kfPossibleCall};
    EXPECT_EQ(last.Byte(5), 0x01); // 40 = byte 5, bit 0
    EXPECT_EQ(TKindSet::FromBits(last.ToBits()), last);
}

// Six bytes hold the bits 0 to 47, so 47 is the last value that is stored. Larger values such as
// 48 and 255 are dropped silently and leave the set empty.
TEST(KindSet, IncludeKindIgnoresValuesBeyondStorage) {
    TKindSet s;
    IncludeKind(s, 47);
    EXPECT_EQ(s.ToBits(), 1ull << 47);
    TKindSet t;
    IncludeKind(t, 48);
    IncludeKind(t, 255);
    EXPECT_TRUE(t.Empty());
    // The new kind is added even though the old one, 48, can never be in the set: {kfRead} becomes
    // {kfRead, kfSet}.
    EXPECT_EQ(ReplaceKind(TKindSet{kfRead}, 48, static_cast<int>(kfSet)), (TKindSet{kfRead, kfSet}));
    EXPECT_EQ(ReplaceKind(TKindSet{kfRead}, kfRead, kfSet), TKindSet{kfSet});
}

// A var or out parameter loses kfRead and gains kfSet with kfAssignTarget; a value, const or
// unknown one loses kfSet and gains kfRead. When kfValParam and kfVarParam meet, the var rule
// decides. A bare kfSet still gains kfAssignTarget, while a bare kfRead stays as it is.
TEST(KindSet, NormalizeParamKindsTable) {
    struct Case {
        TKindSet in, out;
    };
    const Case cases[] = {
        {{kfVarParam, kfRead}, {kfVarParam, kfSet, kfAssignTarget}},
        {{kfValParam, kfSet}, {kfValParam, kfRead}},
        {{kfConstParam}, {kfConstParam, kfRead}},
        {{kfUnkParam, kfSet}, {kfUnkParam, kfRead}},
        {{kfOutParam}, {kfOutParam, kfSet, kfAssignTarget}},
        {{kfValParam, kfVarParam}, {kfValParam, kfVarParam, kfSet, kfAssignTarget}},
        {{kfSet}, {kfSet, kfAssignTarget}},
        {{kfRead}, {kfRead}},
    };
    // The rows have no names, so the input bits are printed to tell which row failed.
    for (const Case& c : cases)
        EXPECT_EQ(NormalizeParamKinds(c.in), c.out) << c.in.ToBits();
}

// Const, var and out each own two neighbouring flag numbers. Numbers without a kind of their own,
// here 0 and 53, give kfUnkParam.
TEST(KindSet, ParamFlagsAndLabels) {
    EXPECT_EQ(KindOfParamFlag(46), kfValParam);
    EXPECT_EQ(KindOfParamFlag(47), kfConstParam);
    EXPECT_EQ(KindOfParamFlag(48), kfConstParam);
    EXPECT_EQ(KindOfParamFlag(49), kfVarParam);
    EXPECT_EQ(KindOfParamFlag(50), kfVarParam);
    EXPECT_EQ(KindOfParamFlag(51), kfOutParam);
    EXPECT_EQ(KindOfParamFlag(52), kfOutParam);
    EXPECT_EQ(KindOfParamFlag(53), kfUnkParam);
    EXPECT_EQ(KindOfParamFlag(0), kfUnkParam);
    EXPECT_TRUE(HasParamKind({kfOutParam}));
    EXPECT_FALSE(HasParamKind({kfRead, kfSet}));
    EXPECT_EQ(KindLabelOrder().size(), 41u);
    // A kind with an empty label leaves no trace in the debug text, as the DebugText test below
    // shows for the same kind.
    EXPECT_TRUE(KindLabel(kfInAnonymousCode).empty());
    // Labels need not match the enumerator names, so a lookup has to go through the label table.
    // An unknown label yields no value instead of a default kind.
    EXPECT_EQ(KindOfLabel("InCondCode"), kfInConditionalCode);
    EXPECT_EQ(KindOfLabel("MemberWritten"), kfMemberWritten);
    EXPECT_EQ(KindOfLabel("PossibleCall"), kfPossibleCall);
    EXPECT_EQ(KindOfLabel("CastOperand"), kfCastOperand);
    EXPECT_EQ(KindOfLabel("WithArguments"), kfWithArguments);
    EXPECT_FALSE(KindOfLabel("Nope").has_value());
}

TEST(Ref, EmptyRefAndIdentity) {
    EXPECT_FALSE(EmptyRef.IsDefined());
    EXPECT_TRUE(EmptyRef.Loc.IsUndefined());
    EXPECT_TRUE(EmptyRef.OrgLoc.IsUndefined());
    TRef r = ParseRef("R@3");
    EXPECT_TRUE(r.IsDefined());
    r.InitializeRef();
    EXPECT_EQ(r, EmptyRef);
    TRef t;
    // The pointer serves only as a non-null value to compare, and the test never follows it.
    t.Tag4 = reinterpret_cast<TAbsElement*>(&t);
    EXPECT_TRUE(t.IsDefined()); // differs in a tag only
}

// A reference links its first expression directly and further ones through an interned triple; equal
// triples are one triple, so references linking equal expressions stay equal byte for byte.
TEST(Ref, LinkedExpressions) {
    FakeExpression e1, e2, e3;
    TRefExpressionStore store;
    TRef a = ParseRef("S@3");
    a.SetExpression1(e1.Ptr());
    EXPECT_EQ(a.Expression1(), e1.Ptr());
    EXPECT_EQ(a.Expression2(), nullptr);
    EXPECT_EQ(a.Expression3(), nullptr);

    TRef b = a;
    // The null third slot is part of the triple. {e1, e2, null} and the later {e1, e2, e3} are
    // therefore two different triples, which is what makes a and b differ further down.
    a.SetExpressions(store.Intern({e1.Ptr(), e2.Ptr(), nullptr}));
    b.SetExpressions(store.Intern({e1.Ptr(), e2.Ptr(), nullptr}));
    EXPECT_EQ(store.Count(), 1u);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.Expression1(), e1.Ptr());
    EXPECT_EQ(a.Expression2(), e2.Ptr());
    EXPECT_EQ(a.Expression3(), nullptr);

    b.SetExpressions(store.Intern({e1.Ptr(), e2.Ptr(), e3.Ptr()}));
    EXPECT_NE(a, b);
    EXPECT_EQ(b.Expression3(), e3.Ptr());
    EXPECT_EQ(a.Expression3(), nullptr); // the first triple is untouched

    // Setting a single expression replaces the whole link, so the second slot reads null again
    // instead of keeping e2 from the old triple.
    b.SetExpression1(e2.Ptr());
    EXPECT_EQ(b.Expression1(), e2.Ptr());
    EXPECT_EQ(b.Expression2(), nullptr);
    b.SetExpressions(nullptr);
    EXPECT_EQ(b.Expression1(), nullptr);
}

TEST(Ref, KindTestsAndChanges) {
    // A plain read counts as unsafe. Either of the kinds SafeRead and InAssignLeftSide is enough
    // to take that away.
    const TRef unsafe = ParseRef("R@1");
    EXPECT_TRUE(unsafe.IsUnsafeRead());
    EXPECT_FALSE(ParseRef("R+SafeRead@1").IsUnsafeRead());
    EXPECT_FALSE(ParseRef("R+InAssignLeftSide@1").IsUnsafeRead());
    EXPECT_TRUE(ParseRef("S@1").IsSetClean());
    EXPECT_FALSE(ParseRef("S+VarP@1").IsSetClean());
    EXPECT_FALSE(ParseRef("S+InCondCode@1").IsSetWithoutCondition());
    EXPECT_TRUE(ParseRef("Created@1").IsObjCreated());

    // Turning a read into a set also removes the assign-source kind, while the unrelated kfInLoop
    // survives. No kfAssignTarget is added, unlike in NormalizeParamKinds. The way back drops
    // kfAssignTarget in the same manner.
    TRef r = ParseRef("R+AssignSource+InLoop@1");
    r.ChangeReadToSet();
    EXPECT_EQ(r.Kind, (TKindSet{kfSet, kfInLoop}));
    TRef s = ParseRef("S+AssignTarget@1");
    s.ChangeSetToRead();
    EXPECT_EQ(s.Kind, TKindSet{kfRead});
}

// Two references clash when one carries ForInit1 and the other ForInit2, whichever of them is
// asked.
TEST(Ref, CompatibleUnlessForBoundsMeet) {
    const TRef init1 = ParseRef("ForInit1@1");
    const TRef init2 = ParseRef("ForInit2@1");
    const TRef both = ParseRef("ForInit1+ForInit2@1");
    const TRef plain = ParseRef("R@1");
    EXPECT_TRUE(init1.Compatible(EmptyRef));
    EXPECT_TRUE(both.Compatible(EmptyRef));
    EXPECT_FALSE(init1.Compatible(init2));
    EXPECT_FALSE(init2.Compatible(init1));
    EXPECT_TRUE(init1.Compatible(init1));
    EXPECT_TRUE(plain.Compatible(plain));
    // Compatibility is not reflexive: a reference with both kinds meets its own opposite bound and
    // is refused against itself.
    EXPECT_FALSE(both.Compatible(both));
}

TEST(Ref, DebugText) {
    FakeModel model;
    EXPECT_EQ(EmptyRef.DebugDisplayAsString(), "{0}  <empty>");
    FakeElement ctor{.Class = test::FakeClass::Constructor, .Name = "TFoo.Create"};
    TRef r = ParseRef("R+InAnonymousCode+VarP+Implicit@4:9#3");
    r.OrgLoc = BuildLoc(4, 2);
    r.Tag2 = ctor.Ptr();
    EXPECT_EQ(r.DebugDisplayAsString(), "{3} M4.pas(10)  [M4.pas(3)] Implicit+Read+VarP Tag2=TFoo.Create ");
}

TEST(Ref, ExpressionAndParameterQuestions) {
    FakeModel model;
    FakeElement obj{.Class = test::FakeClass::Variable, .Name = "Obj"};
    FakeElement assigned{.Class = test::FakeClass::Function, .Name = "Assigned"};
    FakeElement inc{.Class = test::FakeClass::Subprog, .Name = "Inc"};
    FakeElement param{.Class = test::FakeClass::Parameter, .Name = "P", .SubProgOwner = &assigned};
    model.Elements.Intrinsics[TIntrinsicRoutineRole::rrAssigned] = &assigned;
    model.Elements.Intrinsics[TIntrinsicRoutineRole::rrInc] = &inc;

    FakeExpression nilValue{.NilValue = true};
    FakeExpression nilTest{.ChecksNil = &obj, .ChecksNotNil = nullptr};
    // Two conditions have to hold together, the set kind and a linked nil value. The set without
    // an expression and the read with one each fail.
    TRef set = ParseRef("S@1");
    EXPECT_FALSE(set.IsSetToNil());
    set.SetExpression1(nilValue.Ptr());
    EXPECT_TRUE(set.IsSetToNil());
    TRef read = ParseRef("R@1");
    read.SetExpression1(nilValue.Ptr());
    EXPECT_FALSE(read.IsSetToNil());

    // The nil check is matched by element identity, so asking about another element than obj gives
    // false.
    read.SetExpression1(nilTest.Ptr());
    EXPECT_TRUE(read.IsCheckForNil(obj.Ptr()));
    EXPECT_FALSE(read.IsCheckForNotNil(obj.Ptr()));
    EXPECT_FALSE(read.IsCheckForNil(assigned.Ptr()));

    // The parameter leads to its owning subprogram, which is compared with the intrinsic
    // registered for the role. A role without an intrinsic, like Dec here, matches nothing.
    read.Tag3 = param.Ptr();
    EXPECT_TRUE(read.IsParamToAssigned());
    EXPECT_FALSE(read.IsParamToInc());
    EXPECT_FALSE(read.IsParamToDec()); // the target has no Dec
    read.Tag3 = obj.Ptr();             // not a parameter
    EXPECT_FALSE(read.IsParamToAssigned());
}

TEST(Ref, SubprogramRoutines) {
    FakeModel model;
    FakeElement a{.Class = test::FakeClass::Subprog,
                  .Name = "A",
                  .CodeBegins = BuildLoc(2, 10),
                  .CodeEnds = BuildLoc(2, 20)};
    FakeElement b{.Class = test::FakeClass::Subprog,
                  .Name = "B",
                  .CodeBegins = BuildLoc(2, 30),
                  .CodeEnds = BuildLoc(2, 40)};
    model.Flow.Subprogs = {&a, &b};
    EXPECT_TRUE(LocInSubprogCode(BuildLoc(2, 10), a.Ptr()));
    EXPECT_TRUE(LocInSubprogCode(BuildLoc(2, 20), a.Ptr()));
    EXPECT_FALSE(LocInSubprogCode(BuildLoc(2, 21), a.Ptr()));
    EXPECT_FALSE(LocInSubprogCode(BuildLoc(2, 15), nullptr));
    EXPECT_TRUE(InSameSubprogram(BuildLoc(2, 11), BuildLoc(2, 19)));
    EXPECT_FALSE(InSameSubprogram(BuildLoc(2, 11), BuildLoc(2, 31)));
    EXPECT_FALSE(InSameSubprogram(BuildLoc(2, 25), BuildLoc(2, 26))); // no subprogram at all

    TLoc found;
    EXPECT_FALSE(FindExitCallBetween(BuildLoc(2, 0), BuildLoc(2, 99), found)); // no Exit on this target
    // Bare line numbers in this text belong to module 2. The calls fall before A, inside A and
    // inside B.
    FakeElement exitProc{
        .Class = test::FakeClass::Subprog, .Name = "Exit", .Refs = test::Refs("R@5 R@15 R@35")};
    model.Elements.Intrinsics[TIntrinsicRoutineRole::rrExit] = &exitProc;
    EXPECT_TRUE(FindExitCallBetween(BuildLoc(2, 10), BuildLoc(2, 40), found));
    EXPECT_EQ(found, BuildLoc(2, 15));
    EXPECT_TRUE(FindExitCallBetween(BuildLoc(2, 35), BuildLoc(2, 35), found));
    EXPECT_FALSE(FindExitCallBetween(BuildLoc(2, 16), BuildLoc(2, 34), found));
}

} // namespace rux
