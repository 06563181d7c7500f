// The facts each IDE version's build is made with, and the small routines that carry them.
#include "plugin/ide_builds.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/platform/system_architecture.h"
#include "run/run_fakes.h"

namespace rux {
namespace {

using CV = TCompilerVersion;

TEST(IdeBuilds, EachBuildsFacts) {
    // One row per build, newest first, in the same order as IdeBuilds(), because the loop compares
    // them by index. A new build needs its row at the matching place.
    const struct {
        std::string_view Name, Display, Key, Tag, File;
        int Platforms;
        // For the builds without platforms, RuxXE and older, both columns hold the same target.
        CV First, Win64;
    } rows[] = {
        {"Rux12", "Delphi 12", "Software\\Embarcadero\\BDS\\23.0", "12", "Rux12.ini", 11, CV::D12Win32,
         CV::D12Win64},
        {"Rux11", "Delphi 11", "Software\\Embarcadero\\BDS\\22.0", "11", "Rux11.ini", 11, CV::D11Win32,
         CV::D11Win64},
        {"Rux104", "Delphi 10.4", "Software\\Embarcadero\\BDS\\21.0", "10.4", "Rux10.4.ini", 10,
         CV::D104Win32, CV::D104Win64},
        {"Rux103", "Delphi 10.3", "Software\\Embarcadero\\BDS\\20.0", "10.3", "Rux10.3.ini", 10,
         CV::D103Win32, CV::D103Win64},
        {"Rux102", "Delphi 10.2", "Software\\Embarcadero\\BDS\\19.0", "10.2", "Rux10.2.ini", 8, CV::D102Win32,
         CV::D102Win64},
        {"Rux101", "Delphi 10.1", "Software\\Embarcadero\\BDS\\18.0", "10.1", "Rux10.1.ini", 7, CV::D101Win32,
         CV::D101Win64},
        {"Rux10", "Delphi 10", "Software\\Embarcadero\\BDS\\17.0", "10", "Rux10.ini", 7, CV::D10Win32,
         CV::D10Win64},
        {"RuxXE8", "Delphi XE8", "Software\\Embarcadero\\BDS\\16.0", "DXE8", "RuxXE8.ini", 7, CV::DXE8Win32,
         CV::DXE8Win64},
        {"RuxXE7", "Delphi XE7", "Software\\Embarcadero\\BDS\\15.0", "DXE7", "RuxXE7.ini", 6, CV::DXE7Win32,
         CV::DXE7Win64},
        {"RuxXE6", "Delphi XE6", "Software\\Embarcadero\\BDS\\14.0", "DXE6", "RuxXE6.ini", 6, CV::DXE6Win32,
         CV::DXE6Win64},
        {"RuxXE5", "Delphi XE5", "Software\\Embarcadero\\BDS\\12.0", "DXE5", "RuxXE5.ini", 6, CV::DXE5Win32,
         CV::DXE5Win64},
        {"RuxXE4", "Delphi XE4", "Software\\Embarcadero\\BDS\\11.0", "DXE4", "RuxXE4.ini", 5, CV::DXE4Win32,
         CV::DXE4Win64},
        {"RuxXE3", "Delphi XE3", "Software\\Embarcadero\\BDS\\10.0", "DXE3", "RuxXE3.ini", 3, CV::DXE3Win32,
         CV::DXE3Win64},
        {"RuxXE2", "Delphi XE2", "Software\\Embarcadero\\BDS\\9.0", "DXE2", "RuxXE2.ini", 3, CV::DXE2Win32,
         CV::DXE2Win64},
        {"RuxXE", "Delphi XE", "Software\\Embarcadero\\BDS\\8.0", "DXE", "RuxXE.ini", 0, CV::DXEWin,
         CV::DXEWin},
        {"Rux2010", "Embarcadero Delphi", "Software\\CodeGear\\BDS\\7.0", "D2010", "Rux2010.ini", 0,
         CV::D2010Win, CV::D2010Win},
        {"Rux2009", "CodeGear Delphi", "Software\\CodeGear\\BDS\\6.0", "D2009", "Rux2009.ini", 0,
         CV::D2009Win, CV::D2009Win},
        {"Rux2007", "CodeGear Delphi", "Software\\Borland\\BDS\\5.0", "D2007", "Rux2007.ini", 0, CV::D2007Win,
         CV::D2007Win},
    };
    // An assertion, not an expectation: with fewer builds than rows the loop would index past the
    // end.
    ASSERT_EQ(IdeBuilds().size(), std::size(rows));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const auto& want = rows[i];
        const TIdeBuild& b = IdeBuilds()[i];
        SCOPED_TRACE(want.Name);
        EXPECT_EQ(b.Deliverable, want.Name);
        EXPECT_EQ(IdeDisplayName(b), want.Display);
        EXPECT_EQ(b.RegistryKey, want.Key);
        EXPECT_EQ(IdeVersionTag(b), want.Tag);
        EXPECT_EQ(OptionsFileName(b), want.File);
        EXPECT_EQ(static_cast<int>(b.Platforms.size()), want.Platforms);
        EXPECT_EQ(b.FirstTarget, want.First);
        EXPECT_EQ(DefaultTarget(b), want.Win64);
        // The flag goes with the platform list: a build reads the project's platform exactly when
        // it has platforms to choose from.
        EXPECT_EQ(b.ReadsProjectPlatform, want.Platforms > 0);
        EXPECT_EQ(b.UsesAnalyzeAnsi, want.Name == "Rux2007");
        // Comparing addresses shows that the lookup returns the table's own entry and not a copy.
        // Both the deliverable's name and the version tag find it, and the match is on the whole
        // name: "10" must give Rux10, not Rux101 or Rux104.
        EXPECT_EQ(IdeBuildByName(want.Name), &b);
        EXPECT_EQ(IdeBuildByName(want.Tag), &b);
        // Every target a build can pass belongs to its own IDE version.
        for (std::string_view platform : b.Platforms) {
            const auto target = PlatformToCompiler(b, platform);
            // The assertion ends the test before the empty optional would be dereferenced below.
            ASSERT_TRUE(target.has_value()) << platform;
            EXPECT_EQ(IdeRegistryKey(*target), want.Key) << platform;
            // Only the first three letters have to agree, such as "Win" for Win64 or "OSX" for
            // OSXARM64, which is enough to catch a target of the wrong system.
            EXPECT_EQ(PlatformMacroText(*target).substr(0, 3), platform.substr(0, 3)) << platform;
        }
    }
    EXPECT_EQ(&DefaultIdeBuild(), IdeBuildByName("Rux12"));
    // The lookup ignores case and also takes short forms: the name without its Rux prefix, as in
    // "xe8", "104" and "2007".
    EXPECT_EQ(IdeBuildByName("xe8"), IdeBuildByName("RuxXE8"));
    EXPECT_EQ(IdeBuildByName("104"), IdeBuildByName("10.4"));
    EXPECT_EQ(IdeBuildByName("2007"), IdeBuildByName("Rux2007"));
    // An unknown version or an empty name gives a null pointer, not the default build, so callers
    // must test the result.
    EXPECT_EQ(IdeBuildByName("13"), nullptr);
    EXPECT_EQ(IdeBuildByName(""), nullptr);
}

TEST(IdeBuilds, PlatformNames) {
    const TIdeBuild& d12 = *IdeBuildByName("12");
    for (std::string_view name : {"Win64", "WIN64", "win64"})
        EXPECT_EQ(PlatformToCompiler(d12, name), CV::D12Win64) << name;
    // Case is ignored but blanks are not, so this is an unknown platform and gives no target.
    EXPECT_EQ(PlatformToCompiler(d12, "Win 64"), std::nullopt);
    EXPECT_EQ(PlatformToCompiler(d12, "iOSDevice"), std::nullopt);
    EXPECT_EQ(PlatformToCompiler(d12, "OSXARM64"), CV::D12OSXARM64);
    // The same platform name leads to different targets: the 64-bit simulator from Delphi 11 on,
    // the older simulator target in 10.4.
    EXPECT_EQ(PlatformToCompiler(d12, "iOSSimulator"), CV::D12iOSSim64);
    EXPECT_EQ(PlatformToCompiler(*IdeBuildByName("11"), "iOSSimulator"), CV::D11iOSSim64);
    EXPECT_EQ(PlatformToCompiler(*IdeBuildByName("10.4"), "iOSSimulator"), CV::D104iOSSim);
    // A platform is accepted only by the builds that have it: OSXARM64 begins with 11 and OSX64
    // with 10.3.
    EXPECT_EQ(PlatformToCompiler(*IdeBuildByName("10.4"), "OSXARM64"), std::nullopt);
    EXPECT_EQ(PlatformToCompiler(*IdeBuildByName("10.3"), "OSX64"), CV::D103OSX64);
    EXPECT_EQ(PlatformToCompiler(*IdeBuildByName("10.2"), "OSX64"), std::nullopt);
    EXPECT_EQ(PlatformToCompiler(*IdeBuildByName("XE7"), "iOSDevice"), CV::DXE7iOSDev);
    // XE has no platforms, so even Win32 gives no target here.
    EXPECT_EQ(PlatformToCompiler(*IdeBuildByName("XE"), "Win32"), std::nullopt);
}

TEST(IdeBuilds, AnalyzableSourceFiles) {
    // Units, projects and packages count, in any case and with Windows or Unix paths.
    for (std::string_view yes : {"Unit1.PAS", "Project1.dpr", "Pkg.DPK", "C:\\src\\a.pas", "/src/b.Pas"})
        EXPECT_TRUE(IsAnalyzableSourceFile(yes)) << yes;
    // Only the extension of the last path part decides. A folder named src.pas does not make Unit1
    // a source file, with either kind of separator, and .pas.bak ends in the wrong extension.
    for (std::string_view no : {"Unit1.inc", "Project1.dproj", "Form1.dfm", "Unit1", "C:\\src.pas\\Unit1",
                                "/a.pas/b", "", ".pas.bak"})
        EXPECT_FALSE(IsAnalyzableSourceFile(no)) << no;
}

TEST(IdeBuilds, RunnerChoiceAndDefaultRunningMode) {
    using RRM = TRuxRunningMode;
    const TIdeBuild& d12 = *IdeBuildByName("12");
    const TIdeBuild& xe = *IdeBuildByName("XE");
    // The second argument tells whether the system is 64-bit. Delphi 12 follows it, while XE stays
    // with the 32-bit runner even on a 64-bit system.
    EXPECT_EQ(DefaultRunningMode(d12, true), RRM::rmExternal64Always);
    EXPECT_EQ(DefaultRunningMode(d12, false), RRM::rmExternal32Always);
    EXPECT_EQ(DefaultRunningMode(xe, true), RRM::rmExternal32Always);
    for (RRM mode : {RRM::rmExternal32IfNonQuick, RRM::rmExternal32Always}) {
        EXPECT_EQ(RunnerBitness(d12, mode, true), 32);
        EXPECT_EQ(RunnerBitness(xe, mode, true), 32);
    }
    // A 64-bit mode is a wish that Delphi 12 checks against the system: on a 32-bit one it falls
    // back to 32.
    for (RRM mode : {RRM::rmExternal64IfNonQuick, RRM::rmExternal64Always}) {
        EXPECT_EQ(RunnerBitness(d12, mode, true), 64);
        EXPECT_EQ(RunnerBitness(d12, mode, false), 32); // a 32-bit system has no 64-bit runner
        EXPECT_EQ(RunnerBitness(xe, mode, false), 64);  // the old builds do not ask
    }
}

TEST(IdeBuilds, RootFolderAndArchitecture) {
    testing::TScopedRegistry registry;
    const TIdeBuild& d104 = *IdeBuildByName("10.4");
    // Without a registry value the root folder is empty, which is no error.
    EXPECT_EQ(IdeRootDir(d104), "");
    registry.Set("Software\\Embarcadero\\BDS\\21.0", "RootDir", "C:\\Studio\\21.0\\");
    EXPECT_EQ(IdeRootDir(d104), "C:\\Studio\\21.0\\");
    // The value set for 10.4 must not show up for another version, since each build reads under
    // its own key.
    EXPECT_EQ(IdeRootDir(*IdeBuildByName("12")), "");

    EXPECT_TRUE(IsMachine64Bit("x86_64"));
    EXPECT_TRUE(IsMachine64Bit("aarch64"));
    // 32-bit names of both processor families, so the answer can't rest on the family alone.
    EXPECT_FALSE(IsMachine64Bit("i686"));
    EXPECT_FALSE(IsMachine64Bit("armv7l"));
}

} // namespace
} // namespace rux
