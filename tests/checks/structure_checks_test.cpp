// The structure checks' own decisions on structures built by hand; the fixtures under
// tests/fixtures/checks show them on parsed code, with the flow analysis behind WARN40 and WARN41.
#include "engine/checks/structure_checks.h"

#include <gtest/gtest.h>

#include "model/model_fakes.h"
#include "tests/support/flow_world.h"

namespace rux {
namespace {

using test::FlowWorld;
using test::L;

// A run that reports every module but the one given.
struct ReportingRun : test::FlowRun {
    TModuleIndex Unreported = kNoModule;
    bool ReportingCoversLocation(TLoc Loc) const override {
        return Loc.IsDefined() && Loc.GetModule() != Unreported;
    }
};

// WARN40/41 along the code paths: the first reference after the loop's end that decides.
TEST(StructureChecks, LoopVariableReadAfterLoopTable) {
    struct Case {
        const char* path;
        bool warn40, warn41;
    };
    const Case cases[] = {
        {"ForInit1+S@10 R@12 S@20 R@21", false, false}, // set again first
        {"ForInit1+S@10 R@12 R@20", true, true},        // unsafe read outside any loop
        {"ForInit1+S@10 R+InLoop@20 R@21", true, true}, // reads in a loop are skipped
        {"ForInit1+S@10 R+SafeRead@20", false, false},
        {"ForInit1+S@10 UnkP@20 S@21", true, false}, // only WARN40 counts unknown parameters
        {"ForInit1+S@10 Created@20 R@21", false, false},
        {"ForInit1+S@10 R@12", false, false}, // nothing after the loop
    };
    for (const Case& c : cases) {
        const IRefList lists[] = {test::Refs("R@1"), nullptr, test::Refs(c.path)};
        EXPECT_EQ(LoopVariableReadAfterLoop(lists, L(13), true), c.warn40) << c.path;
        EXPECT_EQ(LoopVariableReadAfterLoop(lists, L(13), false), c.warn41) << c.path;
    }
    // A path that sets the variable again does not hide a later path that reads it.
    const IRefList two[] = {test::Refs("S@20"), test::Refs("R@20")};
    EXPECT_FALSE(LoopVariableReadAfterLoop(two, L(13), true)); // the first decision ends the search
}

TEST(StructureChecks, LoopBadConditionAndEmptyLabels) {
    FlowWorld w;
    auto* sub = w.Sub("Run", 5, 40);
    auto* i = w.Local("I", sub);
    TForStructure* loop = w.Loop<TForStructure>(10, 12);
    loop->SetLoopVariable(i);
    TLocList locs;
    std::vector<const TAbsElement*> objs;
    EXPECT_FALSE(STWA7_LoopVariablePossibleBadCondition(*loop, &locs, &objs));
    loop->SetLoopVariableBadCondition(true);
    EXPECT_TRUE(STWA7_LoopVariablePossibleBadCondition(*loop, &locs, &objs));
    EXPECT_TRUE(STWA7_LoopVariablePossibleBadCondition(*loop, &locs, nullptr));
    EXPECT_EQ(locs.Count(), 2);
    EXPECT_EQ(objs, std::vector<const TAbsElement*>{i});

    TCaseStructure* c = w.Case(20, {21, 22, 23}, 26, 24);
    locs.Clear();
    EXPECT_FALSE(WARN28_EmptyCaseLabels(*c, locs));
    c->CaseLabels()[0]->SetEmpty(true);
    c->CaseLabels()[2]->SetEmpty(true);
    EXPECT_TRUE(WARN28_EmptyCaseLabels(*c, locs));
    EXPECT_TRUE(WARN28_EmptyCaseLabels(*c, locs)); // appends, does not clear
    ASSERT_EQ(locs.Count(), 4);
    EXPECT_EQ(locs[0], L(21));
    EXPECT_EQ(locs[1], L(23));
    // A case over no enumeration misses nothing it could name; one with an else part misses nothing.
    objs.clear();
    EXPECT_FALSE(WARN57_EnumMissingInCase(*c, nullptr, &objs));
    EXPECT_TRUE(objs.empty());
}

TEST(StructureChecks, DuplicateExceptionClassesInOneExceptPart) {
    FlowWorld w;
    ReportingRun run;
    const TScopedService<TRunQueries> reporting(RunQueriesSlot(), run);
    struct Case {
        std::vector<std::string> names;
        std::vector<int> reported; // lines of the on clauses reported
    };
    const Case cases[] = {
        {{"EConvertError", "EInOutError", "econverterror", "EInOutError"}, {23, 24}},
        {{"EConvertError", "EInOutError"}, {}},
        {{"Exception", "EXCEPTION", "exception"}, {22, 23}},
    };
    for (const Case& c : cases) {
        TTryStructure* t = w.Try(10, 20, -1, 30);
        for (std::size_t i = 0; i < c.names.size(); ++i) {
            t->HandledExceptions().push_back(c.names[i]);
            t->HandledExceptionsLoc().AddLocation(L(21 + static_cast<int>(i)));
        }
        TLocList locs;
        EXPECT_EQ(WARN48_DuplicateHandledException(*t, locs), !c.reported.empty());
        std::vector<int> lines;
        for (const TLoc loc : locs)
            lines.push_back(loc.GetLine());
        EXPECT_EQ(lines, c.reported);
    }
    // Without an except part there is nothing to compare.
    TTryStructure* finallyOnly = w.Try(40, -1, 45, 50);
    finallyOnly->HandledExceptions() = {"E", "E"};
    finallyOnly->HandledExceptionsLoc().AddLocation(L(41));
    finallyOnly->HandledExceptionsLoc().AddLocation(L(42));
    TLocList locs;
    EXPECT_FALSE(WARN48_DuplicateHandledException(*finallyOnly, locs));
    // An except part in a module that is not reported is not judged.
    TTryStructure* elsewhere = w.Try(60, 62, -1, 70);
    elsewhere->HandledExceptions() = {"E", "E"};
    elsewhere->HandledExceptionsLoc().AddLocation(L(63));
    elsewhere->HandledExceptionsLoc().AddLocation(L(64));
    EXPECT_TRUE(WARN48_DuplicateHandledException(*elsewhere, locs));
    run.Unreported = 2;
    EXPECT_FALSE(WARN48_DuplicateHandledException(*elsewhere, locs));
}

} // namespace
} // namespace rux
