// What the reference registrator records: reads, sets, parameters, Inc and Dec, overload calls, with
// blocks, function names as results, and the uses statuses of the declaring units.
#include "parser_world.h"

namespace rux::test {
namespace {

using enum TElementFlags;
using enum TKindType;

// Module 2, Main, is the module under test. It uses UnitA and UnitB from its interface and UnitC
// from its implementation. The tests then call the registrator directly with made-up locations, so
// the line numbers passed to At need no matching source text.
class RefRegistrator : public ParserWorld {
protected:
    void SetUp() override {
        ParserWorld::SetUp();
        AddModule(3, "UnitA");
        AddModule(4, "UnitB");
        AddModule(5, "UnitC");
        // The other units are added by hand, but NewParser adds module 2 itself. Parsers owns the
        // parser through a unique_ptr, so P stays valid if the vector grows, until TearDown clears
        // it.
        P = &NewParser(2, "Main");
        // The uses clauses are read in two calls: the first text has only the interface clause,
        // the second adds the implementation clause. The second call must not list the interface
        // units again, as a later test counts exactly three interface entries.
        P->ParseForUses("unit Main;\ninterface\nuses UnitA, UnitB;\nimplementation\n", true, false, false);
        P->ParseForUses("unit Main;\ninterface\nuses UnitA, UnitB;\nimplementation\nuses UnitC;\n", false,
                        false, false);
        // Resolving looks units up by name, so modules 3 to 5 must have been added before this
        // point.
        P->ResolveUsesIntfIndexes();
        P->ResolveUsesImplIndexes();
        // No statement tokens are walked here, so the context is put by hand into the state it
        // would have at a symbol inside code.
        P->Context().SetMajorCodeType(TMajorCodeType::ctCode);
        P->Context().SetCurrToken(TToken::toSymbol);
    }
    // M decides which unit declares the variable, and that is what the uses statuses depend on.
    // The name need not be unique, since the tests hold on to the returned pointer.
    TPascalVariable* Var(std::string_view Name, TModuleIndex M = 2, TPascalType* Typ = nullptr) {
        TPascalVariable* v = TakePooledVariable(Name, At(M, 1), efModuleGlobal_Scope);
        if (Typ) v->SetPasType(Typ);
        Ids().VarsList->AddId(v);
        return v;
    }
    // Makes one parameter per entry of Params, in order, so GetParam(0) has the first kind. The
    // procedure is listed but not entered: a test that needs it as the caller must push it itself.
    TPascalProcedure* Proc(std::string_view Name, const std::vector<TElementFlags>& Params) {
        TPascalProcedure* p = TakePooledProcedure(Name, At(2, 2), efModuleGlobal_Scope);
        for (TElementFlags k : Params) {
            TPascalParameter* prm = TakePooledParameter("p", At(2, 2), efLocal_Scope, k);
            prm->SetSubProgOwner(p);
            p->AddParam(prm);
        }
        Ids().ProcsList->AddId(p);
        return p;
    }
    TRefRegistrator& R() { return P->RefRegistrator(); }
    // The argument is a position in the uses list, not a module index: 0 is System, 1 is UnitA
    // (module 3) and 2 is UnitB (module 4).
    uint8_t IntfStatus(int i) const { return P->Uses().StatusUsesIntf->Get(i); }
    uint8_t ImplStatus(int i) const { return P->Uses().StatusUsesImpl->Get(i); }

    TestParser* P = nullptr;
};

TEST_F(RefRegistrator, OverloadedCallsAreRecordedOncePerCallerWithoutReference) {
    TPascalProcedure* over = Proc("Over", {});
    over->SetDirective(TDirective::pdOverload, true);
    TPascalProcedure* callerA = Proc("CallerA", {});
    TPascalProcedure* callerB = Proc("CallerB", {});
    // The caller stored in a record is the subprogram on top of the stack, so each caller has to
    // be pushed before its calls are added.
    P->PushSubProg(callerA, false);
    R().AddReadRef(At(2, 10), over, TKindSet{}, nullptr, "Over");
    R().AddReadRef(At(2, 11), over, TKindSet{}, nullptr, "Over");
    P->PopSubProg(false);
    P->PushSubProg(callerB, false);
    R().AddReadRef(At(2, 12), over, TKindSet{}, nullptr, "Over");
    // Three calls give two records, because the second call from CallerA repeats a pair that is
    // already known.
    EXPECT_EQ(P->OverloadCalls().Count(), 2);
    EXPECT_TRUE(P->OverloadCalls().ExistsCall(over, callerA));
    EXPECT_TRUE(P->OverloadCalls().ExistsCall(over, callerB));
    EXPECT_EQ(over->NumRefs(), 0);
}

TEST_F(RefRegistrator, ArgumentsByParameterKind) {
    struct Case {
        TElementFlags ParamKind;
        // When true, the host reports argument 0 of the callee as a buffer, which turns a plain
        // value parameter into an out parameter that sets its argument.
        bool Buffer;
        TKindType Expected;
        bool IsSet;
    };
    const std::vector<Case> cases = {
        {efValue_Param, false, kfValParam, false}, {efConst_Param, false, kfConstParam, false},
        {efVar_Param, false, kfVarParam, true},    {efUntypedVar_Param, false, kfVarParam, true},
        {efOut_Param, false, kfOutParam, true},    {efValue_Param, true, kfOutParam, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.ParamKind));
        // A new callee and a new X are made for each case, so the count of one reference holds and
        // a buffer entry, keyed by the callee's pointer, cannot affect another case.
        TPascalProcedure* callee = Proc("Callee", {c.ParamKind});
        if (c.Buffer) Host.BufferArguments.emplace_back(callee, 0);
        TPascalVariable* x = Var("X");
        R().AddParamRef(At(2, 20), x, callee->GetParam(0), "X", 0);
        ASSERT_EQ(x->NumRefs(), 1);
        const TRef r = x->LastRef();
        EXPECT_TRUE(r.Has(c.Expected));
        EXPECT_EQ(r.IsSet(), c.IsSet);
        EXPECT_EQ(P->Context().CurrParam(), callee->GetParam(0));
    }
    TPascalVariable* y = Var("Y");
    // With no parameter to judge by, the argument is still recorded, but with the unknown kind.
    R().AddParamRef(At(2, 21), y, nullptr, "Y", 0);
    EXPECT_TRUE(y->LastRef().Has(kfUnkParam));
}

TEST_F(RefRegistrator, IncOfTheFirstArgumentReadsAndSetsIt) {
    TPascalProcedure* inc = Proc("Inc", {efVar_Param, efValue_Param});
    TPascalVariable* x = Var("X");
    TPascalVariable* step = Var("Step");
    // This mode makes argument 0 count as both read and set. AddParamRef pops it there, so the
    // step argument that follows is recorded as an ordinary value parameter.
    P->Context().PushMinorCodeType(TMinorCodeType::mtInc);
    R().AddParamRef(At(2, 30), x, inc->GetParam(0), "X", 0);
    EXPECT_FALSE(P->Context().InMinorCodeType(TMinorCodeType::mtInc)) << "popped at the first argument";
    ASSERT_EQ(x->NumRefs(), 2);
    const TRef read = x->Refs().GetLocation(0);
    const TRef set = x->Refs().GetLocation(1);
    EXPECT_TRUE(read.IsRead() && read.IsAssignSource());
    EXPECT_TRUE(set.IsSet() && set.IsAssignTarget());
    // The two references carry different links: the read points to the parameter, the set to the
    // variable itself.
    EXPECT_EQ(read.Tag3, inc->GetParam(0));
    EXPECT_EQ(set.Tag4, x);
    R().AddParamRef(At(2, 30), step, inc->GetParam(1), "Step", 1);
    ASSERT_EQ(step->NumRefs(), 1);
    EXPECT_TRUE(step->LastRef().Has(kfValParam));
}

TEST_F(RefRegistrator, UsesStatusesFollowTheSectionOfTheReference) {
    TPascalVariable* a = Var("A", 3); // UnitA: interface entry 1
    TPascalVariable* b = Var("B", 4); // UnitB: interface entry 2
    TPascalVariable* c = Var("C", 5); // UnitC: implementation entry 0
    TPascalVariable* own = Var("Own", 2);
    ASSERT_EQ(P->Uses().UsesIntf->Count(), 3);
    ASSERT_EQ(P->Uses().UsesImpl->Count(), 1);

    // UnitA is read from the interface first and from the implementation afterwards. The later
    // read must not turn its status 1 into 2.
    P->Context().SetCurrSection(TProjectSection::psInterface);
    R().AddPlainRead(At(2, 40), a, false, false);
    P->Context().SetCurrSection(TProjectSection::psImplementation);
    R().AddPlainRead(At(2, 41), a, false, false);
    R().AddPlainRead(At(2, 42), b, false, false);
    R().AddPlainRead(At(2, 43), c, false, false);
    // Own is declared in Main itself, which is in neither uses list, so this read has no entry to
    // mark.
    R().AddPlainRead(At(2, 44), own, false, false);
    EXPECT_EQ(IntfStatus(0), 0) << "System";
    EXPECT_EQ(IntfStatus(1), 1) << "once 1 it stays 1";
    EXPECT_EQ(IntfStatus(2), 2) << "listed in the interface, used only from the implementation";
    EXPECT_EQ(ImplStatus(0), 2);
}

// A unit that a reference could not mark is marked once the uses lists list it: a new entry, or an
// entry whose module index is resolved after the first reference.
TEST_F(RefRegistrator, UsesStatusesFollowEntriesAddedOrResolvedLater) {
    AddModule(6, "UnitD");
    TPascalVariable* d = Var("D", 6);
    TPascalVariable* e = Var("E", 7);
    // The uses lists keep the module index in the object pointer of each entry, and -1 stands for
    // an index that is not resolved.
    const auto object = [](TModuleIndex M) { return reinterpret_cast<void*>(static_cast<std::intptr_t>(M)); };
    P->Context().SetCurrSection(TProjectSection::psImplementation);
    R().AddPlainRead(At(2, 40), d, false, false);
    P->Uses().UsesImpl->AddObject("UnitD", object(6));
    // The status list runs parallel to the uses list, so each entry added by hand needs its status
    // added too. UnitC holds position 0, which puts UnitD at 1 and UnitE at 2.
    P->Uses().StatusUsesImpl->Add(usNotUsed);
    R().AddPlainRead(At(2, 41), d, false, false);
    EXPECT_EQ(ImplStatus(1), usUsedFromImplementation) << "a new entry";

    P->Uses().UsesImpl->AddObject("UnitE", object(-1));
    P->Uses().StatusUsesImpl->Add(usNotUsed);
    // E belongs to module 7 but the entry still holds -1, so nothing matches.
    R().AddPlainRead(At(2, 42), e, false, false);
    EXPECT_EQ(ImplStatus(2), usNotUsed) << "not resolved yet";
    AddModule(7, "UnitE");
    P->ResolveUsesImplIndexes();
    // This second read shows that the earlier, fruitless one did not settle the matter for module
    // 7: the registrator has to look at the list again.
    R().AddPlainRead(At(2, 43), e, false, false);
    EXPECT_EQ(ImplStatus(2), usUsedFromImplementation) << "resolved";
}

TEST_F(RefRegistrator, AWithObjectIsReadImplicitlyOncePerLocation) {
    TPascalType* rec = TakePooledType("TRec", At(2, 1), efModuleGlobal_Scope, TPascalKindOfType::ktRecord);
    TPascalField* x = TakePooledField("X", At(2, 1), efModuleGlobal_Scope, efPublic_Member, false);
    // The implicit reference goes to the owner of the field, so the owner must be set before the
    // field is used.
    x->SetOwner(rec);
    P->Context().PushMinorCodeType(TMinorCodeType::mtWithBlock);
    // The field is set and then read at the same location. The record still gets one reference,
    // and it is a read although the first access was a set.
    R().AddSetRef(At(2, 50), x, TKindSet{}, "X");
    R().AddReadRef(At(2, 50), x, TKindSet{}, nullptr, "X");
    ASSERT_EQ(rec->NumRefs(), 1);
    const TRef r = rec->LastRef();
    EXPECT_TRUE(r.IsRead() && r.IsImplicit() && r.IsAlsoMemberAccess());
    EXPECT_FALSE(r.IsSet());
}

TEST_F(RefRegistrator, AssigningTheFunctionNameSetsTheResult) {
    TPascalFunction* f = TakePooledFunction("Calc", At(2, 60), efModuleGlobal_Scope);
    TPascalProcedure* nested = Proc("Nested", {});
    // Calc itself is never pushed. The assignment is made inside Nested, and it counts as setting
    // the result because Nested is owned by Calc.
    nested->SetSubProgOwner(f);
    P->PushSubProg(nested, false);
    R().AddSetRef(At(2, 61), f, TKindSet{}, "Calc");
    P->PopSubProg(false);
    EXPECT_TRUE(f->NameAsResult());
    ASSERT_EQ(f->ResultVar()->NumRefs(), 1);
    EXPECT_TRUE(f->ResultVar()->LastRef().IsSet());
    EXPECT_EQ(f->NumRefs(), 0);
}

TEST_F(RefRegistrator, AFunctionSetOutsideItsBodyIsRead) {
    TPascalFunction* f = TakePooledFunction("Calc", At(2, 60), efModuleGlobal_Scope);
    TPascalProcedure* other = Proc("Other", {});
    P->PushSubProg(other, false);
    // Other has no owner link to Calc, so the name cannot mean the result here. The set request,
    // even with the var parameter kind, ends as a read of the function.
    R().AddSetRef(At(2, 62), f, TKindSet{TKindType::kfVarParam}, "Calc");
    P->PopSubProg(false);
    EXPECT_FALSE(f->NameAsResult());
    EXPECT_EQ(f->ResultVar()->NumRefs(), 0);
    ASSERT_EQ(f->NumRefs(), 1);
    EXPECT_TRUE(f->LastRef().IsRead());
    EXPECT_FALSE(f->LastRef().IsSet());
}

TEST_F(RefRegistrator, NamesSpelledInAnotherCaseAreCollectedForReportedModules) {
    TPascalVariable* v = Var("Counter");
    // A plain read passes no spelling, so it can add nothing to the list. Of the two reads that
    // do, only COUNTER differs from the declared Counter.
    R().AddPlainRead(At(2, 70), v, false, false);
    R().AddReadRef(At(2, 71), v, TKindSet{}, nullptr, "COUNTER");
    R().AddReadRef(At(2, 72), v, TKindSet{}, nullptr, "Counter");
    ASSERT_EQ(Structures.BadCaseElements.Count(), 1);
    EXPECT_EQ(Structures.BadCaseElements.GetObject(0), v);
}

TEST_F(RefRegistrator, AMemberAccessIsLinkedToTheVariableBeforeThePoint) {
    TPascalType* rec = TakePooledType("TRec", At(2, 1), efModuleGlobal_Scope, TPascalKindOfType::ktRecord);
    TPascalField* f = TakePooledField("F", At(2, 1), efModuleGlobal_Scope, efPublic_Member, false);
    f->SetOwner(rec);
    TPascalVariable* r = Var("R", 2, rec);
    R().AddReadRef(At(2, 80), r, TKindSet{}, nullptr, "R");
    // R is read first and then made the last found element, so that the access to F at the same
    // location can mark R's own reference and store the field in its Tag2.
    P->Context().SetLastFound(r);
    R().AddReadRef(At(2, 80), f, TKindSet{}, r, "F");
    const TRef v = r->LastRef();
    EXPECT_TRUE(v.IsAlsoMemberAccess());
    EXPECT_EQ(v.Tag2, f);
}

} // namespace
} // namespace rux::test
