// The project as the IDE opens it, through the host: without --target the analysis is for the platform
// that the project file is set to (here one whose unit search path is set for Win32 alone, so that its
// unit is found only then), a platform that the IDE version lacks is refused, a program keeps the
// default; --config takes only a configuration that the project defines.
#include <gtest/gtest.h>

#include <string>

#include "host/host_run.h"

namespace rux {
namespace {

using testing::RunHost;
using testing::TRun;
using testing::TTempFolder;

std::string ProjectFile(const std::string& Platform) {
    return "<Project xmlns=\"http://schemas.microsoft.com/developer/msbuild/2003\">\n"
           "<PropertyGroup>\n<MainSource>App.dpr</MainSource>\n"
           "<Config Condition=\"'$(Config)'==''\">Debug</Config>\n"
           "<Platform Condition=\"'$(Platform)'==''\">" +
           Platform +
           "</Platform>\n</PropertyGroup>\n"
           "<PropertyGroup Condition=\"'$(Config)'=='Base' or "
           "'$(Base)'!=''\"><Base>true</Base></PropertyGroup>\n"
           "<PropertyGroup Condition=\"('$(Platform)'=='Win32' and '$(Base)'=='true') or "
           "'$(Base_Win32)'!=''\"><Base_Win32>true</Base_Win32><CfgParent>Base</CfgParent><Base>true</Base>"
           "</PropertyGroup>\n"
           "<PropertyGroup Condition=\"'$(Config)'=='Debug' or '$(Cfg_1)'!=''\"><Cfg_1>true</Cfg_1>"
           "<CfgParent>Base</CfgParent><Base>true</Base></PropertyGroup>\n"
           "<PropertyGroup Condition=\"'$(Config)'=='Release' or '$(Cfg_2)'!=''\"><Cfg_2>true</Cfg_2>"
           "<CfgParent>Base</CfgParent><Base>true</Base></PropertyGroup>\n"
           "<PropertyGroup Condition=\"'$(Base_Win32)'!=''\">"
           "<DCC_UnitSearchPath>lib;$(DCC_UnitSearchPath)</DCC_UnitSearchPath></PropertyGroup>\n"
           "<PropertyGroup Condition=\"'$(Cfg_1)'!=''\"><DCC_Define>DEBUG;$(DCC_Define)</DCC_Define>"
           "</PropertyGroup>\n</Project>\n";
}

// The program's finding comes with the Debug configuration's define, the unit's when lib/ is searched.
class HostProject : public ::testing::Test {
protected:
    void SetUp() override {
        Folder.Write("App.dpr", "program App;\n\nuses\n  Lib;\n\n{$IFDEF DEBUG}\nfunction Traced: Integer;\n"
                                "var\n  Calls: Integer;\nbegin\n  Result := Calls;\nend;\n{$ENDIF}\n\nbegin\n"
                                "  Work;\n  {$IFDEF DEBUG}\n  Writeln(Traced);\n  {$ENDIF}\nend.\n");
        Folder.Write("lib/Lib.pas",
                     "unit Lib;\n\ninterface\n\nprocedure Work;\n\nimplementation\n\n"
                     "procedure Work;\nvar\n  Count: Integer;\nbegin\n  Writeln(Count);\nend;\n\n"
                     "end.\n");
    }
    TRun Rux(const std::string& Platform, const std::string& Args) {
        Folder.Write("App.dproj", ProjectFile(Platform));
        return RunHost(RUX_HOST_PROGRAM, Folder.Str(), Args);
    }
    static bool Has(const TRun& Run, const std::string& Text) {
        return Run.Out.find(Text) != std::string::npos;
    }

    TTempFolder Folder;
    // The elements of the findings, in the message view and in the engine's own lines.
    const std::string kUnitFinding = "Count : Integer";
    const std::string kDebugFinding = "Calls : Integer";
};

TEST_F(HostProject, ThePlatformTheProjectIsSetTo) {
    const struct {
        std::string Platform, Args;
        bool UnitFound;
    } cases[] = {
        {"Win32", "App.dproj", true},
        {"win32", "App.dproj", true},
        {"Win64", "App.dproj", false},
        {"Win32", "--target Win64 App.dproj", false},
        {"Win64", "--target Win32 App.dproj", true},
        {"Win32", "--raw App.dproj", true},
        // A program is analysed for Win64, whatever the project file beside it says.
        {"Win32", "App.dpr", false},
        // The builds before XE2 pass their one target.
        {"Win64", "--ide 2010 --raw App.dproj", true},
    };
    for (const auto& c : cases) {
        const TRun run = Rux(c.Platform, c.Args);
        EXPECT_EQ(run.Exit, 1) << c.Platform << " " << c.Args << ": " << run.Err;
        EXPECT_EQ(Has(run, kUnitFinding), c.UnitFound) << c.Platform << " " << c.Args << ":\n" << run.Out;
        EXPECT_TRUE(Has(run, kDebugFinding)) << c.Platform << " " << c.Args << ":\n" << run.Out;
    }
}

TEST_F(HostProject, APlatformThatTheIdeVersionLacksIsRefused) {
    const struct {
        std::string Platform, Args, Err;
    } cases[] = {
        {"Win64x", "App.dproj",
         "rux: App.dproj is set to the platform Win64x, which Delphi 12 does not have (Win32, Win64, OSX32, "
         "iOSDevice32, iOSDevice64, iOSSimulator, Android, Android64, Linux64, OSX64, OSXARM64); choose one "
         "with --target\n"},
        {"OSXARM64", "--ide 10.4 --raw App.dproj",
         "rux: App.dproj is set to the platform OSXARM64, which Delphi 10.4 does not have (Win32, Win64, "
         "OSX32, "
         "iOSDevice32, iOSDevice64, iOSSimulator, Android, Android64, Linux64, OSX64); choose one with "
         "--target\n"},
    };
    for (const auto& c : cases) {
        const TRun run = Rux(c.Platform, c.Args);
        EXPECT_EQ(run.Exit, 2) << c.Args;
        EXPECT_EQ(run.Err, c.Err);
        EXPECT_EQ(run.Out, "");
    }
    EXPECT_EQ(Rux("Win64x", "--target Win64 App.dproj").Exit, 1);
}

TEST_F(HostProject, OnlyAConfigurationOfTheProject) {
    const TRun nope = Rux("Win32", "--config Nope App.dproj");
    EXPECT_EQ(nope.Exit, 2);
    EXPECT_EQ(nope.Err, "rux: Nope is not a configuration of App.dproj (Debug, Release)\n");
    EXPECT_EQ(nope.Out, "");
    // The program reads the project file beside it, and so does the check; --raw too.
    const TRun program = Rux("Win32", "--raw --config=Base App.dpr");
    EXPECT_EQ(program.Exit, 2);
    EXPECT_EQ(program.Err, "rux: Base is not a configuration of App.dproj (Debug, Release)\n");

    // The project's own spelling is taken.
    for (const std::string args : {"--config Release App.dproj", "--config release App.dproj"}) {
        const TRun release = Rux("Win32", args);
        EXPECT_EQ(release.Exit, 1) << args << ": " << release.Err;
        EXPECT_EQ(release.Err, "") << args;
        EXPECT_TRUE(Has(release, kUnitFinding)) << release.Out;
        EXPECT_FALSE(Has(release, kDebugFinding)) << release.Out;
    }
    const TRun debug = Rux("Win32", "--config DEBUG App.dproj");
    EXPECT_EQ(debug.Exit, 1) << debug.Err;
    EXPECT_TRUE(Has(debug, kDebugFinding)) << debug.Out;

    // Without a project file there is nothing to choose from: the run goes on, and says so.
    const TRun unit = RunHost(RUX_HOST_PROGRAM, Folder.Str(), "--config Release lib/Lib.pas");
    EXPECT_EQ(unit.Exit, 1);
    EXPECT_EQ(
        unit.Err,
        "rux: lib/Lib.pas has no project file (.dproj) that defines configurations: --config Release is "
        "ignored\n");
}

} // namespace
} // namespace rux
