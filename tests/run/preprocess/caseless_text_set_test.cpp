#include "engine/run/preprocess/caseless_text_set.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "foundation/ascii_case.h"

namespace rux {
namespace {

TEST(CaselessTextSet, NamesCompareIgnoringAsciiCaseOnly) {
    TCaselessTextSet s;
    EXPECT_FALSE(s.Contains("X"));
    EXPECT_FALSE(s.Remove("X"));
    EXPECT_TRUE(s.Add("Delphi12_Up"));
    EXPECT_FALSE(s.Add("DELPHI12_UP"));
    EXPECT_TRUE(s.Contains("delphi12_up"));
    EXPECT_FALSE(s.Contains("DELPHI12_U"));
    EXPECT_FALSE(s.Contains("DELPHI12_UPX"));
    // Bytes beyond ASCII stand for themselves: "é" and "É" are two symbols.
    EXPECT_TRUE(s.Add("caf\xc3\xa9"));
    EXPECT_TRUE(s.Contains("CAF\xc3\xa9"));
    EXPECT_FALSE(s.Contains("CAF\xc3\x89"));
    // A blank is part of a name.
    EXPECT_TRUE(s.Add("A B"));
    EXPECT_FALSE(s.Contains("A"));
    EXPECT_EQ(s.Size(), 3u);
    EXPECT_TRUE(s.Remove("a b"));
    EXPECT_FALSE(s.Contains("A B"));
    EXPECT_TRUE(s.Add("A b"));
    EXPECT_TRUE(s.Contains("a B"));
    EXPECT_EQ(s.Size(), 3u);
}

// Texts of every length up to a few words, with the bytes next to the letters ('@' '[' '`' '{') and
// bytes beyond ASCII at every place: each text is found in any ASCII case, and a text one byte off
// (by the case bit of a byte that is no ASCII letter, or a byte at the end) is another text.
TEST(CaselessTextSet, TextsOfAnyLengthFoldOnlyTheAsciiLetters) {
    const std::string pattern = "aZ@[`{m\xe1\xc1zA_9\x80~";
    TCaselessTextSet s;
    std::vector<std::string> texts;
    for (std::size_t length = 0; length <= 26; ++length) {
        std::string t;
        for (std::size_t i = 0; i < length; ++i)
            t += pattern[(i + length) % pattern.size()];
        texts.push_back(t);
        EXPECT_TRUE(s.Add(t)) << length;
    }
    for (const std::string& t : texts) {
        SCOPED_TRACE(t.size());
        EXPECT_TRUE(s.Contains(AsciiUpperCase(t)));
        EXPECT_TRUE(s.Contains(AsciiLowerCase(t)));
        EXPECT_FALSE(s.Add(AsciiLowerCase(t)));
        for (std::size_t i = 0; i < t.size(); ++i) {
            const auto c = static_cast<unsigned char>(t[i]);
            if (AsciiUpper(t[i]) != t[i] || AsciiLower(t[i]) != t[i]) continue; // a letter
            std::string other = t;
            other[i] = static_cast<char>(c ^ 0x20);
            EXPECT_FALSE(s.Contains(other)) << i;
        }
        EXPECT_FALSE(s.Contains(t + "a"));
    }
    EXPECT_EQ(s.Size(), texts.size());
}

// Many names (so that the table grows several times), removals and resets, checked step by step
// against an ordered set that ignores case.
TEST(CaselessTextSet, AgreesWithAnOrderedSetThroughGrowthRemovalsAndResets) {
    struct TLess {
        bool operator()(const std::string& a, const std::string& b) const {
            return AsciiUpperCase(a) < AsciiUpperCase(b);
        }
    };
    std::mt19937 random(7);
    std::vector<std::string> names;
    for (int i = 0; i < 600; ++i) {
        std::string n = "Sym" + std::to_string(i % 300);
        if (i % 3 == 0) n = AsciiUpperCase(n);
        if (i % 5 == 0) n = AsciiLowerCase(n);
        names.push_back(n);
    }
    TCaselessTextSet initial;
    std::set<std::string, TLess> initialModel;
    for (int i = 0; i < 20; ++i) {
        initial.Add(names[static_cast<std::size_t>(i) * 7]);
        initialModel.insert(names[static_cast<std::size_t>(i) * 7]);
    }
    TCaselessTextSet s;
    std::set<std::string, TLess> model;
    for (int module = 0; module < 6; ++module) {
        s.Assign(initial);
        model = initialModel;
        const int steps = module % 2 == 0 ? 2000 : 40; // a large module, then a small one
        for (int step = 0; step < steps; ++step) {
            const std::string& n = names[random() % names.size()];
            switch (random() % 4) {
            case 0:
            case 1:
                ASSERT_EQ(s.Add(n), model.insert(n).second) << n;
                break;
            case 2:
                ASSERT_EQ(s.Remove(n), model.erase(n) == 1) << n;
                break;
            default:
                break;
            }
            ASSERT_EQ(s.Contains(n), model.contains(n)) << n;
            ASSERT_EQ(s.Size(), model.size());
        }
        for (const std::string& n : names)
            ASSERT_EQ(s.Contains(n), model.contains(n)) << n << " in module " << module;
    }
    // Assigning a set to itself changes nothing.
    s.Assign(s);
    for (const std::string& n : names)
        ASSERT_EQ(s.Contains(n), model.contains(n)) << n;
}

// Equality follows the texts through copies and changes, however each set got them.
TEST(CaselessTextSet, EqualExactlyWhenTheTextsAreTheSame) {
    TCaselessTextSet a;
    a.Add("DEBUG");
    a.Add("Win64");
    TCaselessTextSet b;
    b.Assign(a);
    EXPECT_TRUE(b == a);
    b.Add("win64"); // already there: no change
    EXPECT_TRUE(b == a);
    b.Add("CONSOLE");
    EXPECT_FALSE(b == a);
    EXPECT_FALSE(a == b);
    b.Remove("console");
    EXPECT_TRUE(b == a); // the same texts again, after a history of its own
    b.Remove("DEBUG");
    b.Add("Release");
    EXPECT_FALSE(b == a); // as many texts, other ones
    TCaselessTextSet c;   // the same texts added in another order and spelling
    c.Add("win64");
    c.Add("debug");
    EXPECT_TRUE(c == a);
    const TCaselessTextSet copy = a;
    a.Remove("Win64");
    EXPECT_FALSE(copy == a);
    a.Add("WIN64");
    EXPECT_TRUE(copy == a);
    EXPECT_TRUE(TCaselessTextSet() == TCaselessTextSet());
}

} // namespace
} // namespace rux
