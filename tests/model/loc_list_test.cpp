/*
 * Checks the location list and the reference bitmaps through their public calls. List tests
 * compare whole contents by copying the entries into a vector, and look at count and capacity
 * separately, since a list can hold room it does not use. Bitmap tests go from single bits in
 * 16-bit words up to the handler, which collects bitmaps and answers from the words it has seen.
 */
#include "engine/model/loc_list.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/model/references/ref_list_bitmap.h"

namespace rux {

namespace {
std::vector<TLoc> Items(const TLocList& l) {
    return {l.begin(), l.end()};
}
} // namespace

TEST(LocList, AddDeleteAndSearch) {
    const TLoc a = BuildLoc(2, 1), b = BuildLoc(2, 2), c = BuildLoc(3, 1);
    TLocList l(2, 2);
    EXPECT_FALSE(l.AnyItems());
    l.DeleteLast(); // empty: nothing
    for (TLoc x : {a, b, c, b})
        l.AddLocation(x);
    EXPECT_EQ(l.Count(), 4);
    // b sits at 1 and 3; the first match is reported.
    EXPECT_EQ(l.IndexOf(b), 1);
    EXPECT_EQ(l.IndexOf(BuildLoc(9, 9)), -1);
    EXPECT_TRUE(l.ExistsLocation(c));
    EXPECT_FALSE(l.ExistsLocation(UndefinedLoc));
    l.Delete(0);
    EXPECT_EQ(Items(l), (std::vector<TLoc>{b, c, b}));
    l.DeleteLast();
    l.SetLocation(0, a);
    EXPECT_EQ(l.GetLocation(0), a);
    EXPECT_EQ(Items(l), (std::vector<TLoc>{a, c}));
    l.Clear();
    EXPECT_EQ(l.Count(), 0);
    // The four entries had outgrown the initial room of 2; clearing goes back to it.
    EXPECT_EQ(l.Capacity(), 2);
}

TEST(LocList, RemoveUndefinedKeepsOrder) {
    const TLoc a = BuildLoc(2, 1), b = BuildLoc(4, 7);
    TLoc moduleless;
    // One undefined half is enough for removal, even though the line is valid.
    moduleless.SetModuleLine(-1, 5); // module half -1, line 5
    TLocList l;
    for (TLoc x : {a, UndefinedLoc, b, UndefinedLoc, moduleless})
        l.AddLocation(x);
    l.RemoveUndefined();
    EXPECT_EQ(Items(l), (std::vector<TLoc>{a, b}));
}

TEST(LocList, GrowthIsLinearOverall) {
    TLocList l(8, 8);
    for (int i = 0; i < 100000; ++i)
        l.AddLocation(BuildLoc(2, i));
    EXPECT_EQ(l.Count(), 100000);
    EXPECT_EQ(l[99999], BuildLoc(2, 99999));
    EXPECT_LT(l.Capacity(), 2 * l.Count());
}

// The code structures empty their lists several times a run: a list keeps its initial room (taken at
// its first entry) and gives back only what it grew beyond it.
TEST(LocList, ClearKeepsTheInitialRoomOnly) {
    struct TCase {
        int Adds;
        int CapacityAfterClear;
    };
    // Nothing added, so nothing allocated; then below, exactly at and well beyond the initial room
    // of 4.
    for (const TCase& c : {TCase{0, 0}, TCase{3, 4}, TCase{4, 4}, TCase{40, 4}}) {
        TLocList l(4, 4);
        for (int i = 0; i < c.Adds; ++i)
            l.AddLocation(BuildLoc(2, i + 1));
        l.Clear();
        EXPECT_EQ(l.Count(), 0) << c.Adds;
        EXPECT_EQ(l.Capacity(), c.CapacityAfterClear) << c.Adds;
        l.AddLocation(BuildLoc(3, 1));
        EXPECT_EQ(Items(l), (std::vector<TLoc>{BuildLoc(3, 1)})) << c.Adds;
        EXPECT_EQ(l.Capacity(), 4) << c.Adds;
    }
}

TEST(RefListBitmap, WordsAndBits) {
    EXPECT_EQ(TRefListBitmap(16).WordCount(), 1);
    EXPECT_EQ(TRefListBitmap(17).WordCount(), 2);
    EXPECT_EQ(TRefListBitmap(0).WordCount(), 1);
    TRefListBitmap b(40);
    EXPECT_EQ(b.GetArrayHigh(), 2);
    // 17 = 16 + 1, so this is bit 1 of word 1, which then reads 2.
    b.SetRef(17);
    EXPECT_EQ(b.AsWord(0), 0);
    EXPECT_EQ(b.AsWord(1), 2);
    EXPECT_EQ(b.AsWord(2), 0);
    b.SetRef(0);
    // 40 bits take three words, 48 bits in all, so 47 still has a place: bit 15 of word 2, read
    // back as 0x8000.
    b.SetRef(47);
    b.SetRef(48); // beyond the bitmap: nothing
    b.SetRef(-1);
    EXPECT_EQ(b.AsWord(0), 1);
    EXPECT_EQ(b.AsWord(2), 0x8000);
    b.ClearRef(17);
    EXPECT_EQ(b.AsWord(1), 0);
}

TEST(RefListBitmap, HandlerIsAPositionwiseFilter) {
    TRefListBitmapHandler h(32);
    auto make = [&](std::uint16_t w0, std::uint16_t w1) {
        auto b = h.GetNewBitmap();
        for (int bit = 0; bit < 16; ++bit) {
            if (w0 & (1u << bit)) b->SetRef(bit);
            if (w1 & (1u << bit)) b->SetRef(16 + bit);
        }
        return b;
    };
    EXPECT_FALSE(h.Exists(*make(1, 0)));
    h.AddBitmap(*make(1, 0));
    h.AddBitmap(*make(0, 1));
    EXPECT_TRUE(h.Exists(*make(1, 0)));
    EXPECT_TRUE(h.Exists(*make(0, 1)));
    EXPECT_TRUE(h.Exists(*make(1, 1))); // each word seen at its position
    // A zero word was seen at position 0 in the second bitmap and at position 1 in the first.
    EXPECT_TRUE(h.Exists(*make(0, 0)));
    EXPECT_FALSE(h.Exists(*make(2, 0)));
    EXPECT_FALSE(h.Exists(TRefListBitmap(64))); // more words than the handler tracks
}

} // namespace rux
