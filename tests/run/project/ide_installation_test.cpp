/*
 * Follows a compiler version to its Delphi installation: the version selects a registry key, the
 * key gives the root folder, and the folder's bin/rsvars.bat gives NAME=value lines. Library and
 * browsing paths come from the version's library key and are joined to a path that the caller
 * already has. The tests put registry values into a TScopedRegistry and files into a TTempFolder,
 * so each expected text can be traced to a value set a few lines earlier.
 */
#include "engine/run/project/ide_installation.h"

#include <gtest/gtest.h>

#include "foundation/platform/temp_folder.h"
#include "run/run_fakes.h"

namespace rux {
namespace {

using CV = TCompilerVersion;
using testing::TScopedRegistry;
using testing::TTempFolder;

// The rows stand where the key changes its form: Borland\Delphi up to D7, BDS from D8NET, then the
// vendor part changes twice. A platform is a subkey of Library, but .NET is a suffix of the word
// itself. The iOS device subkey depends on the version too: DXE7iOSDev gives iOSDevice, DXE8iOSDev
// gives iOSDevice32.
TEST(IdeInstallation, LibraryKeys) {
    const struct {
        CV Compiler;
        std::string_view Key;
    } cases[] = {
        {CV::BP7, ""},
        {CV::D1, ""},
        {CV::D2, "Software\\Borland\\Delphi\\2.0\\Library"},
        {CV::D5, "Software\\Borland\\Delphi\\5.0\\Library"},
        {CV::D6, "Software\\Borland\\Delphi\\6.0\\Library"},
        {CV::D7, "Software\\Borland\\Delphi\\7.0\\Library"},
        {CV::D8NET, "Software\\Borland\\BDS\\2.0\\Library"},
        {CV::D2005Win, "Software\\Borland\\BDS\\3.0\\Library"},
        {CV::D2005NET, "Software\\Borland\\BDS\\3.0\\Library .NET"},
        {CV::D2007NET, "Software\\Borland\\BDS\\5.0\\Library .NET"},
        {CV::D2009Win, "Software\\CodeGear\\BDS\\6.0\\Library"},
        {CV::DXEWin, "Software\\Embarcadero\\BDS\\8.0\\Library"},
        {CV::DXE2OSX, "Software\\Embarcadero\\BDS\\9.0\\Library\\OSX32"},
        {CV::DXE4iOSDev, "Software\\Embarcadero\\BDS\\11.0\\Library\\iOSDevice"},
        {CV::DXE7iOSDev, "Software\\Embarcadero\\BDS\\15.0\\Library\\iOSDevice"},
        {CV::DXE8iOSDev, "Software\\Embarcadero\\BDS\\16.0\\Library\\iOSDevice32"},
        {CV::DXE8iOSDev64, "Software\\Embarcadero\\BDS\\16.0\\Library\\iOSDevice64"},
        {CV::DXE5Android, "Software\\Embarcadero\\BDS\\12.0\\Library\\Android32"},
        {CV::D103Android64, "Software\\Embarcadero\\BDS\\20.0\\Library\\Android64"},
        {CV::D11iOSSim64, "Software\\Embarcadero\\BDS\\22.0\\Library\\iOSSimulator"},
        {CV::D12Win64, "Software\\Embarcadero\\BDS\\23.0\\Library\\Win64"},
        {CV::D12OSX, "Software\\Embarcadero\\BDS\\23.0\\Library\\OSX32"},
        {CV::D12Linux64, "Software\\Embarcadero\\BDS\\23.0\\Library\\Linux64"},
        {CV::D12OSXARM64, "Software\\Embarcadero\\BDS\\23.0\\Library\\OSXARM64"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IdeLibraryKey(c.Compiler), c.Key) << static_cast<int>(c.Compiler);
    // A number without a library key gives the same empty answer as BP7 and D1, so a caller has
    // one value to test for.
    EXPECT_EQ(IdeLibraryKey(static_cast<CV>(200)), "");
}

// The list is filtered in place, from six lines to two. The prefix is matched in either case and
// cut off, and trailing blanks go. The PATH line is dropped although it starts with the same @SET.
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
    // The D3 value is named "SearchPath" in one word, unlike the "Search Path" of the newer key
    // above.
    registry.Set("Software\\Borland\\Delphi\\3.0\\Library", "SearchPath", "C:\\D3\\Lib");

    const std::string root = ReadIdeRootFolder(CV::D12Win64);
    // RootDir was stored with a trailing backslash; it is removed, so that a file name can be
    // joined to the root.
    EXPECT_EQ(root, folder.Str() + "/Studio");
    TStringList lines;
    ReadRsvarsLines(root, lines);
    ASSERT_EQ(lines.Count(), 1);
    EXPECT_EQ(lines[0], "BDS=" + folder.Str() + "/Studio");

    EXPECT_EQ(AppendLibraryPath("a", CV::D12Win64), "a;$(BDSLIB)\\Win64");
    EXPECT_EQ(AppendBrowsingPath("a", CV::D12Win64), "a;$(BDS)\\source");
    // Win32 has a subkey of its own, which holds no value here, so the path comes back without
    // even a separator.
    EXPECT_EQ(AppendLibraryPath("a", CV::D12Win32), "a");
    // The separator is added before an empty path as well, so the result starts with an empty
    // entry.
    EXPECT_EQ(AppendLibraryPath("", CV::D3), ";C:\\D3\\Lib");
    EXPECT_EQ(ReadIdeRootFolder(CV::D5), ""); // no IDE key before Delphi 6
}

TEST(IdeInstallation, NoInstallationReadsNothing) {
    TScopedRegistry registry;
    EXPECT_EQ(ReadIdeRootFolder(CV::D12Win64), "");
    TStringList lines;
    // This line must be gone afterwards: the list is emptied even when there is no root to read
    // from, or the assignments of an earlier installation would remain.
    lines.Add("stale");
    ReadRsvarsLines("", lines); // never /bin/rsvars.bat
    EXPECT_EQ(lines.Count(), 0);
    EXPECT_EQ(AppendLibraryPath("x", CV::D12Win64), "x");
    EXPECT_EQ(AppendBrowsingPath("x", CV::D12Win64), "x");
}

} // namespace
} // namespace rux
