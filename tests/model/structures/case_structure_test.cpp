/*
 * Tests how a case statement is modelled as nested branches, which locations and references fall
 * into which branch, and whether the labels cover an enumeration. Labels are added in source
 * order, then the else part if there is one, and the stop location closes the ranges. Coverage
 * tests attach constants to labels, from which the case derives its selector type and the values
 * still missing. The last tests cover a separate list that groups differently written names by the
 * element they refer to.
 */
#include "engine/model/structures/case_structure.h"

#include <gtest/gtest.h>

#include "engine/model/elements/bad_case_elements.h"
#include "foundation/exceptions.h"
#include "tests/model/model_fakes.h"

namespace rux {

using test::FakeClass;
using test::FakeElement;
using test::FakeModel;
using test::Refs;

namespace {

// Puts locations into module 2, the module that bare line numbers in Refs texts also get, so
// "R@11" lies at L(11).
TLoc L(int line) {
    return BuildLoc(2, line);
}

// case X of        10
//   A: ...         11
//   B: ...         12
//   C: ...         13
// else             14
//   ...            15
// end              16
struct ClosedCase {
    TCaseStructure Case{L(10), nullptr};
    TCaseLabel* Labels[3];
    explicit ClosedCase(bool withElse = true) {
        for (int i = 0; i < 3; ++i)
            Labels[i] = Case.AddLabel(L(11 + i));
        if (withElse) Case.CreateElseBlock(L(14), TTokenLineStatus::tsAlone);
        Case.SetStopLoc(L(16));
    }
};

} // namespace

TEST(CaseStructure, LabelsNestAsAChainOfIfs) {
    ClosedCase c;
    EXPECT_EQ(c.Case.MainBlock()->StartLoc(), L(11));
    EXPECT_EQ(c.Case.MainBlock()->StopLoc(), L(15));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(c.Labels[i]->Level(), i) << i; // one deeper per label
        EXPECT_EQ(c.Labels[i]->StartLoc(), L(11 + i)) << i;
        EXPECT_EQ(c.Labels[i]->StopLoc(), L(15)) << i; // ranges reach to the line before the end
        EXPECT_EQ(c.Labels[i]->MainBlock()->StartLoc(), L(11 + i)) << i;
        EXPECT_EQ(c.Labels[i]->ParentCase(), &c.Case);
        ASSERT_TRUE(c.Labels[i]->ElseBlock()) << i;
        EXPECT_EQ(c.Labels[i]->ElseBlock()->StopLoc(), L(15)) << i;
    }
    // Each label's own branch: up to the next label, the last up to the else line.
    EXPECT_EQ(c.Labels[0]->MainBlock()->StopLoc(), L(11));
    EXPECT_EQ(c.Labels[1]->MainBlock()->StopLoc(), L(12));
    // The last branch includes the else line itself, whereas the others stop one line before the
    // next label: 12 - 1 = 11 and 13 - 1 = 12.
    EXPECT_EQ(c.Labels[2]->MainBlock()->StopLoc(), L(14));
    EXPECT_EQ(c.Labels[2]->ElseBlock()->StartLoc(), L(15));
    EXPECT_TRUE(c.Case.HasElseBlock());
    // The else part hangs on the last label, so the case reports that it has one but holds no
    // block of its own. This is also why LocsInMainAndElse fails for the case below.
    EXPECT_EQ(c.Case.ElseBlock(), nullptr);
    EXPECT_EQ(c.Case.CurrentBlock(), nullptr);
    EXPECT_EQ(c.Labels[0]->ParentBlock(), c.Case.MainBlock());
    EXPECT_EQ(c.Labels[1]->ParentBlock(), nullptr); // made while the previous label had an else part
    EXPECT_FALSE(c.Case.LocsInMainAndElse(L(11), L(15)));
}

TEST(CaseStructure, CaseWithoutElse) {
    ClosedCase c(false);
    EXPECT_FALSE(c.Case.HasElseBlock());
    EXPECT_EQ(c.Labels[2]->ElseBlock(), nullptr);
    EXPECT_EQ(c.Labels[2]->MainBlock()->StopLoc(), L(15));
    TCaseStructure empty(L(1), nullptr);
    empty.CreateElseBlock(L(2), TTokenLineStatus::tsAlone); // no labels: nothing
    EXPECT_FALSE(empty.HasElseBlock());
}

// Branches are the labels' own blocks and the else part; the nesting label ranges do not decide.
TEST(CaseStructure, BranchesOfLocations) {
    ClosedCase c;
    struct Case {
        int a, b;
        bool opposite, same;
    };
    const Case cases[] = {
        {12, 13, true, false}, {11, 15, true, false}, {12, 12, false, true},
        {13, 14, false, true}, {9, 12, false, true},  {15, 15, false, true},
    };
    for (const Case& x : cases) {
        EXPECT_EQ(c.Case.LocsInOpposites(L(x.a), L(x.b)), x.opposite) << x.a << "," << x.b;
        EXPECT_EQ(c.Case.LocsInSameBlock(L(x.a), L(x.b)), x.same) << x.a << "," << x.b;
    }
}

TEST(CaseStructure, ReferencesInLabels) {
    ClosedCase withElse;
    ClosedCase noElse(false);
    struct Case {
        const char* refs;
        bool allWithElse, allNoElse, any;
    };
    const Case cases[] = {
        {"R@11 R@12 R@13 R@15", true, true, true},
        {"R@11 R@12 R@13", false, true, true},
        {"R@11 R@13 R@15", false, false, true},
        {"R@10 R@16", false, false, false},
        {"R@15", false, false, true},
    };
    for (const Case& c : cases) {
        const auto refs = Refs(c.refs);
        EXPECT_EQ(withElse.Case.RefsInAllLabels(*refs), c.allWithElse) << c.refs;
        EXPECT_EQ(noElse.Case.RefsInAllLabels(*refs), c.allNoElse) << c.refs;
        EXPECT_EQ(withElse.Case.RefInAnyLabel(*refs), c.any) << c.refs;
    }
    // A case without labels answers false to both questions, so "all labels" is not true for an
    // empty list.
    TCaseStructure none(L(1), nullptr);
    EXPECT_FALSE(none.RefsInAllLabels(*Refs("R@1")));
    EXPECT_FALSE(none.RefInAnyLabel(*Refs("R@1")));
}

TEST(CaseStructure, ObjSetInEveryBranch) {
    FakeModel model;
    ClosedCase c;
    struct Case {
        const char* sets;
        bool want;
    };
    const Case cases[] = {
        {"S@11 S@12 S@13 S@15", true},
        {"S@11 S@12 S@13", false}, // not in the else part
        {"S@15", false},           // only the else part, which every nesting label range holds
        {"S@11 S@13 S@15", false},
    };
    for (const Case& x : cases) {
        // The sets are taken from the variable's own reference list, so each row needs a fresh
        // element.
        FakeElement v{.Class = FakeClass::Variable, .Name = "V", .Refs = Refs(x.sets)};
        EXPECT_EQ(c.Case.ObjSetInEveryBranch(v.Ptr()), x.want) << x.sets;
    }
}

namespace {

// type TColor = (a, b, c); constants in declaration order with their ordinals.
struct ColorEnum {
    // The constants point to Type and Type points back to them. Use the struct in place, since a
    // member-wise copy would still point into the original.
    FakeElement Type{.Class = FakeClass::Type, .Name = "TColor", .EnumType = true};
    FakeElement A{.Class = FakeClass::Constant, .Name = "a", .Owner = &Type, .EnumOrdinal = 0};
    FakeElement B{.Class = FakeClass::Constant, .Name = "b", .Owner = &Type, .EnumOrdinal = 1};
    FakeElement C{.Class = FakeClass::Constant, .Name = "c", .Owner = &Type, .EnumOrdinal = 2};
    ColorEnum() { Type.Members = {&C, &A, &B}; } // member order need not be ordinal order
};

} // namespace

TEST(CaseStructure, EnumerationCoverage) {
    FakeModel model;
    ColorEnum e;
    TCaseStructure c(L(10), nullptr);
    // A null upper bound means a single value. The next label writes the same thing as a range
    // whose ends are equal, so only b, with ordinal 1, stays uncovered.
    c.AddLabel(L(11))->AddCaseList(e.A.Ptr(), nullptr);
    c.AddLabel(L(12))->AddCaseList(e.C.Ptr(), e.C.Ptr());
    c.SetStopLoc(L(13));
    EXPECT_EQ(c.SelectorType(), e.Type.Ptr());
    TLocList locs;
    std::vector<const TAbsElement*> objs;
    EXPECT_FALSE(c.CoversAllValues(&locs, &objs));
    // An uncovered case reports its own start location once, and the missing constants go into the
    // second list.
    EXPECT_EQ(locs.Count(), 1);
    EXPECT_EQ(locs[0], L(10));
    EXPECT_EQ(objs, std::vector<const TAbsElement*>{e.B.Ptr()});
    EXPECT_FALSE(c.CoversAllValues()); // the structure operation knows no values

    // An else part takes all remaining values, so b no longer has to be listed.
    c.CreateElseBlock(L(13), TTokenLineStatus::tsAlone);
    // Emptied so that the count of 0 below shows that a covered case adds no location.
    locs.Clear();
    EXPECT_TRUE(c.CoversAllValues(&locs, nullptr));
    EXPECT_TRUE(c.HasElseBlock());
    EXPECT_EQ(locs.Count(), 0);
}

TEST(CaseStructure, CoverageTable) {
    FakeModel model;
    ColorEnum e;
    FakeElement notMember{.Class = FakeClass::Constant, .Name = "x"};
    struct Value {
        FakeElement* low;
        FakeElement* high;
    };
    struct Case {
        const char* what;
        std::vector<Value> values;
        int missing;
    };
    // A range from c to a runs from ordinal 2 down to 0 and marks nothing, leaving all 3 values
    // missing. A range with one foreign end does not even mark its valid end, so a stays missing
    // in the fourth row.
    const Case cases[] = {
        {"all singles", {{&e.A, nullptr}, {&e.B, nullptr}, {&e.C, nullptr}}, 0},
        {"one range", {{&e.A, &e.C}}, 0},
        {"reversed range covers nothing", {{&e.C, &e.A}}, 3},
        {"foreign values mark nothing", {{&notMember, nullptr}, {&e.A, &notMember}}, 3},
        {"range and single", {{&e.B, &e.C}, {&e.A, nullptr}}, 0},
    };
    for (const Case& x : cases) {
        TCaseStructure c(L(10), nullptr);
        // Set by hand so that the type does not depend on the first value, which in the foreign
        // row is a constant without an owner.
        c.SetSelectorType(e.Type.Ptr());
        TCaseLabel* label = c.AddLabel(L(11));
        for (const Value& v : x.values)
            label->AddCaseList(v.low->Ptr(), v.high ? v.high->Ptr() : nullptr);
        std::vector<const TAbsElement*> objs;
        EXPECT_EQ(c.CoversAllValues(nullptr, &objs), x.missing == 0) << x.what;
        EXPECT_EQ(static_cast<int>(objs.size()), x.missing) << x.what;
    }
}

TEST(CaseStructure, SelectorTypeNeedsAnEnumerationConstant) {
    FakeModel model;
    ColorEnum e;
    // Has the enumeration as its owner but is not a constant, so it must not decide the selector
    // type.
    FakeElement variable{.Class = FakeClass::Variable, .Name = "v", .Owner = &e.Type};
    FakeElement intType{.Class = FakeClass::Type, .Name = "Integer"};
    FakeElement one{.Class = FakeClass::Constant, .Name = "one", .Owner = &intType};
    TCaseStructure c(L(10), nullptr);
    c.AddLabel(L(11))->AddCaseList(variable.Ptr(), nullptr);
    EXPECT_EQ(c.SelectorType(), nullptr); // not a constant yet
    c.AddLabel(L(12))->AddCaseList(e.B.Ptr(), nullptr);
    EXPECT_EQ(c.SelectorType(), e.Type.Ptr());
    c.AddLabel(L(13))->AddCaseList(one.Ptr(), nullptr);
    EXPECT_EQ(c.SelectorType(), e.Type.Ptr()); // the first one stays

    TCaseStructure ints(L(20), nullptr);
    ints.AddLabel(L(21))->AddCaseList(one.Ptr(), nullptr);
    EXPECT_EQ(ints.SelectorType(), intType.Ptr());
    std::vector<const TAbsElement*> objs;
    // A false result with an empty list means that the values cannot be enumerated, not that
    // nothing is missing. Callers that list missing values have to allow for this.
    EXPECT_FALSE(ints.CoversAllValues(nullptr, &objs)); // not an enumeration: no entries
    EXPECT_TRUE(objs.empty());
}

TEST(CaseStructure, DebugText) {
    FakeModel model;
    ColorEnum e;
    TCaseStructure c(L(10), nullptr);
    TCaseLabel* label = c.AddLabel(L(11));
    label->AddCaseList(e.A.Ptr(), nullptr);
    label->SetEmpty(true);
    c.SetStopLoc(L(12));
    std::vector<std::string> lines;
    c.DebugDisplay(lines, 0);
    // Printed lines are one higher than stored ones: the case starts at 10 and shows 11. Its main
    // block ends one line before the stop at 12, so at 11, and shows 12. IDs are read from the
    // objects because the test does not choose them.
    const std::vector<std::string> want = {
        "TCaseStructure @" + std::to_string(c.ID()) + " M2.pas(11)",
        "Level: 0",
        "Start: M2.pas(11)",
        "Stop: M2.pas(13)",
        "MainBlock:",
        "  ID=" + std::to_string(c.ID()),
        "  Start: M2.pas(12)",
        "  Stop: M2.pas(12)",
        "CoversAllValues: 0",
        "SelectorType: TColor",
        "",
        "CaseLabel[0]:",
        "  Start: M2.pas(12)",
        "  Stop: M2.pas(12)",
        "  MainBlock:",
        "    ID=" + std::to_string(label->ID()),
        "    Start: M2.pas(12)",
        "    Stop: M2.pas(12)",
        "  Empty=1",
    };
    EXPECT_EQ(lines, want);
}

TEST(BadCaseElements, GroupsLocationsPerElement) {
    FakeElement a, b;
    TBadCaseElements list;
    // Grouping goes by element and not by text: "foo" and "Foo" share an entry because both refer
    // to a, while "FOO" gets its own through b.
    list.AddLocation("foo", L(1), a.Ptr());
    list.AddLocation("FOO", L(5), b.Ptr());
    list.AddLocation("Foo", L(9), a.Ptr());
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.GetObject(0), a.Ptr());
    const auto& first = list.GetElement(0).BadCaseLocations();
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0].Caption, "foo");
    EXPECT_EQ(first[1].Location, L(9));
    EXPECT_EQ(list.GetElement(1).BadCaseLocations().size(), 1u);
    // With two entries, index 2 is the first one out of range. It throws, as does a negative
    // index.
    EXPECT_THROW(list.GetElement(2), EInternalError);
    EXPECT_THROW(list.GetObject(-1), EInternalError);
}

TEST(BadCaseElements, FindingsAfterEditsOfTheEntriesGoToTheRightEntry) {
    FakeElement a, b, c;
    TBadCaseElements list;
    list.AddLocation("a", L(1), a.Ptr());
    list.AddLocation("b", L(2), b.Ptr());
    list.AddLocation("c", L(3), c.Ptr());
    // The run drops entries through Elements(): a later finding must not land in a stale position.
    std::erase_if(list.Elements(), [&](const TBadCaseElement& e) { return e.Obj() == a.Ptr(); });
    // Dropping a moved c from position 2 to 1, and the new finding has to join it there, giving c
    // two locations.
    list.AddLocation("C", L(4), c.Ptr());
    // The entry of a is gone, so a new one is appended at the end and starts with this single
    // location.
    list.AddLocation("A", L(5), a.Ptr());
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.GetObject(0), b.Ptr());
    EXPECT_EQ(list.GetObject(1), c.Ptr());
    EXPECT_EQ(list.GetElement(1).BadCaseLocations().size(), 2u);
    EXPECT_EQ(list.GetObject(2), a.Ptr());
    EXPECT_EQ(list.GetElement(2).BadCaseLocations().size(), 1u);
    std::vector<TBadCaseElement> replaced;
    // The replacement entry for c has no locations, so the finding added next is its only one.
    replaced.emplace_back(c.Ptr());
    list.SetElements(std::move(replaced));
    list.AddLocation("c", L(6), c.Ptr());
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.GetElement(0).BadCaseLocations().size(), 1u);
    // Clearing through the returned reference must be noticed as well, or b would be looked up at
    // a position that no longer exists.
    list.Elements().clear();
    list.AddLocation("b", L(7), b.Ptr());
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.GetObject(0), b.Ptr());
}

} // namespace rux
