#include "engine/checks/seen_keys.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace rux {
namespace {

// The set answers as a set of strings would: keys that differ only in length, in a zero byte or in
// their last byte are distinct, the empty key is one, and thousands of keys (the table grows many times)
// each come in once and are found again after the growth.
TEST(SeenKeys, AnswersAsASetOfStrings) {
    TSeenKeys seen;
    std::set<std::string> model;
    std::vector<std::string> keys = {"", "a", "ab", std::string("a\0", 2), std::string("\0a", 2), "ba"};
    for (int i = 0; i < 5000; ++i)
        keys.push_back(std::string(static_cast<std::size_t>(i % 7), 'k') + std::to_string(i % 3000));
    for (int pass = 0; pass < 2; ++pass)
        for (const std::string& k : keys) {
            SCOPED_TRACE(k);
            EXPECT_EQ(seen.Insert(k), model.insert(k).second);
        }
    EXPECT_EQ(seen.Count(), model.size());

    // Emptied, after a large table and after a small one, the set forgets every key and answers anew.
    for (const std::size_t size : {keys.size(), std::size_t{40}, std::size_t{3}}) {
        seen.Clear();
        EXPECT_EQ(seen.Count(), 0u);
        std::set<std::string> again;
        for (std::size_t i = 0; i < size; ++i) {
            SCOPED_TRACE(keys[i]);
            EXPECT_EQ(seen.Insert(keys[i]), again.insert(keys[i]).second);
        }
        EXPECT_EQ(seen.Count(), again.size());
    }
}

} // namespace
} // namespace rux
