#include "engine/checks/type_kinds.h"

#include <gtest/gtest.h>

#include "tests/support/element_world.h"

namespace rux {

using K = TPascalKindOfType;

TEST(TypeKinds, KindsDoNotOverlap) {
    struct TCase {
        K Source, Target;
        bool On32, On64;
    };
    const TCase cases[] = {
        {K::ktInt32, K::ktUInt32, true, true},
        {K::ktInt16, K::ktUInt32, false, false},
        {K::ktInt64, K::ktPointer, true, false},
        {K::ktUInt64, K::ktPAnsiChar, true, false},
        {K::ktInt32, K::ktPointer, false, false},
        {K::ktUInt32, K::ktPWideChar, true, true},
        {K::ktEnum, K::ktInt32, true, true},
        {K::ktRecord, K::ktInt8, false, false},
        {K::ktInt8, K::ktRecord, false, false},
        {K::ktInt32, K::ktInt32, false, false},
        {K::ktAnsiString, K::ktPAnsiChar, false, false},
        {K::ktInt64, K::ktWideString, false, false},
        {K::ktProcedure, K::ktPointer, false, false},
        {K::ktFloat, K::ktUnicodeString, false, false},
        {K::ktFloat, K::ktInt32, true, true},
        {K::ktInt64, K::ktInt32, true, true},
        {K::ktAnsiChar, K::ktWideChar, false, false},
        {K::ktWideChar, K::ktAnsiChar, true, true},
        {K::ktShortString, K::ktAnsiString, false, false},
        {K::ktUnicodeString, K::ktAnsiString, true, true},
        {K::ktWideString, K::ktUnicodeString, false, false},
        {K::ktObject, K::ktPointer, false, false},
        {K::ktPointer, K::ktInt64, false, false},
        {K::ktPointer, K::ktInt16, true, true},
    };
    for (const bool is64 : {false, true}) {
        test::ElementWorld W;
        W.Globals->SetCompiler(is64 ? TCompilerVersion::D12Win64 : TCompilerVersion::D12Win32);
        for (const TCase& c : cases)
            EXPECT_EQ(KindsDoNotOverlap(c.Source, c.Target), is64 ? c.On64 : c.On32)
                << static_cast<int>(c.Source) << " -> " << static_cast<int>(c.Target)
                << (is64 ? " 64" : " 32");
    }
    // Without a run the target counts as 32-bit.
    EXPECT_TRUE(KindsDoNotOverlap(K::ktInt64, K::ktPointer));
}

TEST(TypeKinds, ElementPredicatesAndAssignability) {
    test::ElementWorld W;
    auto var = [&](K kind) {
        auto* v = W.Declare<TPascalVariable>("v", 1);
        v->SetPasTypeKind(kind);
        return v;
    };
    EXPECT_TRUE(TypeKindIsPointer(var(K::ktPWideChar)));
    EXPECT_FALSE(TypeKindIsPointer(var(K::ktClass)));
    EXPECT_FALSE(TypeKindIsPointer(W.Declare<TPascalProcedure>("p", 1))); // no kind: ktUnknown
    for (K k : {K::ktInt8, K::ktInt16, K::ktInt32, K::ktUInt8, K::ktUInt16, K::ktUInt32})
        EXPECT_TRUE(HasIntUpTo32Type(var(k)));
    for (K k : {K::ktInt64, K::ktUInt64, K::ktFloat, K::ktUnknown})
        EXPECT_FALSE(HasIntUpTo32Type(var(k)));
    EXPECT_FALSE(HasIntUpTo32Type(nullptr));
    EXPECT_TRUE(ElementsAssignable(var(K::ktFloat), var(K::ktInt32)));
    EXPECT_FALSE(ElementsAssignable(var(K::ktInt32), var(K::ktFloat)));
    EXPECT_FALSE(ElementsAssignable(var(K::ktPointer), var(K::ktShortString)));
    EXPECT_TRUE(ElementsAssignable(var(K::ktPointer), var(K::ktAnsiString)));
}

TEST(TypeKinds, DisplayTexts) {
    const std::pair<K, const char*> cases[] = {
        {K::ktUnknown, "Simple (unknown)"},
        {K::ktArrayDyn, "Array (dynamic)"},
        {K::ktSimple, "<Untyped>"},
        {K::ktClassUndefined, "<Untyped>"},
        {K::ktInt16, "Signed 16-bit Integer"},
        {K::ktUInt64, "Unsigned 64-bit Integer"},
        {K::ktPAnsiChar, "Pointer"},
        {K::ktProcedure, "Procedure Type"},
        {K::ktFileUntyped, "Untyped File"},
        {K::ktSubRange, "Subrange"},
        {K::ktDispInterface, "Dispinterface"},
        {static_cast<K>(200), "<Untyped>"},
    };
    for (const auto& [kind, text] : cases)
        EXPECT_EQ(KindOfTypeDisplayText(kind), text) << static_cast<int>(kind);
}

} // namespace rux
