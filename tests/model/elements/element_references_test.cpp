// Reference recording driven by a fake parser context: the state in, the recorded kinds and tags out.
#include <gtest/gtest.h>

#include <functional>

#include "tests/support/element_world.h"

namespace rux::test {

using EF = TElementFlags;
using PKT = TPascalKindOfType;
using KT = TKindType;

namespace {

// A negative index means the last reference. An element without references gives an empty set, so
// a missing reference shows up as a failed comparison and not as an access outside the list. An
// index passed explicitly is not checked against the count.
TKindSet Recorded(const TAbsBaseElement* E, int Index = -1) {
    const TRefList* refs = E->RefsOrNil();
    if (!refs || refs->Count() == 0) return {};
    return (*refs)[Index < 0 ? refs->Count() - 1 : Index].Kind;
}

// Joins the labels with "+", for example "A+B", so that a failed comparison prints names and not a
// raw set. Only kinds listed in KindLabelOrder can appear; a kind missing there would go unnoticed
// in each comparison made through this text.
std::string KindText(TKindSet Kind) {
    std::string s;
    for (TKindType k : KindLabelOrder())
        if (Kind.Contains(k)) s.append(s.empty() ? "" : "+").append(KindLabel(k));
    return s;
}

} // namespace

TEST(ReferenceRecording, ContextGivesKinds) {
    // One row: In is the kind set passed to AddRef, Setup changes a fresh context, and Out is the
    // complete set expected in the recorded reference. An extra kind fails the row just as a
    // missing one does.
    struct Case {
        const char* Name;
        TKindSet In;
        std::function<void(FakeContext&)> Setup;
        TKindSet Out;
    };
    // The context can replace kinds as well as add them. In the typecast row, {kfRead,
    // kfTypecasted} on the left side of an assignment loses kfRead and gains kfSet,
    // kfInAssignLeftSide and kfAssignTarget. A var parameter counts as a set and so becomes an
    // assignment target too. When the context reports both the then and the else branch, only the
    // then branch is recorded.
    const Case cases[] = {
        {"plain read", Kinds({KT::kfRead}), [](FakeContext&) {}, Kinds({KT::kfRead})},
        {"loop and if condition", Kinds({KT::kfRead}), [](FakeContext& c) { c.Loop = c.IfCondition = true; },
         Kinds({KT::kfRead, KT::kfInLoop, KT::kfInIfCondition})},
        {"conditional, repeat, while, property, anonymous", Kinds({KT::kfRead}),
         [](FakeContext& c) {
             // These five states are independent of each other: each adds its own kind, and none
             // hides another.
             c.Conditional = c.RepeatCondition = c.WhileCondition = c.PropertyDeclaration = c.Anonymous =
                 true;
         },
         Kinds({KT::kfRead, KT::kfInConditionalCode, KT::kfInRepeatCondition, KT::kfInWhileCondition,
                KT::kfPropDeclaration, KT::kfInAnonymousCode})},
        {"index bracket", Kinds({KT::kfRead}), [](FakeContext& c) { c.Token = TToken::toLeftBrack; },
         Kinds({KT::kfRead, KT::kfElementFollows})},
        {"bracket next", Kinds({KT::kfRead}), [](FakeContext& c) { c.Next = TToken::toLeftBrack; },
         Kinds({KT::kfRead, KT::kfElementFollows})},
        {"caret", Kinds({KT::kfRead}), [](FakeContext& c) { c.Token = TToken::toCaret; },
         Kinds({KT::kfRead, KT::kfDereferenced})},
        {"safe ref", Kinds({KT::kfRead}),
         [](FakeContext& c) { c.MinorCode.insert(TMinorCodeType::mtInSafeRef); },
         Kinds({KT::kfRead, KT::kfSafeRead})},
        {"after @", Kinds({KT::kfRead}),
         [](FakeContext& c) { c.MinorCode.insert(TMinorCodeType::mtAfterAt); },
         Kinds({KT::kfRead, KT::kfSafeRead, KT::kfAfterAt})},
        {"typed constant declaration", Kinds({KT::kfRead}),
         [](FakeContext& c) { c.MinorDecl.insert(TMinorDeclType::dtTypedConstDeclaration); },
         Kinds({KT::kfRead, KT::kfSafeRead})},
        {"for init and except", Kinds({KT::kfRead}),
         [](FakeContext& c) {
             // Two minor code types at once must both be carried over, one kind for each.
             c.MinorCode.insert(TMinorCodeType::mtForInit2);
             c.MinorCode.insert(TMinorCodeType::mtInExcept);
         },
         Kinds({KT::kfRead, KT::kfForInit2, KT::kfInExcept})},
        {"set", Kinds({KT::kfSet}), [](FakeContext&) {}, Kinds({KT::kfSet, KT::kfAssignTarget})},
        {"typecast on the left side", Kinds({KT::kfRead, KT::kfTypecasted}),
         [](FakeContext& c) { c.MinorCode.insert(TMinorCodeType::mtLeftSideOfAssignment); },
         Kinds({KT::kfSet, KT::kfTypecasted, KT::kfInAssignLeftSide, KT::kfAssignTarget})},
        {"assignment token", Kinds({KT::kfSet}), [](FakeContext& c) { c.Token = TToken::toAssignment; },
         Kinds({KT::kfSet, KT::kfInAssignLeftSide, KT::kfAssignTarget})},
        {"true or false assigned", Kinds({KT::kfSet}),
         [](FakeContext& c) {
             // kfBool needs the true or false value together with the assignment token. The row
             // after this one has the same value with an index bracket, and there kfBool must stay
             // out.
             c.Token = TToken::toAssignment;
             c.TrueFalse = true;
         },
         Kinds({KT::kfSet, KT::kfInAssignLeftSide, KT::kfAssignTarget, KT::kfBool})},
        {"true or false as an index", Kinds({KT::kfRead}),
         [](FakeContext& c) {
             // Here the value belongs to the index and not to an assignment of the variable, so
             // only kfElementFollows is added.
             c.Token = TToken::toLeftBrack;
             c.TrueFalse = true;
         },
         Kinds({KT::kfRead, KT::kfElementFollows})},
        {"var parameter", Kinds({KT::kfVarParam}), [](FakeContext&) {},
         Kinds({KT::kfVarParam, KT::kfSet, KT::kfAssignTarget})},
        // The set was the assignment target before the parameter kind made it a read.
        {"value parameter that was a set", Kinds({KT::kfValParam, KT::kfSet}), [](FakeContext&) {},
         Kinds({KT::kfValParam, KT::kfRead, KT::kfAssignTarget})},
        {"then branch", Kinds({KT::kfRead}), [](FakeContext& c) { c.IfMain = c.IfElse = true; },
         Kinds({KT::kfRead, KT::kfInIfMain})},
        {"else branch", Kinds({KT::kfRead}), [](FakeContext& c) { c.IfElse = true; },
         Kinds({KT::kfRead, KT::kfInIfElse})},
    };
    for (const Case& c : cases) {
        // A new world and a new context for each row keep references and states of one row out of
        // the next.
        ElementWorld w;
        auto* v = w.Declare<TPascalVariable>("V", 1, EF::efLocal_Scope);
        // An integer kind keeps the extra rules for classes and records, tested further down, out
        // of these rows.
        v->SetPasTypeKind(PKT::ktInt32);
        FakeContext ctx;
        c.Setup(ctx);
        v->AddRef(L(7), c.In, &ctx);
        EXPECT_EQ(KindText(Recorded(v)), KindText(c.Out)) << c.Name;
        EXPECT_EQ(v->LastRef().Loc, L(7));
    }
}

TEST(ReferenceRecording, TagsAndAssignmentLinks) {
    ElementWorld w;
    auto* target = w.Declare<TPascalVariable>("T", 1);
    auto* source = w.Declare<TPascalVariable>("S", 1);
    auto* cast = w.Type("TFoo", PKT::ktClass);
    auto* param = w.Declare<TPascalParameter>("P", 1, EF::efLocal_Scope);
    FakeContext ctx;
    // The target is recorded before the source because the link is made in both directions: when
    // the source is recorded, the target's last reference gets its Tag4 as well. In the other
    // order there would be no target reference to link to.
    target->AddRef(L(5), Kinds({KT::kfSet}), &ctx);
    ctx.Assigned = target;
    ctx.AssignSource = true;
    // The typecast class goes to Tag1 of the source reference, whose kinds include kfTypecasted.
    // Tag3 stays nil because the context has no parameter.
    ctx.Typecast = cast;
    source->AddRef(L(5), Kinds({KT::kfRead, KT::kfTypecasted}), &ctx);
    const TRef s = source->LastRef();
    EXPECT_TRUE(s.IsAssignSource());
    EXPECT_EQ(s.Tag4, target);
    EXPECT_EQ(s.Tag1, cast);
    EXPECT_EQ(s.Tag3, nullptr);
    EXPECT_EQ(target->LastRef().Tag4, source);
    EXPECT_TRUE(target->LastRef().IsAssignTarget());

    // Starting from an empty context drops the assignment and the typecast, which would otherwise
    // carry over into the parameter references below.
    ctx = FakeContext{};
    ctx.Param = param;
    source->AddRef(L(6), Kinds({KT::kfConstParam}), &ctx);
    EXPECT_EQ(source->LastRef().Tag3, param);
    EXPECT_EQ(source->LastRef().Tag1, nullptr);
    // A member access through the element is no parameter pass of the element.
    source->AddRef(L(7), Kinds({KT::kfConstParam, KT::kfAlsoMemberAccess}), &ctx);
    EXPECT_EQ(source->LastRef().Tag3, nullptr);
}

TEST(ReferenceRecording, PredefinedElementsRecordNothingButKeepTheirOwner) {
    ElementWorld w;
    auto* cls = w.Type("TObject", PKT::ktClass, 0, 1);
    auto* method = w.Declare<TPascalStrucProcedure>("Free", 0, EF::efSystem_Scope, 1);
    method->SetPreDefined(true);
    method->SetOwner(cls);
    // The call leaves no reference on the predefined method, but its owner must still report
    // MustKeep afterwards. Leaving early for predefined elements must therefore not skip the
    // owner.
    method->AddRef(L(9), Kinds({KT::kfRead}), nullptr);
    EXPECT_EQ(method->NumRefs(), 0);
    EXPECT_TRUE(cls->MustKeep());
}

TEST(ReferenceRecording, SubprogramsFilterTheirReferences) {
    // One row of the filter for references to subprograms. A read is kept if there is no context,
    // if the routine is implemented, if the reference stands in a declaration part, or if it is
    // made inside a subprogram. One of these is enough; with none of them the read is dropped. A
    // set is dropped even for an implemented routine without a context.
    struct Case {
        const char* Name;
        TKindSet Kind;
        bool WithContext, Implemented;
        TMajorCodeType Major;
        bool InSubprogram;
        bool Recorded;
    };
    const Case cases[] = {
        {"no context", Kinds({KT::kfRead}), false, false, TMajorCodeType::ctCode, false, true},
        {"implemented", Kinds({KT::kfRead}), true, true, TMajorCodeType::ctCode, false, true},
        {"declaration part", Kinds({KT::kfRead}), true, false, TMajorCodeType::ctDeclaration, false, true},
        {"inside a subprogram", Kinds({KT::kfRead}), true, false, TMajorCodeType::ctCode, true, true},
        {"before its body", Kinds({KT::kfRead}), true, false, TMajorCodeType::ctCode, false, false},
        {"a set", Kinds({KT::kfSet}), false, true, TMajorCodeType::ctCode, false, false},
    };
    for (const Case& c : cases) {
        ElementWorld w;
        auto* p = w.Declare<TPascalProcedure>("P", 1);
        auto* caller = w.Declare<TPascalProcedure>("Caller", 1);
        p->SetImplemented(c.Implemented);
        FakeContext ctx;
        ctx.Major = c.Major;
        // The caller on the stack is what makes the reference count as made inside a subprogram;
        // the caller itself needs no body for this.
        if (c.InSubprogram) ctx.SubProgs.push_back(caller);
        // Rows without a context pass nil, so the major code type set above has no effect on them.
        p->AddRef(L(9), c.Kind, c.WithContext ? &ctx : nullptr);
        EXPECT_EQ(p->NumRefs(), c.Recorded ? 1 : 0) << c.Name;
        if (c.Recorded) {
            // Whatever gets through the filter must not be marked as an assignment target.
            EXPECT_FALSE(p->LastRef().IsAssignTarget()) << c.Name;
        }
    }
}

TEST(ReferenceRecording, FunctionsLabelsAndConstants) {
    ElementWorld w;
    FakeContext ctx;
    ctx.Major = TMajorCodeType::ctDeclaration;
    auto* f = w.Declare<TPascalFunction>("F", 1);
    // A set of the function's name means that its result is assigned. The location goes to the
    // list of result sets, and no reference to the function is recorded, since this is no call.
    f->AddRef(L(12), Kinds({KT::kfSet}), &ctx);
    EXPECT_EQ(f->NumRefs(), 0);
    EXPECT_EQ(f->ResultSetLocations(), (std::vector<TLoc>{L(12)}));
    // Without a context the read is kept as a reference, but it does not count as a call as a
    // function: CalledAsFunc is still false further down.
    f->AddRef(L(13), Kinds({KT::kfRead}), nullptr);
    EXPECT_EQ(f->NumRefs(), 1);
    FakeContext cond;
    cond.WhileCondition = true;
    f->AddRef(L(14), Kinds({KT::kfRead}), &cond);
    EXPECT_FALSE(f->CalledAsFunc()); // not implemented and outside subprograms: dropped
    f->SetImplemented(true);
    // Same context as for the dropped read at L(14). Only the implemented state has changed, and
    // now the use in a while condition counts as a call as a function.
    f->AddRef(L(15), Kinds({KT::kfRead}), &cond);
    EXPECT_TRUE(f->CalledAsFunc());

    auto* m = w.Declare<TPascalStrucFunction>("M", 1);
    FakeContext inherited;
    // The method is never marked as implemented, yet a read within an inherited call is enough to
    // count it as called as a function.
    inherited.MinorCode.insert(TMinorCodeType::mtInInherited);
    m->AddRef(L(16), Kinds({KT::kfRead}), &inherited);
    EXPECT_TRUE(m->CalledAsFunc());

    ctx.IfElse = true;
    // Calls as a procedure have their own list, apart from the references. Its entries take their
    // state from the context too, here the else branch.
    f->AddCalledAsProc(L(17), &ctx);
    ASSERT_NE(f->CalledAsProc(), nullptr);
    EXPECT_TRUE((*f->CalledAsProc())[0].InIfElse());

    auto* label = w.Declare<TJumpLabel>("Again", 3);
    FakeContext colon;
    // A colon after the name marks the place where the label stands, not a jump to it. It sets the
    // label's location and adds no reference, so a label that is never jumped to keeps a count of
    // 0.
    colon.Token = TToken::toColon;
    label->AddRef(L(30), Kinds({KT::kfRead}), &colon);
    EXPECT_EQ(label->LabelLocation(), L(30));
    EXPECT_EQ(label->NumRefs(), 0);
    label->AddRef(L(35), Kinds({KT::kfRead}), nullptr);
    EXPECT_EQ(label->NumRefs(), 1);

    auto* c = w.Declare<TPascalConstant>("Max", 2);
    // A constant that is not typed cannot be changed, so passing it as a var parameter is recorded
    // as a value parameter and a read. A typed constant keeps kfVarParam.
    c->AddRef(L(40), Kinds({KT::kfVarParam}), nullptr);
    EXPECT_EQ(KindText(Recorded(c)), KindText(Kinds({KT::kfValParam, KT::kfRead})));
    auto* typed = w.Declare<TPascalConstant>("Table", 2);
    typed->SetTypedConstant(true);
    typed->AddRef(L(41), Kinds({KT::kfVarParam}), nullptr);
    EXPECT_TRUE(Recorded(typed).Contains(KT::kfVarParam));
}

TEST(ReferenceRecording, VariablesOfStructuredTypes) {
    ElementWorld w;
    auto* cls = w.Type("TFoo", PKT::ktClass);
    auto* rec = w.Type("TRec", PKT::ktRecord);
    auto* obj = w.Declare<TPascalVariable>("Obj", 1);
    obj->SetPasType(cls);
    auto* r = w.Declare<TPascalVariable>("R", 1);
    r->SetPasType(rec);
    FakeContext dot;
    // A dot after the variable means access to a member. The kind set passed in is empty, so
    // kfRead comes from the recording itself. For the record variable the read is also marked
    // kfSafeRead, but not for the class variable, where the access goes through a reference.
    dot.Next = TToken::toDot;
    obj->AddRef(L(5), Kinds({}), &dot);
    EXPECT_EQ(KindText(Recorded(obj)), KindText(Kinds({KT::kfRead, KT::kfAlsoMemberAccess})));
    r->AddRef(L(5), Kinds({}), &dot);
    EXPECT_EQ(KindText(Recorded(r)), KindText(Kinds({KT::kfRead, KT::kfAlsoMemberAccess, KT::kfSafeRead})));
    FakeContext compare;
    // Comparing a class variable does not go through its reference, so the read is marked
    // kfSafeRead, unlike the member access above.
    compare.Token = TToken::toEquals;
    obj->AddRef(L(6), Kinds({KT::kfRead}), &compare);
    EXPECT_TRUE(Recorded(obj).Contains(KT::kfSafeRead));

    // In the header of a for-in loop the variable receives the items, so the read passed in must
    // be replaced by a set, not joined by one. The context shows this state by the loop header
    // together with the keyword sIn.
    FakeContext forIn;
    forIn.MinorDecl.insert(TMinorDeclType::dtForLoopHeader);
    forIn.Keyword = TCodeKind::sIn;
    auto* item = w.Declare<TPascalVariable>("Item", 1);
    item->AddRef(L(8), Kinds({KT::kfRead}), &forIn);
    EXPECT_TRUE(Recorded(item).Contains(KT::kfSet));
    EXPECT_FALSE(Recorded(item).Contains(KT::kfRead));

    auto* classField = w.Declare<TPascalField>("FCount", 2);
    classField->SetOwner(cls);
    auto* recField = w.Declare<TPascalField>("Count", 2);
    recField->SetOwner(rec);
    FakeContext inherited;
    inherited.MinorCode.insert(TMinorCodeType::mtInInherited);
    // Within an inherited call the class field gets both kfSafeRead and kfNotSelf. The record
    // field, read without a context, must not get kfSafeRead.
    classField->AddRef(L(9), Kinds({KT::kfRead}), &inherited);
    recField->AddRef(L(9), Kinds({KT::kfRead}), nullptr);
    EXPECT_TRUE(Recorded(classField).Contains(KT::kfSafeRead));
    EXPECT_TRUE(Recorded(classField).Contains(KT::kfNotSelf));
    EXPECT_FALSE(Recorded(recField).Contains(KT::kfSafeRead));
    // After a field has been referenced, the type owning it must report MustKeep, for a class as
    // well as for a record.
    EXPECT_TRUE(cls->MustKeep() && rec->MustKeep());
}

TEST(ReferenceRecording, AssignmentsToResult) {
    // Run once with the default compiler setting and once with BP7, where assignments to the
    // Result variable do not count as setting the function's result. A variable named like the
    // function counts in both runs.
    for (bool bp7 : {false, true}) {
        ElementWorld w;
        // The compiler version has to be set before the references are added, because the
        // difference shows in what gets recorded.
        if (bp7) w.Globals->SetCompiler(TCompilerVersion::BP7);
        auto* f = w.Declare<TPascalFunction>("Calc", 1);
        // Without this link the variable has no way back to the function whose list of result sets
        // is to be filled.
        f->ResultVar()->SetSubProgOwner(f);
        auto* namedLikeF = w.Declare<TPascalVariable>("Calc", 2, EF::efLocal_Scope);
        namedLikeF->SetSubProgOwner(f);
        FakeContext ctx;
        ctx.SubProgs.push_back(f);
        f->ResultVar()->AddRef(L(20), Kinds({KT::kfSet}), &ctx);
        f->ResultVar()->AddRef(L(21), Kinds({KT::kfRead}), &ctx);
        // The kind of the parameter is unknown, so the call might change the variable, and the
        // location counts as a set.
        namedLikeF->AddRef(L(22), Kinds({KT::kfUnkParam}), &ctx);
        // The read at L(21) is in neither list. L(20) and L(22) count by default, and only L(22)
        // for BP7.
        std::vector<TLoc> expected{L(20), L(22)};
        if (bp7) expected = {L(22)};
        EXPECT_EQ(f->ResultSetLocations(), expected) << bp7;
        // The references of the variable itself do not depend on the compiler: the set and the
        // read are recorded in both runs.
        EXPECT_EQ(f->ResultVar()->NumRefs(), 2);
    }
}

TEST(ReferenceRecording, ImplicitSetsOfFieldInstances) {
    ElementWorld w;
    auto* rec = w.Type("TRec", PKT::ktRecord);
    auto* a = w.Declare<TPascalField>("A", 2);
    a->SetOwner(rec);
    auto* b = w.Declare<TPascalField>("B", 2);
    b->SetOwner(rec);
    auto* r = w.Declare<TPascalVariable>("R", 3);
    r->SetPasType(rec);
    auto* cls = w.Type("TFoo", PKT::ktClass);
    auto* ctor = w.Declare<TPascalConstructor>("Create", 2);
    r->AddRef(L(10), Kinds({KT::kfSet}), nullptr);
    // Registered between the two assignments, so it belongs to the one at L(10). The checks below
    // make sure that this mark does not pass to the field.
    r->RegisterCreated(ctor, cls);
    r->AddRef(L(11), Kinds({KT::kfSet}), nullptr);
    // R.A first met after two assignments to R: both count as sets of R.A, before its own reference.
    auto* ra = a->CreateFieldInstance(r);
    ra->AddRef(L(12), Kinds({KT::kfRead}), nullptr);
    // Two implicit sets taken over from R plus the field's own read. They come first, so the list
    // stays in source order.
    ASSERT_EQ(ra->NumRefs(), 3);
    EXPECT_EQ(ra->Refs()[0].Loc, L(10));
    EXPECT_EQ(ra->Refs()[1].Loc, L(11));
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(ra->Refs()[i].IsImplicit() && ra->Refs()[i].IsSet());
        // Only the fact that R was set is taken over. The object creation belongs to R, so the
        // copies have neither the created mark nor Tag2.
        EXPECT_FALSE(ra->Refs()[i].IsCreated());
        EXPECT_EQ(ra->Refs()[i].Tag2, nullptr);
    }
    EXPECT_TRUE(ra->Refs()[2].IsRead());
    // Setting R again sets its known fields implicitly; a field without references of its own takes
    // the earlier sets of R with it.
    auto* rb = b->CreateFieldInstance(r);
    // Both field instances exist by now. R.A already has references of its own and R.B has none,
    // which are the two cases that the checks below tell apart.
    r->AddRef(L(13), Kinds({KT::kfSet}), nullptr);
    EXPECT_TRUE(ra->LastRef().IsImplicit() && ra->LastRef().IsSet());
    EXPECT_EQ(ra->LastRef().Loc, L(13));
    ASSERT_EQ(rb->NumRefs(), 4);
    EXPECT_EQ(rb->Refs()[0].Loc, L(10));
    EXPECT_TRUE(rb->LastRef().IsImplicit() && rb->LastRef().IsSet());
}

TEST(ReferenceRecording, DefaultPropertyOfAClassVariable) {
    ElementWorld w;
    auto* list = w.Type("TList", PKT::ktClass);
    auto* setter = w.Declare<TPascalStrucProcedure>("Put", 2);
    setter->SetOwner(list);
    setter->SetImplemented(true);
    auto* getter = w.Declare<TPascalStrucFunction>("Get", 2);
    getter->SetOwner(list);
    getter->SetImplemented(true);
    auto* items = w.Declare<TPascalProperty>("Items", 2);
    items->SetOwner(list);
    items->SetReadObj(getter);
    items->SetWriteObj(setter);
    // This makes an index bracket directly after a variable of the class stand for Items.
    list->SetDefaultProperty(items);
    auto* v = w.Declare<TPascalVariable>("L", 3);
    v->SetPasType(list);
    auto* caller = w.Declare<TPascalProcedure>("Fill", 3);

    FakeContext ctx;
    ctx.Token = TToken::toLeftBrack;
    ctx.SubProgs.push_back(caller);
    // The read passed in becomes a set because of the left side. This state has to reach the
    // property instance, since it decides between setter and getter.
    ctx.MinorCode.insert(TMinorCodeType::mtLeftSideOfAssignment);
    v->AddRef(L(20), Kinds({KT::kfRead}), &ctx); // L[i] := X
    // Instances are found by the name key of the property. Nothing in this test creates one by
    // hand, so it must come from the AddRef above.
    TPascalPropertyInstance* inst = v->GetPropertyInstance(items->NameKey());
    ASSERT_NE(inst, nullptr);
    EXPECT_EQ(inst->Prop(), items);
    EXPECT_EQ(w.Ids().PropertyInstancesList->NumItems(), 1);
    EXPECT_TRUE(Recorded(inst).Contains(KT::kfSet));
    // The setter is called, as a read of the routine.
    ASSERT_EQ(setter->NumRefs(), 1);
    EXPECT_TRUE(Recorded(setter).Contains(KT::kfImplicit) && Recorded(setter).Contains(KT::kfRead));
    // The forwarded call also enters the call lists on both sides, with the subprogram on the
    // context's stack as the caller.
    EXPECT_EQ(caller->NumCalls(), 1);
    EXPECT_EQ(setter->NumCalledBy(), 1);
    // Writing through the property must not touch the getter.
    EXPECT_EQ(getter->NumRefs(), 0);

    // Only the side of the assignment changes; the bracket token and the calling subprogram stay
    // as they were.
    ctx.MinorCode.clear();
    ctx.MinorCode.insert(TMinorCodeType::mtRightSideOfAssignment);
    v->AddRef(L(21), Kinds({KT::kfRead}), &ctx); // X := L[i]
    // The second access must find the existing instance. A new one would split the references of
    // L[] over two objects and raise the number of items to 2.
    EXPECT_EQ(v->GetPropertyInstance(items->NameKey()), inst);
    EXPECT_EQ(w.Ids().PropertyInstancesList->NumItems(), 1);
    EXPECT_TRUE(Recorded(inst).Contains(KT::kfAssignSource));
    EXPECT_EQ(getter->NumRefs(), 1);
}

TEST(ReferenceRecording, PropertyAccessorsAndInstances) {
    ElementWorld w;
    auto* cls = w.Type("TFoo", PKT::ktClass);
    auto* field = w.Declare<TPascalField>("FName", 2);
    field->SetOwner(cls);
    auto* prop = w.Declare<TPascalProperty>("Name", 2);
    prop->SetOwner(cls);
    // Reading and writing both go to the same field, so only the recorded kind shows which
    // accessor was used.
    prop->SetReadObj(field);
    prop->SetWriteObj(field);
    // The second argument of L places the reference in a different module from the one the
    // property is declared in, which UsedFromOtherUnit then reports.
    prop->AddRef(L(10, 5), Kinds({KT::kfSet}), nullptr);
    EXPECT_TRUE(Recorded(field).Contains(KT::kfSet) && Recorded(field).Contains(KT::kfImplicit));
    EXPECT_TRUE(prop->UsedFromOtherUnit());

    // Through an instance: V.Name reads V.FName.
    auto* v = w.Declare<TPascalVariable>("V", 3);
    v->SetPasType(cls);
    // With an instance the access must be forwarded to the field of that variable, V.FName, and
    // not just to the field of the class.
    auto* inst = prop->CreatePropertyInstance(v);
    inst->AddRef(L(11), Kinds({KT::kfRead}), nullptr);
    const TPascalFieldInstance* fi = nullptr;
    ASSERT_NE(v->FieldInstances(), nullptr);
    // Searches by the underlying field, since the instance was created during forwarding and the
    // test has no pointer to it. If none is found, the assertion below ends the test before fi is
    // used.
    for (auto* i : *v->FieldInstances())
        if (i->StrucField() == field) fi = i;
    ASSERT_NE(fi, nullptr);
    EXPECT_TRUE(Recorded(fi).Contains(KT::kfRead) && Recorded(fi).Contains(KT::kfImplicit));
    EXPECT_EQ(w.Ids().FieldInstancesList->NumItems(), 1);
    // A second read must use the same field instance, so the number of items stays at 1.
    inst->AddRef(L(12), Kinds({KT::kfRead}), nullptr);
    EXPECT_EQ(w.Ids().FieldInstancesList->NumItems(), 1);
}

TEST(ReferenceRecording, InterfaceAccessorsGoToTheSingleImplementer) {
    ElementWorld w;
    auto* intf = w.Type("IFoo", PKT::ktInterface);
    auto* getter = w.Declare<TPascalStrucFunction>("GetValue", 2);
    getter->SetOwner(intf);
    auto* prop = w.Declare<TPascalProperty>("Value", 2);
    prop->SetOwner(intf);
    prop->SetReadObj(getter);
    auto* impl = w.Type("TFoo", PKT::ktClass);
    // Makes TFoo the single class implementing IFoo, so the accessor to be called is known
    // although the variable has the interface type.
    impl->AddInterface(intf);
    // Has the same name as the interface's method, which is the only visible tie between the two.
    auto* implGetter = w.Declare<TPascalStrucFunction>("GetValue", 4);
    implGetter->SetOwner(impl);
    implGetter->SetImplemented(true);
    auto* v = w.Declare<TPascalVariable>("V", 3);
    v->SetPasType(intf);
    // Forwarding starts with the interface's getter but must end at the class's method. The
    // reference moves there and is not recorded twice, so the interface's getter keeps a count of
    // 0.
    prop->CreatePropertyInstance(v)->AddRef(L(20), Kinds({KT::kfRead}), nullptr);
    EXPECT_EQ(getter->NumRefs(), 0);
    EXPECT_EQ(implGetter->NumRefs(), 1);
}

TEST(ReferenceRecording, PropertyCyclesEndAndTheGuardIsAlwaysReset) {
    ElementWorld w;
    auto* cls = w.Type("TFoo", PKT::ktClass);
    auto* p1 = w.Declare<TPascalProperty>("A", 2);
    auto* p2 = w.Declare<TPascalProperty>("B", 2);
    p1->SetOwner(cls);
    p2->SetOwner(cls);
    // The two properties read each other, so forwarding without a guard would never end.
    p1->SetReadObj(p2);
    p2->SetReadObj(p1);
    // A records its own reference and forwards to B, and B forwards back to A. A records that one
    // too but does not forward again, which gives 2 for A and 1 for B.
    p1->AddRef(L(10), Kinds({KT::kfRead}), nullptr);
    EXPECT_EQ(p1->NumRefs(), 2); // its own and the one forwarded back from B
    EXPECT_EQ(p2->NumRefs(), 1);

    // A context that fails half-way through forwarding.
    struct Failing : FakeContext {
        // Mutable because InLoop is const but has to count its calls.
        mutable int Calls = 0;
        bool InLoop() const override {
            // The first call succeeds, so the failure does not come at the very start of AddRef
            // but once recording is under way.
            if (++Calls == 2) throw std::runtime_error("parser failure");
            return false;
        }
    } failing;
    auto* field = w.Declare<TPascalField>("FData", 2);
    field->SetOwner(cls);
    auto* p3 = w.Declare<TPascalProperty>("C", 2);
    p3->SetOwner(cls);
    p3->SetReadObj(field);
    // The exception must reach the caller, not be swallowed, and must still leave the guard reset
    // on its way out.
    EXPECT_THROW(p3->AddRef(L(11), Kinds({KT::kfRead}), &failing), std::runtime_error);
    // Forwarding through C works again afterwards.
    p3->AddRef(L(12), Kinds({KT::kfRead}), nullptr);
    // With a guard left set, C would take the new access for a cycle and not forward it, and the
    // field would have no reference at L(12).
    EXPECT_EQ(field->LastRef().Loc, L(12));
}

} // namespace rux::test
