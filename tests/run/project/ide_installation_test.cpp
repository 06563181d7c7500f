#include "engine/run/project/ide_installation.h"

#include <gtest/gtest.h>

#include "foundation/platform/temp_folder.h"
#include "run/run_fakes.h"

namespace rux {
namespace {

using C = TCompilerVersion;
using testing::TScopedRegistry;
using testing::TTempFolder;

TEST(IdeInstallation, LibraryKeys) {
    const struct {
        C Compiler;
        std::string_view Key;
    } cases[] = {
        {C::BP7, ""},
        {C::D1, ""},
        {C::D2, "Software\\Borland\\Delphi\\2.0\\Library"},
        {C::D5, "Software\\Borland\\Delphi\\5.0\\Library"},
        {C::D6, "Software\\Borland\\Delphi\\6.0\\Library"},
        {C::D7, "Software\\Borland\\Delphi\\7.0\\Library"},
        {C::D8NET, "Software\\Borland\\BDS\\2.0\\Library"},
        {C::D2005Win, "Software\\Borland\\BDS\\3.0\\Library"},
        {C::D2005NET, "Software\\Borland\\BDS\\3.0\\Library .NET"},
        {C::D2007NET, "Software\\Borland\\BDS\\5.0\\Library .NET"},
        {C::D2009Win, "Software\\CodeGear\\BDS\\6.0\\Library"},
        {C::DXEWin, "Software\\Embarcadero\\BDS\\8.0\\Library"},
        {C::DXE2OSX, "Software\\Embarcadero\\BDS\\9.0\\Library\\OSX32"},
        {C::DXE4iOSDev, "Software\\Embarcadero\\BDS\\11.0\\Library\\iOSDevice"},
        {C::DXE7iOSDev, "Software\\Embarcadero\\BDS\\15.0\\Library\\iOSDevice"},
        {C::DXE8iOSDev, "Software\\Embarcadero\\BDS\\16.0\\Library\\iOSDevice32"},
        {C::DXE8iOSDev64, "Software\\Embarcadero\\BDS\\16.0\\Library\\iOSDevice64"},
        {C::DXE5Android, "Software\\Embarcadero\\BDS\\12.0\\Library\\Android32"},
        {C::D103Android64, "Software\\Embarcadero\\BDS\\20.0\\Library\\Android64"},
        {C::D11iOSSim64, "Software\\Embarcadero\\BDS\\22.0\\Library\\iOSSimulator"},
        {C::D12Win64, "Software\\Embarcadero\\BDS\\23.0\\Library\\Win64"},
        {C::D12OSX, "Software\\Embarcadero\\BDS\\23.0\\Library\\OSX32"},
        {C::D12Linux64, "Software\\Embarcadero\\BDS\\23.0\\Library\\Linux64"},
        {C::D12OSXARM64, "Software\\Embarcadero\\BDS\\23.0\\Library\\OSXARM64"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IdeLibraryKey(c.Compiler), c.Key) << static_cast<int>(c.Compiler);
    EXPECT_EQ(IdeLibraryKey(static_cast<C>(200)), "");
}

TEST(IdeInstallation, RsvarsAssignments) {
    TStringList lines;
    lines.SetText("@ECHO OFF\r\n"
                  "@SET BDS=C:\\Studio\\23.0\r\n"
                  "@set BDSCOMMONDIR=C:\\Users\\Public  \r\n"
                  "@SET PATH=%FrameworkDir%;%PATH%\r\n"
                  "echo done\r\n"
                  "\r\n");
    ExtractRsvarsAssignments(lines);
    ASSERT_EQ(lines.Count(), 2);
    EXPECT_EQ(lines[0], "BDS=C:\\Studio\\23.0");
    EXPECT_EQ(lines[1], "BDSCOMMONDIR=C:\\Users\\Public");
}

TEST(IdeInstallation, InstallationThroughTheRegistry) {
    TScopedRegistry registry;
    TTempFolder folder;
    folder.Write("Studio/bin/rsvars.bat", "@SET BDS=" + folder.Str() + "/Studio\r\n@ECHO OFF\r\n");
    registry.Set("Software\\Embarcadero\\BDS\\23.0", "RootDir", folder.Str() + "/Studio\\");
    registry.Set("Software\\Embarcadero\\BDS\\23.0\\Library\\Win64", "Search Path", "$(BDSLIB)\\Win64");
    registry.Set("Software\\Embarcadero\\BDS\\23.0\\Library\\Win64", "Browsing Path", "$(BDS)\\source");
    registry.Set("Software\\Borland\\Delphi\\3.0\\Library", "SearchPath", "C:\\D3\\Lib");

    const std::string root = ReadIdeRootFolder(C::D12Win64);
    EXPECT_EQ(root, folder.Str() + "/Studio");
    TStringList lines;
    ReadRsvarsLines(root, lines);
    ASSERT_EQ(lines.Count(), 1);
    EXPECT_EQ(lines[0], "BDS=" + folder.Str() + "/Studio");

    EXPECT_EQ(AppendLibraryPath("a", C::D12Win64), "a;$(BDSLIB)\\Win64");
    EXPECT_EQ(AppendBrowsingPath("a", C::D12Win64), "a;$(BDS)\\source");
    EXPECT_EQ(AppendLibraryPath("a", C::D12Win32), "a");
    EXPECT_EQ(AppendLibraryPath("", C::D3), ";C:\\D3\\Lib");
    EXPECT_EQ(ReadIdeRootFolder(C::D5), ""); // no IDE key before Delphi 6
}

TEST(IdeInstallation, NoInstallationReadsNothing) {
    TScopedRegistry registry;
    EXPECT_EQ(ReadIdeRootFolder(C::D12Win64), "");
    TStringList lines;
    lines.Add("stale");
    ReadRsvarsLines("", lines); // never /bin/rsvars.bat
    EXPECT_EQ(lines.Count(), 0);
    EXPECT_EQ(AppendLibraryPath("x", C::D12Win64), "x");
    EXPECT_EQ(AppendBrowsingPath("x", C::D12Win64), "x");
}

} // namespace
} // namespace rux
