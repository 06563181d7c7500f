#include "engine/checks/type_kinds.h"

#include <gtest/gtest.h>

#include "tests/support/element_world.h"

namespace rux {

using PKT = TPascalKindOfType;

TEST(TypeKinds, KindsDoNotOverlap) {
    struct TCase {
        PKT Source, Target;
        bool On32, On64;
    };
    const TCase cases[] = {
        {PKT::ktInt32, PKT::ktUInt32, true, true},
        {PKT::ktInt16, PKT::ktUInt32, false, false},
        {PKT::ktInt64, PKT::ktPointer, true, false},
        {PKT::ktUInt64, PKT::ktPAnsiChar, true, false},
        {PKT::ktInt32, PKT::ktPointer, false, false},
        {PKT::ktUInt32, PKT::ktPWideChar, true, true},
        {PKT::ktEnum, PKT::ktInt32, true, true},
        {PKT::ktRecord, PKT::ktInt8, false, false},
        {PKT::ktInt8, PKT::ktRecord, false, false},
        {PKT::ktInt32, PKT::ktInt32, false, false},
        {PKT::ktAnsiString, PKT::ktPAnsiChar, false, false},
        {PKT::ktInt64, PKT::ktWideString, false, false},
        {PKT::ktProcedure, PKT::ktPointer, false, false},
        {PKT::ktFloat, PKT::ktUnicodeString, false, false},
        {PKT::ktFloat, PKT::ktInt32, true, true},
        {PKT::ktInt64, PKT::ktInt32, true, true},
        {PKT::ktAnsiChar, PKT::ktWideChar, false, false},
        {PKT::ktWideChar, PKT::ktAnsiChar, true, true},
        {PKT::ktShortString, PKT::ktAnsiString, false, false},
        {PKT::ktUnicodeString, PKT::ktAnsiString, true, true},
        {PKT::ktWideString, PKT::ktUnicodeString, false, false},
        {PKT::ktObject, PKT::ktPointer, false, false},
        {PKT::ktPointer, PKT::ktInt64, false, false},
        {PKT::ktPointer, PKT::ktInt16, true, true},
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
    EXPECT_TRUE(KindsDoNotOverlap(PKT::ktInt64, PKT::ktPointer));
}

TEST(TypeKinds, ElementPredicatesAndAssignability) {
    test::ElementWorld W;
    auto var = [&](PKT kind) {
        auto* v = W.Declare<TPascalVariable>("v", 1);
        v->SetPasTypeKind(kind);
        return v;
    };
    EXPECT_TRUE(TypeKindIsPointer(var(PKT::ktPWideChar)));
    EXPECT_FALSE(TypeKindIsPointer(var(PKT::ktClass)));
    EXPECT_FALSE(TypeKindIsPointer(W.Declare<TPascalProcedure>("p", 1))); // no kind: ktUnknown
    for (PKT k : {PKT::ktInt8, PKT::ktInt16, PKT::ktInt32, PKT::ktUInt8, PKT::ktUInt16, PKT::ktUInt32})
        EXPECT_TRUE(HasIntUpTo32Type(var(k)));
    for (PKT k : {PKT::ktInt64, PKT::ktUInt64, PKT::ktFloat, PKT::ktUnknown})
        EXPECT_FALSE(HasIntUpTo32Type(var(k)));
    EXPECT_FALSE(HasIntUpTo32Type(nullptr));
    EXPECT_TRUE(ElementsAssignable(var(PKT::ktFloat), var(PKT::ktInt32)));
    EXPECT_FALSE(ElementsAssignable(var(PKT::ktInt32), var(PKT::ktFloat)));
    EXPECT_FALSE(ElementsAssignable(var(PKT::ktPointer), var(PKT::ktShortString)));
    EXPECT_TRUE(ElementsAssignable(var(PKT::ktPointer), var(PKT::ktAnsiString)));
}

TEST(TypeKinds, DisplayTexts) {
    const std::pair<PKT, const char*> cases[] = {
        {PKT::ktUnknown, "Simple (unknown)"},
        {PKT::ktArrayDyn, "Array (dynamic)"},
        {PKT::ktSimple, "<Untyped>"},
        {PKT::ktClassUndefined, "<Untyped>"},
        {PKT::ktInt16, "Signed 16-bit Integer"},
        {PKT::ktUInt64, "Unsigned 64-bit Integer"},
        {PKT::ktPAnsiChar, "Pointer"},
        {PKT::ktProcedure, "Procedure Type"},
        {PKT::ktFileUntyped, "Untyped File"},
        {PKT::ktSubRange, "Subrange"},
        {PKT::ktDispInterface, "Dispinterface"},
        {static_cast<PKT>(200), "<Untyped>"},
    };
    for (const auto& [kind, text] : cases)
        EXPECT_EQ(KindOfTypeDisplayText(kind), text) << static_cast<int>(kind);
}

} // namespace rux
