/*
 * Tests a chained hash dictionary with text or numeric keys: its hash function, growth, case
 * rules, and ownership of nodes and data. New entries go to the head of their bin's chain, and
 * growth moves them into a larger set of bins. The tests read the chains directly through Bin and
 * NextNode, so they also fix the order of entries, which decides which of several equal keys a
 * lookup finds. The last test replays random operations on a simple model and compares the two.
 */
#include "foundation/ascii_case.h"
#include "foundation/exceptions.h"
#include "foundation/hash_dict_numeric.h"
#include "foundation/hash_dict_string.h"
#include "foundation/hash_funcs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

namespace rux {

namespace {

// Builds "prefix<n>" (also sidesteps a false -Wrestrict of GCC 12 on literal + std::string).
std::string Numbered(const char* Prefix, long long N) {
    std::string S(Prefix);
    S += std::to_string(N);
    return S;
}

// An independent reference for the hash: each step is H * 33 + U, wrapping at 32 bits. One unit
// 'a' gives 5381 * 33 + 97 = 177670.
std::uint32_t Djb2Units(const std::vector<std::uint32_t>& Units) {
    std::uint32_t H = 5381;
    for (std::uint32_t U : Units)
        H = H * 33 + U;
    return H;
}

// The chains of a dictionary, bin by bin, each from its head, as (key, data) pairs.
using TChains = std::vector<std::vector<std::pair<std::string, std::intptr_t>>>;

// The order within a chain is kept, so comparing two results checks where each entry was inserted
// as well as what is stored.
TChains ChainsOf(const THashStringDictionary& D) {
    TChains R(D.NumBins());
    for (std::uint32_t b = 0; b < D.NumBins(); ++b)
        for (TBaseNode* N = D.Bin(b); N; N = N->NextNode())
            R[b].emplace_back(static_cast<THashNode*>(N)->Key(), PtrToInt(N->Data()));
    return R;
}

} // namespace

TEST(HashFuncs, PrimaryHashIsDjb2OverUtf16Units) {
    struct TCase {
        const char* Key;
        std::vector<std::uint32_t> Units;
    };
    // Keys are UTF-8 but are hashed as UTF-16 units. The four-byte character U+1F600 becomes two
    // units: 0xF600 remains after subtracting 0x10000, its upper bits give 0xD83D and its lower
    // ten 0xDE00. Malformed bytes still give a defined hash.
    const TCase Cases[] = {
        {"", {}},
        {"abc", {'a', 'b', 'c'}},
        {"\xC3\xA9", {0xE9}},                         // é
        {"x\xE2\x82\xAC", {'x', 0x20AC}},             // €
        {"\xF0\x9F\x98\x80!", {0xD83D, 0xDE00, '!'}}, // a surrogate pair
        {"a\xFF"
         "b",
         {'a', 0xFF, 'b'}}, // a byte that starts no sequence counts as itself
        {"\xC3", {0xC3}},   // a cut sequence likewise
    };
    for (const TCase& C : Cases)
        EXPECT_EQ(PrimStringHash(C.Key), Djb2Units(C.Units)) << C.Key;
    // Worked through: 177670 after 'a', 5863208 after 'b', 193485963 after 'c'.
    EXPECT_EQ(PrimStringHash("abc"), 193485963u);
    EXPECT_EQ(PrimStringHash(""), 5381u);
    EXPECT_EQ(PrimStringHashAsciiUpper("aBc"), PrimStringHash("ABC"));
    EXPECT_EQ(PrimStringHashAsciiUpper("\xC3\xA9z"), PrimStringHash("\xC3\xA9Z")) << "é keeps its case";
    // Only ASCII letters are folded, so the small and capital accented letters hash differently
    // even here.
    EXPECT_NE(PrimStringHashAsciiUpper("\xC3\xA9"), PrimStringHash("\xC3\x89"));
}

TEST(HashDict, BinLadder) {
    // The result is strictly larger than the input: 52 gives 53, but 53 gives 97. From 786433 on,
    // the count becomes 2n + 1, as in 1000000 to 2000001.
    const std::pair<std::uint32_t, std::uint32_t> Cases[] = {
        {0, 53},          {52, 53},         {53, 97},          {96, 97},
        {97, 193},        {388, 389},       {389, 769},        {400, 769},
        {768, 769},       {769, 1543},      {65536, 98317},    {98316, 98317},
        {393241, 786433}, {786432, 786433}, {786433, 1572867}, {1000000, 2000001}};
    for (auto [From, To] : Cases)
        EXPECT_EQ(TAbstractDictionary::NextBinCountFrom(From), To) << From;
}

TEST(HashDict, GrowsWhenEntriesReachHalfTheBins) {
    struct TCase {
        std::int64_t Bins;
        std::uint32_t GrowAt, GrownTo;
    };
    // Growth comes with the entry that makes twice the count reach the bins. With 389 bins, 194
    // entries give 388 and stay; the 195th gives 390 and grows. With one bin the first entry is
    // enough.
    for (const TCase& C : {TCase{400, 200, 769}, TCase{389, 195, 769}, TCase{1, 1, 53}, TCase{53, 27, 97}}) {
        THashStringDictionary D(false, C.Bins);
        EXPECT_EQ(D.NumBins(), C.Bins);
        for (std::uint32_t i = 1; i < C.GrowAt; ++i)
            D.Add(Numbered("k", i), nullptr);
        EXPECT_EQ(D.NumBins(), C.Bins);
        D.Add("last", nullptr);
        EXPECT_EQ(D.NumBins(), C.GrownTo) << C.Bins;
        EXPECT_EQ(D.NumItems(), C.GrowAt);
    }
    // A bin count of zero or less is refused, as a key's bin is its hash modulo that count.
    EXPECT_THROW(THashStringDictionary(true, 0), EInternalError);
    EXPECT_THROW(THashDictionaryNumeric(-5), EInternalError);
}

// The bins of a new dictionary are empty also where its memory held the filled bins of one freed
// just before, for small arrays and for the large ones that come as fresh pages.
TEST(HashDict, NewBinsAreEmptyOnReusedMemory) {
    for (const std::int64_t bins : {std::int64_t{53}, std::int64_t{65536}}) {
        for (int round = 0; round < 3; ++round) {
            THashStringDictionary D(true, bins);
            for (std::uint32_t b = 0; b < D.NumBins(); ++b)
                ASSERT_EQ(D.Bin(b), nullptr) << bins << " bins, round " << round << ", bin " << b;
            EXPECT_FALSE(D.ExistsKey("k1"));
            // A quarter of the bins stays below the growth limit, so NumBins does not change
            // during the loop. With 53 bins, 12 entries are added.
            for (std::uint32_t i = 1; i < D.NumBins() / 4; ++i)
                D.Add(Numbered("k", i), IntToPtr(i));
            EXPECT_TRUE(D.ExistsKey("k1"));
        }
    }
}

TEST(HashDict, CaseRulesAndDuplicates) {
    THashStringDictionary Names(false, 53);
    Names.Add("TForm", IntToPtr(1));
    void* Data = nullptr;
    EXPECT_TRUE(Names.GetData("TFORM", Data));
    EXPECT_EQ(PtrToInt(Data), 1);
    EXPECT_FALSE(Names.ExistsKey("\xC3\x89t\xC3\xA9")); // nothing yet
    Names.Add("\xC3\xA9t\xC3\xA9", IntToPtr(2));
    EXPECT_TRUE(Names.ExistsKey("\xC3\xA9T\xC3\xA9"));
    EXPECT_FALSE(Names.ExistsKey("\xC3\x89T\xC3\xA9")) << "non-ASCII letters keep their case";
    // A failed lookup also clears the output, which still held 1 from the search above.
    EXPECT_FALSE(Names.GetData("nope", Data));
    EXPECT_EQ(Data, nullptr);

    THashStringDictionary Texts(true, 53);
    Texts.Add("Foo", IntToPtr(1));
    EXPECT_FALSE(Texts.ExistsKey("FOO"));

    // Equal keys coexist; a lookup finds the last one added; Delete removes exactly that one.
    Names.AddUnique("tform", IntToPtr(3));
    // AddUnique stores the entry although TForm is already there: it does not look for an equal
    // key.
    EXPECT_EQ(Names.NumItems(), 3u);
    EXPECT_EQ(PtrToInt(Names.GetHashNode("TForm")->Data()), 3);
    // Deleting the newer entry brings the older one back into view. Deleting an absent key changes
    // nothing.
    Names.Delete("TFORM");
    EXPECT_EQ(PtrToInt(Names.GetHashNode("TForm")->Data()), 1);
    Names.Delete("absent");
    EXPECT_EQ(Names.NumItems(), 2u);

    // The two modes hash the same key differently, so entries already stored must be findable
    // under the new hash. The node kept its original spelling, so only TForm matches now.
    Names.SetCaseSensitive(true);
    EXPECT_FALSE(Names.ExistsKey("tform"));
    EXPECT_TRUE(Names.ExistsKey("TForm"));
}

TEST(HashDict, IterateClearAndOwnership) {
    // Static because a destructor in a local class cannot use an automatic variable of the
    // enclosing function.
    static int Deaths = 0;
    struct TObj {
        ~TObj() { ++Deaths; }
    };
    {
        THashStringDictionary D(true, 7);
        // The data are untyped pointers, so the dictionary needs a function that knows the type to
        // delete.
        D.SetOwnsObjects(true, &DeleteObjectOf<TObj>);
        // Seven bins grow to 53 at the fourth entry. Deaths being exactly 20 later shows that
        // growth moves nodes without deleting their data.
        for (int i = 0; i < 20; ++i)
            D.Add(Numbered("k", i), new TObj);
        int Visits = 0;
        // The action frees each node it is given: the walk must already hold the next one.
        EXPECT_EQ(D.Iterate(
                      [&](TBaseNode* N, void* Other) {
                          ++Visits;
                          return D.FreeNode(N, Other);
                      },
                      nullptr),
                  nullptr);
        EXPECT_EQ(Visits, 20);
        EXPECT_EQ(Deaths, 20);
        EXPECT_EQ(D.NumItems(), 0u);
        // The nodes are already freed here; Clear must not free them again, or the counts below
        // would be too high.
        D.Clear();

        for (int i = 0; i < 5; ++i)
            D.Add(Numbered("k", i), new TObj);
        int Seen = 0;
        // Iterate stops when the action returns false and returns the node it stopped at; a full
        // walk returns null. Here the third visit ends it.
        TBaseNode* Stop = D.Iterate([&](TBaseNode*, void*) { return ++Seen < 3; }, nullptr);
        ASSERT_NE(Stop, nullptr);
        EXPECT_EQ(Seen, 3);
        D.Delete("k1");
        // The 20 from before plus k1. Clear then frees the other four, which makes 25, and keeps
        // the number of bins.
        EXPECT_EQ(Deaths, 21);
        const std::uint32_t Bins = D.NumBins();
        D.Clear();
        EXPECT_EQ(Deaths, 25);
        EXPECT_EQ(D.NumBins(), Bins);
        D.Add("k", new TObj);
    }
    EXPECT_EQ(Deaths, 26) << "destruction frees what is left";
}

TEST(HashDict, NumericKeys) {
    // Starting with 3 bins, 100 entries force several growths, up to 389 bins.
    THashDictionaryNumeric D(3);
    for (std::uint32_t k = 0; k < 100; ++k)
        D.AddUnique(k * 7, IntToPtr(static_cast<std::intptr_t>(k)));
    EXPECT_EQ(D.NumItems(), 100u);
    void* Data;
    ASSERT_TRUE(D.GetData(49, Data));
    EXPECT_EQ(PtrToInt(Data), 7);
    EXPECT_FALSE(D.ExistsKey(50));
    // A numeric key is its own hash, so each node must sit in bin key % NumBins after all the
    // moves.
    for (std::uint32_t b = 0; b < D.NumBins(); ++b)
        for (TBaseNode* N = D.Bin(b); N; N = N->NextNode())
            EXPECT_EQ(static_cast<THashNumericNode*>(N)->Key() % D.NumBins(), b);
    D.Delete(49);
    EXPECT_FALSE(D.ExistsKey(49));
    EXPECT_EQ(D.NumItems(), 99u);
}

// Random insertions, lookups and deletions against two models: the exact chains of the described
// algorithm (head insertion, growth reversing the order of entries that meet in one chain), and an
// unordered_multimap of the contents.
TEST(HashDict, DifferentialAgainstModels) {
    for (bool CaseSensitive : {false, true}) {
        // Fixed seeds, and plain remainders instead of library distributions, make a failing step
        // repeatable.
        std::mt19937 Rng(CaseSensitive ? 7 : 11);
        THashStringDictionary D(CaseSensitive, 5);
        TChains Model(5);
        std::unordered_multimap<std::string, std::intptr_t> Contents;
        // Norm decides which keys are equal, BinOf where they go. Both follow the mode, so
        // spellings that differ only in ASCII case share a bin when case is ignored.
        auto Norm = [&](const std::string& K) { return CaseSensitive ? K : AsciiUpperCase(K); };
        auto BinOf = [&](const std::string& K, std::size_t Bins) {
            return (CaseSensitive ? PrimStringHash(K) : PrimStringHashAsciiUpper(K)) % Bins;
        };
        // Only 320 combinations of stem and number exist, and random capitals vary their spelling,
        // so equal keys come up often.
        auto RandomKey = [&] {
            static const char* Stems[] = {"Foo", "bar", "TForm", "x", "\xC3\xA9t\xC3\xA9", "Grid", "i", ""};
            std::string K = Stems[Rng() % 8];
            K += std::to_string(Rng() % 40);
            for (char& C : K)
                if (Rng() % 2) C = AsciiUpper(C);
            return K;
        };
        // Each entry gets its own number, which tells equal keys apart. Starting at 1 leaves 0 to
        // mean nothing found.
        std::intptr_t NextData = 1;
        std::size_t Growths = 0;
        for (int Step = 0; Step < 6000; ++Step) {
            const std::string K = RandomKey();
            // Of ten values, six add, two look up and two delete, so the dictionary keeps growing
            // over the run.
            const unsigned Op = Rng() % 10;
            if (Op < 6) {
                const std::intptr_t Data = NextData++;
                D.Add(K, IntToPtr(Data));
                Contents.emplace(Norm(K), Data);
                Model[BinOf(K, Model.size())].insert(Model[BinOf(K, Model.size())].begin(), {K, Data});
                // Contents already includes the new entry, as the dictionary's own count does.
                // With 5 bins the third entry triggers growth, since 6 >= 5.
                if (2 * Contents.size() >= Model.size()) {
                    TChains Grown(
                        TAbstractDictionary::NextBinCountFrom(static_cast<std::uint32_t>(Model.size())));
                    // Walking from the head and inserting at the head reverses entries that meet
                    // again: a chain 2, 1 becomes 1, 2. For equal keys this means a lookup after a
                    // growth can find the older one, so the model has to follow the chains
                    // exactly.
                    for (const auto& Chain : Model)
                        for (const auto& E : Chain) {
                            auto& NewChain = Grown[BinOf(E.first, Grown.size())];
                            NewChain.insert(NewChain.begin(), E);
                        }
                    Model = std::move(Grown);
                    ++Growths;
                }
            } else if (Op < 8) {
                void* Data = nullptr;
                const bool Found = D.GetData(K, Data);
                EXPECT_EQ(Found, Contents.count(Norm(K)) > 0);
                // The model's answer: the first equal key in its chain.
                std::intptr_t Expected = 0;
                for (const auto& E : Model[BinOf(K, Model.size())])
                    if (Norm(E.first) == Norm(K)) {
                        Expected = E.second;
                        break;
                    }
                EXPECT_EQ(PtrToInt(Data), Expected);
            } else {
                D.Delete(K);
                auto& Chain = Model[BinOf(K, Model.size())];
                for (auto It = Chain.begin(); It != Chain.end(); ++It)
                    if (Norm(It->first) == Norm(K)) {
                        // The order of equal keys in the multimap need not match the chain, so the
                        // entry to erase is found by its data number.
                        auto Range = Contents.equal_range(Norm(K));
                        for (auto C = Range.first; C != Range.second; ++C)
                            if (C->second == It->second) {
                                Contents.erase(C);
                                break;
                            }
                        Chain.erase(It);
                        break;
                    }
            }
            ASSERT_EQ(D.NumBins(), Model.size()) << "step " << Step;
            ASSERT_EQ(D.NumItems(), Contents.size()) << "step " << Step;
            // Comparing whole chains is costly, so it is done after each addition and otherwise
            // every 97th step. A wrong deletion shows at the next addition at the latest.
            if (Step % 97 == 0 || Op < 6) {
                ASSERT_EQ(ChainsOf(D), Model) << "step " << Step;
            }
        }
        // Guards the test itself: four growths, 5 to 53, 97, 193 and 389 bins, need 97 entries
        // held at once, so rehashing was really exercised.
        EXPECT_GE(Growths, 4u);
        EXPECT_EQ(ChainsOf(D), Model);
    }
}

} // namespace rux
