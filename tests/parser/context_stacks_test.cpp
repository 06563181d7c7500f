// The push and pop rules of the code-context, declaration-context, with and steer stacks.
#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <random>
#include <vector>

#include "engine/model/elements/pascal_type.h"
#include "engine/parser/minor_type_stacks.h"
#include "engine/parser/nesting_limit.h"
#include "engine/parser/steer_type_stack.h"
#include "engine/parser/with_stack.h"
#include "foundation/string_table.h"

namespace rux {
namespace {

using enum TMinorCodeType;
using Codes = std::vector<TMinorCodeType>;

// Copies the entries from index 0, the bottom, up to the top, so the lists in the tests read
// bottom first and their last element is the top of the stack.
Codes Contents(const TMinorCodeTypeStack& S) {
    Codes c;
    for (int32_t i = 0; i < S.Count(); ++i)
        c.push_back(S.At(i));
    return c;
}

// Start is built through PushMinorCodeType itself, so it may only hold a sequence the push rules
// leave unchanged. A left side followed by a right side would not do, because pushing the second
// removes the first.
struct CodeCase {
    const char* Name;
    Codes Start;
    bool Push; // else pop
    TMinorCodeType T;
    Codes Expected;
};

TEST(MinorCodeTypeStack, PushAndPopRules) {
    // The rows for popping the left side differ only in order. With the for init below it,
    // everything from the left side upwards goes and {mtForInit1} is left. With the for init above
    // it, only the left side is taken out and the two entries over it stay.
    const std::vector<CodeCase> cases = {
        {"left side twice is one entry",
         {mtLeftSideOfAssignment},
         true,
         mtLeftSideOfAssignment,
         {mtLeftSideOfAssignment}},
        {"right side twice is one entry",
         {mtRightSideOfAssignment},
         true,
         mtRightSideOfAssignment,
         {mtRightSideOfAssignment}},
        {"inherited goes beneath the left side",
         {mtIfCondition, mtLeftSideOfAssignment},
         true,
         mtInInherited,
         {mtIfCondition, mtInInherited, mtLeftSideOfAssignment}},
        {"right side removes the left side in place",
         {mtLeftSideOfAssignment, mtInBrackets},
         true,
         mtRightSideOfAssignment,
         {mtInBrackets, mtRightSideOfAssignment}},
        {"anonymous replaces a right side on top",
         {mtIfCondition, mtRightSideOfAssignment},
         true,
         mtInAnonymous,
         {mtIfCondition, mtInAnonymous}},
        {"anonymous without right side is not pushed", {mtIfCondition}, true, mtInAnonymous, {mtIfCondition}},
        {"except goes to the bottom", {mtIfCondition}, true, mtInExcept, {mtInExcept, mtIfCondition}},
        {"finally goes to the bottom", {mtRaise, mtAs}, true, mtInFinally, {mtInFinally, mtRaise, mtAs}},
        {"left side below a for init is removed in place",
         {mtLeftSideOfAssignment, mtForInit1, mtInBrackets},
         false,
         mtLeftSideOfAssignment,
         {mtForInit1, mtInBrackets}},
        {"left side above a for init unwinds",
         {mtForInit1, mtLeftSideOfAssignment, mtInBrackets},
         false,
         mtLeftSideOfAssignment,
         {mtForInit1}},
        {"if condition unwinds", {mtIfCondition, mtInBrackets}, false, mtIfCondition, {}},
        {"if condition inside inherited is removed in place",
         {mtInInherited, mtIfCondition, mtInBrackets},
         false,
         mtIfCondition,
         {mtInInherited, mtInBrackets}},
        {"pop of an absent entry changes nothing", {mtAs, mtRaise}, false, mtIfCondition, {mtAs, mtRaise}},
        {"pop unwinds to the topmost entry",
         {mtAs, mtInBrackets, mtAs, mtRaise},
         false,
         mtAs,
         {mtAs, mtInBrackets}},
    };
    for (const CodeCase& c : cases) {
        // All rows share the same assertions, so the trace is what names the failing row.
        SCOPED_TRACE(c.Name);
        TMinorCodeTypeStack s;
        for (TMinorCodeType t : c.Start)
            s.PushMinorCodeType(t);
        // Checks that the pushes really gave the starting state; otherwise the result below would
        // say nothing about the rule under test. A failure here ends the whole test, not just this
        // row.
        ASSERT_EQ(Contents(s), c.Start);
        if (c.Push)
            s.PushMinorCodeType(c.T);
        else
            s.PopMinorCodeType(c.T);
        EXPECT_EQ(Contents(s), c.Expected);
    }
}

TEST(MinorCodeTypeStack, PopAllGoesDownToTheDeepestEntry) {
    TMinorCodeTypeStack s;
    for (TMinorCodeType t : {mtInBrackets, mtAs, mtInBrackets, mtAs, mtRaise})
        s.PushMinorCodeType(t);
    // The cut is made at the lowest mtAs, index 1, so the mtInBrackets at index 2 goes with it and
    // one entry is left. A single PopMinorCodeType(mtAs) would stop at index 3 and leave three.
    s.PopAllMinorCodeType(mtAs);
    EXPECT_EQ(Contents(s), Codes{mtInBrackets});
}

// Whether a context is on the stack is answered from counts; after any sequence of pushes and pops the
// answers must be those of a walk over the entries.
TEST(MinorCodeTypeStack, ExistsAgreesWithTheEntriesAfterAnySequence) {
    // The fixed seed makes a failing step repeatable. Values are reduced with % because the
    // standard fixes the output of mt19937 but not that of the distributions. Adding or removing a
    // draw changes the whole sequence after it.
    std::mt19937 random(20261217);
    TMinorCodeTypeStack s;
    TMinorDeclTypeStack d;
    for (int step = 0; step < 20000; ++step) {
        const auto code = static_cast<TMinorCodeType>(random() % kTMinorCodeTypeCount);
        const auto decl = static_cast<TMinorDeclType>(random() % kTMinorDeclTypeCount);
        switch (random() % 8) {
        case 0:
        case 1:
        case 2:
            // The limit of 200 keeps the code stack below the 256 entries at which a push throws,
            // which would end the test early.
            if (s.Count() < 200) s.PushMinorCodeType(code);
            if (d.Count() < 200) d.PushMinorDeclType(decl);
            break;
        case 3:
            s.PopMinorCodeType(code);
            d.PopMinorDeclType(decl);
            break;
        case 4:
            s.PopAllMinorCodeType(code);
            d.RemoveMinorDeclType(decl);
            break;
        case 5:
            s.RemoveMinorCodeType(code);
            break;
        case 6:
            // Clearing happens in about one step of 400, some 50 times in the run, so the stacks
            // have time to grow in between.
            if (random() % 50 == 0) {
                s.Clear();
                d.Clear();
            }
            break;
        default:
            break;
        }
        // Every type is checked, not just the one drawn, since one call can remove others: a right
        // side drops a left side, and a pop takes whatever lies above its entry.
        for (int t = 0; t < kTMinorCodeTypeCount; ++t) {
            bool walked = false;
            for (int32_t i = 0; i < s.Count(); ++i)
                walked = walked || static_cast<int>(s.At(i)) == t;
            ASSERT_EQ(s.Exists(static_cast<TMinorCodeType>(t)), walked) << "step " << step << " code " << t;
        }
        for (int t = 0; t < kTMinorDeclTypeCount; ++t) {
            bool walked = false;
            for (int32_t i = 0; i < d.Count(); ++i)
                walked = walked || static_cast<int>(d.At(i)) == t;
            ASSERT_EQ(d.Exists(static_cast<TMinorDeclType>(t)), walked) << "step " << step << " decl " << t;
        }
    }
}

TEST(MinorCodeTypeStack, AFullStackThrowsInsteadOfWritingPastIt) {
    TMinorCodeTypeStack s;
    // mtInBrackets is pushed again each time it is repeated. A type that collapses, such as
    // mtLeftSideOfAssignment, would stay at one entry and never fill the stack.
    for (int i = 0; i < 256; ++i)
        s.PushMinorCodeType(mtInBrackets);
    EXPECT_THROW(s.PushMinorCodeType(mtInBrackets), ENestingTooDeep);
    // mtInExcept is inserted at the bottom instead of being put on top, so the limit has to hold
    // on that path too.
    EXPECT_THROW(s.PushMinorCodeType(mtInExcept), ENestingTooDeep);
    EXPECT_EQ(s.Count(), 256);
}

TEST(MinorDeclTypeStack, Rules) {
    using enum TMinorDeclType;
    TMinorDeclTypeStack s;
    s.PushMinorDeclType(dtConstDeclaration);
    s.PushMinorDeclType(dtConstDeclaration);
    s.PushMinorDeclType(dtClassMemberDeclaration);
    s.PushMinorDeclType(dtClassMemberDeclaration);
    s.PushMinorDeclType(dtPropRead);
    s.PushMinorDeclType(dtPropRead);
    // Six pushes give four entries: the repeated const and class member declarations collapse to
    // one each, while dtPropRead is kept twice.
    EXPECT_EQ(s.Count(), 4);
    s.RemoveMinorDeclType(dtClassMemberDeclaration);
    EXPECT_EQ(s.Count(), 3);
    EXPECT_EQ(s.At(1), dtPropRead);
    // The const declaration is the bottom entry, so popping it unwinds the two dtPropRead entries
    // as well.
    s.PopMinorDeclType(dtConstDeclaration);
    EXPECT_EQ(s.Count(), 0);
    s.PopMinorDeclType(dtPropWrite);
    EXPECT_EQ(s.Count(), 0);
}

TEST(WithStack, EntriesByNumberAndPosition) {
    ResetNameTable();
    TPascalType a("A", BuildLoc(2, 1), TElementFlags::efModuleGlobal_Scope);
    TPascalType b("B", BuildLoc(2, 2), TElementFlags::efModuleGlobal_Scope);
    TWithStack s;
    s.Push(&a, &a, 1, 0, false, BuildLoc(2, 10));
    s.Push(&b, &b, 2, 0, false, BuildLoc(2, 11));
    // Shares the number 2 with the entry before it and differs in the second number. Item and type
    // are different objects here, so a mix-up of the two would show.
    s.Push(&a, &b, 2, 1, true, BuildLoc(2, 12));
    // Exists returns the index counted from the bottom, or -1 when no entry has both numbers.
    EXPECT_EQ(s.Exists(2, 1), 2);
    EXPECT_EQ(s.Exists(3, 0), -1);
    EXPECT_EQ(s.PeekItem(0), &a);
    // PeekLocation counts from the top, unlike PeekItem, PeekType and PeekTypecasted: 0 is the
    // entry pushed last, which those reach as index 2.
    EXPECT_EQ(s.PeekLocation(0), BuildLoc(2, 12));
    EXPECT_TRUE(s.PeekTypecasted(2));
    EXPECT_TRUE(s.HasItem(&b));
    // Only the top entry is set aside, and it comes back whole.
    TWithStack::TEntry e;
    EXPECT_FALSE(s.SetAside(2, 0, e));
    ASSERT_TRUE(s.SetAside(2, 1, e));
    EXPECT_EQ(s.Count(), 2);
    EXPECT_TRUE(s.IsSetAside(2, 1));
    EXPECT_FALSE(s.IsSetAside(2, 0));
    s.PutBack(e);
    EXPECT_FALSE(s.IsSetAside(2, 1));
    EXPECT_EQ(s.Exists(2, 1), 2);
    EXPECT_EQ(s.PeekItem(2), &a);
    EXPECT_EQ(s.PeekType(2), &b);
    EXPECT_TRUE(s.PeekTypecasted(2));
    EXPECT_EQ(s.PeekLocation(0), BuildLoc(2, 12));
    s.PopByID(7);
    EXPECT_EQ(s.Count(), 3);
    // Removes both entries numbered 2, whatever their second number; the unknown number 7 above
    // removed none.
    s.PopByID(2);
    EXPECT_EQ(s.Count(), 1);
    EXPECT_EQ(s.PeekTopItem(), &a);
    // Reads outside the used entries answer nothing.
    EXPECT_EQ(s.PeekItem(5), nullptr);
    EXPECT_EQ(s.PeekLocation(3), UndefinedLoc);
    // A poke outside the used entries is ignored and does not extend the stack.
    s.PokeItem(9, &b, &b, true);
    EXPECT_EQ(s.Count(), 1);
}

// A stack leaves its entries unset: made over stale bytes, it answers from the pushed entries alone.
TEST(WithStack, OnlyPushedEntriesAreRead) {
    alignas(TWithStack) unsigned char raw[sizeof(TWithStack)];
    std::memset(raw, 0xAB, sizeof raw);
    // Has the same bytes as an item pointer in a slot that was never written, so HasItem would
    // find it if it looked beyond the used entries.
    TAbsBaseElement* stale = nullptr;
    std::memset(&stale, 0xAB, sizeof stale); // NOLINT(bugprone-sizeof-expression): the pointer's own bytes
    // Written without parentheses on purpose: TWithStack() could zero the memory first, and the
    // stale bytes would be gone.
    auto* s = new (raw) TWithStack;
    EXPECT_EQ(s->Count(), 0);
    EXPECT_EQ(s->PeekItem(0), nullptr);
    EXPECT_EQ(s->PeekType(0), nullptr);
    EXPECT_FALSE(s->PeekTypecasted(0));
    EXPECT_EQ(s->PeekLocation(0), UndefinedLoc);
    EXPECT_FALSE(s->HasItem(stale));
    EXPECT_EQ(s->GetFirstClassObj(), nullptr);
    s->Push(nullptr, nullptr, 4, 0, false, BuildLoc(2, 3));
    EXPECT_EQ(s->Exists(4, 0), 0);
    EXPECT_FALSE(s->HasItem(stale));
    EXPECT_EQ(s->PeekLocation(0), BuildLoc(2, 3));
    EXPECT_EQ(s->PeekLocation(1), UndefinedLoc);
    // The object lives in a local buffer, so its destructor is called by hand and nothing is
    // deleted.
    s->~TWithStack();
}

TEST(WithStack, AFullStackThrows) {
    TWithStack s;
    for (int i = 0; i < TWithStack::kCapacity; ++i)
        s.Push(nullptr, nullptr, i, 0, false, UndefinedLoc);
    EXPECT_THROW(s.Push(nullptr, nullptr, 0, 0, false, UndefinedLoc), ENestingTooDeep);
}

TEST(SteerTypeStack, EmptyStackAnswersAnEmptyItem) {
    TSteerTypeStack s;
    EXPECT_EQ(s.Pop().Typ, nullptr);
    EXPECT_EQ(s.PeekPurpose(), TPurpose::puNone);
    // With no top entry to replace, the poke is dropped; on the filled stack below it overwrites
    // the top and the count stays 1.
    s.Poke({nullptr, TPurpose::puNil});
    EXPECT_FALSE(s.AnyItems());
    s.Push({nullptr, TPurpose::puTypecasted});
    s.Poke({nullptr, TPurpose::puAfterAs});
    EXPECT_EQ(s.Count(), 1);
    EXPECT_EQ(s.PeekPurpose(), TPurpose::puAfterAs);
}

} // namespace
} // namespace rux
