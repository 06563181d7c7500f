#include "foundation/text_key_cache.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/string_table.h"
#include "tests/support/thread_slots.h"

namespace rux {
namespace {

class TextKeyCache : public ::testing::Test {
protected:
    void SetUp() override { ResetTextTable(); }
    void TearDown() override { FreeTextTable(); }
};

// Every text, asked first or again (then from the cache), has the key that InternText gives it: texts of
// every length up to beyond a slot's capacity, the empty text, texts that differ only in case or in a
// byte after a zero byte.
TEST_F(TextKeyCache, EveryTextHasTheTableKey) {
    TTextKeySlot* slots = ThreadTextKeys();
    std::vector<std::string> texts = {"", "a", "A", ":=", std::string("a\0b", 3), std::string("a\0c", 3)};
    for (std::size_t length = 1; length <= TTextKeySlot::kMaxLength + 2; ++length)
        texts.push_back(std::string(length, 'x'));
    for (int pass = 0; pass < 2; ++pass)
        for (const std::string& t : texts) {
            SCOPED_TRACE(t.size());
            EXPECT_EQ(CachedTextKey(slots, t), InternText(t));
        }
    EXPECT_NE(CachedTextKey(slots, "a"), CachedTextKey(slots, "A"));
    EXPECT_NE(CachedTextKey(slots, texts[4]), CachedTextKey(slots, texts[5]));
}

// A slot tells texts apart by every byte: at each length, texts of distinct bytes that differ from one
// another in one position only, each taken from the middle of a longer text (so that nothing after its
// end may count), all have their own table keys.
TEST_F(TextKeyCache, TextsThatDifferInOneByteHaveTheirOwnKeys) {
    TTextKeySlot* slots = ThreadTextKeys();
    const std::string source = "#0123456789abcdefghij#";
    for (std::size_t length = 1; length <= TTextKeySlot::kMaxLength + 1; ++length) {
        std::vector<std::string> texts = {source.substr(1, length)};
        for (std::size_t at = 0; at < length; ++at) {
            std::string t = texts[0];
            t[at] = 'Z';
            texts.push_back(t);
        }
        for (int pass = 0; pass < 2; ++pass)
            for (const std::string& t : texts) {
                SCOPED_TRACE(t);
                std::string around = "#" + t + "#";
                EXPECT_EQ(CachedTextKey(slots, std::string_view(around).substr(1, length)), InternText(t));
            }
    }
}

// A slot's tag belongs to the text it holds: it stays while the slot answers that text and starts again
// at 0 once another text took the slot, or once the table was reset.
TEST_F(TextKeyCache, TagBelongsToTheTextOfItsSlot) {
    TTextKeySlot* slots = ThreadTextKeys();
    EXPECT_EQ(CachedTextSlot(slots, ""), nullptr);
    EXPECT_EQ(CachedTextSlot(slots, std::string(TTextKeySlot::kMaxLength + 1, 'x')), nullptr);
    EXPECT_EQ(CachedTextSlot(nullptr, "a"), nullptr);
    TTextKeySlot* first = CachedTextSlot(slots, "t0");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Tag, 0);
    first->Tag = 7;
    EXPECT_EQ(CachedTextSlot(slots, "t0"), first);
    EXPECT_EQ(first->Tag, 7);
    // Another text of the same slot.
    std::string other;
    for (int i = 1; other.empty(); ++i) {
        std::string t(1, 't');
        t += std::to_string(i);
        if (CachedTextSlot(slots, t) == first) other = t;
        ASSERT_LT(i, 1'000'000);
    }
    EXPECT_EQ(first->Tag, 0);
    EXPECT_EQ(first->Key, InternText(other));
    first->Tag = 9;
    EXPECT_EQ(CachedTextSlot(slots, "t0"), first);
    EXPECT_EQ(first->Tag, 0);
    first->Tag = 5;
    ResetTextTable();
    slots = ThreadTextKeys();
    EXPECT_EQ(CachedTextSlot(slots, "t0")->Tag, 0);
    EXPECT_EQ(CachedTextSlot(slots, "t0")->Key, KeyOfText("t0"));
}

// After a rewind or a reset the table gives other texts the keys the cache held: the cache forgets them
// (after the reset, "alpha" follows the empty text and "gamma").
TEST_F(TextKeyCache, KeysFollowTheTableAfterResetAndRewind) {
    InternText("first");
    MarkTextTablePrefix();
    const std::int32_t alpha = CachedTextKey(ThreadTextKeys(), "alpha");
    ASSERT_TRUE(RewindTextTable());
    const std::int32_t beta = InternText("beta");
    EXPECT_EQ(beta, alpha);
    const std::int32_t rewound = CachedTextKey(ThreadTextKeys(), "alpha");
    EXPECT_EQ(rewound, KeyOfText("alpha"));
    EXPECT_NE(rewound, beta);
    ResetTextTable();
    InternText("gamma");
    const std::int32_t again = CachedTextKey(ThreadTextKeys(), "alpha");
    EXPECT_EQ(again, KeyOfText("alpha"));
    EXPECT_EQ(again, 2);
}

// Each thread has slots of its own, made at its first call and the same at every later one.
TEST_F(TextKeyCache, EachThreadHasSlotsOfItsOwn) {
    const std::int32_t shared = CachedTextKey(ThreadTextKeys(), "shared");
    test::ExpectSlotsOfEachThread<TTextKeySlot>(
        [] { return ThreadTextKeys(); },
        [&](TTextKeySlot* slots) { return CachedTextKey(slots, "shared") == shared; });
}

} // namespace
} // namespace rux
