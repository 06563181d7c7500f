/*
 * Checks how $(NAME) macros in a text are expanded for a given compiler version, using an
 * in-memory registry and fake user folders that the fixture makes active before each test and
 * resets after it. A test puts its values into these fakes, then calls Expand, which runs
 * ExpandIdeMacros and copies the log into FLog. FLog describes the latest completed Expand only,
 * so it has to be compared before the next call. Some tests call the underlying look-ups directly
 * to pin down one source at a time.
 */
#include "foundation/ide_macros.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>

#include "foundation/auto_string_list.h"
#include "foundation/ide_environment.h"
#include "foundation/platform/registry_view.h"
#include "foundation/platform/user_folders.h"

namespace rux {
namespace {

using CV = TCompilerVersion;

// D12 targets read the 23.0 key whatever their platform; the D11 tests expect 22.0 in the same
// place.
constexpr const char* kD12Key = "Software\\Embarcadero\\BDS\\23.0";
constexpr const char* kD12Env = "Software\\Embarcadero\\BDS\\23.0\\Environment Variables";

class IdeMacrosTest : public ::testing::Test {
protected:
    // The folders use "/" and have no trailing separator, so the expected paths show which
    // separator the code under test adds itself.
    void SetUp() override {
        FRegistry = std::make_shared<TMemoryRegistryView>();
        SetActiveRegistryView(FRegistry);
        FFolders = std::make_shared<TFakeUserFolders>();
        FFolders->Set(CSIDL_PERSONAL, "/home/u/Documents");
        FFolders->Set(CSIDL_COMMON_DOCUMENTS, "/srv/Public");
        SetActiveUserFolders(FFolders);
    }
    // The active views are global state, so they are reset here to keep one test's registry values
    // and folders out of whatever runs next.
    void TearDown() override {
        SetActiveRegistryView(nullptr);
        SetActiveUserFolders(nullptr);
    }

    // Lines become the caller's environment list, in the order given. If the expansion throws,
    // FLog is not touched and still holds the log of the call before.
    std::string Expand(std::string_view text, CV version, const std::vector<std::string>& lines = {}) {
        TStringList list, log;
        for (const std::string& line : lines)
            list.Add(line);
        std::string result = ExpandIdeMacros(text, version, list, &log);
        FLog.clear();
        for (std::int32_t i = 0; i < log.Count(); ++i)
            FLog.push_back(log[i]);
        return result;
    }

    std::shared_ptr<TMemoryRegistryView> FRegistry;
    std::shared_ptr<TFakeUserFolders> FFolders;
    std::vector<std::string> FLog;
};

TEST_F(IdeMacrosTest, RootFolderOfTheTargetsIde) {
    // RootDir is stored with a trailing backslash on purpose: the macro must drop it, or
    // "$(bds)\lib" would come out with two backslashes before "lib".
    FRegistry->SetText(HKEY_CURRENT_USER, kD12Key, "RootDir", "C:\\IDE\\23.0\\");
    EXPECT_EQ(Expand("$(bds)\\lib", CV::D12Win32), "C:\\IDE\\23.0\\lib");
    // The log repeats the macro as the text spells it, here in lower case, and shows the value
    // after the backslash is dropped.
    EXPECT_EQ(FLog, (std::vector<std::string>{"$(bds)=C:\\IDE\\23.0"}));
    EXPECT_EQ(Expand("$(BDSBIN);$(BDSINCLUDE);$(BDSLIB);$(Delphi)", CV::D12OSXARM64),
              "C:\\IDE\\23.0\\bin;C:\\IDE\\23.0\\include;C:\\IDE\\23.0\\lib;C:\\IDE\\23.0");
    // Another IDE version reads its own key, which is not set here: found, but empty.
    EXPECT_EQ(Expand("$(BDS)\\lib", CV::D11Win32), "\\lib");
}

// Walks pairs of versions on either side of the point where a built-in macro appears, then checks
// the values themselves.
TEST_F(IdeMacrosTest, BuiltInMacrosFromTheirIdeVersionOn) {
    struct Case {
        const char* name;
        // The macro must be unknown for the first version and known for the second.
        CV before, since;
    };
    const Case cases[] = {
        {"BDSBIN", CV::D2010Win, CV::DXEWin},
        {"BDSINCLUDE", CV::D2010Win, CV::DXEWin},
        {"BDSLIB", CV::D2010Win, CV::DXEWin},
        {"BDSPROFILESDIR", CV::DXEWin, CV::DXE2Win32},
        {"BDSPLATFORMSDKSDIR", CV::DXE3OSX, CV::DXE4Win32},
        {"BDSCatalogRepository", CV::DXE7Android, CV::DXE8Win32},
        {"bdscatalogrepositoryallusers", CV::DXE7Android, CV::DXE8Win32},
    };
    for (const Case& c : cases) {
        // Starts non-empty so that the check below can tell a cleared value from one that a failed
        // look-up left alone.
        std::string value = "stale";
        EXPECT_FALSE(ResolveBuiltInIdeMacro(c.name, value, c.before)) << c.name;
        EXPECT_EQ(value, "") << c.name;
        // Only the result counts here: the registry is empty in this test, so BDSBIN and its like
        // have no real root folder to show.
        EXPECT_TRUE(ResolveBuiltInIdeMacro(c.name, value, c.since)) << c.name;
    }
    std::string value;
    // The whole name has to match; starting with a known name such as BDS is not enough.
    EXPECT_FALSE(ResolveBuiltInIdeMacro("BDSX", value, CV::D12Win32));

    // An unresolved macro stays in the text unchanged and is reported in the log.
    EXPECT_EQ(Expand("$(BDSBIN)", CV::D2010Win), "$(BDSBIN)");
    EXPECT_EQ(FLog, (std::vector<std::string>{"Not found: $(BDSBIN)"}));

    // Profiles and SDKs are shared by all versions tested here, while the catalog paths below
    // carry the version number. The added separators follow the folder's own style, "/" in this
    // case.
    EXPECT_EQ(Expand("$(BDSPROFILESDIR)", CV::DXE2Win64), "/home/u/Documents/Embarcadero/Studio/Profiles");
    EXPECT_EQ(Expand("$(BDSPLATFORMSDKSDIR)", CV::D12Win32), "/home/u/Documents/Embarcadero/Studio/SDKs");
    EXPECT_EQ(Expand("$(BDSCatalogRepository)", CV::D12Win32),
              "/home/u/Documents/Embarcadero/Studio/23.0/CatalogRepository");
    EXPECT_EQ(Expand("$(BDSCatalogRepositoryAllUsers)", CV::D11Win32),
              "/srv/Public/Embarcadero/Studio/22.0/CatalogRepository");
    // Text after the macro is copied as it is, so the result mixes "/" from the value with "\"
    // from the text.
    EXPECT_EQ(Expand("$(BDSCOMMONDIR)\\Dcp", CV::D12Win32), "/srv/Public/Embarcadero/Studio/23.0\\Dcp");
    // Unknown folders give a lone "\" and the rest of the path.
    FFolders->Set(CSIDL_COMMON_DOCUMENTS, "");
    EXPECT_EQ(Expand("$(BDSCOMMONDIR)", CV::DXEWin), "\\Embarcadero\\Studio\\8.0");
    // A folder written with backslashes is extended with backslashes, unlike the "/" folders
    // above.
    FFolders->Set(CSIDL_COMMON_DOCUMENTS, "C:\\Users\\Public\\Documents");
    EXPECT_EQ(Expand("$(BDSCOMMONDIR)", CV::DXEWin),
              "C:\\Users\\Public\\Documents\\Embarcadero\\Studio\\8.0");
}

// The value depends on the target alone: D7 gives Win32 as well, and the OSX target of DXE2 gives
// OSX32, not OSX.
TEST_F(IdeMacrosTest, PlatformInAnyCase) {
    EXPECT_EQ(Expand("$(PLATFORM)", CV::D103Android64), "Android64");
    EXPECT_EQ(Expand("$(platform)", CV::DXE2OSX), "OSX32");
    EXPECT_EQ(Expand("$(Platform)", CV::D7), "Win32");
    EXPECT_EQ(Expand("lib\\$(Platform)\\release", CV::D12Linux64), "lib\\Linux64\\release");
}

// The layout changes with the version: D5 gives the documents folder with a closing separator, D7
// adds "RAD Studio" without a number, and D12 adds "Studio" and its number.
TEST_F(IdeMacrosTest, UserFolder) {
    EXPECT_EQ(IdeUserFolder(CV::D12Win32), "/home/u/Documents/Studio/23.0");
    EXPECT_EQ(IdeUserFolder(CV::D5), "/home/u/Documents/");
    EXPECT_EQ(IdeUserFolder(CV::D7), "/home/u/Documents/RAD Studio");
    EXPECT_EQ(Expand("$(BDSUSERDIR)", CV::D12Win32), "/home/u/Documents/Studio/23.0");
    FFolders->Set(CSIDL_PERSONAL, "");
    EXPECT_EQ(IdeUserFolder(CV::D12Win32), "\\Studio\\23.0");
}

// Each step adds a source that must win over those before it. From strongest to weakest the order
// is the IDE's environment key, the list, the process environment, the built-in macros.
TEST_F(IdeMacrosTest, ResolutionOrder) {
    ::setenv("RUX_TEST_MACRO", "from process", 1);
    // The built-in macros come last.
    EXPECT_EQ(Expand("$(PLATFORM)", CV::D12Win64, {"PLATFORM=from list"}), "from list");
    // The process environment before the built-in macros, after the list.
    EXPECT_EQ(Expand("$(RUX_TEST_MACRO)", CV::D12Win64), "from process");
    // The list's name is in lower case and the macro's in upper case, so this also shows that list
    // names match in any case.
    EXPECT_EQ(Expand("$(RUX_TEST_MACRO)", CV::D12Win64, {"rux_test_macro=from list"}), "from list");
    // The IDE's environment-variables key first.
    FRegistry->SetText(HKEY_CURRENT_USER, kD12Env, "RUX_TEST_MACRO", "from IDE");
    EXPECT_EQ(Expand("$(RUX_TEST_MACRO)", CV::D12Win64, {"RUX_TEST_MACRO=from list"}), "from IDE");
    EXPECT_EQ(ReadIdeEnvironmentVariable("rux_test_macro", CV::D12Win64), "from IDE");
    // D11 reads its own key, so the value set for D12 must not show up.
    EXPECT_EQ(ReadIdeEnvironmentVariable("RUX_TEST_MACRO", CV::D11Win64), "");
    ::unsetenv("RUX_TEST_MACRO");

    // Before Delphi 6 the value is read directly under HKEY_CURRENT_USER.
    FRegistry->SetText(HKEY_CURRENT_USER, "", "OLDVAR", "root value");
    // The value sits under an empty subkey, which D5 reads; D6 looks in a key of its own, where
    // nothing is set.
    EXPECT_EQ(ReadIdeEnvironmentVariable("OLDVAR", CV::D5), "root value");
    EXPECT_EQ(ReadIdeEnvironmentVariable("OLDVAR", CV::D6), "");
}

// The target is D12Win64, so an expected "Win64" means that the list supplied nothing and the
// built-in macro answered.
TEST_F(IdeMacrosTest, EnvironmentLines) {
    struct Case {
        std::vector<std::string> lines;
        const char* expected;
    };
    const Case cases[] = {
        {{" platform = X"}, " X"},                      // name trimmed, value not
        {{"\tPLATFORM\t=X=Y"}, "X=Y"},                  // the first "=" splits
        {{"OTHER=1", "platform=A", "PLATFORM=B"}, "A"}, // the first matching line
        {{"PLATFORM=", "PLATFORM=B"}, "Win64"},         // an empty value ends the list step
        {{"PLATFORM", "PLATFORM=B"}, "Win64"},          // a line without "=" has an empty value
        {{"PLATFORMS=B", "=B", ""}, "Win64"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Expand("$(PLATFORM)", CV::D12Win64, c.lines), c.expected);

    // The same list line gave " X" in the table above; a value in the IDE's key now hides it.
    FRegistry->SetText(HKEY_CURRENT_USER, kD12Env, "PLATFORM", "Z");
    EXPECT_EQ(Expand("$(PLATFORM)", CV::D12Win64, {" platform = X"}), "Z");
}

TEST_F(IdeMacrosTest, ScanEdges) {
    struct Case {
        const char* text;
        const char* expected;
        // Expected log lines in the order they are written; an empty list means that no macro was
        // recognised at all.
        std::vector<std::string> log;
    };
    // A name runs from "$(" to the next ")". In "$(A$(PLATFORM))" the name is therefore
    // "A$(PLATFORM", which is not found, and the inner macro is not expanded. A resolved macro is
    // logged once even if it returns in another case, but an unresolved one is logged at each
    // occurrence.
    const Case cases[] = {
        {"a$()b", "a$()b", {}},
        {"a$(b", "a$(b", {}},
        {"$(PLATFORM)$(platform)", "Win32Win32", {"$(PLATFORM)=Win32"}},
        {"$(NOPE)$(NOPE)", "$(NOPE)$(NOPE)", {"Not found: $(NOPE)", "Not found: $(NOPE)"}},
        {"$(A$(PLATFORM))", "$(A$(PLATFORM))", {"Not found: $(A$(PLATFORM)"}},
        {"$(NOPE)x$(PLATFORM)", "$(NOPE)xWin32", {"Not found: $(NOPE)", "$(PLATFORM)=Win32"}},
        {"$)$($(PLATFORM)", "$)$($(PLATFORM)", {"Not found: $($(PLATFORM)"}},
        {"", "", {}},
        {"$", "$", {}},
        {"$(", "$(", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Expand(c.text, CV::D12Win32), c.expected) << c.text;
        EXPECT_EQ(FLog, c.log) << c.text;
    }
    // Without a log list the text is expanded all the same.
    EXPECT_EQ(ExpandIdeMacros("$(PLATFORM)", CV::D12Win64, TStringList()), "Win64");

    // The run's log is a sorted list that ignores duplicates.
    const IAutoStringList log = NewAutoStringList(TDuplicates::dupIgnore, true);
    const IAutoStringList env = NewAutoStringList();
    env->Add("ZZ=1");
    EXPECT_EQ(ExpandIdeMacros("$(ZZ)$(NOPE)$(NOPE)$(PLATFORM)", CV::D12Win64, *env, log.get()),
              "1$(NOPE)$(NOPE)Win64");
    // Four lines were reported, but the two for NOPE collapse into one. Sorting puts PLATFORM
    // before ZZ although ZZ was expanded first.
    ASSERT_EQ(log->Count(), 3);
    EXPECT_EQ((*log)[0], "$(PLATFORM)=Win64");
    EXPECT_EQ((*log)[1], "$(ZZ)=1");
    EXPECT_EQ((*log)[2], "Not found: $(NOPE)");
}

// A value's own macros are expanded in turn. The log shows the outer value before that, then the
// inner macros; the second spelling, $(mylib), adds no line.
TEST_F(IdeMacrosTest, ValuesHoldingMacros) {
    FRegistry->SetText(HKEY_CURRENT_USER, kD12Key, "RootDir", "C:\\IDE");
    FRegistry->SetText(HKEY_CURRENT_USER, kD12Env, "MYLIB", "$(BDS)\\MyLib\\$(Platform)");
    EXPECT_EQ(Expand("$(MYLIB);$(mylib)", CV::D12Win64), "C:\\IDE\\MyLib\\Win64;C:\\IDE\\MyLib\\Win64");
    EXPECT_EQ(FLog, (std::vector<std::string>{"$(MYLIB)=$(BDS)\\MyLib\\$(Platform)", "$(BDS)=C:\\IDE",
                                              "$(Platform)=Win64"}));
}

// A macro met again inside its own value is left as written, which ends the recursion: PING gives
// "$(PONG)x", PONG gives "$(ping)y", and the inner ping stays, so the result is "$(ping)yx".
TEST_F(IdeMacrosTest, SelfReferentialMacrosEnd) {
    FRegistry->SetText(HKEY_CURRENT_USER, kD12Env, "SELF", "aaaa$(SELF)");
    FRegistry->SetText(HKEY_CURRENT_USER, kD12Env, "PING", "$(PONG)x");
    FRegistry->SetText(HKEY_CURRENT_USER, kD12Env, "PONG", "$(ping)y");
    EXPECT_EQ(Expand("$(SELF)", CV::D12Win32), "aaaa$(SELF)");
    EXPECT_EQ(Expand("[$(SELF)][$(SELF)]", CV::D12Win32), "[aaaa$(SELF)][aaaa$(SELF)]");
    EXPECT_EQ(Expand("$(PING)", CV::D12Win32), "$(ping)yx");
    // Every occurrence of a macro gets the one value it got first, as a replacement of all at once would.
    EXPECT_EQ(Expand("$(PING)|$(PONG)", CV::D12Win32), "$(ping)yx|$(ping)y");
    // In reverse order PING is first met inside PONG and gets "$(PONG)x", which the later $(PING)
    // then repeats.
    EXPECT_EQ(Expand("$(PONG)|$(PING)", CV::D12Win32), "$(PONG)xy|$(PONG)x");

    // Values that hold the next macro twice double the text at each level; the expansion stays bounded.
    for (int i = 0; i < 40; ++i) {
        // Built with append: GCC 12 warns wrongly about "literal" + std::string here (-Wrestrict).
        std::string name = "L", next = "$(L";
        name.append(std::to_string(i));
        next.append(std::to_string(i + 1)).append(")");
        // L0 becomes "$(L1)$(L1)" and so on up to L39. Unbounded, L40's ten characters would
        // appear 2^40 times, about 11 terabytes.
        FRegistry->SetText(HKEY_CURRENT_USER, kD12Env, name, next + next);
    }
    FRegistry->SetText(HKEY_CURRENT_USER, kD12Env, "L40", "0123456789");
    const std::string big = Expand("$(L0)", CV::D12Win32);
    EXPECT_LE(big.size(), kMaxExpandedIdeMacroText);
    // The lower bound makes sure that the limit is approached, not met by giving up at the start.
    EXPECT_GT(big.size(), kMaxExpandedIdeMacroText / 4);
    // One line for each of L0 to L40, however often the name occurs.
    EXPECT_EQ(FLog.size(), 41u);

    // A chain of values far deeper than any installation's ends without exhausting the stack.
    for (int i = 0; i < 5000; ++i) {
        std::string name = "C", next = "$(C";
        name.append(std::to_string(i));
        next.append(std::to_string(i + 1)).append(")");
        FRegistry->SetText(HKEY_CURRENT_USER, kD12Env, name, next);
    }
    const std::string deep = Expand("$(C0)", CV::D12Win32);
    // The text left over still starts with an unexpanded link of the chain, and the short log
    // shows that expansion stopped long before link 5000.
    EXPECT_EQ(deep.rfind("$(C", 0), 0u) << deep;
    EXPECT_LT(FLog.size(), 100u);
}

// The default folder is used both when the Globals key is absent and when it exists without the
// value; a stored value replaces it entirely.
TEST_F(IdeMacrosTest, ProjectsFolder) {
    EXPECT_EQ(Expand("$(BDSPROJECTSDIR)", CV::D12Win32), "/home/u/Documents/Embarcadero/Studio/Projects");
    FRegistry->AddKey(HKEY_CURRENT_USER, std::string(kD12Key) + "\\Globals");
    EXPECT_EQ(Expand("$(BDSPROJECTSDIR)", CV::D12Win32), "/home/u/Documents/Embarcadero/Studio/Projects");
    FRegistry->SetText(HKEY_CURRENT_USER, std::string(kD12Key) + "\\Globals", "DefaultProjectsDirectory",
                       "D:\\Projects");
    EXPECT_EQ(Expand("$(BDSPROJECTSDIR)", CV::D12Win32), "D:\\Projects");
    FRegistry->SetText(HKEY_CURRENT_USER, "Software\\Borland\\Delphi\\3.0\\Globals",
                       "DefaultProjectsDirectory", "C:\\D3");
    EXPECT_EQ(Expand("$(BDSPROJECTSDIR)", CV::D3), "C:\\D3");
    // A projects value of the wrong type is an error worth reporting; the other reads swallow theirs.
    FRegistry->SetValue(HKEY_CURRENT_USER, std::string(kD12Key) + "\\Globals", "DefaultProjectsDirectory",
                        {TRegistryValueKind::rvDWord, "1"});
    EXPECT_THROW(Expand("$(BDSPROJECTSDIR)", CV::D12Win32), ERegistryError);
    FRegistry->SetValue(HKEY_CURRENT_USER, kD12Key, "RootDir", {TRegistryValueKind::rvDWord, "1"});
    FRegistry->SetValue(HKEY_CURRENT_USER, kD12Env, "X", {TRegistryValueKind::rvBinary, "00"});
    // BDS is built in, so a failed read leaves it found but empty. X is known only from the
    // environment key, so a failed read makes it unknown and it stays in the text.
    EXPECT_EQ(Expand("$(BDS)|$(X)", CV::D12Win32), "|$(X)");
    EXPECT_EQ(IdeRootDir(CV::D12Win32), "");
}

// Unlike the BDS macro, IdeRootDir returns the stored text with its trailing backslash.
TEST_F(IdeMacrosTest, IdeRootDirOfTheTarget) {
    FRegistry->SetText(HKEY_CURRENT_USER, kD12Key, "RootDir", "C:\\D12\\");
    FRegistry->SetText(HKEY_CURRENT_USER, "Software\\Embarcadero\\BDS\\22.0", "RootDir", "C:\\D11\\");
    // A decoy for the D5 check below: IdeRootDir must not fall back to it, though the macro does.
    FRegistry->SetText(HKEY_CURRENT_USER, "", "RootDir", "C:\\Root\\");
    EXPECT_EQ(IdeRootDir(CV::D12Android64), "C:\\D12\\");
    EXPECT_EQ(IdeRootDir(CV::D11Win32), "C:\\D11\\");
    EXPECT_EQ(IdeRootDir(CV::D104Win32), "");
    EXPECT_EQ(IdeRootDir(CV::D5), ""); // no IDE key: nothing to exclude
    EXPECT_EQ(IdeRootDir(static_cast<CV>(200)), "");
    // The macros of a target without a key read RootDir directly under HKEY_CURRENT_USER.
    EXPECT_EQ(Expand("$(DELPHI)", CV::D5), "C:\\Root");
}

} // namespace
} // namespace rux
