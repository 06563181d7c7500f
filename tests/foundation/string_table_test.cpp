#include "foundation/ascii_case.h"
#include "foundation/exceptions.h"
#include "foundation/string_table.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace rux {

namespace {

// Builds "prefix<n>" (also sidesteps a false -Wrestrict of GCC 12 on literal + std::string).
std::string Numbered(const char* Prefix, long long N) {
    std::string S(Prefix);
    S += std::to_string(N);
    return S;
}

class StringTables : public ::testing::Test {
protected:
    void SetUp() override {
        ResetNameTable();
        ResetTextTable();
    }
    void TearDown() override {
        FreeNameTable();
        FreeTextTable();
    }
};

} // namespace

TEST_F(StringTables, KeyZeroIsTheEmptyText) {
    EXPECT_EQ(KeyOfName(""), 0);
    EXPECT_EQ(InternName(""), 0);
    EXPECT_EQ(NameOfKey(0), "");
    EXPECT_EQ(InternText(""), 0);
    EXPECT_EQ(TextOfKey(0), "");
    EXPECT_EQ(NameTable()->Count(), 1);
}

TEST_F(StringTables, CaseRulesAndFirstSpelling) {
    struct TCase {
        const char* First;
        const char* Second;
        bool SameNameKey;
    };
    for (const TCase& C : {TCase{"TForm", "TFORM", true}, TCase{"Foo", "fOO", true},
                           TCase{"\xC3\xA9t\xC3\xA9", "\xC3\x89t\xC3\xA9", false}, // é / É
                           TCase{"a_1", "A_1", true}, TCase{"ab", "abc", false}}) {
        const int K1 = InternName(C.First);
        const int K2 = InternName(C.Second);
        EXPECT_EQ(K1 == K2, C.SameNameKey) << C.First << " / " << C.Second;
        EXPECT_EQ(NameOfKey(K1), C.First) << "the first spelling is kept";
        EXPECT_EQ(KeyOfName(C.Second), K2);
        EXPECT_NE(InternText(C.First), InternText(C.Second)) << "texts compare exactly";
    }
}

TEST_F(StringTables, KeysAreDenseAndPerRun) {
    EXPECT_EQ(KeyOfName("never"), -1);
    EXPECT_EQ(KeyOfText("never"), -1);
    EXPECT_EQ(InternName("alpha"), 1);
    EXPECT_EQ(InternName("beta"), 2);
    EXPECT_EQ(InternName("ALPHA"), 1);
    EXPECT_EQ(InternNameNew("gamma"), 3);
    EXPECT_EQ(InternNameNew("alpha"), 4) << "appended without a lookup";
    EXPECT_EQ(KeyOfName("alpha"), 4) << "the newest of equal entries is found first";
    EXPECT_EQ(InternTextNew("t"), 1);
    EXPECT_EQ(TextOfKey(1), "t");

    ResetNameTable();
    EXPECT_EQ(KeyOfName("alpha"), -1);
    EXPECT_EQ(InternName("beta"), 1);
}

// The text table starts with fewer slots than the name table; both keep every text and its key as
// their lists grow past the first slots and past whole growth steps.
TEST_F(StringTables, TextsSurviveTheGrowthOfTheirLists) {
    for (int i = 1; i <= 9000; ++i) {
        ASSERT_EQ(InternText(Numbered("t", i)), i);
        ASSERT_EQ(InternName(Numbered("n", i)), i);
    }
    for (const int i : {1, 511, 512, 513, 4096, 4608, 4609, 9000}) {
        EXPECT_EQ(TextOfKey(i), Numbered("t", i));
        std::string appended = "<";
        AppendTextOfKey(appended, i);
        EXPECT_EQ(appended, "<" + Numbered("t", i));
        EXPECT_EQ(KeyOfText(Numbered("t", i)), i);
        EXPECT_EQ(NameOfKey(i), Numbered("n", i));
    }
    EXPECT_EQ(TextTable()->Count(), 9001);
}

// A reader appends, for each key, what AppendTextOfKey appends; key 0 appends nothing and needs no
// table; a bad key throws and lets go of the table's lock, so that the thread can add texts after it.
TEST_F(StringTables, ReaderAppendsTheTextsOfSeveralKeys) {
    ASSERT_EQ(InternText("a"), 1);
    ASSERT_EQ(InternText("bc"), 2);
    struct TCase {
        std::vector<std::int32_t> Keys;
        std::string Want;
    };
    const TCase cases[] = {
        {{}, ""}, {{0, 0}, ""}, {{1}, "a"}, {{2, 0, 1, 2}, "bcabc"}, {{0, 2}, "bc"},
    };
    for (const TCase& c : cases) {
        std::string out = "<";
        {
            TTextKeyReader texts;
            for (const std::int32_t key : c.Keys)
                texts.Append(out, key);
        }
        EXPECT_EQ(out, "<" + c.Want) << c.Want;
    }
    std::string out = "kept";
    {
        TTextKeyReader texts;
        texts.Append(out, 1);
        EXPECT_THROW(texts.Append(out, 3), EInternalError);
        EXPECT_THROW(texts.Append(out, -1), EInternalError);
    }
    EXPECT_EQ(out, "kepta");
    EXPECT_EQ(InternText("d"), 3) << "the read lock was let go";
    FreeTextTable();
    {
        TTextKeyReader texts;
        texts.Append(out, 0);
        EXPECT_THROW(texts.Append(out, 1), EInternalError) << "no text table";
    }
    EXPECT_EQ(out, "kepta");
}

TEST_F(StringTables, BadKeysAndMissingTables) {
    EXPECT_THROW(NameOfKey(-1), EInternalError);
    EXPECT_THROW(TextOfKey(1), EInternalError);
    std::string out = "kept";
    EXPECT_THROW(AppendTextOfKey(out, 1), EInternalError);
    EXPECT_THROW(AppendTextOfKey(out, -1), EInternalError);
    EXPECT_EQ(out, "kept");
    FreeNameTable();
    EXPECT_EQ(NameTable(), nullptr);
    EXPECT_THROW(InternName("x"), EInternalError);
    EXPECT_THROW(KeyOfName("x"), EInternalError);
    FreeNameTable(); // freeing an absent table does nothing
    EXPECT_EQ(InternText("x"), 1) << "the tables are independent";
}

// A rewound table is the one that the prefix alone makes: its keys, its later keys counted on from
// it, and of equal entries the same one found first, also after the run's texts made the table grow.
TEST_F(StringTables, RewindKeepsThePrefixAsANewTableHasIt) {
    EXPECT_FALSE(RewindNameTable()) << "no prefix noted yet";
    auto prefix = [] {
        EXPECT_EQ(InternName("alpha"), 1);
        EXPECT_EQ(InternNameNew("ALPHA"), 2);
        EXPECT_EQ(InternText("t"), 1);
    };
    prefix();
    MarkNameTablePrefix();
    MarkTextTablePrefix();
    for (const int run : {0, 1, 2}) {
        SCOPED_TRACE(run);
        // A large run makes the name table grow; the others stay small.
        const int names = run == 1 ? 40000 : 10;
        for (int i = 0; i < names; ++i)
            ASSERT_EQ(InternName(Numbered("n", i)), 3 + i);
        EXPECT_EQ(InternText("u"), 2);
        ASSERT_TRUE(RewindNameTable());
        ASSERT_TRUE(RewindTextTable());
        EXPECT_EQ(NameTable()->Count(), 3);
        EXPECT_EQ(NameTable()->NumBins(), 65536u);
        EXPECT_EQ(KeyOfName("n5"), -1);
        EXPECT_EQ(KeyOfName("alpha"), 2) << "the newest of equal entries, as in a new table";
        EXPECT_EQ(NameOfKey(1), "alpha");
        EXPECT_EQ(KeyOfText("u"), -1);
        EXPECT_EQ(InternText("t"), 1);
        EXPECT_EQ(InternName("beta"), 3) << "counted on from the prefix";
        ASSERT_TRUE(RewindNameTable());
    }
    ResetNameTable();
    EXPECT_FALSE(RewindNameTable()) << "a reset forgets the prefix";
    FreeTextTable();
    EXPECT_FALSE(RewindTextTable());
}

// A tail after the prefix stays hidden from one rewind to the next: shown again with its keys for the
// same tag, dropped for another, and dropped by the first text added while it is hidden, which takes the
// key that a new table would give it.
TEST_F(StringTables, HiddenTailsComeBackForTheirTagOnly) {
    InternName("alpha");
    MarkNameTablePrefix(); // 2 keys
    auto buildTail = [] {
        EXPECT_EQ(InternName("integer"), 2);
        EXPECT_EQ(InternName("string"), 3);
    };
    const int32_t before = NameTable()->Count();
    buildTail();
    MarkNameTableTail(7, before);
    InternName("parsed");
    ASSERT_TRUE(RewindNameTable());
    EXPECT_EQ(NameTable()->Count(), 2) << "the tail is hidden";
    EXPECT_EQ(KeyOfName("integer"), -1);
    EXPECT_THROW(NameOfKey(2), EInternalError);
    ASSERT_TRUE(RevealNameTableTail(7));
    EXPECT_EQ(NameTable()->Count(), 4);
    EXPECT_EQ(KeyOfName("string"), 3);
    EXPECT_EQ(KeyOfName("parsed"), -1) << "what came after the tail went";
    MarkNameTableTail(7, 4);
    EXPECT_EQ(InternName("parsed"), 4);

    // Another tag: the tail goes, and the next one is built in its place.
    ASSERT_TRUE(RewindNameTable());
    EXPECT_FALSE(RevealNameTableTail(8));
    EXPECT_EQ(KeyOfName("integer"), -1);
    EXPECT_EQ(InternName("byte"), 2);
    MarkNameTableTail(8, 2);

    // A text added while the tail is hidden drops it and takes its first key; the tail is not shown again.
    ASSERT_TRUE(RewindNameTable());
    EXPECT_EQ(InternName("early"), 2);
    EXPECT_FALSE(RevealNameTableTail(8));
    EXPECT_EQ(KeyOfName("byte"), -1);
    EXPECT_EQ(KeyOfName("early"), 2);
}

// The text table keeps a tail as the name table does; MarkTextTableTail tells whether the texts added
// from a count on are the tail, and the tail epoch says whether a tail shown now is the one noted.
TEST_F(StringTables, TextTailsComeBackWithTheirKeysWhileTheEpochStands) {
    InternText("fixed");
    MarkTextTablePrefix(); // 2 keys
    EXPECT_FALSE(MarkTextTableTail(3, 1)) << "not added right after the prefix";
    InternText("33.00");
    InternText("$FFFF");
    ASSERT_TRUE(MarkTextTableTail(3, 2));
    const std::uint64_t epoch = TextTableTailEpoch();
    const std::uint64_t generation = TextTableGeneration();
    InternText("parsed");
    ASSERT_TRUE(RewindTextTable());
    EXPECT_NE(TextTableGeneration(), generation);
    EXPECT_EQ(TextTable()->Count(), 2) << "the tail is hidden";
    EXPECT_EQ(KeyOfText("33.00"), -1);
    ASSERT_TRUE(RevealTextTableTail(3));
    EXPECT_EQ(TextTableTailEpoch(), epoch);
    EXPECT_EQ(KeyOfText("$FFFF"), 3);
    EXPECT_EQ(KeyOfText("parsed"), -1) << "what came after the tail went";
    EXPECT_TRUE(MarkTextTableTail(3, 4)) << "the revealed tail, unchanged";
    EXPECT_EQ(TextTableTailEpoch(), epoch);

    // A text added while the tail is hidden takes its first key: the tail is gone for good.
    ASSERT_TRUE(RewindTextTable());
    const std::uint64_t hidden = TextTableGeneration();
    EXPECT_EQ(InternText("early"), 2);
    EXPECT_NE(TextTableTailEpoch(), epoch);
    EXPECT_NE(TextTableGeneration(), hidden) << "key 2 names another text";
    EXPECT_FALSE(RevealTextTableTail(3));
    EXPECT_EQ(KeyOfText("33.00"), -1);
    ASSERT_TRUE(RewindTextTable());
    EXPECT_FALSE(RevealTextTableTail(3));

    // Another tag drops the tail; a reset forgets it.
    InternText("byte");
    ASSERT_TRUE(MarkTextTableTail(4, 2));
    const std::uint64_t fourth = TextTableTailEpoch();
    EXPECT_NE(fourth, epoch) << "a tail noted anew";
    ASSERT_TRUE(RewindTextTable());
    EXPECT_FALSE(RevealTextTableTail(5));
    EXPECT_NE(TextTableTailEpoch(), fourth);
    EXPECT_EQ(InternText("word"), 2);
    ASSERT_TRUE(MarkTextTableTail(5, 2));
    const std::uint64_t fifth = TextTableTailEpoch();
    ResetTextTable();
    EXPECT_NE(TextTableTailEpoch(), fifth);
    MarkTextTablePrefix();
    ASSERT_TRUE(RewindTextTable());
    EXPECT_FALSE(RevealTextTableTail(5));
}

TEST(StringTable, GrowsAtHalfItsBins) {
    TStringTable T(false);
    EXPECT_EQ(T.NumBins(), 65536u);
    for (int i = 0; i < 32767; ++i)
        T.AddString(Numbered("n", i));
    EXPECT_EQ(T.NumBins(), 65536u);
    T.AddString("last");
    EXPECT_EQ(T.NumBins(), 98317u);
    EXPECT_EQ(T.Count(), 32768);
    EXPECT_EQ(T.GetKey("N12345"), 12345);
    EXPECT_EQ(T.GetString(12345), "n12345");
}

// A truncated table answers as a new table given its first texts: the same keys, the newest of equal
// texts first, no dropped text found, as many bins; and both give the next texts the same keys. The
// texts repeat (AddNewString files a second entry of a text) and share bins; the large runs grow the
// table once or twice before the truncation, and the truncation of one keeps more than half its bins.
TEST(StringTable, ATruncatedTableAnswersAsANewTableGivenItsFirstTexts) {
    struct TCase {
        int Added;
        int Kept;
    };
    const TCase cases[] = {{40, 25}, {40, 0}, {5000, 1200}, {40000, 30}, {60000, 33000}, {60000, 59999}};
    // Text I: every seventh a second entry of an earlier text, the rest numbered.
    auto text = [](int I) { return I % 7 == 6 ? Numbered("t", I / 3) : Numbered("T", I); };
    auto add = [&](TStringTable& T, int I) {
        return I % 7 == 6 ? T.AddNewString(text(I)) : T.AddString(text(I));
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Added << " texts, " << c.Kept << " kept");
        TStringTable truncated(false);
        TStringTable fresh(false);
        for (int i = 0; i < c.Added; ++i)
            add(truncated, i);
        truncated.Truncate(c.Kept);
        for (int i = 0; i < c.Kept; ++i)
            add(fresh, i);
        ASSERT_EQ(truncated.Count(), fresh.Count());
        EXPECT_EQ(truncated.NumBins(), fresh.NumBins());
        int differing = 0;
        for (int i = 0; i < c.Added; ++i)
            differing += truncated.GetKey(text(i)) != fresh.GetKey(text(i));
        EXPECT_EQ(differing, 0);
        for (int i = 0; i < 200; ++i)
            ASSERT_EQ(add(truncated, c.Added + i), add(fresh, c.Added + i)) << i;
        for (int i = 0; i < c.Added + 200; i += 97)
            EXPECT_EQ(truncated.GetKey(text(i)), fresh.GetKey(text(i))) << i;
    }
}

// Both tables interned from many threads at once: every spelling of one name gets one key, keys are
// dense, and readers running alongside see only complete entries.
TEST(ThreadedStringTables, ConcurrentInterning) {
    ResetNameTable();
    ResetTextTable();
    constexpr int Threads = 8, Names = 3000;
    std::vector<std::vector<int>> NameKeys(Threads, std::vector<int>(Names));
    std::vector<std::vector<int>> TextKeys(Threads, std::vector<int>(Names));
    std::atomic<bool> Go{false};
    std::atomic<int> ReaderChecks{0};
    {
        std::vector<std::jthread> Pool;
        for (int t = 0; t < Threads; ++t)
            Pool.emplace_back([&, t] {
                while (!Go.load())
                    std::this_thread::yield();
                for (int i = 0; i < Names; ++i) {
                    // Each thread walks the names in its own order and spelling.
                    const int n = (i * 7 + t * 131) % Names;
                    std::string Name = Numbered("Ident", n);
                    if (t % 2) Name = AsciiUpperCase(Name);
                    NameKeys[t][n] = InternName(Name);
                    TextKeys[t][n] = InternText(Numbered("text", n));
                    if (i % 50 == 0) {
                        const int K = KeyOfName(Numbered("IDENT", n));
                        if (K > 0 && SameTextAscii(NameOfKey(K), Name)) ReaderChecks.fetch_add(1);
                    }
                }
            });
        Go = true;
    }
    EXPECT_GT(ReaderChecks.load(), 0);
    for (int n = 0; n < Names; ++n)
        for (int t = 1; t < Threads; ++t) {
            ASSERT_EQ(NameKeys[t][n], NameKeys[0][n]) << n;
            ASSERT_EQ(TextKeys[t][n], TextKeys[0][n]) << n;
        }
    EXPECT_EQ(NameTable()->Count(), Names + 1);
    EXPECT_EQ(TextTable()->Count(), Names + 1);
    std::map<int, int> Seen;
    for (int n = 0; n < Names; ++n) {
        EXPECT_TRUE(SameTextAscii(NameOfKey(NameKeys[0][n]), Numbered("ident", n)));
        EXPECT_EQ(TextOfKey(TextKeys[0][n]), Numbered("text", n));
        ++Seen[NameKeys[0][n]];
    }
    EXPECT_EQ(Seen.size(), static_cast<std::size_t>(Names));
    EXPECT_EQ(Seen.begin()->first, 1);
    EXPECT_EQ(Seen.rbegin()->first, Names);
    FreeNameTable();
    FreeTextTable();
}

} // namespace rux
