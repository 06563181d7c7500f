/*
 * Builds the list of predefined symbols and the version number of a target compiler from two
 * constant tables. Targets before XE2 have a complete row each in the first table, and a hit there
 * ends the work. Later targets are resolved through TargetPlatformOf and TargetReleaseOf: the
 * platform selects a row of the second table, and the release decides how many of its changes are
 * replayed over the initial set. Their VER symbol and version number are computed from the release
 * and stand in no table.
 */
#include "engine/run/project/target_symbols.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "engine/run/project/target_platform.h"

namespace rux {
namespace {

using CV = TCompilerVersion;

// The targets before XE2, one row each.
struct TOldTarget {
    TCompilerVersion Compiler;
    // A double because of D2007Win, which is 18.5. Stored rather than computed, since the numbers
    // are not evenly spaced: D3 is 10.0 and D4 is 12.0.
    double Version;
    // The complete set, VER symbols included, with single blanks between the words.
    std::string_view Symbols;
};
// A target before XE2 that had no row here would get kAnalyserSymbol alone and the version number
// 0.0.
constexpr std::array<TOldTarget, 18> kOldTargets{{
    {CV::BP7, 7.0, "CPU86 CPU87 VER70"},
    {CV::D1, 8.0, "CPU386 VER80 WINDOWS"},
    {CV::D2, 9.0, "CPU86 CPU87 VER90 WIN32"},
    {CV::D3, 10.0, "CPU386 VER100 WIN32"},
    {CV::D4, 12.0, "CPU386 VER120 WIN32"},
    {CV::D5, 13.0, "CPU386 VER130 WIN32"},
    {CV::D6, 14.0, "CPU386 CONDITIONALEXPRESSIONS MSWINDOWS VER140 WIN32"},
    {CV::D7, 15.0, "CONDITIONALEXPRESSIONS CPU386 MSWINDOWS VER150 WIN32"},
    {CV::D8NET, 16.0, "CIL CLR CONDITIONALEXPRESSIONS MANAGEDCODE VER160"},
    {CV::D2005Win, 17.0, "CONDITIONALEXPRESSIONS CPU386 MSWINDOWS VER170 WIN32"},
    {CV::D2005NET, 17.0, "CIL CLR CONDITIONALEXPRESSIONS MANAGEDCODE VER170"},
    {CV::D2006Win, 18.0, "CONDITIONALEXPRESSIONS CPU386 MSWINDOWS VER180 WIN32"},
    {CV::D2006NET, 18.0, "CIL CLR CONDITIONALEXPRESSIONS MANAGEDCODE VER180"},
    {CV::D2007Win, 18.5, "CONDITIONALEXPRESSIONS CPU386 MSWINDOWS VER180 VER185 WIN32"},
    {CV::D2007NET, 19.0, "CIL CLR CONDITIONALEXPRESSIONS MANAGEDCODE VER190"},
    {CV::D2009Win, 20.0, "CONDITIONALEXPRESSIONS CPU386 MSWINDOWS UNICODE VER200 WIN32"},
    {CV::D2010Win, 21.0, "CONDITIONALEXPRESSIONS CPU386 MSWINDOWS UNICODE VER210 WIN32"},
    {CV::DXEWin, 22.0, "CONDITIONALEXPRESSIONS CPU386 MSWINDOWS UNICODE VER220 WIN32"},
}};

// A platform's symbols at its first release, and the changes of later releases; a change applies
// from its release on and stays until a later change.
struct TSymbolChange {
    // Changes of one platform must be listed in ascending release order, because they are replayed
    // as listed. With the tr102 removal of WEAKREF on Win32 placed before its tr10 addition,
    // Delphi 12 would still define it.
    TTargetRelease Release;
    std::string_view Added;
    std::string_view Removed;
};
struct TPlatformSymbols {
    TTargetPlatform Platform;
    std::string_view Initial;
    // Unused slots are zero-initialised: trXE2 with two empty lists. Android fills all six, so a
    // seventh change needs a larger array.
    std::array<TSymbolChange, 6> Changes;
};

// Where a list runs over several literals, each but the last must end in a blank, or the words at
// the seam merge into one symbol.
constexpr std::array<TPlatformSymbols, 11> kPlatforms{{
    {TTargetPlatform::tpWin32,
     "ASSEMBLER CONDITIONALEXPRESSIONS CPU386 CPUX86 DCC MSWINDOWS NATIVECODE UNICODE WIN32",
     {{{trXE4, "UNDERSCOREIMPORTNAME", ""},
       {trXE8, "CPU32BITS", ""},
       {tr10, "WEAKINTFREF WEAKREF", ""},
       {tr102, "", "WEAKINTFREF WEAKREF"}}}},
    {TTargetPlatform::tpWin64,
     "ASSEMBLER CONDITIONALEXPRESSIONS CPUX64 DCC MSWINDOWS NATIVECODE UNICODE WIN64",
     {{{trXE8, "CPU64BITS", ""}, {tr10, "WEAKINTFREF WEAKREF", ""}, {tr102, "", "WEAKINTFREF WEAKREF"}}}},
    {TTargetPlatform::tpOSX,
     "ALIGN_STACK ASSEMBLER CONDITIONALEXPRESSIONS CPU386 CPUX86 DCC MACOS MACOS32 NATIVECODE "
     "PC_MAPPED_EXCEPTIONS POSIX POSIX32 UNICODE",
     {{{trXE4, "UNDERSCOREIMPORTNAME", ""},
       {trXE8, "CPU32BITS", ""},
       {tr10, "WEAKINTFREF WEAKREF", ""},
       {tr101, "PIC", ""},
       {tr102, "", "WEAKINTFREF WEAKREF"}}}},
    {TTargetPlatform::tpiOSDev,
     "AUTOREFCOUNT CONDITIONALEXPRESSIONS CPUARM DCC EXTERNALLINKER IOS MACOS MACOS32 NATIVECODE NEXTGEN "
     "POSIX POSIX32 UNICODE WEAKINSTREF WEAKINTFREF WEAKREF",
     {{{trXE5, "ELF", ""},
       {trXE7, "", "ELF"},
       {trXE8, "CPU32BITS CPUARM32", ""},
       {tr10, "IOS32", ""},
       {tr103, "PIC", ""}}}},
    {TTargetPlatform::tpiOSDev64,
     "AUTOREFCOUNT CONDITIONALEXPRESSIONS CPU64BITS CPUARM CPUARM64 DCC EXTERNALLINKER IOS MACOS NATIVECODE "
     "NEXTGEN POSIX POSIX32 UNICODE WEAKINSTREF WEAKINTFREF WEAKREF",
     {{{tr10, "IOS64 MACOS64 POSIX64", ""}, {tr103, "PIC", ""}}}},
    // The iOS simulator; Delphi 11 and 12 have only its 64-bit form, which keeps this set.
    {TTargetPlatform::tpiOSSim,
     "ALIGN_STACK ASSEMBLER AUTOREFCOUNT CONDITIONALEXPRESSIONS CPU386 CPUX86 DCC IOS MACOS MACOS32 "
     "NATIVECODE "
     "NEXTGEN PC_MAPPED_EXCEPTIONS POSIX POSIX32 UNDERSCOREIMPORTNAME UNICODE WEAKINSTREF WEAKINTFREF "
     "WEAKREF",
     {{{trXE8, "CPU32BITS", ""}, {tr10, "IOS32", ""}, {tr102, "PIC", ""}}}},
    {TTargetPlatform::tpAndroid,
     "ANDROID AUTOREFCOUNT CONDITIONALEXPRESSIONS CPUARM DCC EXTERNALLINKER NATIVECODE NEXTGEN PIC POSIX "
     "POSIX32 UNICODE WEAKINSTREF WEAKINTFREF WEAKREF",
     {{{trXE8, "CPU32BITS CPUARM32", ""},
       {tr10, "ANDROID32", ""},
       {tr101, "", "CPUARM32"},
       {tr102, "CPUARM32", ""},
       {tr103, "", "CPUARM32"},
       {tr11, "CPUARM32", ""}}}},
    {TTargetPlatform::tpAndroid64,
     "ANDROID ANDROID64 AUTOREFCOUNT CONDITIONALEXPRESSIONS CPU64BITS CPUARM CPUARM64 DCC EXTERNALLINKER "
     "NATIVECODE NEXTGEN PIC POSIX POSIX64 UNICODE WEAKINTFREF WEAKREF",
     {{{tr11, "", "NEXTGEN"}}}},
    {TTargetPlatform::tpLinux64,
     "AUTOREFCOUNT CONDITIONALEXPRESSIONS CPU64BITS CPUX64 DCC ELF EXTERNALLINKER LINUX LINUX64 NATIVECODE "
     "NEXTGEN PIC POSIX POSIX64 UNICODE WEAKINSTREF WEAKINTFREF WEAKREF",
     {{{tr103, "", "AUTOREFCOUNT NEXTGEN WEAKINSTREF"}}}},
    {TTargetPlatform::tpOSX64,
     "AUTOREFCOUNT CONDITIONALEXPRESSIONS CPU386 CPU64BITS CPUX64 DCC ELF EXTERNALLINKER MACOS MACOS64 "
     "NATIVECODE NEXTGEN PIC POSIX POSIX64 UNICODE WEAKINSTREF WEAKINTFREF WEAKREF",
     {{{tr11, "OSX OSX64", "ELF"}}}},
    {TTargetPlatform::tpOSXARM64,
     "CPU64BITS CPUARM CPUARM64 EXTERNALLINKER MACOS MACOS64 OSX OSX64 PIC POSIX POSIX64",
     {}},
}};

// Calls f for each word between single blanks, and not at all for an empty list. A doubled or
// leading blank would hand f an empty word.
template <typename F> void ForEachWord(std::string_view words, F f) {
    while (!words.empty()) {
        const std::size_t blank = words.find(' ');
        f(words.substr(0, blank));
        // Needed for the last word: npos + 1 wraps to 0, so nothing would be removed and the loop
        // would not end.
        if (blank == std::string_view::npos) break;
        words.remove_prefix(blank + 1);
    }
}

} // namespace

// List is appended to, not cleared. For D101Win32 it receives kAnalyserSymbol, VER310, the initial
// Win32 set, UNDERSCOREIMPORTNAME, CPU32BITS, WEAKINTFREF and WEAKREF; for D102Win32 the last two
// are gone again.
void FillTargetSymbols(TCompilerVersion Compiler, std::vector<std::string>& List) {
    List.emplace_back(kAnalyserSymbol);
    for (const TOldTarget& t : kOldTargets)
        if (t.Compiler == Compiler) {
            ForEachWord(t.Symbols, [&](std::string_view w) { List.emplace_back(w); });
            return;
        }
    const TTargetRelease release = TargetReleaseOf(Compiler);
    if (release == trBeforeXE2) return;
    TTargetPlatform platform = TargetPlatformOf(Compiler);
    // The table has no row for tpiOSSim64; unmapped, it would match nothing and lose even its VER
    // symbol.
    if (platform == TTargetPlatform::tpiOSSim64) platform = TTargetPlatform::tpiOSSim;
    for (const TPlatformSymbols& p : kPlatforms) {
        if (p.Platform != platform) continue;
        // Views suffice here, as they point into string literals; the copies are made when List is
        // filled.
        std::vector<std::string_view> symbols;
        ForEachWord(p.Initial, [&](std::string_view w) { symbols.push_back(w); });
        for (const TSymbolChange& change : p.Changes) {
            if (change.Added.empty() && change.Removed.empty()) continue;
            if (change.Release > release) continue;
            ForEachWord(change.Added, [&](std::string_view w) {
                // A symbol already present is not added twice, so List gets each platform symbol
                // once.
                if (std::find(symbols.begin(), symbols.end(), w) == symbols.end()) symbols.push_back(w);
            });
            ForEachWord(change.Removed, [&](std::string_view w) { std::erase(symbols, w); });
        }
        // XE2 is 0 and gives VER230, Delphi 10 is 7 and gives VER300, Delphi 12 is 13 and gives
        // VER360.
        List.emplace_back("VER" + std::to_string(230 + 10 * static_cast<int>(release)));
        for (std::string_view s : symbols)
            List.emplace_back(s);
        return;
    }
}

double CompilerVersionNumber(TCompilerVersion Compiler) {
    for (const TOldTarget& t : kOldTargets)
        if (t.Compiler == Compiler) return t.Version;
    const TTargetRelease release = TargetReleaseOf(Compiler);
    // Matches the VER symbol divided by ten, 36.0 beside VER360; an unknown compiler gives 0.0.
    return release == trBeforeXE2 ? 0.0 : 23.0 + static_cast<int>(release);
}

} // namespace rux
