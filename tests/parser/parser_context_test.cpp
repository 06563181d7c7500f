// The parser context's bookkeeping while tokens pass (contexts, decision points, steering types,
// expression recordings, creations) and its side-effect-free queries.
#include <algorithm>

#include "engine/model/expressions/expr_manager.h"
#include "engine/model/expressions/expr_manager_recording.h"
#include "engine/model/references/ref_expression_store.h"
#include "engine/model/structures/case_structure.h"
#include "engine/model/structures/structure.h"
#include "engine/parser/expr_recorder.h"
#include "engine/parser/nesting_limit.h"
#include "engine/predefined/intrinsic_routine.h"
#include "parser_world.h"

namespace rux::test {
namespace {

using enum TElementFlags;
using enum TExprType;

// An expression manager that logs what the recorder asks of it.
struct FakeRecording : TExpressionRecording {
    // Texts and Objects run in parallel: each added text gets one object slot, null until
    // SetObject or SetAddedObject fills it, so an index below NumAddedStrings() is valid for both.
    // Code that adds or removes a text has to do the same to Objects.
    std::vector<std::string> Texts;
    std::vector<TAbsBaseElement*> Objects;
    // The types of the expressions built so far, in order. Tests clear it by hand between two
    // walks, since MakeExpression empties only the pending texts.
    std::vector<TExprType> Made;
    // Backing memory for the made-up expression pointers that MakeExpression returns. The ints are
    // never read; only their addresses matter.
    std::vector<int> Storage = std::vector<int>(64);
    // Every text added, and whether it was added as naming no element.
    std::vector<std::pair<std::string, bool>> Log;

    // This and AnySelectedReports answer yes at all times, so in tests that use the fake it is the
    // context's reported flag or the recorder's own state that decides whether something is
    // recorded.
    bool HasManager() const override { return true; }
    bool AnySelectedReports() const override { return true; }
    void AddString(std::string_view T) override {
        Texts.emplace_back(T);
        Objects.push_back(nullptr);
        Log.emplace_back(T, false);
    }
    void AddNamelessString(std::string_view T) override {
        Texts.emplace_back(T);
        Objects.push_back(nullptr);
        Log.emplace_back(T, true);
    }
    // Names the element for the text added last; with nothing pending the call is ignored instead
    // of touching an empty vector.
    void SetObject(TAbsBaseElement* Obj) override {
        if (!Objects.empty()) Objects.back() = Obj;
    }
    // Takes back the pending text and its object but leaves Log alone, so Log still shows a text
    // that was added and then dropped, such as the token that ended the expression.
    void DeleteLastAdded() override {
        if (!Texts.empty()) {
            Texts.pop_back();
            Objects.pop_back();
        }
    }
    int32_t NumAddedStrings() const override { return static_cast<int32_t>(Texts.size()); }
    TAbsBaseElement* AddedObject(int32_t I) const override { return Objects[static_cast<std::size_t>(I)]; }
    void SetAddedObject(int32_t I, TAbsBaseElement* O) override { Objects[static_cast<std::size_t>(I)] = O; }
    // Builds nothing when no text is pending and then leaves Made unchanged. Otherwise it notes
    // the type, empties the pending lists for the next recording and returns an address inside
    // Storage. The first expression gets slot 1, the second slot 2, the 64th slot 0, so up to 64
    // in a row have distinct non-null pointers. They may be compared but not dereferenced, because
    // no TBaseExpression lives there.
    TBaseExpression* MakeExpression(TLoc, TExprType Typ, int32_t, TAbsBaseElement*, bool) override {
        if (Texts.empty()) return nullptr;
        Made.push_back(Typ);
        Texts.clear();
        Objects.clear();
        return reinterpret_cast<TBaseExpression*>(&Storage[Made.size() % Storage.size()]);
    }
    TRefExpressionStore RefExpressions;
    // Interning goes through a real store, so the expression sets handed out belong to this fake
    // and last only as long as it does. A test has to read Expression1() and its siblings while
    // the fake is alive.
    const TRefExpressions* InternRefExpressions(const TRefExpressions& E) override {
        return RefExpressions.Intern(E);
    }
};

class ParserContextTest : public ParserWorld {
protected:
    // The base set-up has to come first, because NewParser builds on the world it prepares. The
    // parser gets module index 2, which is why the tests write their locations as At(2, line),
    // with lines counted from 0.
    void SetUp() override {
        ParserWorld::SetUp();
        P = &NewParser(2, "Main");
    }
    TParserContext& C() { return P->Context(); }
    // Reads the text to its end, starting each statement as the code parser does.
    void Walk(std::string_view Text, TMajorCodeType Major = TMajorCodeType::ctCode) {
        // Bind already makes the first token current, so NewStatement sees the start of the text
        // and the loop must look at a token before it calls Next.
        P->Bind(Text);
        C().NewStatement(Major);
        while (C().CurrToken() != TToken::toEndOfFile) {
            if (C().CurrToken() == TToken::toSymbol && C().AnySymbolToResolve()) {
                // The code parser resolves every identifier once the token after it is current.
                P->Next();
                // Null means that the identifier was resolved to no element, so a walk exercises
                // only what the tokens themselves cause. The continue is needed because the token
                // after the identifier is current by now and may itself be an identifier, a
                // semicolon or the end.
                C().AfterIdentifierResolved(nullptr);
                continue;
            }
            if (C().CurrToken() == TToken::toSemicolon) {
                // The semicolon is passed before the new statement starts, so that the tokens it
                // ends, such as a running recording, are finished first and NewStatement sees the
                // first token of the next statement.
                P->Next();
                C().NewStatement(Major);
                continue;
            }
            P->Next();
        }
    }
    TestParser* P = nullptr;
};

TEST_F(ParserContextTest, ExitIsReferencedWhereItIsWritten) {
    TPascalProcedure* exitRoutine = TakePooledProcedure("Exit", At(1, 0), efSystem_Scope);
    // The table is shared beyond this test, so the slot is set back to null at the end and does
    // not keep pointing at a routine of this test's pool.
    IntrinsicRoutineVars[static_cast<std::size_t>(TIntrinsicRoutine::irExit)] = exitRoutine;
    P->Bind("begin\n  eXiT\n  ;\nend;");
    ASSERT_TRUE(P->MoveToToken("eXiT"));
    EXPECT_EQ(C().CurrExitHaltLoc(), At(2, 1));
    P->Next();
    C().AfterIdentifierResolved(exitRoutine);
    ASSERT_EQ(exitRoutine->NumRefs(), 1);
    EXPECT_EQ(exitRoutine->LastRef().Loc, At(2, 1));
    IntrinsicRoutineVars[static_cast<std::size_t>(TIntrinsicRoutine::irExit)] = nullptr;
}

TEST_F(ParserContextTest, ASemicolonAfterAnIdentifierEndsWhatItSteered) {
    TPascalType* cls = TakePooledType("TC", At(2, 0), efModuleGlobal_Scope, TPascalKindOfType::ktClass);
    TPascalVariable* v = TakePooledVariable("V", At(2, 0), efModuleGlobal_Scope);
    v->SetPasType(cls);
    P->Bind("V; V");
    C().StartTypecast(cls);
    C().PushSteer(cls, TPurpose::puNone);
    P->Next();
    // The semicolon is already current here, since Next was called first. It is therefore
    // AfterIdentifierResolved that drops the steering type, the typecast and the element just set;
    // the second half of the test puts the same token in place without that call and the element
    // stays.
    C().SetLastFound(v);
    C().AfterIdentifierResolved(v);
    EXPECT_FALSE(C().AnySteerType());
    EXPECT_EQ(C().CurrTypecast(), nullptr);
    EXPECT_EQ(C().LastFound(), nullptr);
    C().SetLastFound(v);
    C().SetCurrToken(TToken::toSemicolon);
    EXPECT_EQ(C().LastFound(), v) << "a semicolon reached through CurrToken alone keeps LastFound";
}

// While no expression is recorded, a comma and the arithmetic operators forget the last element found
// (which becomes the previous one); punctuation, literals and the other operators keep it.
TEST_F(ParserContextTest, WhichTokensForgetTheLastElementFound) {
    TPascalVariable* v = TakePooledVariable("V", At(2, 0), efModuleGlobal_Scope);
    using enum TToken;
    const struct {
        TToken Token;
        bool Forgets;
    } cases[] = {{toComma, true},      {toDiv, true},          {toMultiply, true},     {toPlus, true},
                 {toMinus, true},      {toDot, false},         {toColon, false},       {toCaret, false},
                 {toDoubleDot, false}, {toAnsiString, false},  {toInteger, false},     {toFloat, false},
                 {toAt, false},        {toLeftChevron, false}, {toRightChevron, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.Token));
        // Clearing first gives each case the same start, because a token that keeps the element
        // leaves it set for the next round.
        C().SetLastFound(nullptr);
        C().SetLastFound(v);
        C().SetCurrToken(c.Token);
        EXPECT_EQ(C().LastFound(), c.Forgets ? nullptr : v);
        if (c.Forgets) {
            EXPECT_EQ(C().PrevLastFound(), v);
        }
    }
}

// A new statement forgets the last element found, the steering types and the typecasts, except within a
// with header; a with block keeps its steering types. The minor code types of a statement end with it
// (with whatever was opened above them), but a raise stays open.
TEST_F(ParserContextTest, ANewStatementEndsWhatTheLastOneOpened) {
    TPascalType* cls = TakePooledType("TC", At(2, 0), efModuleGlobal_Scope, TPascalKindOfType::ktClass);
    TPascalVariable* v = TakePooledVariable("V", At(2, 0), efModuleGlobal_Scope);
    using enum TMinorCodeType;
    const struct {
        // Both lists run from the bottom of the stack to the top. With mtRaise, mtAs and
        // mtInlineVar opened in that order, the new statement closes the upper two and stops at
        // the raise.
        std::vector<TMinorCodeType> Open, StillOpen;
        bool KeepsFound, KeepsSteer, KeepsTypecast;
    } cases[] = {
        {{}, {}, false, false, false},
        {{mtWithHeader}, {mtWithHeader}, true, true, true},
        {{mtWithBlock}, {mtWithBlock}, false, true, false},
        {{mtRaise, mtAs, mtInlineVar}, {mtRaise}, false, false, false},
        {{mtInExpression, mtInFreeAndNil, mtInGenericsUse, mtInlineConst, mtRightSideOfAssignment},
         {},
         false,
         false,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Open.size());
        // Initiate wipes what the case before left open, such as the with header that survives a
        // new statement. The first NewStatement then opens the statement whose leftovers the
        // second one has to deal with.
        C().Initiate();
        C().NewStatement(TMajorCodeType::ctCode);
        for (TMinorCodeType t : c.Open)
            C().PushMinorCodeType(t);
        C().SetLastFound(v);
        C().PushSteer(cls, TPurpose::puNone);
        C().StartTypecast(cls);
        C().NewStatement(TMajorCodeType::ctCode);
        EXPECT_EQ(C().LastFound(), c.KeepsFound ? v : nullptr);
        EXPECT_EQ(C().AnySteerType(), c.KeepsSteer);
        EXPECT_EQ(C().CurrTypecast(), c.KeepsTypecast ? cls : nullptr);
        for (TMinorCodeType t : c.Open) {
            const bool stillOpen = std::find(c.StillOpen.begin(), c.StillOpen.end(), t) != c.StillOpen.end();
            EXPECT_EQ(C().InMinorCodeType(t), stillOpen) << static_cast<int>(t);
        }
    }
}

TEST_F(ParserContextTest, DecisionPointsFromOperatorsAndGoto) {
    TPascalProcedure* sub = TakePooledProcedure("S", At(2, 0), efModuleGlobal_Scope);
    // Decision points are counted on the subprogram on top of the parser's stack, so one has to be
    // pushed before any text is walked.
    P->PushSubProg(sub, false);
    Walk("if (a and b) or c then x;");
    // The and and the or add one each; the if adds none here, since the walk only passes tokens
    // and creates no structure. The goto below raises the count to 3.
    EXPECT_EQ(sub->DecisionPoints(), 2u);
    Walk("goto l1;");
    EXPECT_EQ(sub->DecisionPoints(), 3u);
    C().DecDP();
    C().DecDP();
    C().DecDP();
    // The fourth decrement meets a count of 0 and has to leave it there: 3, 2, 1, 0, 0. Without
    // that stop the unsigned counter would wrap to a huge value.
    C().DecDP();
    EXPECT_EQ(sub->DecisionPoints(), 0u);
}

TEST_F(ParserContextTest, InheritedAloneMarksTheConstructor) {
    TPascalConstructor* ctor =
        TakePooledConstructor("Create", At(2, 0), efModuleGlobal_Scope, false, efPublic_Member);
    P->PushSubProg(ctor, false);
    // Binding alone makes inherited the current token, and Next is never called, so the context
    // has to look ahead to the semicolon to tell a bare inherited from one that names a method.
    // The bare form opens no context that would wait for a name.
    P->Bind("inherited;");
    EXPECT_FALSE(C().InMinorCodeType(TMinorCodeType::mtInInherited));
    EXPECT_TRUE(ctor->InheritedCalled());
}

TEST_F(ParserContextTest, RecordingsOfBoundsAndIndexes) {
    FakeRecording rec;
    // The port puts the fake into the slot for the length of this scope. It is declared after the
    // fake, so it is destroyed first and the slot never refers to a dead object.
    TScopedService<TExpressionRecording> port(ExpressionRecordingSlot(), rec);
    C().SetReported(true);
    Walk("A: array[0..9, 1..N] of Integer;", TMajorCodeType::ctDeclaration);
    // Each dimension gives a low and a high bound: 0 and 9, then 1 and N. The comma between the
    // dimensions ends one high bound and lets the next low bound start.
    EXPECT_EQ(rec.Made, (std::vector<TExprType>{exArrayLowDeclaration, exArrayHighDeclaration,
                                                exArrayLowDeclaration, exArrayHighDeclaration}));
    rec.Made.clear();
    Walk("A[i + 1, j] := X;");
    // The comma splits the brackets into two index expressions, i + 1 and j; the assignment then
    // records X up to the semicolon.
    EXPECT_EQ(rec.Made, (std::vector<TExprType>{exIndex, exIndex, exAssignment}));
    rec.Made.clear();
    C().SetReported(false);
    Walk("A[i] := X;");
    EXPECT_TRUE(rec.Made.empty()) << "modules not reported record nothing";
}

// Only identifiers (reserved words among them) may name an element; literals, numbers and operators are
// recorded as naming none.
TEST_F(ParserContextTest, OnlyIdentifiersAreRecordedAsNames) {
    FakeRecording rec;
    TScopedService<TExpressionRecording> port(ExpressionRecordingSlot(), rec);
    C().SetReported(true);
    // Recording starts behind the assignment sign, so neither X nor := is in the log. #13 arrives
    // as a quoted string holding the carriage return itself, and the closing semicolon is logged
    // like any other token.
    Walk("X := 'a' + Y * $1F - F(2.5, #13) and not Z;");
    const std::vector<std::pair<std::string, bool>> expected{
        {"'a'", true},  {"+", true},    {"Y", false},  {"*", true}, {"$1F", true},  {"-", true},
        {"F", false},   {"(", true},    {"2.5", true}, {",", true}, {"'\r'", true}, {")", true},
        {"and", false}, {"not", false}, {"Z", false},  {";", true}};
    EXPECT_EQ(rec.Log, expected);
}

TEST_F(ParserContextTest, WithoutAnExpressionManagerNothingIsRecorded) {
    // The module is reported and the text has an assignment to record, so the empty service slot
    // is the one thing that keeps the recorder idle.
    C().SetReported(true);
    Walk("X := 1 + 2;");
    EXPECT_FALSE(C().ExprRecorder().IsRecording());
    EXPECT_EQ(C().LastExpression(), nullptr);
}

TEST_F(ParserContextTest, ARecordingDoesNotNest) {
    FakeRecording rec;
    TScopedService<TExpressionRecording> port(ExpressionRecordingSlot(), rec);
    C().SetReported(true);
    TExprRecorder& r = C().ExprRecorder();
    r.StartRecording(exIfCondition);
    // The second start is ignored while the first runs, so the type stays exIfCondition. Skipping
    // ends the running recording and also turns down new ones until StopSkipRecording.
    r.StartRecording(exWhileCondition);
    EXPECT_EQ(r.ExprType(), exIfCondition);
    r.StartSkipRecording();
    EXPECT_FALSE(r.IsRecording());
    r.StartRecording(exWhileCondition);
    EXPECT_FALSE(r.IsRecording());
    r.StopSkipRecording();
    r.StartRecording(exWhileCondition);
    EXPECT_TRUE(r.IsRecording());
}

TEST_F(ParserContextTest, TheAssignmentTargetReceivesTheExpression) {
    FakeRecording rec;
    TScopedService<TExpressionRecording> port(ExpressionRecordingSlot(), rec);
    C().SetReported(true);
    TPascalVariable* x = TakePooledVariable("X", At(2, 0), efModuleGlobal_Scope);
    // The reference has to exist before UpdateAfterIdResolved, which remembers the target together
    // with the index of its latest reference, 0 here. StopRecording attaches the finished
    // expression to that reference.
    x->Refs().FinalAddReference(x, At(2, 0), TKindSet{TKindType::kfSet}, nullptr, nullptr, nullptr, nullptr,
                                nullptr);
    TExprRecorder& r = C().ExprRecorder();
    r.StartRecording(exAssignment);
    r.UpdateAfterIdResolved(x);
    EXPECT_EQ(r.ResolvedObj(), x);
    EXPECT_EQ(r.ResolvedObjRefIndex(), 0);
    rec.AddString("1");
    // The terminator is added as well, as in a real walk, where the closing token reaches the
    // recorder before the recording stops.
    rec.AddString(";");
    r.StopRecording();
    ASSERT_NE(r.LastExpression(), nullptr);
    EXPECT_EQ(x->LastRef().Expression1(), r.LastExpression());
}

TEST_F(ParserContextTest, ASecondExpressionOnlyForIndexesAndAtMostThree) {
    FakeRecording rec;
    TScopedService<TExpressionRecording> port(ExpressionRecordingSlot(), rec);
    C().SetReported(true);
    TPascalVariable* a = TakePooledVariable("A", At(2, 0), efModuleGlobal_Scope);
    a->Refs().FinalAddReference(a, At(2, 0), TKindSet{TKindType::kfRead}, nullptr, nullptr, nullptr, nullptr,
                                nullptr);
    TExprRecorder& r = C().ExprRecorder();
    // Four rounds on one reference, as for an element indexed four times: a reference has three
    // places for expressions, so the fourth has nowhere to go and must do no harm.
    for (int i = 0; i < 4; ++i) {
        r.StartRecording(exIndex);
        r.UpdateAfterIdResolved(a);
        rec.AddString("i");
        rec.AddString("]");
        r.StopRecording();
    }
    const TRef ref = a->LastRef();
    EXPECT_NE(ref.Expression1(), nullptr);
    EXPECT_NE(ref.Expression2(), nullptr);
    EXPECT_NE(ref.Expression3(), nullptr);
    TPascalVariable* b = TakePooledVariable("B", At(2, 0), efModuleGlobal_Scope);
    b->Refs().FinalAddReference(b, At(2, 0), TKindSet{TKindType::kfSet}, nullptr, nullptr, nullptr, nullptr,
                                nullptr);
    // The same target assigned twice without a new reference: the second expression must not move
    // into the second place, which is open to index expressions only.
    for (int i = 0; i < 2; ++i) {
        r.StartRecording(exAssignment);
        r.UpdateAfterIdResolved(b);
        rec.AddString("1");
        rec.AddString(";");
        r.StopRecording();
    }
    EXPECT_EQ(b->LastRef().Expression2(), nullptr);
}

// The recorder fed through the run's adapter of the expression manager, as a run installs it.
TEST_F(ParserContextTest, TheRunsExpressionManagerBuildsTheAssignedExpression) {
    TScopedService<TExpressionRecording> recording(ExpressionRecordingSlot(), ExprManagerRecording());
    TExprSelectedReports selected;
    // One bit is enough to make the selection non-empty; unlike the fake, the real manager starts
    // from the selection it is given.
    selected.Bits = 1;
    Globals->ExprManager()->SetSelectedReports(selected);
    C().SetReported(true);
    TPascalVariable* x = TakePooledVariable("X", At(2, 0), efModuleGlobal_Scope);
    TPascalVariable* y = TakePooledVariable("Y", At(2, 0), efModuleGlobal_Scope);
    P->Finder().AddSymbol(x);
    P->Finder().AddSymbol(y);
    P->Bind("X := Y + 1;");
    C().NewStatement(TMajorCodeType::ctCode);
    // Follows the code parser's order for an identifier: look it up and add its reference while it
    // is current, then move on, then report it resolved. The reference has to come first, because
    // the recorder ties the expression to the target's latest reference.
    auto resolve = [&](TPascalVariable* v, bool set) {
        bool isSelf = false;
        ASSERT_EQ(P->Finder().FindSymbol(C().CurrStringKey(), isSelf), v);
        TKindSet kind;
        kind.Include(set ? TKindType::kfSet : TKindType::kfRead);
        v->AddRef(C().Location(), kind, &C());
        P->Next();
        C().AfterIdentifierResolved(v);
    };
    resolve(x, true);
    ASSERT_EQ(C().CurrToken(), TToken::toAssignment);
    P->Next();
    resolve(y, false);
    // After Y is resolved the plus is current; the two steps pass it and the 1 and stop at the
    // semicolon, which completes the one expression expected.
    P->Next();
    P->Next();
    ASSERT_EQ(C().CurrToken(), TToken::toSemicolon);
    ASSERT_EQ(Globals->ExprManager()->Count(), 1);
    EXPECT_EQ(x->LastRef().Expression1(), Globals->ExprManager()->RawExpression(0));
}

TEST_F(ParserContextTest, ConstructorCallsNoteWhatAVariableWasCreatedAs) {
    TPascalType* cls = TakePooledType("TC", At(2, 0), efModuleGlobal_Scope, TPascalKindOfType::ktClass);
    TPascalConstructor* ctor =
        TakePooledConstructor("Create", At(2, 0), efModuleGlobal_Scope, false, efPublic_Member);
    ctor->SetOwner(cls);
    TPascalVariable* x = TakePooledVariable("X", At(2, 0), efModuleGlobal_Scope);
    x->SetPasType(cls);
    x->SetPasTypeKind(TPascalKindOfType::ktClass);
    x->Refs().FinalAddReference(x, At(2, 1), TKindSet{TKindType::kfSet}, nullptr, nullptr, nullptr, nullptr,
                                nullptr);
    ctor->ResultVar()->SetPasType(cls);
    P->Bind("X := TC.Create(nil);");
    C().NewStatement(TMajorCodeType::ctCode);
    // Set by hand, since no left side is resolved here. The steering type has to be pushed after
    // NewStatement, which would drop it.
    C().SetLastAssigned(x);
    C().PushSteer(cls, TPurpose::puNone);
    ASSERT_TRUE(P->MoveToToken("TC"));
    P->Next();
    C().AfterIdentifierResolved(cls);
    ASSERT_TRUE(P->MoveToToken("Create"));
    P->Next();
    C().AfterIdentifierResolved(ctor);
    EXPECT_EQ(x->LastSetAs(), cls);
    EXPECT_TRUE(x->LastRef().Has(TKindType::kfCreated));

    TPascalVariable* y = TakePooledVariable("Y", At(2, 0), efModuleGlobal_Scope);
    y->SetPasType(cls);
    y->SetPasTypeKind(TPascalKindOfType::ktClass);
    y->Refs().FinalAddReference(y, At(2, 2), TKindSet{TKindType::kfSet}, nullptr, nullptr, nullptr, nullptr,
                                nullptr);
    // Bind makes raise current, so its context is open before NewStatement, and a raise outlives a
    // new statement. The same constructor call then still marks the reference as created but
    // leaves LastSetAs empty.
    P->Bind("raise Y := TC.Create(nil);");
    C().NewStatement(TMajorCodeType::ctCode);
    C().SetLastAssigned(y);
    C().PushSteer(cls, TPurpose::puNone);
    ASSERT_TRUE(P->MoveToToken("Create"));
    P->Next();
    C().AfterIdentifierResolved(ctor);
    EXPECT_EQ(y->LastSetAs(), nullptr) << "after raise only the creation is registered";
    EXPECT_TRUE(y->LastRef().Has(TKindType::kfCreated));
}

TEST_F(ParserContextTest, SteerAndCallStacksOnTheirEdges) {
    TPascalType* boolean = IntrinsicTypeVar(TIntrinsicType::itBoolean);
    C().PushSteer(boolean, TPurpose::puNone);
    EXPECT_FALSE(C().AnySteerType()) << "no Boolean element: a nil type is skipped";
    TPascalType* t = TakePooledType("TC", At(2, 0), efModuleGlobal_Scope, TPascalKindOfType::ktClass);
    C().PushSteer(t, TPurpose::puTypecasted);
    // Changing the type on top also resets its purpose, from puTypecasted to puNone. With the
    // stack empty, as three lines below, the call does nothing and pushes no entry.
    C().ChangeCurrSteerType(t);
    EXPECT_EQ(C().CurrSteerTypePurpose(), TPurpose::puNone);
    C().ClearSteerStack();
    C().ChangeCurrSteerType(t);
    EXPECT_FALSE(C().AnySteerType());
    EXPECT_EQ(C().PeekCallParamIndexStack(), -1);
    // Poking an empty stack is ignored: the pop below still gives -1, not 3.
    C().PokeCallParamIndexStack(3);
    EXPECT_EQ(C().PopCallParamIndexStack(), -1);
    EXPECT_EQ(C().PopCallStack(), nullptr);
    C().PopLocals();
    // Stopping a typecast when none is open must leave the depth at 0. If it went below, the loop
    // would not fill the stack and the one push beyond Capacity would not throw.
    C().StopTypecast();
    for (int i = 0; i < TFixedPointerStack::Capacity; ++i)
        C().StartTypecast(t);
    EXPECT_THROW(C().StartTypecast(t), ENestingTooDeep);
}

TEST_F(ParserContextTest, StructureQueries) {
    auto* ifs = Structures.New<TIfStructure>(At(2, 1), nullptr);
    C().SetCurrStructure(ifs);
    EXPECT_TRUE(C().InIfMain());
    EXPECT_FALSE(C().InIfElse());
    // The structure is not set as current again: the queries read its state at the time of asking,
    // so opening the else block is enough to change both answers.
    ifs->CreateElseBlock(At(2, 3), TTokenLineStatus::tsAlone);
    EXPECT_TRUE(C().InIfElse());
    EXPECT_FALSE(C().InIfMain());
    // The case hangs below the if, whose else block is open by now, so it becomes that block's one
    // child and counts as conditional code through its parent.
    auto* cs = Structures.New<TCaseStructure>(At(2, 4), ifs);
    C().SetCurrStructure(cs);
    EXPECT_TRUE(C().InConditionalCode());
    EXPECT_FALSE(C().InIfMain());
    EXPECT_FALSE(C().InLoop());
    ASSERT_NE(cs->ParentBlock(), nullptr);
    EXPECT_EQ(cs->ParentBlock()->ChildStructures().size(), 1u);
    C().SetCurrStructure(nullptr);
    // Setting null once more when nothing is current has to be accepted and change nothing.
    C().SetCurrStructure(nullptr);
    C().SetCurrStructure(nullptr);
    EXPECT_EQ(C().CurrStructure(), nullptr);
}

// The state that reference recording takes in one call answers as the single queries do, whatever
// contexts are open.
TEST_F(ParserContextTest, TheRecordingStateAgreesWithTheSingleQueries) {
    using enum TMinorCodeType;
    using enum TMinorDeclType;
    const auto agrees = [&](const char* Step) {
        SCOPED_TRACE(Step);
        const TRefRecordingState fast = C().RefRecordingState();
        // The qualified name skips virtual dispatch and runs the interface's own version, which
        // puts the state together from the single queries. A context added to one version has to
        // be added to the other, or this comparison fails.
        EXPECT_TRUE(fast == C().IParserContext::RefRecordingState());
    };
    agrees("nothing open");
    // An anonymous method's marker takes the place of the right side of an assignment.
    const TMinorCodeType codeTypes[] = {mtIfCondition, mtRepeatCondition,     mtWhileCondition, mtInSafeRef,
                                        mtAfterAt,     mtWithHeader,          mtForInit1,       mtForInit2,
                                        mtInExcept,    mtLeftSideOfAssignment};
    C().PushMinorCodeType(mtRightSideOfAssignment);
    C().PushMinorCodeType(mtInAnonymous);
    agrees("anonymous method");
    EXPECT_TRUE(C().RefRecordingState().PositionKinds.Contains(TKindType::kfInAnonymousCode));
    C().PopMinorCodeType(mtInAnonymous);
    // The right side of the assignment opened above is not popped, so each of these contexts is
    // tried on top of it.
    for (TMinorCodeType T : codeTypes) {
        C().PushMinorCodeType(T);
        agrees("code context pushed");
        EXPECT_TRUE(C().RefRecordingState() != TRefRecordingState{});
        C().PopMinorCodeType(T);
        agrees("code context popped");
    }
    for (TMinorDeclType T :
         {dtPropDeclaration, dtPropRead, dtPropWrite, dtPropStored, dtTypedConstDeclaration}) {
        C().PushMinorDeclType(T);
        agrees("declaration context pushed");
        EXPECT_TRUE(C().RefRecordingState() != TRefRecordingState{});
        C().PopMinorDeclType(T);
    }
    auto* ifs = Structures.New<TIfStructure>(At(2, 1), nullptr);
    C().SetCurrStructure(ifs);
    agrees("if branch");
    ifs->CreateElseBlock(At(2, 3), TTokenLineStatus::tsAlone);
    agrees("else branch");
    C().SetCurrStructure(Structures.New<TWhileStructure>(At(2, 4), ifs));
    C().PushSteer(nullptr, TPurpose::puNil);
    C().SimpleSetCurrToken(TToken::toAssignment);
    agrees("loop inside a condition, steered, at :=");
    // The while is the current structure and the if only its parent, so the state has to take in
    // enclosing structures too and hold both kinds at once.
    EXPECT_TRUE(C().RefRecordingState().PositionKinds.Contains(TKindType::kfInLoop));
    EXPECT_TRUE(C().RefRecordingState().PositionKinds.Contains(TKindType::kfInConditionalCode));
}

// Each code context adds its own kind to every reference recorded inside it; the first for-loop
// context hides the second.
TEST_F(ParserContextTest, TheRecordingStateNamesThePositionsKinds) {
    using enum TMinorCodeType;
    using enum TKindType;
    const struct {
        TMinorCodeType Code;
        TKindType Kind;
    } cases[] = {{mtIfCondition, kfInIfCondition},
                 {mtRepeatCondition, kfInRepeatCondition},
                 {mtWhileCondition, kfInWhileCondition},
                 {mtAfterAt, kfAfterAt},
                 {mtForInit1, kfForInit1},
                 {mtForInit2, kfForInit2},
                 {mtInExcept, kfInExcept}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.Code));
        C().PushMinorCodeType(c.Code);
        // Compared for equality, not with Contains, so that a kind left over from another context
        // fails as well; each context is therefore popped before the next one is pushed.
        EXPECT_TRUE(C().RefRecordingState().PositionKinds == TKindSet{c.Kind});
        C().PopMinorCodeType(c.Code);
    }
    EXPECT_TRUE(C().RefRecordingState().PositionKinds.Empty());
    C().PushMinorCodeType(mtForInit2);
    // mtForInit1 lies on top of mtForInit2, and only kfForInit1 may appear although both are open.
    // The pops below run in reverse order of the pushes.
    C().PushMinorCodeType(mtForInit1);
    EXPECT_TRUE(C().RefRecordingState().PositionKinds == TKindSet{kfForInit1});
    C().PopMinorCodeType(mtForInit1);
    C().PopMinorCodeType(mtForInit2);
    C().PushMinorDeclType(TMinorDeclType::dtPropRead);
    EXPECT_TRUE(C().RefRecordingState().PositionKinds == TKindSet{kfPropDeclaration});
    C().PopMinorDeclType(TMinorDeclType::dtPropRead);
    auto* ifs = Structures.New<TIfStructure>(At(2, 1), nullptr);
    C().SetCurrStructure(ifs);
    // Contains is used from here on, because a structure can add further kinds beside the branch.
    EXPECT_TRUE(C().RefRecordingState().PositionKinds.Contains(kfInIfMain));
    EXPECT_FALSE(C().RefRecordingState().PositionKinds.Contains(kfInIfElse));
    ifs->CreateElseBlock(At(2, 3), TTokenLineStatus::tsAlone);
    EXPECT_TRUE(C().RefRecordingState().PositionKinds.Contains(kfInIfElse));
    EXPECT_FALSE(C().RefRecordingState().PositionKinds.Contains(kfInIfMain));
}

TEST_F(ParserContextTest, TokenLineStatusAndLookAheads) {
    P->Bind("a\nx b begin\nc d\n'True'");
    EXPECT_EQ(C().CurrTokenLineStatus(), TTokenLineStatus::tsAlone);
    P->Next();
    P->Next();
    // The b is not the last text on its line, but a begin behind it does not count, so it is taken
    // as the last token.
    EXPECT_EQ(C().CurrTokenLineStatus(), TTokenLineStatus::tsLast) << "followed by begin";
    P->Next();
    P->Next();
    EXPECT_EQ(C().CurrTokenString(), "c");
    EXPECT_EQ(C().CurrTokenLineStatus(), TTokenLineStatus::tsFirst);
    std::string next;
    EXPECT_EQ(C().PeekNextTokenNoFill(&next, 0), TToken::toSymbol);
    EXPECT_EQ(next, "d");
    EXPECT_EQ(C().CurrTokenString(), "c") << "peeking consumes nothing";
    EXPECT_FALSE(C().NextIsTrueFalse());
    P->Next();
    EXPECT_EQ(C().CurrTokenLineStatus(), TTokenLineStatus::tsLast);
    EXPECT_FALSE(C().NextIsTrueFalse()) << "a string is not the symbol True";
    P->Bind("x True");
    EXPECT_TRUE(C().NextIsTrueFalse());
}

TEST_F(ParserContextTest, ExpectedParametersOfPropertyAccessors) {
    TPascalProperty* items =
        TakePooledProperty("Items", At(2, 0), efModuleGlobal_Scope, efPublic_Member, false);
    // The array kind stands for a property with an index: its reader takes the index, 1 parameter,
    // and its writer the index and the value, 2. The plain property's writer takes the value
    // alone, 1.
    items->SetPasTypeKind(TPascalKindOfType::ktArrayStat);
    TPascalProperty* count =
        TakePooledProperty("Count", At(2, 0), efModuleGlobal_Scope, efPublic_Member, false);
    C().SetCurrProperty(items);
    C().PushMinorDeclType(TMinorDeclType::dtPropRead);
    EXPECT_EQ(C().ExpectedNumCallParams(), 1);
    C().PopMinorDeclType(TMinorDeclType::dtPropRead);
    C().PushMinorDeclType(TMinorDeclType::dtPropWrite);
    EXPECT_EQ(C().ExpectedNumCallParams(), 2);
    C().SetCurrProperty(count);
    EXPECT_EQ(C().ExpectedNumCallParams(), 1);
    C().PushMinorCodeType(TMinorCodeType::mtRightSideOfAssignment);
    // The write declaration is still open, but the code context above it decides, and with no call
    // at the current position the answer is -1 for unknown.
    EXPECT_EQ(C().ExpectedNumCallParams(), -1);
}

TEST_F(ParserContextTest, CallParametersAreCountedAtTheCurrentPosition) {
    P->Bind("Foo(1, 2, Bar(3));");
    // Counted by looking ahead from the current name to its closing parenthesis: 1, 2 and the
    // whole of Bar(3) make 3, so what stands inside the nested call adds nothing.
    EXPECT_EQ(C().NumCallParams(), 3);
    EXPECT_EQ(C().ExpectedNumCallParams(), 3);
    ASSERT_TRUE(P->MoveToToken("Bar"));
    EXPECT_EQ(C().NumCallParams(), 1);
    // Asked twice on purpose: the look-ahead must leave the position where it was, so the second
    // answer is the same.
    EXPECT_EQ(C().NumCallParams(), 1);
}

} // namespace
} // namespace rux::test
