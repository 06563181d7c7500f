/*
 * Checks how project settings are read from the file that lies beside a main source, in the format
 * that suits the compiler: INI text, XML read line by line, or MSBuild XML. Most tests write that
 * settings file alone into a temporary folder and pass a .dpr path that need not exist, since the
 * reader swaps the extension. Results come back through the configuration name, the list of
 * switches and the settings struct. Some tests pass the same variables to a second read, which
 * shows what it replaces.
 */
#include "engine/run/project/project_settings.h"

#include <gtest/gtest.h>

#include "foundation/platform/temp_folder.h"

namespace rux {
namespace {

using CV = TCompilerVersion;
using Keys = std::vector<std::string>;

TEST(ProjectSettings, ExtensionByTarget) {
    EXPECT_EQ(ProjectSettingsExtension(CV::BP7), ".opt");
    EXPECT_EQ(ProjectSettingsExtension(CV::D1), ".opt");
    EXPECT_EQ(ProjectSettingsExtension(CV::D2), ".dof");
    EXPECT_EQ(ProjectSettingsExtension(CV::D7), ".dof");
    EXPECT_EQ(ProjectSettingsExtension(CV::D8NET), ".bdsproj");
    EXPECT_EQ(ProjectSettingsExtension(CV::D2006NET), ".bdsproj");
    EXPECT_EQ(ProjectSettingsExtension(CV::D2007Win), ".dproj");
    EXPECT_EQ(ProjectSettingsExtension(CV::D12OSXARM64), ".dproj");
}

TEST(ProjectSettings, IniFilesOfDelphi1To7) {
    testing::TTempFolder dir;
    dir.Write("Project1.dof",
              "[Compiler]\r\nA=8\r\nB=0\r\nC=1\r\nH=1\r\nZ=x\r\nShowHints=1\r\nShowWarnings=0\r\n"
              "UnitAliases=WinTypes=Windows\r\n[Directories]\r\nConditionals=DEBUG;TRACE\r\nSearchPath=.."
              "\\lib\r\n");
    std::string config;
    Keys switches;
    TProjectSettings s;
    ASSERT_TRUE(ReadProjectSettings(CV::D7, dir.Str() + "/Project1.dpr", config, switches, s));
    // A value of 1 turns into +, 0 into -, and other text is appended as it stands, so A=8 gives
    // A8 and Z=x gives Zx. ShowHints and ShowWarnings become HINTS and WARNINGS.
    EXPECT_EQ(switches, (Keys{"A8", "B-", "C+", "H+", "Zx", "HINTS+", "WARNINGS-"}));
    EXPECT_EQ(s.Defines, "DEBUG;TRACE");
    EXPECT_EQ(s.SearchPath, "..\\lib");
    EXPECT_EQ(s.UnitAliases, "WinTypes=Windows");

    dir.Write("Project1.opt",
              "[Compiler]\nA=1\nB=0\nC=1\nH=1\nJ=1\nM=1\nN=1\nO=1\nShowHints=1\nUnitAliases=X=Y\n"
              "[Directories]\nConditionals=OLD\n");
    // Emptied so that the keys compared below can come from the .opt file alone.
    switches.clear();
    ASSERT_TRUE(ReadProjectSettings(CV::D1, dir.Str() + "/Project1.dpr", config, switches, s));
    // The file also sets C, H, J, M, N, O and ShowHints, but for Delphi 1 these are dropped.
    EXPECT_EQ(switches, (Keys{"A+", "B-"}));
    EXPECT_EQ(s.Defines, "OLD");
    // The struct still held WinTypes=Windows from the first read; the alias in the .opt file is
    // not taken and the old value is wiped.
    EXPECT_EQ(s.UnitAliases, "");
}

TEST(ProjectSettings, LineXmlOfDelphi8To2006) {
    testing::TTempFolder dir;
    dir.Write("P.bdsproj",
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
              "<BorlandProject>\r\n"
              "  <Delphi.Personality>\r\n"
              "    <Compiler>\r\n"
              "      <Compiler Name=\"A\">8</Compiler>\r\n"
              "      <Compiler Name=\"Y\">1</Compiler>\r\n"
              "      <Compiler Name=\"R\">True</Compiler>\r\n"
              "      <Compiler Name=\"ShowHints\">False</Compiler>\r\n"
              "      <Compiler Name=\"UnitAliases\">WinTypes=Windows;WinProcs=Windows</Compiler>\r\n"
              "      <Compiler Name=\"NamespacePrefix\">Borland.Vcl</Compiler>\r\n"
              "      <Compiler Name=\"DefaultNamespace\">MyApp\r\n"
              "      </Compiler>\r\n"
              "    </Compiler>\r\n"
              "    <Directories>\r\n"
              "      <Directories Name=\"SearchPath\">lib</Directories>\r\n"
              "      <Directories Name=\"Conditionals\">DEBUG;TRACE</Directories>\r\n"
              "    </Directories>\r\n");
    std::string config;
    Keys switches;
    TProjectSettings s;
    ASSERT_TRUE(ReadProjectSettings(CV::D2006Win, dir.Str() + "/P.dpr", config, switches, s));
    // The order is not that of the file, where Y stands before R. True and False count like 1 and
    // 0.
    EXPECT_EQ(switches, (Keys{"A8", "R+", "Y+", "HINTS-"}));
    EXPECT_EQ(s.Defines, "DEBUG;TRACE");
    EXPECT_EQ(s.SearchPath, "lib");
    EXPECT_EQ(s.UnitAliases, "WinTypes=Windows;WinProcs=Windows");
    EXPECT_EQ(s.Namespaces, "Borland.Vcl");
    EXPECT_EQ(s.DefaultNamespace, ""); // a value that goes on to the next line is not read

    const TXmlFileSimpleReader xml(Keys{"<a>1</a>", "<b x>2</b>", "<a>3</a>", "<c>open"});
    EXPECT_EQ(xml.GetTagValue("a", "?"), "1");
    EXPECT_EQ(xml.GetTagValue("a", "?", -1, 1), "3");
    EXPECT_EQ(xml.GetTagValue("a", "?", 0, 0), "1");
    EXPECT_EQ(xml.GetTagValue("b", "?"), "2");
    // A tag that is not closed on its own line yields the default, as do a name in the wrong case
    // and a start beyond the last line.
    EXPECT_EQ(xml.GetTagValue("c", "?"), "?");
    EXPECT_EQ(xml.GetTagValue("A", "?"), "?");
    EXPECT_EQ(xml.GetTagValue("a", "?", 99, 50), "?");
}

TEST(ProjectSettings, MsBuildFiles) {
    const std::string main = std::string(RUX_FIXTURES_DIR) + "/run/project/Project1.dpr";
    std::string config;
    // The R- held before the call gives way to the R+ of the project; the two do not end up side
    // by side.
    Keys switches{"R-"};
    TProjectSettings s;
    ASSERT_TRUE(ReadProjectSettings(CV::D12Win32, main, config, switches, s));
    // An empty name lets the project choose its configuration, and the choice is handed back. A
    // name that is already set, as Release below, is kept and selects the defines.
    EXPECT_EQ(config, "Debug");
    EXPECT_EQ(s.Defines, "BASE;BASE_WIN32;DEBUG;DEBUG_WIN32");
    EXPECT_EQ(switches, (Keys{"R+", "O-", "D2", "Q+"}));
    config = "Release";
    ASSERT_TRUE(ReadProjectSettings(CV::D12Win64, main, config, switches, s));
    EXPECT_EQ(config, "Release");
    EXPECT_EQ(s.Defines, "RELEASE");
}

TEST(ProjectSettings, MissingAndBrokenFilesGiveFalse) {
    testing::TTempFolder dir;
    std::string config;
    Keys switches;
    TProjectSettings s;
    EXPECT_FALSE(ReadProjectSettings(CV::D12Win32, dir.Str() + "/None.dpr", config, switches, s));
    dir.Write("Bad.dproj", "<Project><PropertyGroup>");
    EXPECT_FALSE(ReadProjectSettings(CV::D12Win32, dir.Str() + "/Bad.dpr", config, switches, s));
    dir.Write("Bad.dof", "\xEF\xBB\xBF[Compiler]\nA=\xFF\xFE\n"); // not UTF-8 after its mark
    EXPECT_FALSE(ReadProjectSettings(CV::D7, dir.Str() + "/Bad.dpr", config, switches, s));
}

} // namespace
} // namespace rux
