// The remark bag: duplicates replace each other, distinct details stay, clearing frees, the fixed
// order, and de-duplication under concurrent adds.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "engine/model/expressions/expr_comment.h"

namespace rux::test {

namespace {

std::unique_ptr<TExprComment> Remark(TLoc loc, std::string msg, std::string msg2,
                                     TExprCommentType typ = TExprCommentType::ctMixedOps) {
    auto c = std::make_unique<TExprComment>();
    c->Loc = loc;
    c->Msg = std::move(msg);
    c->Msg2 = std::move(msg2);
    c->Typ = typ;
    return c;
}

TLoc At(int line, int module = 2) {
    return BuildLoc(module, line);
}

} // namespace

TEST(CommentsBag, ARepeatedRemarkTakesThePlaceAtTheEnd) {
    TCommentsBag bag;
    bag.InitializeMe();
    bag.AddTheComment(Remark(At(1), "x := a + b * c", "Mixing \"*\" and \"+\""));
    bag.AddTheComment(Remark(At(2), "y := 1", ""));
    bag.AddTheComment(Remark(At(1), "X := A + B * C", "MIXING \"*\" AND \"+\""));
    const auto items = bag.MixedOps->Snapshot();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].Loc, At(2));
    EXPECT_EQ(items[1].Msg, "X := A + B * C");
    // Two pairs of operators on one line are two remarks; so are equal texts on two lines.
    bag.AddTheComment(Remark(At(1), "X := A + B * C", "Mixing \"and\" and \"or\""));
    bag.AddTheComment(Remark(At(3), "X := A + B * C", "MIXING \"*\" AND \"+\""));
    EXPECT_EQ(bag.Count(TExprCommentType::ctMixedOps), 4);
    EXPECT_EQ(bag.Count(TExprCommentType::ctConstant), 0);
}

TEST(CommentsBag, ListsByKindCountsAndClearing) {
    TCommentsBag bag;
    EXPECT_EQ(bag.GetList(TExprCommentType::ctConstant), nullptr);           // before InitializeMe
    bag.AddTheComment(Remark(At(1), "a", "", TExprCommentType::ctConstant)); // dropped, no crash
    bag.InitializeMe();
    for (int t = 1; t < kTExprCommentTypeCount; ++t)
        bag.AddTheComment(Remark(At(t), "line", "", static_cast<TExprCommentType>(t)));
    bag.AddTheComment(Remark(At(9), "none", "", TExprCommentType::ctNone));
    EXPECT_EQ(bag.GetList(TExprCommentType::ctNone), nullptr);
    EXPECT_EQ(bag.Count(TExprCommentType::ctNone), 0);
    EXPECT_EQ(bag.CountByLoc(TExprCommentType::ctNone, At(0), At(99)), 0);
    EXPECT_EQ(bag.GetList(TExprCommentType::ctCommonSubExpr), bag.CommonSubExpr.get());
    EXPECT_EQ(bag.GetList(TExprCommentType::ctMixedOps), bag.MixedOps.get());
    EXPECT_EQ(bag.Count(TExprCommentType::ctFloatCompare), 1);
    EXPECT_EQ(bag.CountByLoc(TExprCommentType::ctFloatCompare, At(3), At(3)), 1);
    EXPECT_EQ(bag.CountByLoc(TExprCommentType::ctFloatCompare, At(4), At(2)), 0);

    // A copy addresses the same lists.
    const TCommentsBag copy = bag;
    copy.AddTheComment(Remark(At(5), "other", "", TExprCommentType::ctFloatCompare));
    EXPECT_EQ(bag.Count(TExprCommentType::ctFloatCompare), 2);

    std::weak_ptr<TCommentList> old = bag.FloatCompare;
    bag.Clear();
    for (int t = 1; t < kTExprCommentTypeCount; ++t)
        EXPECT_EQ(bag.Count(static_cast<TExprCommentType>(t)), 0);
    EXPECT_FALSE(old.expired()); // the copy still holds it
    EXPECT_EQ(copy.Count(TExprCommentType::ctFloatCompare), 2);
}

TEST(CommentsBag, ClearingFreesTheEarlierLists) {
    TCommentsBag bag;
    bag.InitializeMe();
    bag.AddTheComment(Remark(At(1), "a", "", TExprCommentType::ctConstant));
    std::weak_ptr<TCommentList> old = bag.ConstantValue;
    bag.Clear();
    EXPECT_TRUE(old.expired());
    bag.FinalizeMe();
    EXPECT_EQ(bag.GetList(TExprCommentType::ctConstant), nullptr);
}

TEST(CommentsBag, SortingGivesOneFixedOrder) {
    TCommentsBag bag;
    bag.InitializeMe();
    bag.AddTheComment(Remark(At(7), "b", "2"));
    bag.AddTheComment(Remark(At(3, 4), "a", ""));
    bag.AddTheComment(Remark(At(7), "b", "1"));
    bag.AddTheComment(Remark(At(7), "a", "9"));
    bag.SortAll();
    std::vector<std::string> order;
    bag.MixedOps->ForEach([&](const TExprComment& c) {
        std::string line = std::to_string(c.Loc.GetModule());
        line.append(":").append(std::to_string(c.Loc.GetLine())).append(c.Msg).append(c.Msg2);
        order.push_back(line);
    });
    EXPECT_EQ(order, (std::vector<std::string>{"2:7a9", "2:7b1", "2:7b2", "4:3a"}));
}

// Filing a remark costs the same however many the list holds: the remarks that filing compares grow
// with their number, not with its square, as they did when each new remark was compared with all before
// it (a unit of 80,000 routines then spent most of its time there). What the list holds is still the
// last of each set of equal remarks, in filing order, also after many replacements.
TEST(CommentsBag, FilingCostsTheSameHoweverManyRemarksThereAre) {
    const auto file = [](int N, std::vector<std::string>* Kept) {
        TCommentList list;
        for (int i = 0; i < N; ++i) {
            list.AddReplacingDuplicates(
                Remark(At(i / 2), "x := a + b * c", i % 2 ? "Mixing \"a\"" : "Mixing \"b\""));
            // Every fifth remark is filed again in other letters: it takes the earlier one's place.
            if (i % 5 == 0)
                list.AddReplacingDuplicates(
                    Remark(At(i / 2), "X := A + B * C", i % 2 ? "MIXING \"A\"" : "MIXING \"B\""));
        }
        // One remark filed again and again leaves one, at the end.
        for (int i = 0; i < 3 * N; ++i)
            list.AddReplacingDuplicates(
                Remark(At(0, 9), "y := 1", std::string(1, static_cast<char>('a' + i % 2))));
        if (Kept)
            list.ForEach([&](const TExprComment& c) {
                Kept->push_back(std::to_string(c.Loc.GetLine()) + c.Msg.substr(0, 1) + c.Msg2);
            });
        return std::pair{list.Comparisons(), list.Count()};
    };
    std::vector<std::string> kept;
    const auto [small, smallCount] = file(2000, &kept);
    const auto [large, largeCount] = file(4000, nullptr);
    EXPECT_EQ(smallCount, 2000 + 2);
    EXPECT_EQ(largeCount, 4000 + 2);
    EXPECT_LE(small, 2u * 2000 * 4);
    EXPECT_LE(large, small * 5 / 2 + 16) << small;
    ASSERT_EQ(kept.size(), 2002u);
    // Line 0's "b" remark, filed again at once, kept its place before "a"; line 2's "a", filed again
    // later, went to the end.
    EXPECT_EQ(kept[0], "0XMIXING \"B\"");
    EXPECT_EQ(kept[1], "0xMixing \"a\"");
    EXPECT_EQ(std::count(kept.begin(), kept.end(), "2XMIXING \"A\""), 1);
    EXPECT_EQ(kept[4], "2xMixing \"b\"");
    EXPECT_EQ(kept[2000], "0ya");
    EXPECT_EQ(kept[2001], "0yb");
}

TEST(CommentsBagThreaded, ConcurrentAddsOfEqualRemarksLeaveOneEach) {
    TCommentsBag bag;
    bag.InitializeMe();
    constexpr int kThreads = 8, kLines = 200;
    {
        std::vector<std::jthread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&bag, t] {
                for (int i = 0; i < kLines; ++i) {
                    // The same remark in varying letter case, and one detail of each thread's own.
                    std::string msg = (t % 2) ? "IF A > 0 THEN" : "if a > 0 then";
                    bag.AddTheComment(Remark(At(i), msg, "", TExprCommentType::ctConstant));
                    std::string detail = "t";
                    detail += std::to_string(t);
                    bag.AddTheComment(Remark(At(i), msg, detail, TExprCommentType::ctConstant));
                    (void)bag.CountByLoc(TExprCommentType::ctConstant, At(0), At(i));
                }
            });
        }
    }
    EXPECT_EQ(bag.Count(TExprCommentType::ctConstant), kLines * (1 + kThreads));
    bag.SortAll();
    const auto items = bag.ConstantValue->Snapshot();
    for (std::size_t i = 1; i < items.size(); ++i)
        EXPECT_LE(items[i - 1].Loc, items[i].Loc);
}

} // namespace rux::test
