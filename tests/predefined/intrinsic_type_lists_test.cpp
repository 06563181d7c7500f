/*
 * Checks the lookups that go from a compiler target to its intrinsic types, its pointer and
 * extended sizes, and the names of its routine and system tables. They need no set-up, so there is
 * no fixture and the tests can run in any order. Expected values stand in rows, and loops over the
 * target ordinals add totals that expose a target landing in the wrong group. One test stands
 * apart and finds the smallest integer kind for a literal's text.
 */
#include "engine/predefined/intrinsic_type_lists.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/predefined/predefined_dispatch.h"
#include "engine/predefined/predefined_table.h"

namespace rux {
namespace {

using CV = TCompilerVersion;
using PKT = TPascalKindOfType;
using IT = TIntrinsicType;

// An empty result has two causes that the caller cannot tell apart: the target has no list, or its
// list lacks the type. Taking the first match is enough, because a type occurs at most once in a
// list, as the next test checks.
std::optional<PKT> KindIn(TCompilerVersion target, IT type) {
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
        // Strictly less, so a duplicate fails as well as a wrong order. Starting at 1 gives each
        // entry a predecessor.
        for (std::size_t i = 1; i < defs.size(); ++i)
            EXPECT_LT(static_cast<int>(defs[i - 1].Type), static_cast<int>(defs[i].Type));
    }
    EXPECT_EQ(IntrinsicTypeName(IT::itAnsiChar), "AnsiChar");
    EXPECT_EQ(IntrinsicTypeName(IT::itPWideChar), "PWideChar");
    EXPECT_EQ(IntrinsicTypeName(IT::itWordBool), "WordBool");
}

// Kinds per target: Char, PChar and NativeInt differ by target; some targets lack types.
TEST(IntrinsicTypeLists, KindsAndPresenceByTarget) {
    // One expectation; an empty Kind says that the target must not have the type.
    struct TCase {
        CV Target;
        IT Type;
        std::optional<PKT> Kind;
    };
    // Kinds are pinned target by target because one type can change more than once: PChar is
    // ktPAnsiChar for D2007Win, ktPWideChar for D2009Win and ktWideChar for DXE4Win32.
    const TCase cases[] = {
        {CV::D2006NET, IT::itInteger, std::nullopt},
        {CV::D2007Win, IT::itUnicodeString, std::nullopt},
        {CV::D2007Win, IT::itChar, PKT::ktAnsiChar},
        {CV::D2007Win, IT::itPChar, PKT::ktPAnsiChar},
        {CV::D2007NET, IT::itVariant, std::nullopt},
        {CV::D2007NET, IT::itComp, std::nullopt},
        {CV::D2007NET, IT::itChar, PKT::ktAnsiChar},
        {CV::D2009Win, IT::itChar, PKT::ktWideChar},
        {CV::D2009Win, IT::itPChar, PKT::ktPWideChar},
        {CV::DXE2Win64, IT::itNativeInt, PKT::ktInt64},
        {CV::DXE2Win32, IT::itNativeInt, PKT::ktInt32},
        {CV::DXE4Win32, IT::itPChar, PKT::ktWideChar},
        {CV::DXE4Win64, IT::itPChar, PKT::ktWideChar},
        {CV::DXE4Win64, IT::itNativeUInt, PKT::ktUInt64},
        {CV::DXE4iOSDev, IT::itPChar, PKT::ktPWideChar},
        {CV::DXE4iOSDev, IT::itAnsiString, std::nullopt},
        {CV::DXE5iOSSim, IT::itPChar, PKT::ktWideChar},
        {CV::D11Android, IT::itPChar, PKT::ktWideChar},
        {CV::D12iOSDev64, IT::itAnsiString, std::nullopt},
        {CV::D12iOSDev64, IT::itShortString, std::nullopt},
        {CV::D12iOSDev64, IT::itWideString, std::nullopt},
        {CV::D12iOSDev64, IT::itNativeInt, PKT::ktInt32},
        {CV::D12iOSDev64, IT::itPChar, PKT::ktPWideChar},
        {CV::D12Linux64, IT::itNativeInt, PKT::ktInt64},
        {CV::D12OSXARM64, IT::itNativeInt, PKT::ktInt32},
        {CV::D12Win64, IT::itNativeUInt, PKT::ktUInt64},
        {CV::D12Win32, IT::itPWideChar, PKT::ktPWideChar},
        {CV::D12Win32, IT::itOpenString, PKT::ktAnsiString},
    };
    // Comparing optionals covers presence and kind at once: an empty one equals only another empty
    // one, so an unexpected type fails just as a wrong kind does.
    for (const TCase& c : cases)
        EXPECT_EQ(KindIn(c.Target, c.Type), c.Kind)
            << CompilerDisplayName(c.Target) << " " << IntrinsicTypeName(c.Type);
}

TEST(IntrinsicTypeLists, PointerAndExtendedSizes) {
    int eights = 0;
    for (int v = 0; v < kTCompilerVersionCount; ++v) {
        const auto target = static_cast<CV>(v);
        const int32_t size = TargetPointerSize(target);
        if (size == 8) ++eights;
        // The first two ordinals have 2-byte pointers. For the rest the size must be 8 exactly
        // when Is64BitTarget says so, which keeps the two functions in step.
        if (v <= 1)
            EXPECT_EQ(size, 2);
        else
            EXPECT_EQ(size == 8, Is64BitTarget(target)) << CompilerDisplayName(target);
    }
    // The agreement above would survive the same change in both functions; a fixed count does not.
    EXPECT_EQ(eights, 39);
    // The extended size cannot be derived from the pointer size: of two 64-bit targets, D12Win64
    // has 8 and D12Linux64 has 16.
    const std::pair<CV, int32_t> extended[] = {
        {CV::BP7, 0},         {CV::D1, 0},          {CV::D2, 10},         {CV::DXEWin, 10},
        {CV::D12Win32, 10},   {CV::D12Win64, 8},    {CV::D12Linux64, 16}, {CV::D11OSXARM64, 16},
        {CV::DXE4iOSSim, 16}, {CV::D104iOSSim, 0},  {CV::D12Android, 0},  {CV::D12iOSDev64, 0},
        {CV::DXE2OSX, 0},     {CV::D12iOSSim64, 0}, {CV::D103OSX64, 16},
    };
    for (const auto& [target, size] : extended)
        EXPECT_EQ(TargetExtendedSize(target), size) << CompilerDisplayName(target);
}

TEST(IntrinsicTypeLists, SmallestIntegerKind) {
    // The narrowest width wins, and within a width signed comes before unsigned. 127 fits ktInt8,
    // 128 only ktUInt8; 256 fits both 16-bit kinds and gets the signed one, while 40000 exceeds
    // 32767 and gets ktUInt16. A negative number cannot use the unsigned kinds, so -129 goes on to
    // ktInt16. A "$" starts hexadecimal digits in either letter case, so -$10 is -16 and fits
    // ktInt8.
    const std::pair<const char*, PKT> cases[] = {
        {"0", PKT::ktInt8},
        {"-1", PKT::ktInt8},
        {"127", PKT::ktInt8},
        {"-128", PKT::ktInt8},
        {"128", PKT::ktUInt8},
        {"255", PKT::ktUInt8},
        {"256", PKT::ktInt16},
        {"-129", PKT::ktInt16},
        {"40000", PKT::ktUInt16},
        {"70000", PKT::ktInt32},
        {"-2147483648", PKT::ktInt32},
        {"3000000000", PKT::ktUInt32},
        {"5000000000", PKT::ktInt64},
        {"9223372036854775807", PKT::ktInt64},
        {"-9223372036854775808", PKT::ktInt64},
        {"9223372036854775808", PKT::ktUInt64},
        {"-9223372036854775809", PKT::ktUInt64},
        {"99999999999999999999999", PKT::ktUInt64},
        {"$FF", PKT::ktUInt8},
        {"$ff", PKT::ktUInt8},
        {"-$10", PKT::ktInt8},
        {"$7FFFFFFFFFFFFFFF", PKT::ktInt64},
        {"$FFFFFFFFFFFFFFFF", PKT::ktUInt64},
        {"abc", PKT::ktUInt64},
        {"", PKT::ktUInt64},
        {"-", PKT::ktUInt64},
        {"$", PKT::ktUInt64},
        {"12a", PKT::ktUInt64},
        {"1.5", PKT::ktUInt64},
    };
    // ktUInt64 is also the fallback for text that fits no kind or is no integer:
    // -9223372036854775809, an empty text, a lone sign, "1.5". The result alone therefore does not
    // show that the text was a valid number.
    for (const auto& [text, kind] : cases)
        EXPECT_EQ(SmallestIntegerKind(text), kind) << text;
}

TEST(PredefinedDispatch, EveryTargetGetsItsListAndTable) {
    int withRoutines = 0, withSystem = 0;
    for (int v = 0; v < kTCompilerVersionCount; ++v) {
        const auto target = static_cast<CV>(v);
        const std::string_view routines = IntrinsicRoutineTableName(target);
        const std::string_view system = SystemUnitTableName(target);
        // The first 13 targets have neither table. They are skipped before the counters, so the
        // totals below cover the later targets only.
        if (v < 13) {
            EXPECT_TRUE(routines.empty());
            EXPECT_TRUE(system.empty());
            continue;
        }
        ++withRoutines;
        // A name with no table behind it gives null, so this ties each routine table name to a
        // table that exists.
        EXPECT_NE(FindPredefTable(routines), nullptr) << routines;
        // An empty system name is allowed here and merely stays out of the count.
        if (!system.empty()) ++withSystem;
    }
    // 13 targets without tables and 105 with a routine table make 118 in all. 99 system names
    // leave 6 targets without one, the six listed further down.
    EXPECT_EQ(withRoutines, 105);
    EXPECT_EQ(withSystem, 99);
    // Targets share routine tables. D2007Win and D102Linux64 use the desktop one, DXE2OSX and
    // D11OSXARM64 the mobile one. For D12 the division is different: D12Win32 has a table of its
    // own, and D12Win64 shares one with D12OSXARM64.
    EXPECT_EQ(IntrinsicRoutineTableName(CV::D2007Win), "routines/desktop_d2007_d11");
    EXPECT_EQ(IntrinsicRoutineTableName(CV::D2007NET), "routines/dotnet_d2007");
    EXPECT_EQ(IntrinsicRoutineTableName(CV::DXE2OSX), "routines/mobile_dxe2_d11");
    EXPECT_EQ(IntrinsicRoutineTableName(CV::D102Linux64), "routines/desktop_d2007_d11");
    EXPECT_EQ(IntrinsicRoutineTableName(CV::D11OSXARM64), "routines/mobile_dxe2_d11");
    EXPECT_EQ(IntrinsicRoutineTableName(CV::D12Win32), "routines/win32_d12");
    EXPECT_EQ(IntrinsicRoutineTableName(CV::D12Win64), "routines/others_d12");
    EXPECT_EQ(IntrinsicRoutineTableName(CV::D12OSXARM64), "routines/others_d12");
    // In these rows the system table name follows the single target, where the routine tables
    // above span several.
    EXPECT_EQ(SystemUnitTableName(CV::D12Win64), "system/d12_win64");
    EXPECT_EQ(SystemUnitTableName(CV::DXEWin), "system/dxe_win");
    EXPECT_EQ(SystemUnitTableName(CV::D104iOSDev64), "system/d104_iosdev64");
    for (CV none : {CV::D104OSX, CV::D104iOSDev, CV::D11OSX, CV::D11iOSDev, CV::D12OSX, CV::D12iOSDev})
        EXPECT_TRUE(SystemUnitTableName(none).empty());
    // The four tables that the engine carries so far.
    for (CV target : {CV::D11Win32, CV::D11Win64, CV::D12Win32, CV::D12Win64})
        EXPECT_NE(FindPredefTable(SystemUnitTableName(target)), nullptr);
    // A value made from a bad byte names nothing.
    EXPECT_TRUE(IntrinsicRoutineTableName(static_cast<CV>(200)).empty());
    // 200 lies beyond the 118 targets, so both lookups have to cope with a value that is no
    // enumerator and answer with an empty name.
    EXPECT_TRUE(SystemUnitTableName(static_cast<CV>(200)).empty());
}

} // namespace
} // namespace rux
