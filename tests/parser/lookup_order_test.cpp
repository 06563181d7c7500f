// The lookup order of the symbol finder: a fixture text, the identifier at a position of it, and the
// element that the identifier must resolve to there.
#include "engine/parser/current_subprog.h"
#include "engine/parser/with_stack.h"
#include "parser_world.h"

namespace rux::test {
namespace {

using enum TElementFlags;

// Elements are built by hand, filed in the identifier lists and, for module 2, in the finder's
// table. A test then binds a short text and resolves its identifiers one by one. Resolve only
// moves forward and feeds the context as it goes, so calls must follow the order of the text.
class LookupOrder : public ParserWorld {
protected:
    void SetUp() override {
        ParserWorld::SetUp();
        P = &NewParser(2, "Main");
        TBase = Type("TBase", TPascalKindOfType::ktClass, 1);
        TFoo = Type("TFoo", TPascalKindOfType::ktClass, 2);
        // For a class the owner is its ancestor, while for a field or method it is the class that
        // declares it. The inherited lookup depends on this link.
        TFoo->SetOwner(TBase);
        BaseX = Field("X", TBase);
        FooX = Field("X", TFoo);
        FooValue = Field("FValue", TFoo);
        FooCount = Field("Count", TFoo);
        DoIt = TakePooledStrucProcedure("DoIt", At(2, 3), efInterfaced_Scope, false, efPublic_Member);
        DoIt->SetOwner(TFoo);
        Ids().StrucProcsList->AddId(DoIt);
        // These two globals share their names with fields of TFoo, so the pointer that comes back
        // tells which of the two won.
        GlobalValue = Global("FValue");
        Global("Count");
    }
    TPascalType* Type(std::string_view Name, TPascalKindOfType Kind, TExpandedLine Line, TModuleIndex M = 2) {
        TPascalType* t = TakePooledType(Name, At(M, Line), efInterfaced_Scope, Kind);
        Ids().TypesList->AddId(t);
        // Only elements of module 2 enter the finder's table here. For another module the test
        // must call AddSymbol itself or search by module index.
        if (M == 2) P->Finder().AddSymbol(t);
        return t;
    }
    // Unlike Type and Global, this never calls AddSymbol: a field is tied to its class or record
    // through its owner alone, so a bare name in the table can't lead to it.
    TPascalField* Field(std::string_view Name, TPascalType* Owner, TPascalType* Typ = nullptr) {
        TPascalField* f = TakePooledField(Name, At(2, 2), efInterfaced_Scope, efPublic_Member, false);
        f->SetOwner(Owner);
        if (Typ) f->SetPasType(Typ);
        Ids().FieldsList->AddId(f);
        return f;
    }
    TPascalVariable* Global(std::string_view Name, TPascalType* Typ = nullptr, TModuleIndex M = 2) {
        TPascalVariable* v =
            TakePooledVariable(Name, At(M, 4), M == 2 ? efModuleGlobal_Scope : efInterfaced_Scope);
        if (Typ) v->SetPasType(Typ);
        Ids().VarsList->AddId(v);
        if (M == 2) P->Finder().AddSymbol(v);
        return v;
    }
    // Enters a subprogram body: its record on the stack, its locals pushed into the table.
    void Enter(TAbsSubprog* Sub, const std::vector<std::string_view>& Locals = {}) {
        // The subprogram goes on the stack before its locals are registered, and the locals reach
        // the table only with the final push of the pending symbols.
        P->PushSubProg(Sub, false);
        for (std::string_view name : Locals) {
            TPascalVariable* v = TakePooledVariable(name, At(2, 20), efLocal_Scope);
            Ids().VarsList->AddId(v);
            P->Context().RegisterSymbol(v);
            LocalsMade.push_back(v);
        }
        P->Finder().PushPendingLocalSymbols();
    }
    // Moves on to the Nth next occurrence of Name, resolves it and lets the context see the
    // token after it, as the code parser does.
    TAbsElement* Resolve(std::string_view Name, int Nth = 0, const TWithStack* With = nullptr) {
        // A null result means either that the text holds no further occurrence or that the finder
        // knows no such element.
        if (!P->MoveToToken(Name, Nth)) return nullptr;
        bool isSelf = false;
        TAbsElement* e = P->Finder().FindSymbol(P->Context().CurrStringKey(), isSelf, With);
        LastIsSelf = isSelf;
        // The context is told about the element only after the step to the next token. In R.F it
        // thus sees the point after R, and the next call looks for F as a member of R.
        P->Next();
        P->Context().AfterIdentifierResolved(e && e->IsAbsBaseElementType() ? static_cast<TAbsBaseElement*>(e)
                                                                            : nullptr);
        return e;
    }

    TestParser* P = nullptr;
    TPascalType* TBase = nullptr;
    TPascalType* TFoo = nullptr;
    TPascalField* BaseX = nullptr;
    TPascalField* FooX = nullptr;
    TPascalField* FooValue = nullptr;
    TPascalField* FooCount = nullptr;
    TPascalStrucProcedure* DoIt = nullptr;
    TPascalVariable* GlobalValue = nullptr;
    // Grows over all Enter calls of a test, so index 0 is the first local of the first subprogram
    // entered.
    std::vector<TPascalVariable*> LocalsMade;
    // Overwritten by each Resolve, so it must be checked before the next one.
    bool LastIsSelf = false;
};

TEST_F(LookupOrder, InsideAMethod) {
    // Count now exists three times: as this local, as a field of TFoo and as a global.
    Enter(DoIt, {"Count"});
    P->Bind("begin Count := FValue + X; Self.X := 1; end;");
    EXPECT_EQ(Resolve("Count"), LocalsMade[0]) << "a local variable beats a field of the class";
    EXPECT_EQ(Resolve("FValue"), FooValue) << "a field beats a global of the same name";
    EXPECT_EQ(Resolve("X"), FooX) << "the class's own member hides the ancestor's";
    // Self yields the class type itself; the flag tells it apart from a plain mention of the
    // type's name.
    EXPECT_EQ(Resolve("Self"), TFoo);
    EXPECT_TRUE(LastIsSelf);
}

TEST_F(LookupOrder, SelfInANestedProcedureIsTheMethodsClass) {
    Enter(DoIt);
    TPascalProcedure* nested = TakePooledProcedure("Nested", At(2, 5), efLocal_Scope);
    Ids().ProcsList->AddId(nested);
    // DoIt is still on the stack, so it becomes the owner of the nested procedure. That procedure
    // has no class of its own, and Self must be found through DoIt.
    Enter(nested);
    EXPECT_EQ(nested->SubProgOwner(), DoIt);
    P->Bind("begin Self.X := 1; end;");
    EXPECT_EQ(Resolve("Self"), TFoo);
    EXPECT_TRUE(LastIsSelf);
}

TEST_F(LookupOrder, InheritedLooksInTheAncestor) {
    Enter(DoIt);
    P->Bind("begin inherited X; end;");
    // TFoo has an X too, so without the word inherited before it the result would be FooX.
    EXPECT_EQ(Resolve("X"), BaseX);
}

TEST_F(LookupOrder, OutsideMethodsTheTableAnswers) {
    TPascalProcedure* plain = TakePooledProcedure("Plain", At(2, 5), efModuleGlobal_Scope);
    Ids().ProcsList->AddId(plain);
    // Plain has no owning class, so the FValue field of TFoo is no candidate and the global is
    // found.
    Enter(plain);
    P->Bind("begin FValue := 1; end;");
    EXPECT_EQ(Resolve("FValue"), GlobalValue);
}

TEST_F(LookupOrder, AfterAPointOnATypeOfAnUnparsedModuleNothingIsFound) {
    TPascalType* ext = TakePooledType("TExt", UndefinedLoc, efInterfaced_Scope, TPascalKindOfType::ktClass);
    ASSERT_FALSE(ext->HasSource());
    Global("E", ext);
    // This global would match by name. The null result below shows that a member search after a
    // point does not fall back to the table.
    Global("Value");
    P->Bind("begin E.Value := 1; end;");
    ASSERT_NE(Resolve("E"), nullptr);
    EXPECT_EQ(Resolve("Value"), nullptr);
}

TEST_F(LookupOrder, RecordVariableMembersAreItsOwnFieldInstances) {
    TPascalType* rec = Type("TRec", TPascalKindOfType::ktRecord, 6);
    TPascalField* f = Field("F", rec);
    TPascalVariable* r = Global("R", rec);
    P->Bind("begin R.F := 1; R.F := 2; end;");
    ASSERT_EQ(Resolve("R"), r);
    TAbsElement* first = Resolve("F");
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(first->IsExactlyFieldInstance());
    EXPECT_EQ(static_cast<TPascalFieldInstance*>(first)->StrucField(), f);
    EXPECT_EQ(static_cast<TPascalFieldInstance*>(first)->Owner(), r);
    // Resolve jumps over the semicolon, so the change of statement has to be announced by hand
    // before the second R.
    P->Context().NewStatement(TMajorCodeType::ctCode);
    ASSERT_EQ(Resolve("R"), r);
    EXPECT_EQ(Resolve("F"), first) << "the same instance on every access";
}

// with V1, V2 do Y := 1 sets V2.Y: the instance belongs to the item whose type holds the member.
TEST_F(LookupOrder, InnermostWithWinsAndInstancesBelongToTheItemThatSuppliedTheMember) {
    TPascalType* w1 = Type("TW1", TPascalKindOfType::ktRecord, 7);
    TPascalType* w2 = Type("TW2", TPascalKindOfType::ktRecord, 8);
    Field("Y", w1);
    TPascalField* z1 = Field("Z", w1);
    TPascalField* y2 = Field("Y", w2);
    TPascalVariable* v1 = Global("V1", w1);
    TPascalVariable* v2 = Global("V2", w2);
    TWithStack with;
    // The item pushed last is the innermost. Both records have a Y, so V2 supplies it.
    with.Push(v1, w1, 1, 0, false, At(2, 30));
    with.Push(v2, w2, 2, 0, false, At(2, 31));
    P->Bind("begin Y := 1; end;");
    TAbsElement* y = Resolve("Y", 0, &with);
    ASSERT_NE(y, nullptr);
    ASSERT_TRUE(y->IsExactlyFieldInstance());
    EXPECT_EQ(static_cast<TPascalFieldInstance*>(y)->StrucField(), y2);
    EXPECT_EQ(static_cast<TPascalFieldInstance*>(y)->Owner(), v2);
    P->Context().NewStatement(TMajorCodeType::ctCode);
    // Only TW1 has a Z, so the search passes V2 and ends at V1, which must then own the instance.
    P->Bind("begin Z := 1; end;");
    TAbsElement* z = Resolve("Z", 0, &with);
    ASSERT_NE(z, nullptr);
    ASSERT_TRUE(z->IsExactlyFieldInstance());
    EXPECT_EQ(static_cast<TPascalFieldInstance*>(z)->StrucField(), z1);
    EXPECT_EQ(static_cast<TPascalFieldInstance*>(z)->Owner(), v1);
}

TEST_F(LookupOrder, AttributeNamesFindTheirAttributeClassFirst) {
    TPascalType* plain = Type("Foo", TPascalKindOfType::ktClass, 9);
    TPascalType* attr = Type("FooAttribute", TPascalKindOfType::ktClass, 10);
    P->Bind("[Foo] Foo");
    // Bind only supplies the text, so the attribute state is switched by hand. The first Resolve
    // takes the Foo in brackets, the second the Foo after them.
    P->Context().SetInAttribute(true);
    EXPECT_EQ(Resolve("Foo"), attr);
    P->Context().SetInAttribute(false);
    EXPECT_EQ(Resolve("Foo"), plain);
}

TEST_F(LookupOrder, AnInterfaceMethodWithOneImplementerResolvesToTheClassMethod) {
    TPascalType* intf = Type("IRun", TPascalKindOfType::ktInterface, 11);
    TPascalType* impl = Type("TRun", TPascalKindOfType::ktClass, 12);
    impl->AddInterface(intf);
    auto method = [&](TPascalType* owner) {
        TPascalStrucProcedure* m =
            TakePooledStrucProcedure("Go", At(2, 13), efInterfaced_Scope, false, efPublic_Member);
        m->SetOwner(owner);
        Ids().StrucProcsList->AddId(m);
        return m;
    };
    // The interface's own Go exists as well, so the result shows that the call was led on to TRun,
    // the only class that implements IRun.
    method(intf);
    TPascalStrucProcedure* implGo = method(impl);
    Global("Runner", intf);
    P->Bind("begin Runner.Go; end;");
    ASSERT_NE(Resolve("Runner"), nullptr);
    EXPECT_EQ(Resolve("Go"), implGo);
}

TEST_F(LookupOrder, UnitQualifiedNamesSearchTheNamedModule) {
    AddModule(3, "UnitA");
    AddModule(4, "UnitB");
    TPascalVariable* a = Global("Shared", nullptr, 3);
    TPascalVariable* b = Global("Shared", nullptr, 4);
    // The order matters: b is added last and takes over the name, so the unqualified search gives
    // b, while module 3 still gives a.
    P->Finder().AddSymbol(a);
    P->Finder().AddSymbol(b);
    bool isSelf = false;
    const int32_t key = KeyOfName("shared");
    EXPECT_EQ(P->Finder().FindSymbol(key, isSelf), b);
    EXPECT_EQ(P->Finder().FindSymbol(key, isSelf, nullptr, 3), a);
    EXPECT_EQ(P->Finder().FindSymbol(key, isSelf, nullptr, 5), nullptr);
    // A type specification searches only the types.
    Type("Shared", TPascalKindOfType::ktClass, 14, 3);
    // Module 3 now holds a variable and a type named Shared; the declaration kind pushed here
    // makes the search choose the type.
    P->Context().PushMinorDeclType(TMinorDeclType::dtTypeSpecification);
    TAbsElement* t = P->Finder().FindSymbol(key, isSelf, nullptr, 3);
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->IsExactlyType());
}

TEST_F(LookupOrder, FindStrucTuredTypeChecksWhatTheSlotHolds) {
    EXPECT_EQ(P->Finder().FindStrucTuredType(KeyOfName("tfoo")), TFoo);
    EXPECT_EQ(P->Finder().FindStrucTuredType(KeyOfName("nosuchname")), nullptr);
    // The slot of this name holds the global variable from SetUp. A name of the wrong kind throws,
    // while an unknown name gives null.
    EXPECT_THROW(P->Finder().FindStrucTuredType(KeyOfName("fvalue")), EInvalidCast);
}

} // namespace
} // namespace rux::test
