#include "foundation/name_key_cache.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/ascii_case.h"
#include "foundation/string_table.h"
#include "tests/support/thread_slots.h"

namespace rux {
namespace {

class NameKeyCache : public ::testing::Test {
protected:
    void SetUp() override { ResetNameTable(); }
    void TearDown() override { FreeNameTable(); }
};

// Every spelling of a name, asked plain or padded, first or again (then from the cache), has the key
// that the name table gives its lower-case text; names of every length up to beyond a slot's capacity,
// with the letter-like bytes just outside A..Z and bytes of 0x80 and more, which keep their case.
TEST_F(NameKeyCache, EverySpellingHasTheKeyOfItsLowerCaseText) {
    TNameKeySlots* slots = ThreadNameKeys();
    const std::string pattern = "aZ@[`{_\xC3\x84q9Mx";
    for (std::size_t length = 1; length <= TNameKeySlot::kMaxLength + 2; ++length) {
        std::string name;
        while (name.size() < length)
            name += pattern[name.size() % pattern.size()];
        const std::string upper = AsciiUpperCase(name), lower = AsciiLowerCase(name);
        // Padded texts get eight more bytes that must not count.
        const std::string padded = upper + "PADDING!", paddedLower = name + "zzzzzzzz";
        const int32_t key = InternName(lower);
        SCOPED_TRACE(length);
        for (int pass = 0; pass < 2; ++pass) {
            EXPECT_EQ(CachedNameKey(slots, name), key);
            EXPECT_EQ(CachedNameKey(slots, upper), key);
            EXPECT_EQ(CachedNameKeyPadded(slots, std::string_view(padded).substr(0, length)), key);
            EXPECT_EQ(CachedNameKeyPadded(slots, std::string_view(paddedLower).substr(0, length)), key);
        }
    }
    // A text that differs only beyond the first word, or only in a byte of 0x80 and more, is another name.
    EXPECT_NE(CachedNameKey(slots, "abcdefghij1"), CachedNameKey(slots, "abcdefghij2"));
    EXPECT_NE(CachedNameKey(slots, "\xC3\xA4"), CachedNameKey(slots, "\xC3\x84"));
    // The same through the padded look-up, which reads two words whatever the length: the second word
    // of a name of eight bytes or fewer, and the bytes after any name, must not count.
    const std::string_view padded = "abcdefghij1abcdefghij2abcdefgh12345678";
    const int32_t tenOne = CachedNameKeyPadded(slots, padded.substr(0, 11));
    EXPECT_NE(tenOne, CachedNameKeyPadded(slots, padded.substr(11, 11)));
    EXPECT_EQ(tenOne, CachedNameKeyPadded(slots, padded.substr(0, 11)));
    EXPECT_EQ(CachedNameKeyPadded(slots, padded.substr(22, 8)), InternName("abcdefgh"));
    EXPECT_EQ(CachedNameKeyPadded(slots, padded.substr(22, 16)), InternName("abcdefgh12345678"));
}

TEST_F(NameKeyCache, KeysFollowANewNameTable) {
    const int32_t before = CachedNameKey(ThreadNameKeys(), "Alpha");
    ResetNameTable();
    InternName("beta");
    const int32_t after = CachedNameKey(ThreadNameKeys(), "Alpha");
    EXPECT_EQ(after, KeyOfName("alpha"));
    EXPECT_NE(after, before);
}

// A look-up that must not intern answers as KeyOfName, in every spelling and length, first or again from
// the cache; a name not in the table stays out of it and out of the cache, also once it is added later.
TEST_F(NameKeyCache, KnownNameLookUpsAddNothing) {
    TNameKeySlots* slots = ThreadNameKeys();
    const std::string longName(TNameKeySlot::kMaxLength + 5, 'q');
    InternName("alpha");
    InternName(longName);
    const int32_t count = NameTable()->Count();
    const struct {
        const char* Asked;
        std::string Lower;
    } cases[] = {{"Alpha", "alpha"},
                 {"ALPHA", "alpha"},
                 {"Beta", "beta"},
                 {"", ""},
                 {"LongerThanSixteenBytes", "longerthansixteenbytes"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Asked);
        for (int pass = 0; pass < 2; ++pass)
            EXPECT_EQ(CachedKnownNameKey(slots, c.Asked), KeyOfName(c.Lower));
    }
    EXPECT_EQ(CachedKnownNameKey(slots, AsciiUpperCase(longName)), KeyOfName(longName));
    EXPECT_EQ(NameTable()->Count(), count);
    const int32_t beta = InternName("beta");
    EXPECT_EQ(CachedKnownNameKey(slots, "Beta"), beta);
}

// Across rewinds the cache keeps the keys that the table kept: the prefix always, the tail while it is
// the same one and shown; the keys after them, which the next run gives to other texts, are forgotten.
TEST_F(NameKeyCache, KeysThatTheTableKeepsStayInTheCache) {
    InternName("prefixed");
    MarkNameTablePrefix();
    const int32_t before = NameTable()->Count();
    InternName("tailed");
    MarkNameTableTail(1, before);
    TNameKeySlots* slots = ThreadNameKeys();
    const int32_t prefixed = CachedNameKey(slots, "Prefixed"), tailed = CachedNameKey(slots, "Tailed");
    const int32_t parsed = CachedNameKey(slots, "Parsed");
    ASSERT_TRUE(RewindNameTable());
    ASSERT_TRUE(RevealNameTableTail(1));
    slots = ThreadNameKeys();
    auto cached = [&](const char* Name) {
        const int32_t n = NameTable()->Count();
        const int32_t key = CachedNameKey(slots, Name);
        return NameTable()->Count() == n ? key : -1; // -1: the look-up had to add the text
    };
    EXPECT_EQ(cached("Prefixed"), prefixed);
    EXPECT_EQ(CachedNameKey(slots, "Tailed"), tailed);
    EXPECT_EQ(cached("Other"), -1);
    const int32_t parsedAgain = CachedNameKey(slots, "Parsed");
    EXPECT_EQ(parsedAgain, KeyOfName("parsed"));
    EXPECT_NE(parsedAgain, parsed) << "its old key now belongs to Other";

    // Another tail: its keys are no longer the cache's.
    ASSERT_TRUE(RewindNameTable());
    EXPECT_FALSE(RevealNameTableTail(2));
    InternName("second");
    slots = ThreadNameKeys();
    const int32_t tailedAgain = CachedNameKey(slots, "Tailed");
    EXPECT_EQ(tailedAgain, KeyOfName("tailed"));
    EXPECT_EQ(KeyOfName("second"), tailed) << "the first key after the prefix again";
    EXPECT_NE(tailedAgain, tailed);
    EXPECT_EQ(CachedNameKey(slots, "Prefixed"), prefixed);
}

// After a rewind no slot answers with a key that now belongs to another text: not when a run filled few
// slots, nor when it filled more slots than the cache notes (it then looks at every slot), and not for a
// slot that a run filled twice.
TEST_F(NameKeyCache, ARewindForgetsEveryKeyAfterThePrefix) {
    InternName("kept");
    MarkNameTablePrefix();
    for (const std::size_t names : {std::size_t{3}, std::size_t{300}, name_key_cache_detail::kSlots + 50}) {
        SCOPED_TRACE(names);
        TNameKeySlots* slots = ThreadNameKeys();
        const int32_t kept = CachedNameKey(slots, "Kept");
        for (int round = 0; round < 3; ++round) {
            // Each round gives the keys after the prefix to other texts than the round before.
            auto name = [&](std::size_t i) {
                std::string text(1, static_cast<char>('a' + round));
                text += std::to_string(i);
                return text;
            };
            for (std::size_t i = 0; i < names; ++i)
                CachedNameKey(slots, name(i));
            for (std::size_t i = 0; i < names; ++i)
                ASSERT_EQ(CachedNameKey(slots, name(i)), KeyOfName(name(i)));
            ASSERT_TRUE(RewindNameTable());
            slots = ThreadNameKeys();
            InternName(std::string(2, static_cast<char>('x' + round)));
            for (std::size_t i = 0; i < names; i += 7)
                ASSERT_EQ(CachedNameKey(slots, name(i)), InternName(name(i)));
            EXPECT_EQ(CachedNameKey(slots, "KEPT"), kept);
            ASSERT_TRUE(RewindNameTable());
            slots = ThreadNameKeys();
        }
    }
}

// Each thread has slots of its own, made at its first call and the same at every later one; a key from
// another thread's slots is the table's key.
TEST_F(NameKeyCache, EachThreadHasSlotsOfItsOwn) {
    const int32_t shared = CachedNameKey(ThreadNameKeys(), "Shared");
    test::ExpectSlotsOfEachThread<TNameKeySlots>([] { return ThreadNameKeys(); },
                                                 [&](TNameKeySlots* slots) {
                                                     return CachedNameKey(slots, "SHARED") == shared &&
                                                            CachedNameKey(ThreadNameKeys(), "shared") ==
                                                                shared;
                                                 });
}

} // namespace
} // namespace rux
