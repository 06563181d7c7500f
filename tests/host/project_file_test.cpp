// What the host reads of a project file in the forms that the IDE versions write: the platform the
// project opens with and the configurations it defines; a file that is no XML gives nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/platform/temp_folder.h"
#include "host/project_file.h"

namespace rux {
namespace {

// Delphi XE2 and later.
const std::string kModern = R"(<Project xmlns="http://schemas.microsoft.com/developer/msbuild/2003">
    <PropertyGroup>
        <MainSource>App.dpr</MainSource>
        <Base>True</Base>
        <Config Condition="'$(Config)'==''">Debug</Config>
        <Platform Condition="'$(Platform)'==''">Win32</Platform>
        <TargetedPlatforms>3</TargetedPlatforms>
    </PropertyGroup>
    <PropertyGroup Condition="'$(Config)'=='Base' or '$(Base)'!=''"><Base>true</Base></PropertyGroup>
    <PropertyGroup Condition="('$(Platform)'=='Win64' and '$(Base)'=='true') or '$(Base_Win64)'!=''">
        <Base_Win64>true</Base_Win64><CfgParent>Base</CfgParent><Base>true</Base>
    </PropertyGroup>
    <PropertyGroup Condition="'$(Config)'=='Debug-Leaks' or '$(Cfg_3)'!=''"><Cfg_3>true</Cfg_3></PropertyGroup>
    <PropertyGroup Condition="'$(Config)'=='Release' or '$(Cfg_1)'!=''"><Cfg_1>true</Cfg_1></PropertyGroup>
    <PropertyGroup Condition="'$(Config)'=='Debug' or '$(Cfg_2)'!=''"><Cfg_2>true</Cfg_2></PropertyGroup>
    <ItemGroup><BuildConfiguration Include="Base"><Key>Base</Key></BuildConfiguration></ItemGroup>
    <ProjectExtensions><BorlandProject><Platforms>
        <Platform value="Win32">True</Platform><Platform value="Android">False</Platform>
    </Platforms></BorlandProject></ProjectExtensions>
</Project>
)";

// Delphi 2007.
const std::string kOld =
    R"(<Project DefaultTargets="Build" xmlns="http://schemas.microsoft.com/developer/msbuild/2003">
  <PropertyGroup>
    <Configuration Condition=" '$(Configuration)' == '' ">Release</Configuration>
    <Platform Condition=" '$(Platform)' == '' ">AnyCPU</Platform>
  </PropertyGroup>
  <PropertyGroup Condition=" '$(Configuration)|$(Platform)' == 'Release|AnyCPU' "><DCC_Define>RELEASE</DCC_Define></PropertyGroup>
  <PropertyGroup Condition=" '$(Configuration)|$(Platform)' == 'Debug|AnyCPU' "><DCC_Define>DEBUG</DCC_Define></PropertyGroup>
</Project>
)";

// Changes the first occurrence of From. From has to occur in Text: find otherwise yields npos, and
// replace throws std::out_of_range for it, so a case whose pattern no longer fits the sample fails
// loudly instead of testing the unchanged text.
std::string Replaced(std::string Text, const std::string& From, const std::string& To) {
    Text.replace(Text.find(From), From.size(), To);
    return Text;
}

// Configurations are compared as vectors, so their order counts. In kModern the group for Debug
// comes last, yet Debug is the default and is expected first, before Debug-Leaks and Release. The
// Base group is no configuration of its own and must be absent from the result.
TEST(ProjectFile, PlatformAndConfigurationsOfTheIdesForms) {
    const struct {
        std::string Name, Text, Platform;
        std::vector<std::string> Configurations;
    } cases[] = {
        {"XE2 and later", kModern, "Win32", {"Debug", "Debug-Leaks", "Release"}},
        {"set to Win64",
         Replaced(kModern, ">Win32</Platform>\n", ">Win64</Platform>\n"),
         "Win64",
         {"Debug", "Debug-Leaks", "Release"}},
        // Delphi XE sets the platform a second time without a condition, which wins.
        {"XE",
         Replaced(kModern, "<TargetedPlatforms>", "<Platform>Win64</Platform><TargetedPlatforms>"),
         "Win64",
         {"Debug", "Debug-Leaks", "Release"}},
        {"2007: AnyCPU is Win32", kOld, "Win32", {"Release", "Debug"}},
        {"no platform",
         Replaced(kModern, "<Platform Condition=\"'$(Platform)'==''\">Win32</Platform>", ""),
         "",
         {"Debug", "Debug-Leaks", "Release"}},
        // A platform in a conditioned group, or conditioned otherwise, is not the one it opens with.
        {"conditioned elsewhere",
         Replaced(kModern, "<Platform Condition=\"'$(Platform)'==''\">",
                  "<Platform Condition=\"'$(Config)'=='Debug'\">"),
         "",
         {"Debug", "Debug-Leaks", "Release"}},
        {"UTF-8 byte-order mark", "\xEF\xBB\xBF" + kModern, "Win32", {"Debug", "Debug-Leaks", "Release"}},
    };
    // Cases without a usable platform still have to succeed: they yield facts whose Platform is
    // empty, not a null result with an error.
    for (const auto& c : cases) {
        std::string error;
        const auto facts = ProjectFileFactsOfText(c.Text, error);
        // ASSERT rather than EXPECT, because the lines below dereference facts. The case name and
        // the parser's error go into the message, since the loop gives no other hint which text
        // failed.
        ASSERT_TRUE(facts) << c.Name << ": " << error;
        EXPECT_EQ(facts->Platform, c.Platform) << c.Name;
        EXPECT_EQ(facts->Configurations, c.Configurations) << c.Name;
    }
}

TEST(ProjectFile, WhatIsNoProjectFileGivesNothing) {
    // The third text is cut in the middle, so its elements stay unclosed. The last one needs the
    // explicit length 8 (3 + 1 + 4 bytes): built from the bare literal, the string would end at
    // the NUL byte and hold just "<a>".
    for (const std::string& text : {std::string(), std::string("program App;\nbegin\nend.\n"),
                                    kModern.substr(0, kModern.size() / 2), std::string("<a>\0</a>", 8)}) {
        // Declared inside the loop, so that a message left by the previous text cannot satisfy the
        // check that this call filled it.
        std::string error;
        EXPECT_FALSE(ProjectFileFactsOfText(text, error)) << text;
        EXPECT_FALSE(error.empty());
    }
    // Entities are not expanded: a billion laughs stays small and is no platform.
    std::string laughs = "<?xml version=\"1.0\"?>\n<!DOCTYPE p [\n<!ENTITY l0 \"lol\">\n";
    // Builds l1 to l9, where each entity refers ten times to the one before. Fully expanded, l9
    // would be 10^9 copies of "lol", about 3 GB, from a text of well under a kilobyte.
    for (int i = 1; i <= 9; ++i) {
        laughs += "<!ENTITY l" + std::to_string(i) + " \"";
        for (int k = 0; k < 10; ++k)
            laughs += "&l" + std::to_string(i - 1) + ";";
        laughs += "\">\n";
    }
    // The reference stands in an unconditioned Platform, a place the reader does take a value
    // from, so an expanding reader would show it in the result.
    laughs += "]>\n<Project><PropertyGroup><Platform>&l9;</Platform></PropertyGroup></Project>\n";
    std::string error;
    const auto facts = ProjectFileFactsOfText(laughs, error);
    // Both outcomes are accepted, refusing the text or reading it. If it is read, the platform
    // must stay below 100 bytes, which rules out the expanded text.
    if (facts) {
        EXPECT_LT(facts->Platform.size(), 100u);
    }

    testing::TTempFolder folder;
    // The folder is new and nothing was written to it, so the path names no file. A file that
    // can't be opened gives no facts, just like a text that can't be parsed.
    EXPECT_FALSE(ReadProjectFileFacts(folder.Str() + "/missing.dproj", error));
}

TEST(ProjectFile, TheSettingsFileOfAProject) {
    testing::TTempFolder folder;
    // Write returns the path of the new file, and the expectations below compare these paths as
    // text. App.dproj has to exist before the lookups, as it is the answer for two of them.
    const std::string project = folder.Write("App.dproj", kModern);
    const std::string program = folder.Write("App.dpr", "program App;\nbegin\nend.\n");
    const std::string package = folder.Write("Pkg.dpk", "package Pkg;\nend.\n");
    const std::string unit = folder.Write("App.pas", "unit App;\ninterface\nimplementation\nend.\n");
    EXPECT_EQ(SettingsFileOfProject(project), project);
    EXPECT_EQ(SettingsFileOfProject(program), project);
    // No Pkg.dproj lies beside the package, so the answer is an empty path and not the name of a
    // file that is absent.
    EXPECT_EQ(SettingsFileOfProject(package), "");
    // App.dproj does lie beside App.pas, but a unit is no project, so sharing the base name is not
    // enough.
    EXPECT_EQ(SettingsFileOfProject(unit), "");
}

} // namespace
} // namespace rux
