// Subprograms (parameters, calls, overload equality) and value elements (reference queries, instances,
// AllFieldsSet over variant parts, overload parameters).
#include <gtest/gtest.h>

#include "foundation/exceptions.h"
#include "tests/support/element_world.h"

namespace rux::test {

using EF = TElementFlags;
using PKT = TPascalKindOfType;
using KT = TKindType;

namespace {

// Checks what subprograms and value elements answer about their parameters, callers, types and
// references. Each test fills its own ElementWorld by hand, with no parser involved, so an element
// knows only what the test has linked to it. AddParam ties a parameter and its subprogram together
// in both directions, and Record appends a bare reference to an element. VariantRecord builds on
// Record to imitate assignments to single fields of a record variable. Since references are
// appended, tests record them in line order, and the queries for the newest or previous reference
// rely on that order.
TPascalParameter* AddParam(ElementWorld& W, TAbsSubprog* Sub, std::string_view Name, EF Kind,
                           bool Default = false, TPascalType* Type = nullptr) {
    auto* p = W.Declare<TPascalParameter>(Name, 5, EF::efLocal_Scope);
    p->SetParamType(Kind);
    p->SetIsDefaultParam(Default);
    if (Type) p->SetPasType(Type);
    p->SetSubProgOwner(Sub);
    Sub->AddParam(p);
    return p;
}

// Fills in location and kind only; the other members of the reference keep their defaults. Refs()
// creates the list when there is none, unlike RefsOrNil(), so this helper must not be used on an
// element whose missing list is being tested.
void Record(TAbsBaseElement* E, TExpandedLine Line, TKindSet Kind) {
    TRef r;
    r.Loc = L(Line);
    r.Kind = Kind;
    E->Refs().Add(r);
}

} // namespace

TEST(Subprograms, ParameterCounts) {
    ElementWorld w;
    struct Case {
        std::vector<bool> Defaults;
        int Required, Default, Normal;
        bool Any;
    };
    // The counts need not add up to the list length. For {true, false, true} one parameter has no
    // default, so Required is 1; Normal is 0 because the list starts with a default; Default is 1,
    // not 2, which fits the run of defaults at the end.
    const Case cases[] = {
        {{false, true, true}, 1, 2, 1, true},
        {{true, false, true}, 1, 1, 0, true},
        {{false, false}, 2, 0, 2, false},
        {{}, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        // A new function for each row, so parameters of earlier rows are not counted again.
        auto* f = w.Declare<TPascalFunction>("F", 1);
        for (bool d : c.Defaults)
            AddParam(w, f, "P", EF::efValue_Param, d);
        EXPECT_EQ(f->NumRequiredParameters(), c.Required);
        EXPECT_EQ(f->NumDefaultParameters(), c.Default);
        EXPECT_EQ(f->NumNormalParameters(), c.Normal);
        EXPECT_EQ(f->HasAnyDefaultParam(), c.Any);
        EXPECT_EQ(f->NumParameters(), static_cast<int32_t>(c.Defaults.size()));
    }
}

TEST(Subprograms, ReadingListsCreatesNone) {
    ElementWorld w;
    auto* p = w.Declare<TPascalProcedure>("P", 1);
    EXPECT_EQ(p->NumCalls() + p->NumCalledBy() + p->NumParameters() + p->NumRefs(), 0);
    EXPECT_FALSE(p->Used());
    EXPECT_EQ(p->Params(), nullptr);
    EXPECT_EQ(p->Calls(), nullptr);
    EXPECT_EQ(p->CalledBy(), nullptr);
    EXPECT_EQ(p->RefsOrNil(), nullptr);
    // Without callers the answer is false: the query needs at least one call, and that call must
    // come from the subprogram itself.
    EXPECT_FALSE(p->OnlyCalledByItself());
    p->AddCalledBy(p);
    EXPECT_TRUE(p->OnlyCalledByItself());
    // A call from itself is enough to make the subprogram count as used.
    EXPECT_TRUE(p->Used());
    auto* q = w.Declare<TPascalProcedure>("Q", 1);
    p->AddCalledBy(q);
    EXPECT_FALSE(p->OnlyCalledByItself());
    p->AddCallIfNew(q);
    // The repeated call is dropped, so the count below stays at 1.
    p->AddCallIfNew(q);
    EXPECT_EQ(p->NumCalls(), 1);
}

TEST(Subprograms, LocationsAndLines) {
    ElementWorld w;
    auto* p = w.Declare<TPascalProcedure>("P", 3);
    EXPECT_EQ(p->LinesTotal(), -1);
    p->SetImplementationBeginsLoc(L(40));
    p->SetCodeBeginsLoc(L(42));
    p->SetCodeEndsLoc(L(50));
    // Counted from the start of the implementation, not of the code, with both ends included: 50 -
    // 40 + 1 = 11. Before the locations were set the answer was -1.
    EXPECT_EQ(p->LinesTotal(), 11);
    // Although the locations are already set, they are ignored until the subprogram is marked as
    // implemented; the same two questions are answered with true after that.
    EXPECT_FALSE(p->LocWithin(L(45)));
    EXPECT_FALSE(p->IsAtLocation(L(40)));
    p->SetImplemented(true);
    EXPECT_TRUE(p->LocWithin(L(45)));
    EXPECT_TRUE(p->IsAtLocation(L(40)));
    const TLoc raises[] = {L(44), L(43)};
    EXPECT_TRUE(p->IsJustRaise(raises));
    // The same line number 43, but in module 3: the line alone does not make a match.
    const TLoc elsewhere[] = {L(43, 3)};
    EXPECT_FALSE(p->IsJustRaise(elsewhere));

    auto* block = w.Make<TModuleBlock>();
    block->SetDeclarationBeginsLoc(L(90, 1)); // module 1 does not count as declared
    block->SetBlockType(EF::efInit_Block);
    EXPECT_EQ(block->QualifiedName(), "initialization");
    EXPECT_EQ(block->ModuleIndex(), 1);
    block->SetBlockType(EF::efMain_Block);
    EXPECT_EQ(block->QualifiedName(), "main block");
}

// Each function gets the same name and result type, so a single changed property decides each
// comparison: the parameter kind, the parameter type or, further down, the result type.
TEST(Subprograms, IsEqualComparesParameterKindsAndTypes) {
    ElementWorld w;
    auto* integer = w.Type("Integer", PKT::ktInt32);
    auto* text = w.Type("string", PKT::ktUnicodeString);
    auto make = [&](EF kind, TPascalType* type) {
        auto* f = w.Declare<TPascalFunction>("Conv", 1);
        AddParam(w, f, "A", kind, false, type);
        f->ResultVar()->SetPasType(text);
        return f;
    };
    auto* a = make(EF::efValue_Param, integer);
    EXPECT_TRUE(a->IsEqual(make(EF::efValue_Param, integer)));
    EXPECT_FALSE(a->IsEqual(make(EF::efConst_Param, integer)));
    EXPECT_FALSE(a->IsEqual(make(EF::efValue_Param, text)));
    auto* otherResult = make(EF::efValue_Param, integer);
    otherResult->ResultVar()->SetPasType(integer);
    EXPECT_FALSE(a->IsEqual(otherResult));
    EXPECT_FALSE(a->IsEqual(nullptr));
    auto* proc = w.Declare<TPascalProcedure>("Conv", 1);
    // The comparison is not symmetric. A function asked about a procedure throws, while a
    // procedure asked about a function returns false, so a caller has to know that the other
    // element is a function before asking one.
    EXPECT_THROW(a->IsEqual(proc), EInternalError);
    EXPECT_FALSE(proc->IsEqual(a));
}

TEST(Subprograms, CalledAsFuncFollowsAnAbstractAncestor) {
    ElementWorld w;
    auto* base = w.Type("TBase", PKT::ktClass);
    auto* derived = w.Type("TDerived", PKT::ktClass);
    // The owner of a class type is its ancestor; this link is what leads from the derived method
    // to the abstract one.
    derived->SetOwner(base);
    auto* abstractGet = w.Declare<TPascalStrucFunction>("Get", 2);
    abstractGet->SetDirective(TDirective::pdAbstractMethod, true);
    abstractGet->SetOwner(base);
    auto* get = w.Declare<TPascalStrucFunction>("Get", 3);
    get->SetOwner(derived);
    w.Ids().StrucFuncsList->AddId(abstractGet);
    w.Ids().StrucFuncsList->AddId(get);
    EXPECT_FALSE(get->CalledAsFunc());
    // The flag is set on the abstract method only, so the changed answer of the derived one must
    // come from its ancestor.
    abstractGet->SetCalledAsFunc(true);
    EXPECT_TRUE(get->CalledAsFunc());
}

TEST(Variables, ReferenceQueries) {
    ElementWorld w;
    auto* v = w.Declare<TPascalVariable>("X", 1);
    EXPECT_FALSE(v->IsSet() || v->IsReadOnce() || v->IsCreated());
    Record(v, 2, Kinds({KT::kfSet}));
    Record(v, 3, Kinds({KT::kfRead}));
    Record(v, 4, Kinds({KT::kfUnkParam, KT::kfInLoop}));
    EXPECT_TRUE(v->IsSet());
    EXPECT_EQ(v->NumRead(), 1);
    EXPECT_FALSE(v->IsReadOnce()); // also passed to an untyped parameter
    // The kfInLoop flag decides which of the two counters takes the reference; it is counted in
    // one of them, not in both.
    EXPECT_EQ(v->NumUnkParam_Loop(), 1);
    EXPECT_EQ(v->NumUnkParam_NoLoop(), 0);
    EXPECT_TRUE(v->IsSetWithoutCondition());
    EXPECT_TRUE(v->IsSetPure());

    auto* cls = w.Type("TFoo", PKT::ktClass);
    auto* ctor = w.Declare<TPascalConstructor>("Create", 1);
    // Registering a creation affects two elements: the newest reference of the variable becomes a
    // creation that carries the constructor in Tag2, and the class is marked as instantiated.
    v->RegisterCreated(ctor, cls);
    EXPECT_TRUE(v->LastRef().IsCreated());
    EXPECT_EQ(v->LastRef().Tag2, ctor);
    EXPECT_TRUE(cls->ClassInstantiated());
    v->AddToLatestSet(KT::kfInExcept);
    // The newest set is at index 0, so the flag goes there, past the later references that are not
    // sets.
    EXPECT_TRUE(v->Refs()[0].InExcept());
    v->RegisterFreed();
    EXPECT_TRUE(v->LastRef().IsFreed());

    auto* loopVar = w.Declare<TPascalVariable>("I", 1);
    Record(loopVar, 5, Kinds({KT::kfRead}));
    // Marking the variable as a loop variable turns its newest reference from a read into a set,
    // so the reference must be recorded first.
    loopVar->SetIsForLoopVar(true);
    EXPECT_TRUE(loopVar->LastRef().IsSet());
    EXPECT_FALSE(loopVar->LastRef().IsRead());

    // Operations on the newest reference do nothing without references.
    auto* fresh = w.Declare<TPascalVariable>("Y", 1);
    fresh->RegisterFreed();
    fresh->AddToLatestSet(KT::kfInExcept);
    EXPECT_EQ(fresh->RefsOrNil(), nullptr);
}

TEST(Variables, QualifiedNameOfNestedInstances) {
    ElementWorld w;
    auto* a = w.Declare<TPascalVariable>("A", 1);
    auto* b = w.Declare<TPascalFieldInstance>("B", 1);
    auto* c = w.Declare<TPascalFieldInstance>("C", 1);
    b->SetOwner(a);
    c->SetOwner(b);
    EXPECT_EQ(c->QualifiedName(), "A.B.C");
    // Neither instance has references of its own. Use is passed down the owner chain, so one read
    // of A makes C count as used.
    EXPECT_FALSE(c->Used());
    Record(a, 3, Kinds({KT::kfRead}));
    EXPECT_TRUE(c->Used());
    EXPECT_TRUE(c->AnyOwnerUsed());
}

TEST(Variables, SameOverloadParameter) {
    ElementWorld w;
    auto* integer = w.Type("Integer", PKT::ktInt32);
    auto* myInt = w.Type("TMyInt", PKT::ktUnknown);
    myInt->SetPasType(integer);
    auto* text = w.Type("string", PKT::ktUnicodeString);
    auto param = [&](std::string_view name, EF kind, TPascalType* type) {
        auto* p = w.Declare<TPascalParameter>(name, 1, EF::efLocal_Scope);
        p->SetParamType(kind);
        if (type) p->SetPasType(type);
        return p;
    };
    auto* x = param("X", EF::efValue_Param, integer);
    // TMyInt has an unknown kind of its own but refers to Integer, so the comparison has to follow
    // the type it stands for.
    EXPECT_TRUE(x->SameOverloadParam(*param("X", EF::efValue_Param, myInt)));
    EXPECT_FALSE(x->SameOverloadParam(*param("X", EF::efConst_Param, integer)));
    // The parameter name counts too, even when kind and type agree.
    EXPECT_FALSE(x->SameOverloadParam(*param("Y", EF::efValue_Param, integer)));
    EXPECT_FALSE(x->SameOverloadParam(*param("X", EF::efValue_Param, text)));
    // Two open arrays of the same element type declared apart.
    auto* arr1 = w.Type("array of Integer", PKT::ktArrayDyn);
    auto* arr2 = w.Type("array of Integer", PKT::ktArrayDyn);
    arr1->SetBaseType(integer);
    arr2->SetBaseType(integer);
    auto* p1 = param("X", EF::efConst_Param, arr1);
    auto* p2 = param("X", EF::efConst_Param, arr2);
    // The array types are two separate objects, so comparing them by identity would fail; the
    // shared element type makes the parameters equal.
    p1->SetBaseType(integer);
    p2->SetBaseType(integer);
    EXPECT_TRUE(p1->SameOverloadParam(*p2));
    auto* untyped = param("X", EF::efUntypedVar_Param, nullptr);
    EXPECT_TRUE(untyped->SameOverloadParam(*param("X", EF::efUntypedVar_Param, nullptr)));
    EXPECT_TRUE(untyped->IsUntyped() && untyped->AnyVarOrOut());
}

namespace {

// A record variable R of a type with fields A, B and a variant part with branches 1 (C) and 2 (D, E).
struct VariantRecord {
    explicit VariantRecord(ElementWorld& W) : World(W) {
        auto* integer = W.Type("Integer", PKT::ktInt32);
        Rec = W.Type("TRec", PKT::ktRecord);
        // Branch 0 is the fixed part, which has to be complete whichever variant is used.
        for (auto [name, branch] : {std::pair{"A", 0}, {"B", 0}, {"C", 1}, {"D", 2}, {"E", 2}}) {
            auto* f = W.Declare<TPascalField>(name, 2);
            f->SetCaseBranchIndex(branch);
            f->SetPasType(integer);
            f->SetOwner(Rec);
            Fields[name] = f;
        }
        Var = W.Declare<TPascalVariable>("R", 10);
        Var->SetPasType(Rec);
    }
    // Sets R.<Name> at a line: the record's own list gets the reference that the instance copies.
    void Set(const char* Name, TExpandedLine Line) {
        TPascalFieldInstance* inst = nullptr;
        // The list is null until the first instance exists. An existing instance is reused, so
        // repeated sets of a field collect in one place.
        if (const auto* list = Var->FieldInstances())
            for (auto* i : *list)
                if (i->StrucField() == Fields[Name]) inst = i;
        if (!inst) inst = Fields[Name]->CreateFieldInstance(Var);
        Record(inst, Line, Kinds({KT::kfSet}));
        // Assigning R.A is recorded on R as a read with member access, not as a set, so the list
        // of R alone never says that the record was filled.
        Record(Var, Line, Kinds({KT::kfRead, KT::kfAlsoMemberAccess}));
    }
    ElementWorld& World;
    TPascalType* Rec;
    TPascalVariable* Var;
    std::map<std::string, TPascalField*> Fields;
};

} // namespace

TEST(Variables, AllFieldsSetOverVariantParts) {
    struct Case {
        std::vector<const char*> Set;
        bool Expected;
    };
    // The fixed part must be complete, and a variant that was begun must be finished: D without E
    // fails, while C alone completes branch 1 and leaves D and E irrelevant.
    const Case cases[] = {
        {{"A", "B", "D", "E"}, true},
        {{"A", "B", "C"}, true},
        {{"A", "B", "D"}, false},
        {{"A"}, false},
        // The fixed part alone: a value whose tag selects no variant.
        {{"A", "B"}, true},
        {{}, false},
    };
    for (const Case& c : cases) {
        ElementWorld w;
        VariantRecord r(w);
        TExpandedLine line = 20;
        for (const char* name : c.Set)
            r.Set(name, line++);
        EXPECT_EQ(r.Var->AllFieldsSet(r.Var->RefsOrNil(), L(100)), c.Expected) << c.Set.size();
        // Nothing is set by a location before the sets.
        if (!c.Set.empty()) {
            EXPECT_FALSE(r.Var->AllFieldsSet(r.Var->RefsOrNil(), L(19)));
        }
    }
}

TEST(Variables, AllFieldsSetOfManagedAndEmptyRecords) {
    ElementWorld w;
    auto* strings = w.Type("TStrings", PKT::ktRecord);
    for (const char* n : {"S1", "S2"}) {
        auto* f = w.Declare<TPascalField>(n, 2);
        f->SetPasTypeKind(PKT::ktUnicodeString);
        f->SetOwner(strings);
    }
    auto* v = w.Declare<TPascalVariable>("S", 3);
    v->SetPasType(strings);
    // Strings are managed types that start out empty, so a record made up of them counts as set
    // without any reference.
    EXPECT_TRUE(v->AllFieldsSet(nullptr, L(9)));
    auto* untyped = w.Declare<TPascalVariable>("U", 3);
    EXPECT_TRUE(untyped->AllFieldsSet(nullptr, L(9)));
    VariantRecord r(w);
    EXPECT_FALSE(r.Var->AllFieldsSet(nullptr, L(9))); // no field instance at all
}

TEST(Variables, InstancesAreCreatedFromThePools) {
    ElementWorld w;
    VariantRecord r(w);
    auto* inst = r.Fields["A"]->CreateFieldInstance(r.Var);
    EXPECT_EQ(inst->Owner(), r.Var);
    EXPECT_EQ(inst->StrucField(), r.Fields["A"]);
    EXPECT_EQ(inst->PasTypeKind(), PKT::ktInt32);
    EXPECT_EQ(inst->DeclarationBeginsLoc(), r.Var->DeclarationBeginsLoc());
    // Creating an instance also marks the declared field as one to keep.
    EXPECT_TRUE(r.Fields["A"]->MustKeep());
    EXPECT_EQ(r.Var->GetFieldInstance(inst->NameKey()), inst);
    auto* nested = r.Fields["B"]->CreateFieldInstance(inst);
    EXPECT_FALSE(nested->HasPropInOwnerChain());
    auto* cls = w.Type("TList", PKT::ktClass);
    auto* items = w.Declare<TPascalProperty>("Items", 2);
    items->SetOwner(cls);
    auto* pinst = items->CreatePropertyInstance(r.Var);
    EXPECT_EQ(pinst->Prop(), items);
    // The property is the direct owner here; the chain of the nested instance above holds only a
    // field instance and the variable.
    EXPECT_TRUE(r.Fields["A"]->CreateFieldInstance(pinst)->HasPropInOwnerChain());
    EXPECT_EQ(r.Var->GetPropertyInstance(items->NameKey()), pinst);
}

TEST(Variables, PropertiesFindWhatTheyOverride) {
    ElementWorld w;
    auto* base = w.Type("TBase", PKT::ktClass);
    auto* derived = w.Type("TDerived", PKT::ktClass);
    derived->SetOwner(base);
    auto* baseProp = w.Declare<TPascalProperty>("Caption", 2);
    baseProp->SetOwner(base);
    auto* prop = w.Declare<TPascalProperty>("Caption", 4);
    prop->SetOwner(derived);
    // Nothing links the two properties directly: the search goes through the ancestor of the
    // owning class and matches the name. The base class has no ancestor, so its property yields
    // null.
    EXPECT_EQ(prop->FindOverriddenProperty(), baseProp);
    EXPECT_EQ(baseProp->FindOverriddenProperty(), nullptr);
}

} // namespace rux::test

namespace rux::test {

TEST(ElementReferenceQueries, SearchesOverTheReferenceList) {
    ElementWorld w;
    auto* v = w.Declare<TPascalVariable>("X", 1);
    // An element without references answers with -1, false or an undefined location, so callers
    // have to check for these values.
    EXPECT_EQ(v->FindRefIndexAtLoc(L(3)), -1);
    EXPECT_FALSE(v->IsSetBetweenNotIncluding(L(1), L(9)));
    EXPECT_EQ(v->LastReadLoc(), UndefinedLoc);
    EXPECT_FALSE(v->FirstRead().IsDefined());
    Record(v, 3, Kinds({TKindType::kfSet}));
    Record(v, 4, Kinds({TKindType::kfRead, TKindType::kfIs}));
    Record(v, 5, Kinds({TKindType::kfRead}));
    Record(v, 6, Kinds({TKindType::kfSet}));
    // Equal bounds on the line of the set still find it.
    EXPECT_TRUE(v->IsSetBetweenNotIncluding(L(3), L(3)));
    EXPECT_TRUE(v->IsSetBetween(L(6), L(9)));
    EXPECT_FALSE(v->IsSetBetween(L(4), L(5)));
    EXPECT_EQ(v->FindRefIndexAtLoc(L(5)), 2);
    // The search starts before the given index: from 3 it skips the set at index 3 itself and
    // finds index 0, and from 0 nothing is left.
    EXPECT_EQ(v->GetPrevSet(3), 0);
    EXPECT_EQ(v->GetPrevSet(0), -1);
    int32_t found = -1;
    EXPECT_TRUE(v->HasEarlierIsTest(3, found));
    EXPECT_EQ(found, 1);
    // The test at index 1 does not count as earlier than itself.
    EXPECT_FALSE(v->HasEarlierIsTest(1, found));
    EXPECT_EQ(v->LastReadLoc(), L(5));
    EXPECT_EQ(v->FirstRead().Loc, L(4));
    EXPECT_TRUE(v->IsAtLocation(L(5)));
    TRef moved = v->LastRef();
    moved.Loc = UndefinedLoc;
    v->SetLastRef(moved); // a reference in no module is not taken
    EXPECT_EQ(v->LastRef().Loc, L(6));
    v->DeleteLastRead();
    EXPECT_EQ(v->NumReads(), 1);
    v->ClearRefs();
    EXPECT_FALSE(v->AnyRefs());
}

} // namespace rux::test
