// Overload call records, the subprogram records, the tolerated unit clashes and the object handler.
#include "engine/parser/current_subprog.h"
#include "engine/parser/overload_call.h"
#include "engine/parser/tolerated_unit_clashes.h"
#include "parser_world.h"

namespace rux::test {
namespace {

using enum TElementFlags;

TEST(OverloadCallParam, SetValueReadsLiteralsAndConstantExpressions) {
    // This test runs without ParserWorld, so it has to reset the name table itself.
    ResetNameTable();
    struct Case {
        TOverloadParamDataType Type;
        std::string_view Text;
        int64_t Int;
        long double Float;
    };
    // $FF is read as hexadecimal, giving 255, and 2*8 is computed to 16. Text that is no number,
    // or a 20-digit one too large for int64_t, gives 0 without an exception. The float cases leave
    // the integer at 0, and a string type leaves both values at 0.
    const std::vector<Case> cases = {
        {TOverloadParamDataType::tpInteger, "42", 42, 0},
        {TOverloadParamDataType::tpInteger, "-7", -7, 0},
        {TOverloadParamDataType::tpInteger, "$FF", 255, 0},
        {TOverloadParamDataType::tpInteger, "2*8", 16, 0},
        {TOverloadParamDataType::tpInteger, "abc", 0, 0},
        {TOverloadParamDataType::tpInteger, "99999999999999999999", 0, 0},
        {TOverloadParamDataType::tpFloat, "1.5", 0, 1.5L},
        {TOverloadParamDataType::tpFloat, "2.5e1", 0, 25.0L},
        {TOverloadParamDataType::tpFloat, "nonsense", 0, 0},
        {TOverloadParamDataType::tpAnsiString, "12", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Text));
        // A new parameter is used for each case, so an expected 0 or -1 cannot be hidden by the
        // value of the case before.
        TOverloadCallParam p;
        p.SetParamDataType(c.Type);
        EXPECT_NO_THROW(p.SetValue(c.Text));
        EXPECT_EQ(p.IntValue(), c.Int);
        // Exact comparison works here because 1.5 and 25 have exact binary forms. A value such as
        // 0.1 could differ by rounding.
        EXPECT_EQ(p.FloatValue(), c.Float);
        EXPECT_EQ(p.RefIndex(), -1);
    }
}

class SmallParts : public ParserWorld {};

TEST_F(SmallParts, OverloadCallsStackKnowsEachPair) {
    TPascalProcedure* f = TakePooledProcedure("F", At(2, 1), efModuleGlobal_Scope);
    TPascalProcedure* a = TakePooledProcedure("A", At(2, 2), efModuleGlobal_Scope);
    TPascalProcedure* b = TakePooledProcedure("B", At(2, 3), efModuleGlobal_Scope);
    TOverloadCallsStack calls;
    calls.Add(f, a);
    // A null caller is a key of its own: it is found only as null and does not stand for every
    // caller.
    calls.Add(f, nullptr);
    EXPECT_TRUE(calls.ExistsCall(f, a));
    EXPECT_TRUE(calls.ExistsCall(f, nullptr));
    EXPECT_FALSE(calls.ExistsCall(f, b));
    // The record gets a parameter before it is deleted, so dropping a record that has contents is
    // covered as well.
    calls.At(0)->AddParam()->SetParamDataType(TOverloadParamDataType::tpIdentifier);
    // Deleting position 0 moves the record with the null caller down to 0, where it is used again
    // below.
    calls.Delete(0);
    EXPECT_FALSE(calls.ExistsCall(f, a));
    EXPECT_EQ(calls.Count(), 1);
    // An index past the end is ignored, and the count stays at 1.
    calls.Delete(7);
    EXPECT_EQ(calls.Count(), 1);

    // A record made after others were dropped starts empty, with parameters as new.
    TOverloadCallParam* used = calls.At(0)->AddParam();
    // The setters and lists give the parameter contents that differ from the defaults checked
    // below, so anything carried over into a later record would show.
    used->SetParamDataType(TOverloadParamDataType::tpInteger);
    used->SetValue("12");
    used->SetRefIndex(3);
    used->SetAfterAt(true);
    used->Objs().push_back(a);
    used->ObjNames().emplace_back("A");
    used->ActiveObjs().push_back(a);
    calls.Delete(0);
    EXPECT_FALSE(calls.ExistsCall(f, nullptr));
    // The stack is empty at this point, so this Add makes the first record after all the earlier
    // ones were dropped.
    TOverloadCall* again = calls.Add(b, a);
    EXPECT_TRUE(calls.ExistsCall(b, a));
    EXPECT_EQ(again->CalledSub(), b);
    EXPECT_EQ(again->CalledBySub(), a);
    EXPECT_TRUE(again->Params().empty());
    TOverloadCallParam* fresh = again->AddParam();
    EXPECT_EQ(fresh->ParamDataType(), TOverloadParamDataType::tpUnknown);
    EXPECT_EQ(fresh->IntValue(), 0);
    EXPECT_EQ(fresh->RefIndex(), -1);
    EXPECT_FALSE(fresh->AfterAt());
    EXPECT_TRUE(fresh->Objs().empty());
    EXPECT_TRUE(fresh->ObjNames().empty());
    EXPECT_TRUE(fresh->ActiveObjs().empty());
    EXPECT_EQ(fresh->Location(), TLoc());
    calls.Add(f, a);
    EXPECT_EQ(calls.Count(), 2);
    // Deleting the lower of two records must keep the upper one intact and still findable, and Top
    // must then return it.
    calls.Delete(0);
    EXPECT_FALSE(calls.ExistsCall(b, a));
    EXPECT_TRUE(calls.ExistsCall(f, a));
    EXPECT_EQ(calls.Top()->CalledSub(), f);
}

TEST_F(SmallParts, LocalsAddedCountsEveryRegistration) {
    TestParser& p = NewParser(2, "Main");
    TPascalProcedure* sub = TakePooledProcedure("S", At(2, 1), efModuleGlobal_Scope);
    p.PushSubProg(sub, false);
    // The locals are registered through the context while S is on the stack, which is also what
    // makes S their owner.
    auto local = [&](std::string_view n) {
        TPascalVariable* v = TakePooledVariable(n, At(2, 2), efLocal_Scope);
        p.Context().RegisterSymbol(v);
        return v;
    };
    TPascalVariable* a = local("a");
    local("b");
    EXPECT_EQ(a->SubProgOwner(), sub);
    // Moves a and b from the pending list into the symbol table. The local c comes later and stays
    // pending.
    p.Finder().PushPendingLocalSymbols();
    local("c");
    TCurrentSubProg* rec = p.Context().TopSubProgRecord();
    // The count covers two pushed locals and one pending. Leaving the subprogram pops that many,
    // so a count of 2 would leave one symbol behind in the table.
    EXPECT_EQ(rec->NumLocalsAdded(), 3);
    EXPECT_EQ(rec->PendingLocals().size(), 1u);
    bool isSelf = false;
    EXPECT_EQ(p.Finder().FindSymbol(KeyOfName("a"), isSelf), a);
    // Leaving the subprogram pushes what is still pending, then pops all three.
    p.PopSubProg(true);
    EXPECT_EQ(p.Finder().FindSymbol(KeyOfName("a"), isSelf), nullptr);
    // Checks that pushes and pops balance, which looking up a single name would not prove.
    EXPECT_EQ(p.Finder().SymbolTable().NumPushed(), 0);
    EXPECT_EQ(p.Context().CurrScope(), efModuleGlobal_Scope);
}

TEST_F(SmallParts, SubprogramStackRegistersParametersAndResult) {
    TestParser& p = NewParser(2, "Main");
    TPascalFunction* f = TakePooledFunction("F", At(2, 1), efModuleGlobal_Scope);
    TPascalParameter* prm = TakePooledParameter("Arg", At(2, 1), efLocal_Scope, efValue_Param);
    f->AddParam(prm);
    // The true argument marks the function as overloaded: its result is registered at once, but
    // its parameters are held back.
    p.PushSubProg(f, true);
    p.Finder().PushPendingLocalSymbols();
    bool isSelf = false;
    EXPECT_EQ(p.Finder().FindSymbol(KeyOfName("result"), isSelf), f->ResultVar());
    EXPECT_EQ(p.Finder().FindSymbol(KeyOfName("arg"), isSelf), nullptr) << "overloaded: registered later";
    // Entering the same function again through ChangeSubProg registers its parameters. They are
    // pending like other locals, so they must be pushed before the lookup.
    p.ChangeSubProg(f);
    p.Finder().PushPendingLocalSymbols();
    // The key of arg finds the parameter declared as Arg, since name keys ignore case.
    EXPECT_EQ(p.Finder().FindSymbol(KeyOfName("arg"), isSelf), prm);
    TPascalType* t = TakePooledType("TInt", At(2, 1), efModuleGlobal_Scope, TPascalKindOfType::ktInt32);
    // Setting the type through the record on top of the stack must reach the function's own result
    // variable.
    p.Context().TopSubProgRecord()->SetTypeForResult(t, p.Finder());
    EXPECT_EQ(f->ResultVar()->PasType(), t);
    p.PopSubProg(true);
    EXPECT_TRUE(f->CodeEndsLoc().IsDefined());
    // Popping an empty stack only resets the scope.
    p.Context().SetCurrScope(efLocal_Scope);
    // The scope was set to local just before, so the check below can tell a real reset from a
    // scope that was already right.
    p.PopSubProg(true);
    EXPECT_EQ(p.Context().CurrScope(), efModuleGlobal_Scope);
}

TEST_F(SmallParts, Bp7FunctionsHaveNoRegisteredResult) {
    // The compiler version given to the parser is what matters here: with the default D12Win32,
    // the test above does find a result after its push.
    TestParser& p = NewParser(2, "Main", true, TCompilerVersion::BP7);
    TPascalFunction* f = TakePooledFunction("F", At(2, 1), efModuleGlobal_Scope);
    p.PushSubProg(f, false);
    p.Finder().PushPendingLocalSymbols();
    bool isSelf = false;
    EXPECT_EQ(p.Finder().FindSymbol(KeyOfName("result"), isSelf), nullptr);
}

TEST_F(SmallParts, ToleratedClashesMatchWholeUnitNames) {
    struct Case {
        std::string_view Name, M1, M2;
        bool Tolerated;
    };
    // The two units may come in either order. Whole names are compared, so MyTypes does not pass
    // for Types, and ComObj does not pass for System.Win.ComObj. Letter case depends on the row:
    // CRDEFAULT is accepted for crDefault, but tbitmap is not accepted for TBitmap.
    const std::vector<Case> cases = {
        {"crDefault", "Vcl.Controls", "System.UITypes", true},
        {"crDefault", "System.UITypes", "Vcl.Controls", true},
        {"CRDEFAULT", "Controls", "UITypes", true},
        {"crDefault", "Winapi.Windows", "Vcl.Graphics", false},
        {"IsRectEmpty", "System.Types", "Winapi.Windows", true},
        {"IsRectEmpty", "System.UITypes", "Winapi.Windows", false},
        {"IsRectEmpty", "MyTypes", "Windows", false},
        {"Sleep", "SysUtils", "Windows", true},
        {"StringToGUID", "System.SysUtils", "System.Win.ComObj", true},
        {"StringToGUID", "System.SysUtils", "ComObj", false},
        {"TBitmap", "Winapi.Windows", "Vcl.Graphics", true},
        {"tbitmap", "Winapi.Windows", "Vcl.Graphics", false},
        {"Point", "Types", "Classes", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Name) + " " + std::string(c.M1) + " " + std::string(c.M2));
        // A clash is tolerated as soon as one row of the table matches, so a false case has to
        // fail against every row.
        bool any = false;
        for (const TToleratedUnitClash& row : ToleratedUnitClashes())
            any = any || MatchesToleratedClash(c.Name, c.M1, c.M2, row);
        EXPECT_EQ(any, c.Tolerated);
    }
    // This pins the size of the table: adding or removing a row means changing the number here.
    EXPECT_EQ(ToleratedUnitClashes().size(), 145u);
}

TEST_F(SmallParts, ToleratedClashesOfElements) {
    AddModule(3, "Vcl.Controls");
    AddModule(4, "System.UITypes");
    auto* a = TakePooledConstant("crDefault", At(3, 1), efInterfaced_Scope, TPascalKindOfType::ktUnknown);
    auto* b = TakePooledConstant("crDefault", At(4, 1), efInterfaced_Scope, TPascalKindOfType::ktUnknown);
    auto* predefined =
        TakePooledConstant("crDefault", UndefinedLoc, efSystem_Scope, TPascalKindOfType::ktUnknown);
    // This constant has the same name but an undefined location, so there is no declaring unit to
    // match against the table.
    predefined->SetPreDefined(true);
    // The shared fake does not override ModuleNameOfIndex, so this one supplies the unit names for
    // modules 3 and 4.
    struct Names : FakeRunQueries {
        std::string ModuleNameOfIndex(TModuleIndex M) const override {
            return M == 3 ? "Vcl.Controls" : M == 4 ? "System.UITypes" : std::string();
        }
    } names;
    // names is declared before run. Locals are destroyed in reverse order, so it outlives its
    // installation in the slot.
    TScopedService<TRunQueries> run(RunQueriesSlot(), names);
    EXPECT_TRUE(IsToleratedUnitClash(a, b));
    EXPECT_TRUE(IsToleratedUnitClash(b, a));
    EXPECT_FALSE(IsToleratedUnitClash(a, predefined));
}

TEST_F(SmallParts, ObjectHandlerRegistersByKindAndScope) {
    TestParser& p = NewParser(2, "Main");
    TParserContext& c = p.Context();
    TObjectHandler& h = p.ObjectHandler();
    bool isSelf = false;
    c.SetCurrScope(efInterfaced_Scope);
    TPascalType* owner = h.AddType("TOwner", nullptr, At(2, 1));
    // AddConst takes no name argument and uses the current token text, so that has to be set
    // before each call. AddType is given its name directly.
    c.SetCurrTokenString("Inner");
    TPascalConstant* inner = h.AddConst(At(2, 2), owner, false);
    EXPECT_EQ(p.Finder().FindSymbol(inner->NameKey(), isSelf), nullptr) << "a class constant is no symbol";
    c.SetCurrTokenString("Outer");
    TPascalConstant* outer = h.AddConst(At(2, 3), nullptr, false);
    EXPECT_EQ(p.Finder().FindSymbol(outer->NameKey(), isSelf), outer);
    // NewParser handed this same list to the context, so it shows what the handler registered: the
    // type and Outer in order of declaration, without the constant owned by the class.
    const IDynPointerArray& intf = Host.Modules[2].InterfacedIds;
    ASSERT_EQ(intf->Count(), 2);
    EXPECT_EQ(intf->GetListValue(0), owner);
    EXPECT_EQ(intf->GetListValue(1), outer);

    c.SetCurrTokenString("Arg");
    TPascalParameter* prm = h.AddParameter(At(2, 4), efVar_Param);
    EXPECT_EQ(p.Finder().FindSymbol(prm->NameKey(), isSelf), nullptr) << "heading in the interface part";
    EXPECT_EQ(prm->ParamType(), efVar_Param);

    // From here on the host reports scoped enums, so the new constant is made and marked as
    // enumerated but is not entered as a symbol.
    Host.ScopedEnums = true;
    c.SetCurrTokenString("clRed");
    TPascalConstant* red = h.AddEnumConst(At(2, 5), owner);
    EXPECT_TRUE(red->IsEnumerated());
    EXPECT_EQ(p.Finder().FindSymbol(red->NameKey(), isSelf), nullptr) << "scoped: found through its type";

    TPascalProcedure* sub = TakePooledProcedure("Outer2", At(2, 6), efModuleGlobal_Scope);
    p.PushSubProg(sub, false);
    TAbsSubprog* nested = h.AddProc("Nested", At(2, 7));
    // No pending symbols are pushed before this lookup, so it succeeds only if the nested routine
    // went straight into the table.
    EXPECT_EQ(p.Finder().FindSymbol(nested->NameKey(), isSelf), nested)
        << "a nested routine is no pending local";

    // AddAnObject refuses a class it cannot make as a member. A variable raises ERuxError, while a
    // field with the same arguments is accepted.
    EXPECT_THROW(h.AddAnObject(TElementClass::ecPascalVariable, "V", At(2, 8), efPublic_Member, false),
                 ERuxError);
    TAbsBaseElement* f = h.AddAnObject(TElementClass::ecPascalField, "Fld", At(2, 8), efPublic_Member, false);
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->IsExactlyField());
}

TEST_F(SmallParts, RecordOperatorsChainAsOverloads) {
    TestParser& p = NewParser(2, "Main");
    TObjectHandler& h = p.ObjectHandler();
    TPascalType* rec = TakePooledType("TVec", At(2, 1), efModuleGlobal_Scope, TPascalKindOfType::ktRecord);
    TPascalType* other =
        TakePooledType("TOther", At(2, 1), efModuleGlobal_Scope, TPascalKindOfType::ktRecord);
    std::vector<TAbsBaseElement*> overloads;
    TPascalOperator* first = h.AddStrucOperator("Add", At(2, 2), efPublic_Member, rec, &overloads);
    // The owner is set here by the caller, and it must be in place before the next operator of the
    // same record is added.
    first->SetOwner(rec);
    TPascalOperator* unrelated = h.AddStrucOperator("Add", At(2, 3), efPublic_Member, other, &overloads);
    unrelated->SetOwner(other);
    // The second Add belongs to another record, so the equal name alone does not chain it.
    EXPECT_TRUE(overloads.empty());
    // Subtract is chained to Add although the names differ: operators are linked by the record
    // they belong to.
    TPascalOperator* second = h.AddStrucOperator("Subtract", At(2, 4), efPublic_Member, rec, &overloads);
    EXPECT_EQ(first->OverloadedBy(), second);
    EXPECT_EQ(second->Overloads(), first);
    EXPECT_TRUE(first->IsOverloaded());
    EXPECT_TRUE(second->IsOverloaded());
    // The first operator enters the list only when a second one turns up, so both are added
    // together, in order of declaration.
    EXPECT_EQ(overloads, (std::vector<TAbsBaseElement*>{first, second}));
    // All three operators are listed in the globals, whether they were chained or not.
    EXPECT_EQ(Ids().OperatorsList->NumItems(), 3);
}

} // namespace
} // namespace rux::test
