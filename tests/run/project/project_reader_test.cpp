/*
 * Checks what a Delphi project file gives for one compiler version and one configuration. The
 * reader goes through the property groups from the base level to the most specific one, extends or
 * replaces the values on the way, and edits the caller's switch list. Switches and configuration
 * have to be set before ParseFile; the results are read from the accessors afterwards.
 * MainSourceOfProjectFile is a separate, line-based search that also copes with text that is not
 * complete XML, and gives an empty string where ParseFile would throw.
 */
#include "engine/run/project/project_reader.h"

#include <gtest/gtest.h>

#include <chrono>

#include "foundation/platform/temp_folder.h"

namespace rux {
namespace {

using CV = TCompilerVersion;

const std::string kProject = std::string(RUX_FIXTURES_DIR) + "/run/project/Project1.dproj";

// Holds copies of the results, so that they outlive the reader that produced them.
struct Read {
    std::vector<std::string> order;
    std::string defines, searchPath, namespaces, aliases, defaultNamespace;
    std::vector<std::string> switches;
};

// An empty config leaves the choice to the project file.
Read ReadProject(CV target, const std::string& config, const std::string& path = kProject) {
    TDelphiProjectReader reader(target);
    Read r;
    r.switches = {"A+", "D+", "O+", "Q-", "R-", "HINTS ON"};
    // The reader gets a pointer and edits this list during ParseFile, so the list must exist until
    // the parse is over.
    reader.SetSwitches(&r.switches);
    if (!config.empty()) reader.SetConfigNewType(config);
    reader.ParseFile(path);
    r.order = reader.ConfigurationsRead();
    r.defines = reader.Defines();
    r.searchPath = reader.SearchPath();
    r.namespaces = reader.Namespaces();
    r.aliases = reader.UnitAliases();
    r.defaultNamespace = reader.DefaultNamespace();
    return r;
}

using Keys = std::vector<std::string>;

// The defines that a project file of this text, written to dir, gives for D12Win32.
std::string DefinesOf(testing::TTempFolder& dir, const std::string& name, const std::string& xml) {
    TDelphiProjectReader reader(CV::D12Win32);
    reader.ParseFile(dir.Write(name, xml));
    return reader.Defines();
}

TEST(ProjectReader, ConfigurationsAreReadFromTheMostGeneralToTheMostSpecific) {
    const Read debug = ReadProject(CV::D12Win32, "");
    // No configuration was named, so the file's own choice applies, which is Cfg_1. Each level is
    // followed by its Win32 refinement before the next level is read.
    EXPECT_EQ(debug.order, (Keys{"Base", "Base_Win32", "Cfg_1", "Cfg_1_Win32"}));
    EXPECT_EQ(debug.defines, "BASE;BASE_WIN32;DEBUG;DEBUG_WIN32");
    EXPECT_EQ(debug.searchPath, "lib;debuglib");
    EXPECT_EQ(debug.namespaces, "System;Xml;Data;Datasnap;Web;Soap;Winapi;System.Win;Vcl");
    EXPECT_EQ(debug.aliases, "WinTypes=Winapi.Windows");
    EXPECT_EQ(debug.defaultNamespace, "");
    // Switches are replaced where they stand, found by their letter: D+ became D2, O+ became O-,
    // Q- and R- were turned on. A+ and HINTS ON are not touched, and the order stays.
    EXPECT_EQ(debug.switches, (Keys{"A+", "D2", "O-", "Q+", "R+", "HINTS ON"}));

    const Read child = ReadProject(CV::D12Win32, "DebugChild");
    // DebugChild is Cfg_3 and builds on Cfg_1, so the parent's two levels are read before its own;
    // that is why all of Debug's defines come before CHILD.
    EXPECT_EQ(child.order, (Keys{"Base", "Base_Win32", "Cfg_1", "Cfg_1_Win32", "Cfg_3", "Cfg_3_Win32"}));
    EXPECT_EQ(child.defines, "BASE;BASE_WIN32;DEBUG;DEBUG_WIN32;CHILD");
    EXPECT_EQ(child.defaultNamespace, "MyCompany");

    // A value without a reference to the inherited one replaces it.
    const Read release = ReadProject(CV::D12Win32, "Release");
    EXPECT_EQ(release.order, (Keys{"Base", "Base_Win32", "Cfg_2", "Cfg_2_Win32"}));
    // BASE and BASE_WIN32 were collected first and then dropped, because this value does not refer
    // to the inherited one.
    EXPECT_EQ(release.defines, "RELEASE");
    // Only D+ changes here. Q- and R- keep their start values, as the levels of Debug that turn
    // them on are not read.
    EXPECT_EQ(release.switches, (Keys{"A+", "D-", "O+", "Q-", "R-", "HINTS ON"}));

    // An unknown configuration reads the base levels only.
    EXPECT_EQ(ReadProject(CV::D12Win32, "Nope").order, (Keys{"Base", "Base_Win32"}));
}

TEST(ProjectReader, EachPlatformReadsItsOwnRefinements) {
    // A refinement of another platform must not show up: no row contains BASE_WIN32 or
    // DEBUG_WIN32. The last two targets add no platform define, so only the general ones remain.
    const std::pair<CV, const char*> cases[] = {
        {CV::D12Win64, "BASE;BASE_WIN64;DEBUG"},
        {CV::D12Linux64, "BASE;BASE_LINUX64;DEBUG"},
        {CV::D11Android64, "BASE;BASE_ANDROID64;DEBUG"},
        {CV::D12Android, "BASE;DEBUG"},
        {CV::D12OSXARM64, "BASE;DEBUG"},
    };
    for (const auto& [target, defines] : cases)
        EXPECT_EQ(ReadProject(target, "Debug").defines, defines) << int(target);
    // The platform name depends on the version as well as on the target: the iOS device is
    // iOSDevice for DXE7 but iOSDevice32 for DXE8. A .NET target counts as Win32, and D1 has no
    // platform name.
    EXPECT_EQ(MsBuildPlatformName(CV::DXE7iOSDev), "iOSDevice");
    EXPECT_EQ(MsBuildPlatformName(CV::DXE8iOSDev), "iOSDevice32");
    EXPECT_EQ(MsBuildPlatformName(CV::D104OSX), "OSX32");
    EXPECT_EQ(MsBuildPlatformName(CV::D2007NET), "Win32");
    EXPECT_EQ(MsBuildPlatformName(CV::D1), "");
}

TEST(ProjectReader, OldStyleFilesReadTheirOneConfiguration) {
    const Read old =
        ReadProject(CV::D2007Win, "", std::string(RUX_FIXTURES_DIR) + "/run/project/OldStyle.dproj");
    EXPECT_EQ(old.defines, "DEBUG");
    EXPECT_EQ(old.searchPath, "..\\common");
    // Of the start switches only R- was changed, to R+.
    EXPECT_EQ(old.switches, (Keys{"A+", "D+", "O+", "Q-", "R+", "HINTS ON"}));
    // A configuration named by the caller is one of the file's, not a new-style one that it lacks.
    const std::string oldStyle = std::string(RUX_FIXTURES_DIR) + "/run/project/OldStyle.dproj";
    EXPECT_EQ(ReadProject(CV::D12Win32, "Release", oldStyle).defines, "RELEASE");
    EXPECT_EQ(ReadProject(CV::D12Win32, "Debug", oldStyle).searchPath, "..\\common");
}

TEST(ProjectReader, BadFilesRaiseOrReadNothing) {
    testing::TTempFolder dir;
    // The switch list is a local of this lambda, which is enough because the reader that points to
    // it ends with the same call.
    auto parse = [&](const std::string& name, const std::string& bytes) {
        TDelphiProjectReader reader(CV::D12Win32);
        std::vector<std::string> switches;
        reader.SetSwitches(&switches);
        reader.ParseFile(dir.Write(name, bytes));
        return reader.Defines();
    };
    EXPECT_THROW(parse("empty.dproj", ""), EProjectFileError);
    EXPECT_THROW(parse("broken.dproj", "<Project><PropertyGroup>"), EProjectFileError);
    EXPECT_THROW(parse("text.dproj", "not xml at all"), EProjectFileError);
    // The length is given because the text holds a NUL, at which a plain literal would end: 9
    // characters, the NUL and 10 more make 20.
    EXPECT_THROW(parse("nul.dproj", std::string("<Project>\0</Project>", 20)), EProjectFileError);
    EXPECT_THROW(TDelphiProjectReader(CV::D12Win32).ParseFile(dir.Str() + "/missing.dproj"),
                 EProjectFileError);
    // Well-formed but without a configuration: nothing is read.
    EXPECT_EQ(parse("noconfig.dproj",
                    "<Project><PropertyGroup Condition=\"'$(Base)'!=''\"><DCC_Define>X</DCC_Define>"
                    "</PropertyGroup></Project>"),
              "");

    // UTF-16 with its byte-order mark.
    const std::string xml =
        "<Project><PropertyGroup><Config>Debug</Config></PropertyGroup>"
        "<PropertyGroup Condition=\"'$(Base)'!=''\"><DCC_Define>U16</DCC_Define></PropertyGroup>"
        "</Project>";
    // The little-endian mark; the loop then writes each ASCII character as its byte followed by a
    // zero high byte.
    std::string utf16 = "\xFF\xFE";
    for (char c : xml) {
        utf16 += c;
        utf16 += '\0';
    }
    EXPECT_EQ(parse("utf16.dproj", utf16), "U16");
}

// Only the root's property groups are read, wherever they stand among the rest, which is still checked:
// a property group inside another element is none, and a fault anywhere fails the file.
TEST(ProjectReader, WhatLiesOutsideThePropertyGroupsIsCheckedButNotRead) {
    testing::TTempFolder dir;
    auto defines = [&](const std::string& name, const std::string& xml) { return DefinesOf(dir, name, xml); };
    // Filler with everything that could be mistaken for content: a comment, a processing
    // instruction, CDATA that looks like a tag, and a nested property group. If that group were
    // read, NESTED would appear among the defines.
    const std::string other =
        "<ItemGroup><DCCReference Include=\"a.pas\"/><!-- x --><?pi data?>"
        "<PropertyGroup Condition=\"'$(Base)'!=''\"><DCC_Define>NESTED</DCC_Define></PropertyGroup>"
        "</ItemGroup><ProjectExtensions><![CDATA[<not>markup]]>&amp;text</ProjectExtensions>";
    const std::string config = "<PropertyGroup><Config>Debug</Config></PropertyGroup>";
    // The lower-case element name must match too. The value arrives in pieces, A, then B from
    // CDATA, then the decoded ampersand and C, which have to be joined to AB&C; the comment before
    // the element adds nothing.
    const std::string base =
        "<propertygroup Condition=\"'$(Base)'!=''\"><!-- c --><DCC_Define>A<![CDATA[B]]>&amp;C</DCC_Define>"
        "</propertygroup>";
    EXPECT_EQ(defines("mixed.dproj", "<Project>" + other + config + other + base + other + "</Project>"),
              "AB&C");
    // The wrong end tag stands after the last property group, so a reader that stopped once it had
    // its values would miss it.
    EXPECT_THROW(defines("bad.dproj", "<Project>" + config + base +
                                          "<ProjectExtensions><a></b></ProjectExtensions></Project>"),
                 EProjectFileError);
    EXPECT_THROW(defines("open.dproj", "<Project>" + config + base + "<ItemGroup>"), EProjectFileError);
}

TEST(ProjectReader, HostileFilesNeitherExpandNorReachOut) {
    testing::TTempFolder dir;
    auto defines = [&](const std::string& name, const std::string& xml) { return DefinesOf(dir, name, xml); };
    // The define has letters between its entity references, so the result shows which references
    // left text behind: ABC means that none did.
    const std::string body =
        "<Project><PropertyGroup><Config>Debug</Config></PropertyGroup>"
        "<PropertyGroup Condition=\"'$(Base)'!=''\"><DCC_Define>A&x;B&ext;&net;C</DCC_Define>"
        "</PropertyGroup></Project>";
    // Entities are not expanded, external ones neither read nor fetched.
    const std::string dtd =
        "<?xml version=\"1.0\"?><!DOCTYPE Project [<!ENTITY x \"expanded\">"
        "<!ENTITY ext SYSTEM \"file:///etc/passwd\"><!ENTITY net SYSTEM \"http://203.0.113.1/x\">]>";
    EXPECT_EQ(defines("entities.dproj", dtd + body), "ABC");

    // Entities that would expand to 10^9 copies: refused at once.
    std::string laughs = "<?xml version=\"1.0\"?><!DOCTYPE Project [<!ENTITY x \"ha\">";
    // Each entity repeats the one before it ten times: a1 is 10 copies of x, a2 is 100, and a9 is
    // 10^9 copies of a two-letter text, from a file of well under a kilobyte per entity.
    for (int i = 1; i <= 9; ++i) {
        laughs += "<!ENTITY a" + std::to_string(i) + " \"";
        for (int k = 0; k < 10; ++k)
            laughs += i == 1 ? "&x;" : "&a" + std::to_string(i - 1) + ";";
        laughs += "\">";
    }
    // The body still refers to ext and net, so they are declared here too; otherwise an undeclared
    // entity could be the reason for the error.
    laughs += "<!ENTITY ext SYSTEM \"x\"><!ENTITY net SYSTEM \"y\">]>";
    const auto start = std::chrono::steady_clock::now();
    // First the reference stands in an attribute of the root. substr(9) cuts the nine characters
    // of "<Project>" from the body, since the root is written anew with its attribute.
    EXPECT_THROW(defines("laughs.dproj", laughs + "<Project Condition=\"&a9;\">" + body.substr(9)),
                 EProjectFileError);
    std::string inContent = body;
    // Then the same reference stands in element text, which a parser may expand by another route
    // than attribute values.
    inContent.replace(inContent.find("&x;"), 3, "&a9;");
    EXPECT_THROW(defines("laughs2.dproj", laughs + inContent), EProjectFileError);
    // The time limit matters as much as the exception: an error raised only after most of the
    // expansion was done would not pass.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));

    // Deep nesting ends in a clean error, not a stack overflow.
    std::string deep = "<Project>";
    // Code that called itself once per level would need 100,000 nested calls before it saw the end
    // of this text.
    for (int i = 0; i < 100000; ++i)
        deep += "<a>";
    EXPECT_THROW(defines("deep.dproj", deep), EProjectFileError);
}

TEST(ProjectReader, MainSource) {
    testing::TTempFolder dir;
    EXPECT_EQ(MainSourceOfProjectFile(kProject), std::string(RUX_FIXTURES_DIR) + "/run/project/Project1.dpr");
    // The root element is not closed, yet the source is found, because the file is searched line
    // by line. The relative path is taken from the project's folder and its backslash becomes a
    // slash.
    const std::string sub = dir.Write(
        "proj/Sub.dproj", "<Project>\n  <PropertyGroup>\n    <MainSource>src\\App.dpr</MainSource>\n");
    EXPECT_EQ(MainSourceOfProjectFile(sub), dir.Str() + "/proj/src/App.dpr");
    // The ".." is resolved, so "proj" drops out of the result, and the entity is decoded to a
    // plain ampersand.
    const std::string up = dir.Write("proj/Up.dproj", "<MainSource>..\\A&amp;B.dpr</MainSource>");
    EXPECT_EQ(MainSourceOfProjectFile(up), dir.Str() + "/A&B.dpr");
    // A path with a drive letter is returned as written, without the project's folder and with its
    // backslashes kept.
    const std::string abs = dir.Write("proj/Abs.dproj", "<MainSource>C:\\Work\\P.dpr</MainSource>");
    EXPECT_EQ(MainSourceOfProjectFile(abs), "C:\\Work\\P.dpr");
    // Three cases give the same empty answer: no element, an empty element, and a file that does
    // not exist. None of them throws.
    EXPECT_EQ(MainSourceOfProjectFile(dir.Write("proj/None.dproj", "<Project></Project>")), "");
    EXPECT_EQ(MainSourceOfProjectFile(dir.Write("proj/Empty.dproj", "<MainSource></MainSource>")), "");
    EXPECT_EQ(MainSourceOfProjectFile(dir.Str() + "/proj/Missing.dproj"), "");
    // Every byte-order mark, and ANSI text in Windows-1252.
    const std::string line = "<MainSource>Caf\xC3\xA9.dpr</MainSource>";
    // Writes the same line in either byte order. Pairs with a zero byte are built from initializer
    // lists or with an explicit length, as a plain literal would end at the zero.
    auto utf16 = [&](bool bigEndian) {
        std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
        for (char c : std::string("<MainSource>Caf"))
            out += bigEndian ? std::string{'\0', c} : std::string{c, '\0'};
        out += bigEndian ? std::string("\0\xE9", 2) : std::string("\xE9\0", 2);
        for (char c : std::string(".dpr</MainSource>"))
            out += bigEndian ? std::string{'\0', c} : std::string{c, '\0'};
        return out;
    };
    // The result is UTF-8 whatever the file's encoding was: the single byte E9 or its UTF-16 form
    // becomes C3 A9.
    const std::string expected = dir.Str() + "/proj/Caf\xC3\xA9.dpr";
    EXPECT_EQ(MainSourceOfProjectFile(dir.Write("proj/U8.dproj", "\xEF\xBB\xBF" + line)), expected);
    EXPECT_EQ(MainSourceOfProjectFile(dir.Write("proj/LE.dproj", utf16(false))), expected);
    EXPECT_EQ(MainSourceOfProjectFile(dir.Write("proj/BE.dproj", utf16(true))), expected);
    // E9 would start a three-byte sequence in UTF-8, but a full stop follows it, so the text is
    // not valid UTF-8 and is read as Windows-1252.
    EXPECT_EQ(MainSourceOfProjectFile(dir.Write("proj/Ansi.dproj", "<MainSource>Caf\xE9.dpr</MainSource>")),
              expected);
    // Without a byte-order mark a project file is UTF-8, with or without a declaration that says so,
    // unless its declaration names another encoding or its bytes are not UTF-8.
    struct TCase {
        const char* Declaration;
        std::string Name; // as written in the file
        std::string Expected;
    };
    // The first three rows must pass through unchanged, also without a declaration. The fourth is
    // converted because its declaration names windows-1252. The last declares utf-8, but its bytes
    // contradict that, and the bytes win.
    const TCase Cases[] = {
        {"<?xml version=\"1.0\" encoding=\"utf-8\"?>\n", "Pr\xC3\xB8ject.dpr", "Pr\xC3\xB8ject.dpr"},
        {"<?xml version='1.0' encoding='UTF-8'?>\n", "\xD0\x9F\xD1\x80\xD0\xBE\xD0\xB5\xD0\xBA\xD1\x82.dpr",
         "\xD0\x9F\xD1\x80\xD0\xBE\xD0\xB5\xD0\xBA\xD1\x82.dpr"},
        {"", "\xE8\xA8\x88\xE7\x94\xBB 1.dpr", "\xE8\xA8\x88\xE7\x94\xBB 1.dpr"},
        {"<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n", "Caf\xE9.dpr", "Caf\xC3\xA9.dpr"},
        {"<?xml version=\"1.0\" encoding=\"utf-8\"?>\n", "Caf\xE9.dpr", "Caf\xC3\xA9.dpr"},
    };
    for (const TCase& C : Cases) {
        // Each case overwrites the same file. The element is indented by two blanks here, so
        // leading blanks do not count against a line that starts with it.
        const std::string path =
            dir.Write("proj/NoMark.dproj", std::string(C.Declaration) + "<Project>\n  <MainSource>" + C.Name +
                                               "</MainSource>\n</Project>\n");
        EXPECT_EQ(MainSourceOfProjectFile(path), dir.Str() + "/proj/" + C.Expected)
            << C.Declaration << C.Name;
    }
    // A line that does not start with the element is not looked at.
    EXPECT_EQ(
        MainSourceOfProjectFile(dir.Write("proj/Inline.dproj", "<P><MainSource>X.dpr</MainSource></P>")), "");
}

} // namespace
} // namespace rux
