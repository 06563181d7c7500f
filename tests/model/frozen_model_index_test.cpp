#include "engine/model/frozen_model_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "engine/model/elements/subprogram.h"
#include "engine/model/references/ref_list.h"

namespace rux {

namespace {

const TAbsSubprog* WalkRanges(std::span<const TSubprogramCodeRange> Ranges, TExpandedLine Line) {
    for (const TSubprogramCodeRange& code : Ranges) {
        if (code.Begins > Line) break;
        if (code.Ends >= Line) return code.Sub;
    }
    return nullptr;
}

bool WalkRefs(const TRefList& Refs, TLoc Lo, TLoc Hi, TLoc& Loc) {
    for (const TRef& r : Refs)
        if (LocBetween(r.Loc, Lo, Hi)) {
            Loc = r.Loc;
            return true;
        }
    return false;
}

TLoc At(TModuleIndex Module, TExpandedLine Line) {
    TLoc loc;
    loc.SetModuleLine(Module, Line);
    return loc;
}

} // namespace

// Nested, disjoint, overlapping, unsorted and empty ranges (the walk's stop at a later begin included):
// the index answers as the walk for every line.
TEST(FrozenModelIndex, SubprogramRangesAnswerAsTheWalk) {
    std::mt19937 random(7);
    // Distinct addresses stand in for subprograms; they are only compared.
    std::vector<char> subs(64);
    const auto sub = [&](std::size_t i) { return reinterpret_cast<const TAbsSubprog*>(&subs[i]); };
    for (int round = 0; round < 300; ++round) {
        std::vector<TSubprogramCodeRange> ranges;
        const int n = static_cast<int>(random() % 12);
        // Lines a few apart, and ranges over many blocks of lines of the index.
        const int scale = round % 3 == 0 ? 1 : round % 3 == 1 ? 13 : 50;
        int begin = 0;
        for (int i = 0; i < n; ++i) {
            // Mostly in begin order, sometimes not; ends before, inside or after the next ranges.
            begin = (random() % 5 == 0) ? static_cast<int>(random() % 60)
                                        : begin + static_cast<int>(random() % 8);
            const int end = begin + static_cast<int>(random() % 20) - 3;
            ranges.push_back({begin * scale, end * scale + static_cast<int>(random() % scale),
                              sub(static_cast<std::size_t>(i))});
        }
        const TSubprogramRangeIndex index(ranges);
        ASSERT_TRUE(index.Covers(ranges));
        for (TExpandedLine line = -2 * scale; line < 90 * scale; ++line)
            ASSERT_EQ(index.Find(ranges, line), WalkRanges(ranges, line))
                << "round " << round << " line " << line;
    }
    const std::vector<TSubprogramCodeRange> other(3);
    EXPECT_FALSE(TSubprogramRangeIndex().Covers(other));
}

// Unsorted references with repeated locations in several modules: the index finds the first entry of
// the list that lies in the stretch, as the walk does, also for empty and reversed stretches.
TEST(FrozenModelIndex, ReferenceLocationsAnswerAsTheWalk) {
    std::mt19937 random(11);
    for (int round = 0; round < 200; ++round) {
        TRefList refs;
        const int n = static_cast<int>(random() % 15);
        for (int i = 0; i < n; ++i) {
            TRef r;
            r.Loc = At(static_cast<TModuleIndex>(random() % 3), static_cast<TExpandedLine>(random() % 40));
            r.IndexInList = static_cast<std::uint16_t>(i);
            refs.Add(r);
        }
        const TRefLocationIndex index(&refs);
        ASSERT_TRUE(index.Covers(&refs));
        for (int q = 0; q < 200; ++q) {
            const TLoc lo =
                At(static_cast<TModuleIndex>(random() % 3), static_cast<TExpandedLine>(random() % 45));
            const TLoc hi =
                At(static_cast<TModuleIndex>(random() % 3), static_cast<TExpandedLine>(random() % 45));
            TLoc want, got;
            const bool found = WalkRefs(refs, lo, hi, want);
            ASSERT_EQ(index.Find(lo, hi, got), found);
            if (found) {
                ASSERT_EQ(got, want);
            }
        }
        TRef extra;
        extra.Loc = At(0, 1);
        refs.Add(extra);
        EXPECT_FALSE(index.Covers(&refs)) << "a list that grew is walked";
    }
    EXPECT_FALSE(TRefLocationIndex(nullptr).Covers(nullptr));
}

// The last set before a position, as the element's walk finds it.
int WalkPrevSet(const TRefList& Refs, int CurrIndex) {
    for (int i = std::min(CurrIndex, Refs.Count()) - 1; i >= 0; --i)
        if (Refs[i].IsSet()) return i;
    return -1;
}

// Lists on both sides of the indexed length, with repeated locations, references moved by a local call
// (found at the location they came from too) and sets: the index answers as the walks, for every
// location and position; it is made once, and made anew for a list that grew, while the one handed out
// before stays valid.
TEST(FrozenModelIndex, ReferencesAtALocationAnswerAsTheWalk) {
    const TScopedFrozenModelIndex scope(0);
    const TFrozenModelIndex* frozen = FrozenModelIndex();
    ASSERT_NE(frozen, nullptr);
    std::mt19937 random(5);
    const auto randomLoc = [&random]() {
        return At(static_cast<TModuleIndex>(random() % 2), static_cast<TExpandedLine>(random() % 50));
    };
    // Every list lives as long as the index, as in the frozen window.
    std::vector<std::unique_ptr<TRefList>> lists;
    for (int round = 0; round < 60; ++round) {
        TRefList& refs = *lists.emplace_back(std::make_unique<TRefList>());
        const int n = static_cast<int>(random() % 150);
        for (int i = 0; i < n; ++i) {
            TRef r;
            r.Loc = randomLoc();
            if (random() % 3 == 0) r.Kind.Include(TKindType::kfSet);
            if (random() % 5 == 0) {
                r.Kind.Include(TKindType::kfCalledLocal);
                r.OrgLoc = random() % 4 == 0 ? TLoc() : randomLoc();
            }
            refs.Add(r);
        }
        const TRefAtLocIndex* index = frozen->RefsAtLoc(refs);
        if (refs.Count() < TFrozenModelIndex::kMinIndexedRefs) {
            EXPECT_EQ(index, nullptr);
            continue;
        }
        ASSERT_NE(index, nullptr);
        ASSERT_TRUE(index->Covers(refs));
        EXPECT_EQ(frozen->RefsAtLoc(refs), index) << "made once";
        for (TExpandedLine line = -1; line < 52; ++line)
            for (TModuleIndex module = 0; module < 2; ++module) {
                const TLoc loc = line < 0 ? TLoc() : At(module, line);
                ASSERT_EQ(index->FindAt(loc), refs.FindRefIndexAtLoc(loc)) << round << " " << line;
            }
        for (int at = -1; at <= refs.Count() + 2; ++at)
            ASSERT_EQ(index->PrevSet(at), WalkPrevSet(refs, at)) << round << " " << at;
        TRef extra;
        extra.Loc = At(0, 7);
        refs.Add(extra);
        EXPECT_FALSE(index->Covers(refs));
        const TRefAtLocIndex* anew = frozen->RefsAtLoc(refs);
        ASSERT_NE(anew, nullptr);
        EXPECT_TRUE(anew->Covers(refs)) << "a list that grew is indexed anew";
        EXPECT_EQ(anew->FindAt(At(0, 7)), refs.FindRefIndexAtLoc(At(0, 7)));
        EXPECT_EQ(index->FindAt(At(1, 60)), -1) << "the index handed out before stays readable";
    }
}

// One index per process: a scope made while another is installed leaves it in place, and leaving the
// inner scope does not uninstall the outer one.
TEST(FrozenModelIndex, OneInstalledIndexPerProcess) {
    EXPECT_EQ(FrozenModelIndex(), nullptr);
    {
        const TScopedFrozenModelIndex outer(0);
        const TFrozenModelIndex* installed = FrozenModelIndex();
        ASSERT_NE(installed, nullptr);
        {
            const TScopedFrozenModelIndex inner(0);
            EXPECT_EQ(FrozenModelIndex(), installed);
        }
        EXPECT_EQ(FrozenModelIndex(), installed);
    }
    EXPECT_EQ(FrozenModelIndex(), nullptr);
}

} // namespace rux
