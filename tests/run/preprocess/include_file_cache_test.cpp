/*
 * Pins down which texts TIncludeFileCache keeps and under which paths it finds them. Each test
 * fills its own cache through AddToCache and reads it back through IsCached and GetList, which
 * returns null for a path that isn't held.
 */
#include "engine/run/preprocess/include_file_cache.h"

#include <gtest/gtest.h>

namespace rux {
namespace {

TSourceText Text(const std::string& line, TTextEncoding encoding = TTextEncoding::teUtf8) {
    return TSourceText::FromText(line, encoding);
}

TEST(IncludeFileCache, KeepsTheFirstTenFilesForTheRun) {
    TIncludeFileCache cache;
    // Eleven files meet room for ten: f10 comes last and is turned away, and f0 to f9 stay instead
    // of being evicted.
    for (int i = 0; i < 11; ++i)
        cache.AddToCache("/p/f" + std::to_string(i) + ".inc", Text("line " + std::to_string(i)));
    for (int i = 0; i < 10; ++i) {
        const TSourceText* t = cache.GetList("/p/f" + std::to_string(i) + ".inc");
        ASSERT_NE(t, nullptr) << i;
        ASSERT_EQ(t->Lines.size(), 1u);
        EXPECT_EQ(t->Lines[0], "line " + std::to_string(i));
    }
    EXPECT_FALSE(cache.IsCached("/p/f10.inc"));
    EXPECT_EQ(cache.GetList("/p/f10.inc"), nullptr);
}

TEST(IncludeFileCache, AddingACachedPathKeepsItsFirstText) {
    TIncludeFileCache cache;
    // Text and encoding both differ between the two adds, so replacing either one would show.
    cache.AddToCache("/p/a.inc", Text("first", TTextEncoding::teAnsi));
    cache.AddToCache("/p/a.inc", Text("second"));
    ASSERT_TRUE(cache.IsCached("/p/a.inc"));
    EXPECT_EQ(cache.GetList("/p/a.inc")->Lines[0], "first");
    EXPECT_EQ(cache.GetList("/p/a.inc")->Encoding, TTextEncoding::teAnsi);
}

TEST(IncludeFileCache, PathsDifferingInCaseAreDistinctFiles) {
    // On a case-sensitive host these are two files; sharing a slot would serve one's text for both.
    TIncludeFileCache cache;
    cache.AddToCache("/p/Defs.inc", Text("upper"));
    cache.AddToCache("/p/defs.inc", Text("lower"));
    EXPECT_EQ(cache.GetList("/p/Defs.inc")->Lines[0], "upper");
    EXPECT_EQ(cache.GetList("/p/defs.inc")->Lines[0], "lower");
    EXPECT_FALSE(cache.IsCached("/P/DEFS.INC"));
    // Adding under an empty path leaves nothing cached.
    cache.AddToCache("", Text("x"));
    EXPECT_FALSE(cache.IsCached(""));
}

} // namespace
} // namespace rux
