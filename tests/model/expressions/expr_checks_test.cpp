// The expression checks through the parallel pass, as the run drives them: redundant parentheses,
// mixed operators, float comparisons, constant conditions, omittable default arguments, repeated
// conditions, loop bounds to Count, common subexpressions, and the nil tests.
#include <gtest/gtest.h>

#include "engine/model/expressions/expr_thread.h"
#include "engine/model/services/expression_facts.h"
#include "tests/support/expr_world.h"

namespace rux::test {

using PKT = TPascalKindOfType;
using KT = TKindType;
using ER = TExprReport;
using ECT = TExprCommentType;

namespace {

// A test binds names, records expressions into M, selects reports, calls Process and only then
// reads the remarks or the marks left on the model. The selection has to be in place before
// Process, since the checks run there.
struct Checks : ::testing::Test {
    // Declared first, so it is built before the members below and destroyed after them.
    ExprWorld W;
    IExprManager M = TExprManager::Create();
    std::map<std::string, TAbsElement*> Binds;
    TAbsSubprog* Sub = nullptr;
    // Keeps value expressions alive for the whole test, because references and parameters get only
    // the raw pointer. Growth of the vector moves the owners, not the expressions.
    std::vector<std::unique_ptr<TBaseExpression>> Owned;

    Checks() {
        W.XRun.ImplementationLines[2] = 0;
        Sub = W.Declare<TPascalProcedure>("Proc", 1);
        W.XFlow.Subs.push_back({L(1), L(99), Sub});
        // All of these are integers, List included. A word with no entry in Binds is recorded
        // without an element, which some cases rely on.
        for (const char* v : {"a", "b", "c", "d", "x", "List"})
            Binds[v] = Var(v, PKT::ktInt32);
    }
    // Builds a fresh set on each call, so a second call replaces the first selection instead of
    // adding to it.
    void Select(std::initializer_list<ER> reports) {
        TExprSelectedReports s;
        for (ER r : reports)
            s.Include(r);
        M->SetSelectedReports(s);
    }
    // Declares the variable but does not enter it in Binds. A test whose expression text uses the
    // name must do that itself, before recording.
    TPascalVariable* Var(std::string_view name, PKT kind) {
        auto* v = W.Declare<TPascalVariable>(name, 1, TElementFlags::efLocal_Scope);
        v->SetPasTypeKind(kind);
        return v;
    }
    // Names are looked up in Binds at this moment, so a later entry does not reach an expression
    // already recorded. The defaults stand for an expression that is no call argument.
    TBaseExpression* Record(std::string_view text, TExprType typ, int line, std::int32_t paramIndex = -1,
                            TAbsElement* objBefore = nullptr) {
        return W.Record(*M, text, typ, L(line), Binds, paramIndex, objBefore);
    }
    // Ends recording as the run does (the expression thread marks the last arguments) and processes.
    void Process() {
        {
            // The inner block ends the thread object before ProcessAll starts, so the marks it
            // sets, such as HighestParam, are complete when the checks read them.
            TExprThread thread(M);
            thread.SetAllAdded();
            thread.WaitFor();
        }
        M->ProcessAll(1);
    }
    std::vector<TExprComment> Remarks(ECT kind) const { return M->CommentsBag().GetList(kind)->Snapshot(); }
    std::vector<std::string> Details(ECT kind) const {
        std::vector<std::string> out;
        for (const auto& c : Remarks(kind))
            out.push_back(c.Msg2);
        return out;
    }
};

} // namespace

TEST_F(Checks, RedundantParentheses) {
    // Bound as types, these names turn the parentheses after them into a cast or call, so Integer
    // ( x ) + 1 expects no remark.
    Binds["TList"] = W.Type("TList", PKT::ktClass);
    Binds["Integer"] = W.Type("Integer", PKT::ktInt32);
    // True means a remark is expected. False does not mean the parentheses change the value: a + (
    // b * c ) and ( a - b ) - c are merely left alone. In a - ( b - c ) - d they do matter: with
    // 10, 5, 2 and 1 the result is 6, without them 2.
    const std::pair<const char*, bool> cases[] = {
        {"( a + b )", true},
        {"( a + b ) * c", false},
        {"a + ( b * c ) + d", true},
        {"a + ( b * c )", false},
        {"( ( a + b ) ) * c", true},
        {"TList < Integer > ( x )", false},
        {"( x )", true},
        {"Integer ( x ) + 1", false},
        {"sqrt ( a + b )", false},
        {"a * ( b + c ) - d", false},
        // A name the model does not know before a parenthesis calls a routine; mod binds like *.
        {"Unknown ( a + b )", false},
        {"Unknown ( ( a + b ) )", true},
        {"( a * 10 + b ) mod 97", false},
        {"a mod ( b + c )", false},
        {"( a mod b )", true},
        {"not ( ( a > 1 ) or ( b > 2 ) )", false},
        {"a - ( b - c ) - d", false},
        {"( a - b ) - c", false},
        {"( a + b ) ^", false},
        {"x [ ( a + b ) ]", true},
    };
    // Each case gets its own line, from 10 upwards, so a remark can be traced back to its text by
    // line alone.
    int line = 10;
    for (const auto& [text, expected] : cases)
        Record(text, TExprType::exAssignment, line++);
    Select({ER::rsREDU19});
    Process();
    std::set<int> lines;
    for (const auto& c : Remarks(ECT::ctRedundantParens))
        lines.insert(c.Loc.GetLine());
    // Counting starts again at 10 and walks the table in the same order, which pairs each case
    // with the line it was recorded on.
    line = 10;
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(lines.count(line++) > 0, expected) << text;
}

TEST_F(Checks, MixedOperators) {
    // As a known routine, f makes its parentheses an argument list, so the * and the + in its two
    // arguments do not count as mixed.
    Binds["f"] = W.Declare<TPascalProcedure>("f", 1);
    // The detail names the tighter operator first, whatever the order in the text: a or b and c
    // gives "and" before "or". A null detail means no remark. A leading minus does not count as
    // mixing, and brackets or parentheses keep operators apart.
    const std::pair<const char*, const char*> cases[] = {
        {"a + b * c", "Mixing \"*\" and \"+\""},
        {"a + ( b * c )", nullptr},
        {"f ( a * b , c + d )", nullptr},
        {"not a and b", "Mixing \"not\" and \"and\""},
        {"- a * b", nullptr},
        {"a = - b + c", nullptr},
        {"a [ b + c ] * d", nullptr},
        {"a or b and c", "Mixing \"and\" and \"or\""},
    };
    int line = 10;
    for (const auto& [text, detail] : cases)
        Record(text, TExprType::exAssignment, line++);
    Select({ER::rsWARN58});
    Process();
    std::map<int, std::string> byLine;
    for (const auto& c : Remarks(ECT::ctMixedOps))
        byLine[c.Loc.GetLine()] = c.Msg2;
    line = 10;
    for (const auto& [text, detail] : cases) {
        const auto it = byLine.find(line++);
        // A line without a remark becomes the word none, so a missing and an unexpected remark
        // both show up as readable text in a failure.
        const std::string got = it == byLine.end() ? std::string("none") : it->second;
        EXPECT_EQ(got, detail ? detail : "none") << text;
    }
}

TEST_F(Checks, FloatComparison) {
    Binds["y"] = Var("y", PKT::ktFloat);
    Binds["Epsilon"] = W.Declare<TPascalConstant>("Epsilon", 1);
    Record("x = 1.0", TExprType::exIfCondition, 10);
    Record("x = y", TExprType::exIfCondition, 11);
    // Although y is a float, a difference held against Epsilon is not reported.
    Record("x - y < Epsilon", TExprType::exIfCondition, 12);
    Record("x = 1", TExprType::exIfCondition, 13);
    Select({ER::rsWARN59});
    Process();
    std::set<int> lines;
    for (const auto& c : Remarks(ECT::ctFloatCompare))
        lines.insert(c.Loc.GetLine());
    EXPECT_EQ(lines, (std::set<int>{10, 11}));
}

TEST_F(Checks, ConstantConditions) {
    auto* x = static_cast<TPascalVariable*>(Binds["x"]);
    // A single literal is passed as the first text with the second left empty. It serves as the
    // value assigned to x.
    Owned.push_back(TryCreateSimpleExpression("5", "", L(5), true, TExprType::exAssignment));
    TRef set;
    set.Loc = L(5);
    set.Kind = TKindSet({KT::kfSet});
    set.SetExpression1(Owned.back().get());
    TRef read;
    read.Loc = L(10);
    read.Kind = TKindSet({KT::kfRead, KT::kfInIfCondition});
    x->Refs().Add(set);
    x->Refs().Add(read);
    W.XFlow.Paths[x] = {{set, read}};
    Record("True", TExprType::exIfCondition, 8);   // a literal condition
    Record("x > 0", TExprType::exIfCondition, 10); // x is 5 on every path to it
    Record("b > 0", TExprType::exIfCondition, 11); // nothing known of b
    Record("False", TExprType::exAssignment, 12);  // no condition
    Select({ER::rsWARN60});
    Process();
    std::set<int> lines;
    for (const auto& c : Remarks(ECT::ctConstant))
        lines.insert(c.Loc.GetLine());
    EXPECT_EQ(lines, (std::set<int>{8, 10}));
}

TEST_F(Checks, ConstantConditionsNotInSubprogramsWithLabels) {
    // The condition 1 > 0 would otherwise be reported, as the manager tests show; only this entry
    // for the enclosing subprogram holds the remark back.
    W.XFlow.WithLabels.insert(Sub);
    Record("1 > 0", TExprType::exIfCondition, 10);
    Select({ER::rsWARN60});
    Process();
    EXPECT_EQ(M->NumCommentsByType(ECT::ctConstant), 0);
}

TEST_F(Checks, ConditionsWithValuesThatDifferByPathAreNotConstant) {
    auto* x = static_cast<TPascalVariable*>(Binds["x"]);
    Owned.push_back(TryCreateSimpleExpression("5", "", L(5), true, TExprType::exAssignment));
    // Sign and digits are two separate texts that together make the value -1.
    Owned.push_back(TryCreateSimpleExpression("-", "1", L(6), true, TExprType::exAssignment));
    TRef set5{}, setMinus1{}, read{};
    set5.Loc = L(5);
    set5.Kind = TKindSet({KT::kfSet, KT::kfInConditionalCode});
    set5.SetExpression1(Owned[0].get());
    setMinus1.Loc = L(6);
    setMinus1.Kind = TKindSet({KT::kfSet, KT::kfInConditionalCode});
    setMinus1.SetExpression1(Owned[1].get());
    read.Loc = L(10);
    read.Kind = TKindSet({KT::kfRead});
    x->Refs().Add(set5);
    x->Refs().Add(setMinus1);
    x->Refs().Add(read);
    // Two paths reach the same read: 5 > 0 gives True and -1 > 0 gives False. Since the results
    // differ, the condition is not constant.
    W.XFlow.Paths[x] = {{set5, read}, {setMinus1, read}};
    // The downcast holds because an operator with operands makes a tree; a lone literal would give
    // a value node of another type.
    auto* e = static_cast<TExpression*>(Record("x > 0", TExprType::exIfCondition, 10));
    Select({ER::rsWARN60});
    Process();
    EXPECT_EQ(M->NumCommentsByType(ECT::ctConstant), 0);
    // The missing remark alone could also mean that no value was found, so the possible results
    // are checked too: both outcomes must be among them.
    const TExprValueArray values = e->GetPossibleResults(nullptr, {});
    std::set<std::string> texts;
    for (const TExprValue& v : values)
        texts.insert(TextOfKey(v.VStringKey));
    EXPECT_TRUE(texts.count("True") && texts.count("False"));
}

TEST_F(Checks, OmittableDefaultArgument) {
    auto* f = W.Declare<TPascalProcedure>("f", 1);
    // Parameters are added in call order, so p1 answers to argument index 0 and p2 to index 1. A
    // default is attached as an expression, which Owned keeps alive.
    auto addParam = [&](std::string_view name, const char* defaultValue) {
        auto* p = W.Declare<TPascalParameter>(name, 1, TElementFlags::efLocal_Scope);
        p->SetParamType(TElementFlags::efValue_Param);
        if (defaultValue) {
            p->SetIsDefaultParam(true);
            Owned.push_back(
                TryCreateSimpleExpression(defaultValue, "", L(1), false, TExprType::exDefaultParam));
            p->Expressions().push_back(Owned.back().get());
        }
        p->SetSubProgOwner(f);
        f->AddParam(p);
    };
    addParam("p1", nullptr);
    addParam("p2", "2");
    // f(1, 2), f(1, 3), f(1)
    Record("1", TExprType::exParam, 10, 0, f);
    Record("2", TExprType::exParam, 10, 1, f);
    Record("1", TExprType::exParam, 11, 0, f);
    Record("3", TExprType::exParam, 11, 1, nullptr); // the callee comes from the argument before
    Record("1", TExprType::exParam, 12, 0, f);
    Select({ER::rsREDU21});
    Process();
    const auto remarks = Remarks(ECT::ctUnneededDefaultParams);
    // Only f(1, 2) passes the value that p2 has by default. In f(1, 3) the value differs, and in
    // f(1) the argument is already left out.
    ASSERT_EQ(remarks.size(), 1u);
    EXPECT_EQ(remarks[0].Loc, L(10));
    // Positions count recorded expressions from 0, so 3 is the second argument of f(1, 3). It was
    // recorded with no callee and has taken f from position 2.
    EXPECT_EQ(M->RawExpression(3)->ObjBefore(), f);
    // Position 1 is the last argument of f(1, 2) and position 0 is not. The mark matters because
    // Pascal lets a call omit arguments only from the end.
    EXPECT_TRUE(M->RawExpression(1)->HighestParam());
    EXPECT_FALSE(M->RawExpression(0)->HighestParam());
}

TEST_F(Checks, RepeatedCondition) {
    TCodeStructures structures;
    W.XRun.Structures = &structures;
    auto* outer = structures.New<TIfStructure>(L(5), nullptr);
    auto* inner = structures.New<TIfStructure>(L(7), outer);
    auto* otherOuter = structures.New<TIfStructure>(L(20), nullptr);
    auto* otherInner = structures.New<TIfStructure>(L(22), otherOuter);
    Record("a > 0", TExprType::exIfCondition, 5)->SetStructure(outer);
    Record("a > 0", TExprType::exIfCondition, 7)->SetStructure(inner);
    Record("a > 0", TExprType::exIfCondition, 20)->SetStructure(otherOuter);
    Record("a > 0", TExprType::exIfCondition, 22)->SetStructure(otherInner);
    TRef setBetween;
    setBetween.Loc = L(21);
    setBetween.Kind = TKindSet({KT::kfSet});
    static_cast<TPascalVariable*>(Binds["a"])->Refs().Add(setBetween);
    Select({ER::rsREDU22});
    Process();
    const auto remarks = Remarks(ECT::ctInconsistentConditions);
    ASSERT_EQ(remarks.size(), 1u);
    EXPECT_EQ(remarks[0].Loc, L(7));
    // The text shows a line one higher than the stored one: L(5) appears as 6.
    EXPECT_EQ(remarks[0].Msg2, "Already checked in #2(6)");
}

TEST_F(Checks, LoopBoundToCount) {
    TCodeStructures structures;
    struct Loop {
        const char* Start;
        const char* Stop;
        bool Bad;
    };
    // With a Count of 3, 0 to Count runs four times and 1 to Count - 1 only twice; both are marked
    // bad. 0 to Count - 1 and 1 to Count run three times. Writing the -1 in front changes nothing,
    // and a bound that combines Count with another term, such as N, is not judged.
    const Loop loops[] = {{"0", "List . Count", true},
                          {"0", "List . Count - 1", false},
                          {"1", "List . Count - 1", true},
                          {"1", "List . Count", false},
                          {"0", "- 1 + List . Count", false},
                          {"0", "Lists [ I - 1 ] . Count", true},
                          {"0", "Length ( A ) - List . Count", false},
                          {"1", "( A + B ) . Count - 1", true},
                          {"1", "N + List . Count - 1", false}};
    std::vector<TForStructure*> fors;
    int line = 10;
    for (const Loop& loop : loops) {
        auto* f = structures.New<TForStructure>(L(line), nullptr);
        std::string name = "i";
        // The line number makes each loop variable's name unique: i10, i20 and so on.
        name += std::to_string(line);
        auto* i = Var(name, PKT::ktInt32);
        TRef init;
        init.Loc = L(line);
        init.Kind = TKindSet({KT::kfSet, KT::kfForInit1});
        i->Refs().Add(init);
        f->SetLoopVariable(i);
        // Start and stop value are separate expressions; sharing the structure f is what joins
        // them into one loop.
        Record(loop.Start, TExprType::exAssignmentForLoop, line)->SetStructure(f);
        Record(loop.Stop, TExprType::exToCondition, line)->SetStructure(f);
        fors.push_back(f);
        line += 10;
    }
    Select({ER::rsSTWA7});
    Process();
    for (std::size_t k = 0; k < fors.size(); ++k)
        EXPECT_EQ(fors[k]->LoopVariableBadCondition(), loops[k].Bad)
            << loops[k].Start << " to " << loops[k].Stop;
}

TEST_F(Checks, CommonSubexpressions) {
    Record("a + b", TExprType::exAssignment, 10);
    Record("a + b", TExprType::exAssignment, 11);
    Record("c * d", TExprType::exAssignment, 20);
    Record("c * d", TExprType::exAssignment, 22);
    TRef setBetween;
    setBetween.Loc = L(21);
    setBetween.Kind = TKindSet({KT::kfSet});
    static_cast<TPascalVariable*>(Binds["c"])->Refs().Add(setBetween);
    Select({ER::rsREDU20});
    Process();
    const auto remarks = Remarks(ECT::ctCommonSubExpr);
    ASSERT_EQ(remarks.size(), 1u);
    EXPECT_EQ(remarks[0].Loc, L(11));
    EXPECT_EQ(remarks[0].Msg, "a+b");
    // The remark sits on the repetition and points back to the first use, L(10), shown as 11.
    EXPECT_EQ(remarks[0].Msg2, "See #2(11)");
}

TEST_F(Checks, ArgumentListsAreNoCommonSubexpressions) {
    // Unknown is no element: its parentheses read as a group whose content is a comma list.
    Record("Unknown ( a , b )", TExprType::exAssignment, 10);
    Record("Unknown ( a , b )", TExprType::exAssignment, 11);
    Record("Other ( a , b )", TExprType::exAssignment, 12);
    Select({ER::rsREDU20});
    Process();
    std::vector<std::string> texts;
    for (const auto& c : Remarks(ECT::ctCommonSubExpr))
        texts.push_back(c.Msg);
    EXPECT_EQ(texts, std::vector<std::string>{"Unknown (a,b)"});
}

TEST_F(Checks, GenericArgumentsCutNoCommonSubexpressions) {
    // The type arguments read as comparisons split x.AsType<T> into x.AsType and the rest.
    Record("Show ( x . AsType < TGuid > )", TExprType::exAssignment, 10);
    Record("x . AsType < TOther > . HasValue", TExprType::exAssignment, 11);
    Record("x . AsType < TOther > . HasValue", TExprType::exAssignment, 12);
    // A real comparison, in contrast to the type arguments above: here both sides are expressions
    // of their own and may be reported separately.
    Record("x . Count < a + b", TExprType::exAssignment, 13);
    Record("x . Count < a + b", TExprType::exAssignment, 14);
    Select({ER::rsREDU20});
    Process();
    std::vector<std::string> texts;
    for (const auto& c : Remarks(ECT::ctCommonSubExpr))
        texts.push_back(c.Msg + "@" + std::to_string(c.Loc.GetLine()));
    EXPECT_EQ(texts, (std::vector<std::string>{"x.AsType<TOther>.HasValue@12", "a+b@14", "x.Count@14",
                                               "x.Count<a+b@14"}));
}

TEST_F(Checks, NilTests) {
    auto* obj = Var("Obj", PKT::ktClass);
    Binds["Obj"] = obj;
    // The flags say whether a true condition shows Obj to be nil, or not nil. A conjunction keeps
    // the answer of its nil test. In Obj = nil = nil the outer comparison is not one of Obj
    // itself, so neither flag holds.
    const std::tuple<const char*, bool, bool> cases[] = {
        {"Obj = nil", true, false},   {"nil = Obj", true, false}, {"( Obj = nil ) and a", true, false},
        {"Obj < > nil", false, true}, {"a = nil", false, false},  {"Obj = nil = nil", false, false},
    };
    for (const auto& [text, isNil, notNil] : cases) {
        auto e = W.Root(text, TExprType::exIfCondition, Binds);
        // These trees come straight from the world, without the manager's pass, so their operands
        // have to be built here before the questions are asked.
        e->BuildChildren();
        EXPECT_EQ(e->ChecksObjectForNil(obj), isNil) << text;
        EXPECT_EQ(e->ChecksObjectForNotNil(obj), notNil) << text;
        // The service must give the same answer as the expression's own method.
        EXPECT_EQ(ExpressionFacts().ChecksObjectForNil(e.get(), obj), isNil) << text;
    }
}

TEST_F(Checks, SilencedLinesAndUnselectedChecksFileNothing) {
    Record("( a + b )", TExprType::exAssignment, 10);
    Record("( a + b )", TExprType::exAssignment, 11);
    W.XRun.SilencedSections[{L(10), 19}] = true;
    Select({ER::rsREDU19});
    Process();
    const auto remarks = Remarks(ECT::ctRedundantParens);
    ASSERT_EQ(remarks.size(), 1u);
    EXPECT_EQ(remarks[0].Loc, L(11));
    // For this kind, Msg is not the expression's text, unlike common subexpressions, where it
    // reads a+b.
    EXPECT_EQ(remarks[0].Msg, "line 11");
    EXPECT_EQ(M->NumCommentsByType(ECT::ctMixedOps), 0);
}

} // namespace rux::test
