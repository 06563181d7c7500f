#include "foundation/platform/registry_view.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "foundation/platform/registry_sources.h"
#include "foundation/registry_utils.h"

namespace rux {
namespace {

std::string Fixture(const std::string& name) {
    return std::string(RUX_FIXTURES_DIR) + "/foundation/" + name;
}

std::string ReadFixture(const std::string& name) {
    std::ifstream in(Fixture(name), std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::string Text(const IRegistryView& view, TRegistryRoot root, std::string_view key, std::string_view name) {
    const auto v = view.ReadValue(root, key, name);
    return v ? v->Text : "<missing>";
}

// Restores the environment's choice of registry view after each test.
class RegistryViewTest : public ::testing::Test {
protected:
    void TearDown() override {
        ::unsetenv(kRegistryIniVariable);
        ::unsetenv(kWinePrefixVariable);
        SetActiveRegistryView(nullptr);
    }
};

TEST_F(RegistryViewTest, MemoryViewKeysAreCaseAndSeparatorInsensitiveAndImplyParents) {
    TMemoryRegistryView view;
    view.SetText(HKEY_CURRENT_USER, "Software\\Embarcadero\\BDS\\23.0", "RootDir", "C:\\IDE\\");
    struct Case {
        TRegistryRoot Root;
        const char* Key;
        bool Exists;
    };
    const Case cases[] = {
        {HKEY_CURRENT_USER, "Software\\Embarcadero\\BDS\\23.0", true},
        {HKEY_CURRENT_USER, "\\software\\EMBARCADERO\\\\bds\\23.0\\", true},
        {HKEY_CURRENT_USER, "Software\\Embarcadero", true}, // parent of a written key
        {HKEY_CURRENT_USER, "Software\\Embarc", false},     // a prefix of a name is no parent
        {HKEY_CURRENT_USER, "Software\\Embarcadero\\BDS\\23.0\\Library", false},
        {HKEY_LOCAL_MACHINE, "Software\\Embarcadero\\BDS\\23.0", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(view.KeyExists(c.Root, c.Key), c.Exists) << c.Key;

    // A sibling that sorts between the key and its children must not hide them.
    view.AddKey(HKEY_CURRENT_USER, "Software\\Embarcadero-Old");
    view.AddKey(HKEY_CURRENT_USER, "Software\\Zeta\\Child");
    EXPECT_TRUE(view.KeyExists(HKEY_CURRENT_USER, "Software\\Zeta"));
    EXPECT_TRUE(view.KeyExists(HKEY_CURRENT_USER, "Software\\Embarcadero"));

    EXPECT_EQ(Text(view, HKEY_CURRENT_USER, "SOFTWARE\\embarcadero\\bds\\23.0", "rootdir"), "C:\\IDE\\");
    EXPECT_EQ(Text(view, HKEY_CURRENT_USER, "Software\\Embarcadero\\BDS\\23.0", "Missing"), "<missing>");
    EXPECT_EQ(Text(view, HKEY_CURRENT_USER, "Software\\Nothing", "RootDir"), "<missing>");
}

TEST_F(RegistryViewTest, RootNames) {
    EXPECT_EQ(RegistryRootOfName("HKEY_CURRENT_USER"), HKEY_CURRENT_USER);
    EXPECT_EQ(RegistryRootOfName("hkcu"), HKEY_CURRENT_USER);
    EXPECT_EQ(RegistryRootOfName("HKLM"), HKEY_LOCAL_MACHINE);
    EXPECT_EQ(RegistryRootOfName("HKEY_NOWHERE"), std::nullopt);
    EXPECT_EQ(RegistryRootName(HKEY_USERS), "HKEY_USERS");
}

TEST_F(RegistryViewTest, IniFileGivesKeysValuesAndProblems) {
    const TRegistryLoad load = LoadIniRegistry(Fixture("registry.ini"));
    const IRegistryView& view = *load.View;
    const char* bds = "Software\\Embarcadero\\BDS\\23.0";
    EXPECT_EQ(Text(view, HKEY_CURRENT_USER, bds, "RootDir"),
              "C:\\Program Files (x86)\\Embarcadero\\Studio\\23.0\\");
    EXPECT_EQ(Text(view, HKEY_CURRENT_USER, bds, ""), "Delphi 12");
    EXPECT_EQ(Text(view, HKEY_CURRENT_USER, bds, "ProductVersion"), "  23.0  "); // quotes keep blanks
    const auto flags = view.ReadValue(HKEY_CURRENT_USER, bds, "Flags");
    ASSERT_TRUE(flags);
    EXPECT_EQ(flags->Kind, TRegistryValueKind::rvDWord);
    EXPECT_EQ(flags->Text, "42");
    EXPECT_EQ(
        Text(view, HKEY_CURRENT_USER, "Software\\Embarcadero\\BDS\\23.0\\Library\\Win64", "Search Path"),
        "$(BDSLIB)\\$(Platform)\\release;$(BDSUSERDIR)\\Imports");
    EXPECT_EQ(
        Text(view, HKEY_CURRENT_USER, "Software\\Embarcadero\\BDS\\23.0\\Environment Variables", "MYLIB"),
        "C:\\Libs\\My Lib");
    EXPECT_FALSE(view.KeyExists(HKEY_LOCAL_MACHINE, "SOFTWARE\\Wow6432Node"));

    ASSERT_EQ(load.Problems.size(), 5u);
    EXPECT_NE(load.Problems[0].find("(15): unknown root key \"HKEY_NOWHERE\""), std::string::npos)
        << load.Problems[0];
    EXPECT_NE(load.Problems[1].find("(16): a value outside a usable section"), std::string::npos);
    EXPECT_NE(load.Problems[2].find("(17): a value line needs \"=\""), std::string::npos);
    EXPECT_NE(load.Problems[3].find("(18): a section needs a closing \"]\""), std::string::npos);
    EXPECT_NE(load.Problems[4].find("(19): a value outside a usable section"), std::string::npos);
}

TEST_F(RegistryViewTest, IniFileThatCannotBeReadIsAProblemAndAnEmptyView) {
    const TRegistryLoad load = LoadIniRegistry(Fixture("no-such-registry.ini"));
    ASSERT_TRUE(load.View);
    EXPECT_TRUE(load.View->Empty());
    ASSERT_EQ(load.Problems.size(), 1u);
}

TEST_F(RegistryViewTest, WineUserRegNotation) {
    const TRegistryLoad load = ParseWineRegistry(ReadFixture("user.reg"), HKEY_CURRENT_USER);
    const IRegistryView& view = *load.View;
    const char* bds = "Software\\Embarcadero\\BDS\\23.0";
    const char* env = "Software\\Embarcadero\\BDS\\23.0\\Environment Variables";
    EXPECT_EQ(Text(view, HKEY_CURRENT_USER, bds, "RootDir"),
              "C:\\Program Files (x86)\\Embarcadero\\Studio\\23.0\\");
    EXPECT_EQ(Text(view, HKEY_CURRENT_USER, bds, ""), "Delphi 12");
    EXPECT_EQ(Text(view, HKEY_CURRENT_USER, bds, "Quoted"), "say \"hi\"\ttab");
    EXPECT_EQ(Text(view, HKEY_CURRENT_USER, bds, "Unicode"), "Stra\xC3\x9F"
                                                             "e \xC5\x81\xF0\x9F\x98\x80");
    EXPECT_EQ(Text(view, HKEY_CURRENT_USER, bds, "Count"), "16");

    struct Case {
        const char* Name;
        TRegistryValueKind Kind;
        const char* Text;
    };
    const Case cases[] = {
        {"BDSCOMMONDIR", TRegistryValueKind::rvExpandString,
         "%PUBLIC%\\Documents\\Embarcadero\\Studio\\23.0"},
        {"Expanded", TRegistryValueKind::rvExpandString, "C:\\x"},
        {"Multi", TRegistryValueKind::rvMultiString, "a\nb"},
        {"Blob", TRegistryValueKind::rvBinary, "01,02,03,ff"},
    };
    for (const Case& c : cases) {
        const auto v = view.ReadValue(HKEY_CURRENT_USER, env, c.Name);
        ASSERT_TRUE(v) << c.Name;
        EXPECT_EQ(v->Kind, c.Kind) << c.Name;
        EXPECT_EQ(v->Text, c.Text) << c.Name;
    }
    EXPECT_TRUE(view.KeyExists(HKEY_CURRENT_USER, "Software\\Wine\\Drives"));
    ASSERT_EQ(load.Problems.size(), 1u); // the line "Odd" without "="
    EXPECT_NE(load.Problems[0].find("(23)"), std::string::npos) << load.Problems[0];
}

TEST_F(RegistryViewTest, HostileWineInputEnds) {
    // Unclosed quotes and brackets, a dangling escape, a continuation at the end of the file.
    const char* inputs[] = {"[Software\\\\X",        "[K]\n\"name",
                            "[K]\n\"n\"=\"abc\\",    "[K]\n\"n\"=hex:01,\\",
                            "[K]\n\"n\"=hex(zz):01", "[K]\n\"n\"=dword:123456789",
                            "\"n\"=\"v\"",           "[K]\n@"};
    for (const char* text : inputs) {
        const TRegistryLoad load = ParseWineRegistry(text, HKEY_CURRENT_USER);
        EXPECT_FALSE(load.Problems.empty()) << text;
    }
}

TEST_F(RegistryViewTest, ReadRegistryTextReadsStringsAndRejectsOtherTypes) {
    auto fake = std::make_shared<TMemoryRegistryView>();
    fake->SetText(HKEY_CURRENT_USER, "Software\\Embarcadero\\BDS\\23.0", "RootDir", "C:\\IDE\\");
    fake->SetValue(HKEY_CURRENT_USER, "Software\\Embarcadero\\BDS\\23.0", "Path",
                   {TRegistryValueKind::rvExpandString, "%X%\\bin"});
    fake->SetValue(HKEY_CURRENT_USER, "Software\\Embarcadero\\BDS\\23.0", "Count",
                   {TRegistryValueKind::rvDWord, "3"});
    SetActiveRegistryView(fake);

    EXPECT_EQ(ReadRegistryText(HKEY_CURRENT_USER, "Software\\Embarcadero\\BDS\\23.0", "RootDir"),
              "C:\\IDE\\");
    EXPECT_EQ(ReadRegistryText(HKEY_CURRENT_USER, "Software\\Embarcadero\\BDS\\23.0", "Path"), "%X%\\bin");
    EXPECT_EQ(ReadRegistryText(HKEY_CURRENT_USER, "Software\\Embarcadero\\BDS\\23.0", "Nothing"), "");
    EXPECT_EQ(ReadRegistryText(HKEY_CURRENT_USER, "Software\\Nothing", "RootDir"), "");
    EXPECT_THROW(ReadRegistryText(HKEY_CURRENT_USER, "Software\\Embarcadero\\BDS\\23.0", "Count"),
                 ERegistryError);
    EXPECT_TRUE(RegistryKeyExists(HKEY_CURRENT_USER, "Software\\Embarcadero"));
    EXPECT_FALSE(RegistryKeyExists(HKEY_CURRENT_USER, "Software\\Borland"));
}

TEST_F(RegistryViewTest, EnvironmentChoosesTheBackend) {
    ::unsetenv(kRegistryIniVariable);
    ::unsetenv(kWinePrefixVariable);
    SetActiveRegistryView(nullptr);
    EXPECT_EQ(ReadRegistryText(HKEY_CURRENT_USER, "Software\\Embarcadero\\BDS\\23.0", "RootDir"), "");
    EXPECT_FALSE(RegistryKeyExists(HKEY_CURRENT_USER, "Software"));

    ::setenv(kRegistryIniVariable, Fixture("registry.ini").c_str(), 1);
    SetActiveRegistryView(nullptr);
    EXPECT_EQ(ReadRegistryText(HKEY_CURRENT_USER, "Software\\Embarcadero\\BDS\\23.0", "RootDir"),
              "C:\\Program Files (x86)\\Embarcadero\\Studio\\23.0\\");
    EXPECT_EQ(ActiveRegistryProblems().size(), 5u);

    ::unsetenv(kRegistryIniVariable);
    ::setenv(kWinePrefixVariable, (std::string(RUX_FIXTURES_DIR) + "/foundation").c_str(), 1);
    SetActiveRegistryView(nullptr);
    EXPECT_EQ(ReadRegistryText(HKEY_CURRENT_USER, "Software\\Embarcadero\\BDS\\23.0", ""), "Delphi 12");
}

} // namespace
} // namespace rux
