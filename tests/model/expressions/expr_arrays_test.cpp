// The five arrays of an expression share one block: each must keep its own values through filling,
// slicing, copying and truncation, for counts inside the object and on the heap alike.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "engine/model/expressions/expr_arrays.h"

namespace rux {

namespace {

using ET = TExprToken;

// Element pointers that are only compared, never followed.
std::array<std::uint64_t, 64> gPlaces{};
TAbsElement* Element(std::size_t i) {
    return reinterpret_cast<TAbsElement*>(&gPlaces[i % gPlaces.size()]);
}

// Position i of the value with the given seed: a different value in each of the five arrays.
void Fill(TExprArrays& A, int Seed) {
    for (std::size_t i = 0; i < A.Count(); ++i) {
        const auto v = static_cast<std::int32_t>(i) + Seed;
        A.RawObjects()[i] = Element(static_cast<std::size_t>(v));
        A.RawKeys()[i] = 1000 + v;
        A.ProcessedKeys()[i] = 2000 + v;
        A.RawTokens()[i] = static_cast<ET>(v % kTExprTokenCount);
        A.ProcessedTokens()[i] = static_cast<ET>((v + 7) % kTExprTokenCount);
    }
}

// The arrays hold Count positions filled with Seed, starting at position From of the filling.
void ExpectFilled(const TExprArrays& A, std::size_t Count, int Seed, std::size_t From = 0) {
    ASSERT_EQ(A.Count(), Count);
    ASSERT_EQ(A.RawObjects().size(), Count);
    ASSERT_EQ(A.ProcessedTokens().size(), Count);
    for (std::size_t i = 0; i < Count; ++i) {
        const auto v = static_cast<std::int32_t>(i + From) + Seed;
        EXPECT_EQ(A.RawObjects()[i], Element(static_cast<std::size_t>(v))) << i;
        EXPECT_EQ(A.RawKeys()[i], 1000 + v) << i;
        EXPECT_EQ(A.ProcessedKeys()[i], 2000 + v) << i;
        EXPECT_EQ(A.RawTokens()[i], static_cast<ET>(v % kTExprTokenCount)) << i;
        EXPECT_EQ(A.ProcessedTokens()[i], static_cast<ET>((v + 7) % kTExprTokenCount)) << i;
    }
}

} // namespace

TEST(ExprArrays, EachArrayKeepsItsValues) {
    // Counts inside the object, at its bound, and on the heap; slices that cross from one to the other.
    for (const std::size_t n : {0u, 1u, 3u, 4u, 5u, 9u, 70000u}) {
        SCOPED_TRACE(n);
        TExprArrays a;
        a.Reset(n);
        for (std::size_t i = 0; i < n; ++i) {
            EXPECT_EQ(a.RawObjects()[i], nullptr);
            EXPECT_EQ(a.RawKeys()[i], 0);
            EXPECT_EQ(a.ProcessedKeys()[i], 0);
            EXPECT_EQ(a.RawTokens()[i], ET::etNone);
            EXPECT_EQ(a.ProcessedTokens()[i], ET::etNone);
        }
        Fill(a, 3);
        ExpectFilled(a, n, 3);

        const TExprArrays copy(a);
        ExpectFilled(copy, n, 3);
        TExprArrays assigned;
        assigned.Reset(6);
        assigned = a;
        ExpectFilled(assigned, n, 3);
        Fill(a, 11);
        ExpectFilled(copy, n, 3);

        for (const auto& [from, to] :
             {std::pair<std::size_t, std::size_t>{0, n}, {n / 2, n}, {1, n}, {0, n / 3}}) {
            if (from > to || to > n) continue;
            TExprArrays slice;
            slice.Reset(8);
            slice.AssignSlice(a, from, to);
            ExpectFilled(slice, to - from, 11, from);
        }

        TExprArrays cut(a);
        cut.Truncate(n / 2);
        ExpectFilled(cut, n / 2, 11);
        cut.CopyRawToProcessed();
        for (std::size_t i = 0; i < cut.Count(); ++i) {
            EXPECT_EQ(cut.ProcessedKeys()[i], cut.RawKeys()[i]);
            EXPECT_EQ(cut.ProcessedTokens()[i], cut.RawTokens()[i]);
        }
    }
}

} // namespace rux
