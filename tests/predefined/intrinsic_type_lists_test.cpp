#include "engine/predefined/intrinsic_type_lists.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/predefined/predefined_dispatch.h"
#include "engine/predefined/predefined_table.h"

namespace rux {
namespace {

using V = TCompilerVersion;
using K = TPascalKindOfType;
using T = TIntrinsicType;

std::optional<K> KindIn(TCompilerVersion target, T type) {
    const auto list = IntrinsicTypeListOf(target);
    if (!list) return std::nullopt;
    for (const TIntrinsicTypeDef& d : IntrinsicTypeDefs(*list))
        if (d.Type == type) return d.Kind;
    return std::nullopt;
}

TEST(IntrinsicTypeLists, ListsHaveTheirSizesAndKeepTheBaseOrder) {
    const std::pair<TIntrinsicTypeList, std::size_t> sizes[] = {
        {TIntrinsicTypeList::tlA, 38}, {TIntrinsicTypeList::tlB, 33}, {TIntrinsicTypeList::tlC, 37},
        {TIntrinsicTypeList::tlD, 38}, {TIntrinsicTypeList::tlE, 38}, {TIntrinsicTypeList::tlF, 38},
        {TIntrinsicTypeList::tlG, 32}, {TIntrinsicTypeList::tlH, 32},
    };
    for (const auto& [list, size] : sizes) {
        const auto defs = IntrinsicTypeDefs(list);
        EXPECT_EQ(defs.size(), size) << static_cast<int>(list);
        for (std::size_t i = 1; i < defs.size(); ++i)
            EXPECT_LT(static_cast<int>(defs[i - 1].Type), static_cast<int>(defs[i].Type));
    }
    EXPECT_EQ(IntrinsicTypeName(T::itAnsiChar), "AnsiChar");
    EXPECT_EQ(IntrinsicTypeName(T::itPWideChar), "PWideChar");
    EXPECT_EQ(IntrinsicTypeName(T::itWordBool), "WordBool");
}

// Kinds per target: Char, PChar and NativeInt differ by target; some targets lack types.
TEST(IntrinsicTypeLists, KindsAndPresenceByTarget) {
    struct TCase {
        V Target;
        T Type;
        std::optional<K> Kind;
    };
    const TCase cases[] = {
        {V::D2006NET, T::itInteger, std::nullopt},       {V::D2007Win, T::itUnicodeString, std::nullopt},
        {V::D2007Win, T::itChar, K::ktAnsiChar},         {V::D2007Win, T::itPChar, K::ktPAnsiChar},
        {V::D2007NET, T::itVariant, std::nullopt},       {V::D2007NET, T::itComp, std::nullopt},
        {V::D2007NET, T::itChar, K::ktAnsiChar},         {V::D2009Win, T::itChar, K::ktWideChar},
        {V::D2009Win, T::itPChar, K::ktPWideChar},       {V::DXE2Win64, T::itNativeInt, K::ktInt64},
        {V::DXE2Win32, T::itNativeInt, K::ktInt32},      {V::DXE4Win32, T::itPChar, K::ktWideChar},
        {V::DXE4Win64, T::itPChar, K::ktWideChar},       {V::DXE4Win64, T::itNativeUInt, K::ktUInt64},
        {V::DXE4iOSDev, T::itPChar, K::ktPWideChar},     {V::DXE4iOSDev, T::itAnsiString, std::nullopt},
        {V::DXE5iOSSim, T::itPChar, K::ktWideChar},      {V::D11Android, T::itPChar, K::ktWideChar},
        {V::D12iOSDev64, T::itAnsiString, std::nullopt}, {V::D12iOSDev64, T::itShortString, std::nullopt},
        {V::D12iOSDev64, T::itWideString, std::nullopt}, {V::D12iOSDev64, T::itNativeInt, K::ktInt32},
        {V::D12iOSDev64, T::itPChar, K::ktPWideChar},    {V::D12Linux64, T::itNativeInt, K::ktInt64},
        {V::D12OSXARM64, T::itNativeInt, K::ktInt32},    {V::D12Win64, T::itNativeUInt, K::ktUInt64},
        {V::D12Win32, T::itPWideChar, K::ktPWideChar},   {V::D12Win32, T::itOpenString, K::ktAnsiString},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(KindIn(c.Target, c.Type), c.Kind)
            << CompilerDisplayName(c.Target) << " " << IntrinsicTypeName(c.Type);
}

TEST(IntrinsicTypeLists, PointerAndExtendedSizes) {
    int eights = 0;
    for (int v = 0; v < kTCompilerVersionCount; ++v) {
        const auto target = static_cast<V>(v);
        const int32_t size = TargetPointerSize(target);
        if (size == 8) ++eights;
        if (v <= 1)
            EXPECT_EQ(size, 2);
        else
            EXPECT_EQ(size == 8, Is64BitTarget(target)) << CompilerDisplayName(target);
    }
    EXPECT_EQ(eights, 39);
    const std::pair<V, int32_t> extended[] = {
        {V::BP7, 0},         {V::D1, 0},          {V::D2, 10},         {V::DXEWin, 10},
        {V::D12Win32, 10},   {V::D12Win64, 8},    {V::D12Linux64, 16}, {V::D11OSXARM64, 16},
        {V::DXE4iOSSim, 16}, {V::D104iOSSim, 0},  {V::D12Android, 0},  {V::D12iOSDev64, 0},
        {V::DXE2OSX, 0},     {V::D12iOSSim64, 0}, {V::D103OSX64, 16},
    };
    for (const auto& [target, size] : extended)
        EXPECT_EQ(TargetExtendedSize(target), size) << CompilerDisplayName(target);
}

TEST(IntrinsicTypeLists, SmallestIntegerKind) {
    const std::pair<const char*, K> cases[] = {
        {"0", K::ktInt8},
        {"-1", K::ktInt8},
        {"127", K::ktInt8},
        {"-128", K::ktInt8},
        {"128", K::ktUInt8},
        {"255", K::ktUInt8},
        {"256", K::ktInt16},
        {"-129", K::ktInt16},
        {"40000", K::ktUInt16},
        {"70000", K::ktInt32},
        {"-2147483648", K::ktInt32},
        {"3000000000", K::ktUInt32},
        {"5000000000", K::ktInt64},
        {"9223372036854775807", K::ktInt64},
        {"-9223372036854775808", K::ktInt64},
        {"9223372036854775808", K::ktUInt64},
        {"-9223372036854775809", K::ktUInt64},
        {"99999999999999999999999", K::ktUInt64},
        {"$FF", K::ktUInt8},
        {"$ff", K::ktUInt8},
        {"-$10", K::ktInt8},
        {"$7FFFFFFFFFFFFFFF", K::ktInt64},
        {"$FFFFFFFFFFFFFFFF", K::ktUInt64},
        {"abc", K::ktUInt64},
        {"", K::ktUInt64},
        {"-", K::ktUInt64},
        {"$", K::ktUInt64},
        {"12a", K::ktUInt64},
        {"1.5", K::ktUInt64},
    };
    for (const auto& [text, kind] : cases)
        EXPECT_EQ(SmallestIntegerKind(text), kind) << text;
}

TEST(PredefinedDispatch, EveryTargetGetsItsListAndTable) {
    int withRoutines = 0, withSystem = 0;
    for (int v = 0; v < kTCompilerVersionCount; ++v) {
        const auto target = static_cast<V>(v);
        const std::string_view routines = IntrinsicRoutineTableName(target);
        const std::string_view system = SystemUnitTableName(target);
        if (v < 13) {
            EXPECT_TRUE(routines.empty());
            EXPECT_TRUE(system.empty());
            continue;
        }
        ++withRoutines;
        EXPECT_NE(FindPredefTable(routines), nullptr) << routines;
        if (!system.empty()) ++withSystem;
    }
    EXPECT_EQ(withRoutines, 105);
    EXPECT_EQ(withSystem, 99);
    EXPECT_EQ(IntrinsicRoutineTableName(V::D2007Win), "routines/desktop_d2007_d11");
    EXPECT_EQ(IntrinsicRoutineTableName(V::D2007NET), "routines/dotnet_d2007");
    EXPECT_EQ(IntrinsicRoutineTableName(V::DXE2OSX), "routines/mobile_dxe2_d11");
    EXPECT_EQ(IntrinsicRoutineTableName(V::D102Linux64), "routines/desktop_d2007_d11");
    EXPECT_EQ(IntrinsicRoutineTableName(V::D11OSXARM64), "routines/mobile_dxe2_d11");
    EXPECT_EQ(IntrinsicRoutineTableName(V::D12Win32), "routines/win32_d12");
    EXPECT_EQ(IntrinsicRoutineTableName(V::D12Win64), "routines/others_d12");
    EXPECT_EQ(IntrinsicRoutineTableName(V::D12OSXARM64), "routines/others_d12");
    EXPECT_EQ(SystemUnitTableName(V::D12Win64), "system/d12_win64");
    EXPECT_EQ(SystemUnitTableName(V::DXEWin), "system/dxe_win");
    EXPECT_EQ(SystemUnitTableName(V::D104iOSDev64), "system/d104_iosdev64");
    for (V none : {V::D104OSX, V::D104iOSDev, V::D11OSX, V::D11iOSDev, V::D12OSX, V::D12iOSDev})
        EXPECT_TRUE(SystemUnitTableName(none).empty());
    // The four tables that the engine carries so far.
    for (V target : {V::D11Win32, V::D11Win64, V::D12Win32, V::D12Win64})
        EXPECT_NE(FindPredefTable(SystemUnitTableName(target)), nullptr);
    // A value made from a bad byte names nothing.
    EXPECT_TRUE(IntrinsicRoutineTableName(static_cast<V>(200)).empty());
    EXPECT_TRUE(SystemUnitTableName(static_cast<V>(200)).empty());
}

} // namespace
} // namespace rux
