// The run's arena of reference blocks and the element lists that take their storage from it.
#include "engine/model/references/ref_block_arena.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "engine/model/references/ref_list.h"

namespace rux {
namespace {

using enum TKindType;

TRef RefAt(int line) {
    TRef r;
    r.Loc.SetModuleLine(1, line);
    r.Kind = TKindSet{kfRead};
    return r;
}

// Opens the run's arena for one test and closes it at the end, as the element pools do for a run.
struct OpenRunArena {
    OpenRunArena() { RunRefBlockArena().Open(); }
    ~OpenRunArena() { RunRefBlockArena().Close(); }
};

TEST(RefBlockArena, HandsOutBlocksOnlyWhenOpenToItsOwnThreadAndKeepsGivenBlocks) {
    TRefBlockArena arena;
    EXPECT_EQ(arena.Take(4), nullptr); // closed
    arena.Open();
    TRef* a = arena.Take(4);
    TRef* b = arena.Take(4);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_GE(b - a, 4); // blocks do not overlap
    EXPECT_EQ(arena.Take(0), nullptr);
    EXPECT_EQ(arena.Take(TRefBlockArena::kMaxBlockEntries + 1), nullptr); // too large: the heap's
    TRef sentinel;
    TRef* other = &sentinel;
    std::thread([&] { other = arena.Take(4); }).join();
    EXPECT_EQ(other, nullptr); // another thread

    arena.Give(a, 4);
    EXPECT_NE(arena.Take(8), a); // kept for its own size only
    EXPECT_EQ(arena.Take(4), a);
    // Blocks larger than a chunk's remainder open a new chunk; every block stays usable.
    std::vector<TRef*> blocks;
    for (int i = 0; i < 200; ++i) {
        TRef* block = arena.Take(TRefBlockArena::kMaxBlockEntries);
        ASSERT_NE(block, nullptr);
        block[TRefBlockArena::kMaxBlockEntries - 1] = RefAt(i);
        blocks.push_back(block);
    }
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(blocks[i][TRefBlockArena::kMaxBlockEntries - 1], RefAt(i));
    EXPECT_GT(arena.ChunkBytes(), sizeof(TRef) * 200 * TRefBlockArena::kMaxBlockEntries);
    arena.Close();
    EXPECT_EQ(arena.ChunkBytes(), 0u);
    EXPECT_EQ(arena.Take(4), nullptr);
}

// An element's list grows through the arena while it is open and behaves exactly as a heap list: the
// same edits leave the same entries in both.
// A close forgets every block given back, of any size: the next run's first block of each size comes from
// the chunks, not from the run before. Each case is one run's sizes given back, in that order.
TEST(RefBlockArena, ACloseForgetsTheGivenBlocksOfEverySize) {
    constexpr std::uint32_t kMax = TRefBlockArena::kMaxBlockEntries;
    const std::vector<std::vector<std::uint32_t>> runs = {{1}, {kMax}, {3, kMax, 2}, {kMax, 1}, {5}, {}};
    TRefBlockArena arena;
    for (std::size_t r = 0; r + 1 < runs.size(); ++r) {
        arena.Open();
        std::vector<TRef*> given;
        for (const std::uint32_t size : runs[r]) {
            ASSERT_NE(arena.Take(size), nullptr); // the chunk's first blocks, which a new run hands out again
            TRef* block = arena.Take(size);
            ASSERT_NE(block, nullptr);
            arena.Give(block, size);
            given.push_back(block);
        }
        arena.Close();
        arena.Open();
        for (std::size_t i = 0; i < given.size(); ++i)
            EXPECT_NE(arena.Take(runs[r][i]), given[i]) << "run " << r << ", size " << runs[r][i];
        arena.Close();
    }
}

TEST(RefBlockArena, ElementListsEditAsHeapLists) {
    OpenRunArena open;
    TRefList element{TRefList::TElementList{}};
    TRefList heap;
    std::vector<TRef> want;
    auto both = [&](auto edit) {
        edit(element);
        edit(heap);
    };
    for (int i = 0; i < 3000; ++i) { // through every block size, to the heap's beyond the largest
        both([&](TRefList& l) { l.Add(RefAt(i)); });
        want.push_back(RefAt(i));
    }
    both([](TRefList& l) { l.Insert(RefAt(-1), 1); });
    want.insert(want.begin() + 1, RefAt(-1));
    both([](TRefList& l) { l.Delete(0); });
    want.erase(want.begin());
    both([](TRefList& l) { l.SetLine(5, 77); });
    want[5].Loc.SetLine(77);
    both([](TRefList& l) { l.DeleteLast(); });
    want.pop_back();
    for (const TRefList* l : {&element, &heap})
        ASSERT_EQ(std::vector<TRef>(l->begin(), l->end()), want);
    EXPECT_TRUE(element.SameList(&heap));
    EXPECT_GT(RunRefBlockArena().ChunkBytes(), 0u);

    // A copy, a clone and a cleared list; the element list keeps taking blocks from the arena.
    TRefList copy = element;
    EXPECT_TRUE(copy.SameList(&heap));
    TRefList clone;
    clone.Clone(&element);
    EXPECT_TRUE(clone.SameList(&heap));
    element = TRefList();
    EXPECT_EQ(element.Count(), 0);
    for (int i = 0; i < 300; ++i) // from the blocks given back while the list grew the first time
        element.Add(RefAt(i));
    EXPECT_EQ(element[299], RefAt(299));
}

// A list that grows on a thread other than the arena's, or after the arena is closed, lives on the heap
// and stays valid after the arena's chunks are gone.
TEST(RefBlockArena, ListsGrownElsewhereOutliveTheArena) {
    auto grown = std::make_unique<TRefList>(TRefList::TElementList{});
    {
        OpenRunArena open;
        std::thread([&] {
            for (int i = 0; i < 100; ++i)
                grown->Add(RefAt(i));
        }).join();
        EXPECT_EQ(RunRefBlockArena().ChunkBytes(), 0u);
    }
    TRefList late{TRefList::TElementList{}};
    late.Add(RefAt(1));
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ((*grown)[i], RefAt(i));
    EXPECT_EQ(late[0], RefAt(1));
}

} // namespace
} // namespace rux
