/*
 * Checks which conditional symbols, version number, release and platform belong to each compiler
 * target. One test walks through the whole enumeration and holds the symbol list against rules:
 * one analyser symbol, the right version symbol and, except for Delphi 2007 for Win32, no
 * duplicates. The others compare chosen targets with fixed tables. The version symbol is derived
 * from CompilerVersionNumber, so the number table and the symbol lists have to change together.
 */
#include "engine/run/project/target_symbols.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "engine/run/project/target_platform.h"

namespace rux {
namespace {

using CV = TCompilerVersion;

// Joins the symbols of a target with single spaces after sorting them, so the tables below depend
// on the content of a list and not on the order in which it was filled. A duplicate would show up
// as a repeated word.
std::string SortedSymbols(CV target) {
    std::vector<std::string> list;
    FillTargetSymbols(target, list);
    std::sort(list.begin(), list.end());
    std::string joined;
    for (const std::string& s : list)
        joined += (joined.empty() ? "" : " ") + s;
    return joined;
}

TEST(TargetSymbols, EveryTargetHasTheAnalyserSymbolAndItsVersionSymbol) {
    // Casting the counter covers all targets as long as the enumerators run from 0 without gaps up
    // to the count. A new target is then tested without a change here.
    for (int i = 0; i < kTCompilerVersionCount; ++i) {
        const auto target = static_cast<CV>(i);
        std::vector<std::string> list;
        FillTargetSymbols(target, list);
        EXPECT_EQ(std::count(list.begin(), list.end(), "_TORVANE_"), 1) << i;
        std::vector<std::string> versions;
        // Searching backwards from position 0 can match at the start alone, so this is a prefix
        // test; a symbol with VER further inside is not collected.
        for (const std::string& s : list)
            if (s.rfind("VER", 0) == 0) versions.push_back(s);
        // Delphi 2007 for Win32 is a non-breaking release of 2006 and keeps its symbol as well.
        if (target == CV::D2007Win) {
            // The list is compared unsorted, so VER180 has to be filled in before VER185.
            EXPECT_EQ(versions, (std::vector<std::string>{"VER180", "VER185"}));
            continue;
        }
        // Has to stop the test on failure, because versions[0] is read below and an empty list has
        // no such element.
        ASSERT_EQ(versions.size(), 1u) << i;
        const double v = CompilerVersionNumber(target);
        // The number times ten, without its fraction, makes the symbol: 15.0 gives VER150 and 36.0
        // gives VER360.
        const std::string expected =
            target == CV::BP7 ? "VER70" : "VER" + std::to_string(static_cast<int>(v * 10));
        EXPECT_EQ(versions[0], expected) << i;
        // A set drops repeated entries, so equal sizes mean that no symbol was added twice.
        EXPECT_EQ(std::set<std::string>(list.begin(), list.end()).size(), list.size())
            << "duplicate in " << i;
    }
}

TEST(TargetSymbols, VersionNumbers) {
    // Exact comparison of doubles works here because whole numbers and halves such as 18.5 have an
    // exact binary form. A number with another fraction would need a tolerance.
    const std::pair<CV, double> cases[] = {
        {CV::BP7, 7.0},        {CV::D1, 8.0},           {CV::D4, 12.0},       {CV::D7, 15.0},
        {CV::D2005NET, 17.0},  {CV::D2007Win, 18.5},    {CV::D2007NET, 19.0}, {CV::DXEWin, 22.0},
        {CV::DXE2OSX, 23.0},   {CV::DXE8Android, 29.0}, {CV::D10Win32, 30.0}, {CV::D102Linux64, 32.0},
        {CV::D104OSX64, 34.0}, {CV::D11OSXARM64, 35.0}, {CV::D12Win32, 36.0}, {CV::D12OSXARM64, 36.0},
    };
    for (const auto& [target, value] : cases)
        EXPECT_EQ(CompilerVersionNumber(target), value) << int(target);
}

TEST(TargetSymbols, PlatformSetsFollowTheirReleases) {
    // Expected strings must be in the byte order that std::sort gives: digits come before
    // capitals, and capitals before the underscore. So CPU386 precedes CPU64BITS, CPUX64 follows
    // both, and _TORVANE_ closes each line. Adjacent literals are joined by the compiler, so a
    // piece that continues on the next line has to end with a space.
    const std::pair<CV, const char*> cases[] = {
        {CV::BP7, "CPU86 CPU87 VER70 _TORVANE_"},
        {CV::D1, "CPU386 VER80 WINDOWS _TORVANE_"},
        {CV::D7, "CONDITIONALEXPRESSIONS CPU386 MSWINDOWS VER150 WIN32 _TORVANE_"},
        {CV::D8NET, "CIL CLR CONDITIONALEXPRESSIONS MANAGEDCODE VER160 _TORVANE_"},
        {CV::DXE2Win32, "ASSEMBLER CONDITIONALEXPRESSIONS CPU386 CPUX86 DCC MSWINDOWS NATIVECODE UNICODE "
                        "VER230 WIN32 _TORVANE_"},
        {CV::D10Win32, "ASSEMBLER CONDITIONALEXPRESSIONS CPU32BITS CPU386 CPUX86 DCC MSWINDOWS NATIVECODE "
                       "UNDERSCOREIMPORTNAME UNICODE "
                       "VER300 WEAKINTFREF WEAKREF WIN32 _TORVANE_"},
        {CV::D12Win64, "ASSEMBLER CONDITIONALEXPRESSIONS CPU64BITS CPUX64 DCC MSWINDOWS NATIVECODE UNICODE "
                       "VER360 WIN64 _TORVANE_"},
        {CV::DXE5iOSDev, "AUTOREFCOUNT CONDITIONALEXPRESSIONS CPUARM DCC ELF EXTERNALLINKER IOS MACOS "
                         "MACOS32 NATIVECODE NEXTGEN POSIX "
                         "POSIX32 UNICODE VER260 WEAKINSTREF WEAKINTFREF WEAKREF _TORVANE_"},
        {CV::D103Android, "ANDROID ANDROID32 AUTOREFCOUNT CONDITIONALEXPRESSIONS CPU32BITS CPUARM DCC "
                          "EXTERNALLINKER NATIVECODE NEXTGEN PIC "
                          "POSIX POSIX32 UNICODE VER330 WEAKINSTREF WEAKINTFREF WEAKREF _TORVANE_"},
        {CV::D11Android,
         "ANDROID ANDROID32 AUTOREFCOUNT CONDITIONALEXPRESSIONS CPU32BITS CPUARM CPUARM32 DCC EXTERNALLINKER "
         "NATIVECODE "
         "NEXTGEN PIC POSIX POSIX32 UNICODE VER350 WEAKINSTREF WEAKINTFREF WEAKREF _TORVANE_"},
        {CV::D11Android64, "ANDROID ANDROID64 AUTOREFCOUNT CONDITIONALEXPRESSIONS CPU64BITS CPUARM CPUARM64 "
                           "DCC EXTERNALLINKER NATIVECODE PIC "
                           "POSIX POSIX64 UNICODE VER350 WEAKINTFREF WEAKREF _TORVANE_"},
        {CV::D102Linux64, "AUTOREFCOUNT CONDITIONALEXPRESSIONS CPU64BITS CPUX64 DCC ELF EXTERNALLINKER LINUX "
                          "LINUX64 NATIVECODE NEXTGEN PIC "
                          "POSIX POSIX64 UNICODE VER320 WEAKINSTREF WEAKINTFREF WEAKREF _TORVANE_"},
        {CV::D12Linux64, "CONDITIONALEXPRESSIONS CPU64BITS CPUX64 DCC ELF EXTERNALLINKER LINUX LINUX64 "
                         "NATIVECODE PIC POSIX POSIX64 UNICODE "
                         "VER360 WEAKINTFREF WEAKREF _TORVANE_"},
        {CV::D11OSX64, "AUTOREFCOUNT CONDITIONALEXPRESSIONS CPU386 CPU64BITS CPUX64 DCC EXTERNALLINKER MACOS "
                       "MACOS64 NATIVECODE NEXTGEN OSX "
                       "OSX64 PIC POSIX POSIX64 UNICODE VER350 WEAKINSTREF WEAKINTFREF WEAKREF _TORVANE_"},
        {CV::D12OSXARM64, "CPU64BITS CPUARM CPUARM64 EXTERNALLINKER MACOS MACOS64 OSX OSX64 PIC POSIX "
                          "POSIX64 VER360 _TORVANE_"},
        {CV::D12iOSSim64, "ALIGN_STACK ASSEMBLER AUTOREFCOUNT CONDITIONALEXPRESSIONS CPU32BITS CPU386 CPUX86 "
                          "DCC IOS IOS32 MACOS MACOS32 "
                          "NATIVECODE NEXTGEN PC_MAPPED_EXCEPTIONS PIC POSIX POSIX32 UNDERSCOREIMPORTNAME "
                          "UNICODE VER360 WEAKINSTREF "
                          "WEAKINTFREF WEAKREF _TORVANE_"},
        {CV::D10iOSDev64,
         "AUTOREFCOUNT CONDITIONALEXPRESSIONS CPU64BITS CPUARM CPUARM64 DCC EXTERNALLINKER IOS IOS64 MACOS "
         "MACOS64 NATIVECODE "
         "NEXTGEN POSIX POSIX32 POSIX64 UNICODE VER300 WEAKINSTREF WEAKINTFREF WEAKREF _TORVANE_"},
    };
    for (const auto& [target, expected] : cases)
        EXPECT_EQ(SortedSymbols(target), expected) << int(target);
}

TEST(TargetPlatform, ReleasesAndPlatforms) {
    // Targets older than XE2 share one release value, so DXEWin is told apart from the XE2 targets
    // but not by a release of its own.
    EXPECT_EQ(TargetReleaseOf(CV::DXEWin), trBeforeXE2);
    EXPECT_EQ(TargetReleaseOf(CV::DXE2Win32), trXE2);
    EXPECT_EQ(TargetReleaseOf(CV::D101Android), tr101);
    EXPECT_EQ(TargetReleaseOf(CV::D12OSXARM64), tr12);
    EXPECT_EQ(TargetPlatformOf(CV::D11iOSSim64), TTargetPlatform::tpiOSSim64);
    EXPECT_EQ(TargetPlatformOf(CV::D2006NET), TTargetPlatform::tpNET);
    // Targets without a platform of their own give tpNone, and so does the number 200 cast to the
    // enumeration: the lookup answers such a value instead of failing.
    EXPECT_EQ(TargetPlatformOf(CV::D1), TTargetPlatform::tpNone);
    EXPECT_EQ(TargetPlatformOf(static_cast<CV>(200)), TTargetPlatform::tpNone);
}

} // namespace
} // namespace rux
