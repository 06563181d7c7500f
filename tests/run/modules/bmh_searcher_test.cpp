/*
 * Checks a substring searcher that is given a pattern and a text, then asked for matches with
 * FindFirst and FindNext until it answers -1. Fixed cases pin down the order and the rule that
 * matches never overlap. Random cases compare it with a plain std::string search, and the rest
 * cover an empty pattern and all byte values.
 */
#include "engine/run/modules/bmh_searcher.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace rux {
namespace {

std::vector<std::int64_t> AllMatches(TBmhSearcher& s) {
    std::vector<std::int64_t> found;
    for (std::int64_t at = s.FindFirst(); at >= 0; at = s.FindNext()) {
        found.push_back(at);
        // The break leaves an oversized list, so a stalled search fails the comparison instead of
        // hanging the test.
        if (found.size() > 100000) break; // a stalled search would otherwise never end
    }
    return found;
}

// The answers a plain left-to-right search gives when occurrences may not overlap.
std::vector<std::int64_t> NaiveMatches(const std::string& pattern, const std::string& text) {
    std::vector<std::int64_t> found;
    // An empty pattern would be found again at the same place for ever, since the step below is
    // the pattern's length.
    if (pattern.empty()) return found;
    for (std::size_t at = text.find(pattern); at != std::string::npos;
         at = text.find(pattern, at + pattern.size()))
        found.push_back(static_cast<std::int64_t>(at));
    return found;
}

TEST(BmhSearcher, FindsNonOverlappingOccurrencesInOrder) {
    struct Case {
        const char* pattern;
        const char* text;
        std::vector<std::int64_t> expected;
    };
    const Case cases[] = {
        {"ab", "xxabxxab", {2, 6}}, {"aa", "aaaa", {0, 2}},    {"abc", "ab", {}}, {"a", "banana", {1, 3, 5}},
        {"ana", "banana", {1}},     {"needle", "needle", {0}}, {"x", "", {}},
    };
    for (const Case& c : cases) {
        TBmhSearcher s;
        s.SetPattern(c.pattern);
        s.SetSearched(c.text);
        EXPECT_EQ(AllMatches(s), c.expected) << c.pattern << " in " << c.text;
        // Once the matches are used up, asking again must keep answering -1.
        EXPECT_EQ(s.FindNext(), -1);
    }
}

TEST(BmhSearcher, EmptyPatternKeepsThePreviousOne) {
    TBmhSearcher s;
    // Here the text is set before the pattern; either order has to work.
    s.SetSearched("abc");
    EXPECT_EQ(s.FindFirst(), -1); // no pattern yet
    EXPECT_EQ(s.FindNext(), -1);
    s.SetPattern("c");
    s.SetPattern("");
    EXPECT_EQ(s.Pattern(), "c");
    EXPECT_EQ(s.FindFirst(), 2);
}

TEST(BmhSearcher, AgreesWithAPlainSearchOnRandomTextAndLongPatterns) {
    std::mt19937 rng(11);
    for (int round = 0; round < 3000; ++round) {
        // One to four letters make matches and near matches frequent; with one letter, every
        // position is a candidate.
        const int alphabet = 1 + static_cast<int>(rng() % 4);
        auto make = [&](std::size_t n) {
            std::string s(n, ' ');
            for (char& ch : s)
                ch = static_cast<char>('a' + rng() % alphabet);
            return s;
        };
        // Every few rounds a pattern too long for a one-byte shift table.
        const std::size_t m = round % 50 == 0 ? 256 + rng() % 300 : 1 + rng() % 6;
        std::string pattern = make(m);
        std::string text = make(rng() % 40);
        // A random pattern this long would hardly ever occur by chance, so it is planted twice.
        if (round % 50 == 0) text = make(700) + pattern + make(10) + pattern;
        TBmhSearcher s;
        s.SetPattern(pattern);
        s.SetSearched(text);
        ASSERT_EQ(AllMatches(s), NaiveMatches(pattern, text)) << pattern << " in " << text;
    }
}

TEST(BmhSearcher, HandlesEveryByteValue) {
    std::string text;
    for (int i = 0; i < 256; ++i)
        text.push_back(static_cast<char>(i));
    text += text;
    TBmhSearcher s;
    // The explicit length is needed because the pattern contains a zero byte, where a plain C
    // string would end.
    s.SetPattern(std::string("\xff\x00\x01", 3));
    s.SetSearched(text);
    // FF is at 255 and the second copy supplies 00 and 01 at 256 and 257. The other FF, at 511,
    // ends the text.
    EXPECT_EQ(AllMatches(s), std::vector<std::int64_t>{255});
}

} // namespace
} // namespace rux
