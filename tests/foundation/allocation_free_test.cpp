// The lexer interns every identifier it reads: a name already in the table must come back without a
// single heap allocation. The program's global operator new counts per thread to show it.
#include "foundation/hash_dict_string.h"
#include "foundation/string_table.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>
#include <vector>

// The sanitizers bring their own operator new, which this one must not replace.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define RUX_COUNTS_ALLOCATIONS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define RUX_COUNTS_ALLOCATIONS 0
#endif
#endif
#ifndef RUX_COUNTS_ALLOCATIONS
#define RUX_COUNTS_ALLOCATIONS 1
#endif

namespace {
thread_local std::size_t GAllocations = 0;
}

#if RUX_COUNTS_ALLOCATIONS
void* operator new(std::size_t Size) {
    ++GAllocations;
    if (void* P = std::malloc(Size ? Size : 1)) return P;
    throw std::bad_alloc();
}
void* operator new[](std::size_t Size) {
    return operator new(Size);
}
void operator delete(void* P) noexcept {
    std::free(P);
}
void operator delete[](void* P) noexcept {
    std::free(P);
}
void operator delete(void* P, std::size_t) noexcept {
    std::free(P);
}
void operator delete[](void* P, std::size_t) noexcept {
    std::free(P);
}
#endif

namespace rux {

TEST(AllocationFree, InterningAKnownNameOrTextAllocatesNothing) {
    if (!RUX_COUNTS_ALLOCATIONS) GTEST_SKIP() << "allocations are not counted under a sanitizer";
    ResetNameTable();
    ResetTextTable();
    const std::vector<std::string> Names = {"TForm1", "a_very_long_identifier_beyond_short_strings",
                                            "\xC3\xA9t\xC3\xA9", "i"};
    std::vector<int> Keys;
    for (const std::string& N : Names) {
        Keys.push_back(InternName(N));
        InternText(N);
    }
    const std::string Upper = "A_VERY_LONG_IDENTIFIER_BEYOND_SHORT_STRINGS";

    const std::size_t Before = GAllocations;
    for (std::size_t i = 0; i < Names.size(); ++i) {
        EXPECT_EQ(InternName(Names[i]), Keys[i]);
        EXPECT_EQ(KeyOfName(Names[i]), Keys[i]);
        EXPECT_GT(InternText(Names[i]), 0);
    }
    EXPECT_EQ(InternName(Upper), Keys[1]);
    EXPECT_EQ(KeyOfName("never-seen"), -1);
    EXPECT_EQ(GAllocations, Before);

    THashStringDictionary D(false, 53);
    D.Add(Names[1], nullptr);
    const std::size_t BeforeLookup = GAllocations;
    EXPECT_TRUE(D.ExistsKey(Upper));
    EXPECT_FALSE(D.ExistsKey("other"));
    EXPECT_EQ(GAllocations, BeforeLookup);
    FreeNameTable();
    FreeTextTable();
}

} // namespace rux
