/*
 * Checks how the per-user data and documents folders are built, created and looked up. The first
 * fixture installs a fake folder provider for the whole process, rooted in a temporary folder;
 * PrepareUserFolders stores its results in process-wide texts, which have to be cleared between
 * tests. The second fixture drives the XDG provider through environment variables and puts the old
 * values back afterwards.
 */
#include "foundation/folder_utils.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "foundation/platform/host_files.h"
#include "tests/foundation/platform/temp_folder.h"

namespace rux {
namespace {

class FolderUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // PrepareUserFolders does nothing once a text is set, so texts left by an earlier test
        // would make the next one check stale paths.
        ClearUserFolders();
        auto fake = std::make_shared<TFakeUserFolders>();
        fake->Set(CSIDL_APPDATA, FTemp.Str() + "/data");
        fake->Set(CSIDL_PERSONAL, FTemp.Str() + "/docs");
        // Kept under its concrete type so that a test can change the fake's answers after it has
        // been installed.
        FFake = fake;
        SetActiveUserFolders(fake);
    }
    void TearDown() override {
        ClearUserFolders();
        SetActiveUserFolders(nullptr);
    }
    testing::TTempFolder FTemp;
    std::shared_ptr<TFakeUserFolders> FFake;
};

TEST_F(FolderUtilsTest, PrepareUserFoldersBuildsAndCreatesBothFoldersOnce) {
    // The first name appears in the data path only; the documents path starts at the second.
    PrepareUserFolders("Torvane", "Ruleguard", "");
    EXPECT_EQ(UserDataFolder(), FTemp.Str() + "/data/Torvane/Ruleguard/");
    EXPECT_EQ(UserDocumentsFolder(), FTemp.Str() + "/docs/Ruleguard/");
    EXPECT_TRUE(std::filesystem::is_directory(FTemp.Path() / "data/Torvane/Ruleguard"));
    EXPECT_TRUE(std::filesystem::is_directory(FTemp.Path() / "docs/Ruleguard"));

    // The first successful call wins: other names neither change the texts nor create folders.
    PrepareUserFolders("Other", "Product", "Sub");
    EXPECT_EQ(UserDataFolder(), FTemp.Str() + "/data/Torvane/Ruleguard/");
    EXPECT_EQ(UserDocumentsFolder(), FTemp.Str() + "/docs/Ruleguard/");
    EXPECT_FALSE(std::filesystem::exists(FTemp.Path() / "data/Other"));
}

TEST_F(FolderUtilsTest, SubfolderAndWindowsSeparatorsFollowTheHostStyle) {
    PrepareUserFolders("Torvane", "Ruleguard", "Projects\\Output");
    // The subfolder's backslash becomes the separator of the base folder, so two nested folders
    // are made, not one with a backslash in its name.
    EXPECT_EQ(UserDocumentsFolder(), FTemp.Str() + "/docs/Ruleguard/Projects/Output/");
    EXPECT_TRUE(std::filesystem::is_directory(FTemp.Path() / "docs/Ruleguard/Projects/Output"));
}

TEST_F(FolderUtilsTest, UnknownSpecialFolderLeavesItsTextEmpty) {
    // This fake has no entry for CSIDL_APPDATA. One unknown folder does not stop the other from
    // being prepared.
    auto fake = std::make_shared<TFakeUserFolders>();
    fake->Set(CSIDL_PERSONAL, FTemp.Str() + "/docs");
    SetActiveUserFolders(fake);
    PrepareUserFolders("Torvane", "Ruleguard", "");
    EXPECT_EQ(UserDataFolder(), "");
    EXPECT_EQ(UserDocumentsFolder(), FTemp.Str() + "/docs/Ruleguard/");
    // The documents text is set, so a later call with a data folder changes nothing.
    SetActiveUserFolders(FFake);
    PrepareUserFolders("Torvane", "Ruleguard", "");
    EXPECT_EQ(UserDataFolder(), "");
}

TEST_F(FolderUtilsTest, FolderThatCannotBeCreatedRaises) {
    // A regular file takes the place of the data root, so no folder can be created below it.
    FTemp.Write("data", "a file where the folder should go");
    EXPECT_THROW(PrepareUserFolders("Torvane", "Ruleguard", ""), EFileError);
}

TEST_F(FolderUtilsTest, DocumentsSubfolder) {
    const std::string docs = FTemp.Str() + "/docs/";
    EXPECT_EQ(DocumentsSubfolder("Anyone", "Deepgauge", "Projects\\Output\\"),
              docs + "Deepgauge/Projects/Output/");
    EXPECT_EQ(DocumentsSubfolder("Torvane", "Deepgauge", ""), docs + "Deepgauge/");
    // DocumentsSubfolder only builds the text; unlike PrepareUserFolders it creates nothing on
    // disk.
    EXPECT_FALSE(std::filesystem::exists(FTemp.Path() / "docs"));

    // Windows-style folders keep their own separator.
    FFake->Set(CSIDL_PERSONAL, "C:\\Users\\u\\Documents");
    EXPECT_EQ(DocumentsSubfolder("", "Deepgauge", "Projects\\Output\\"),
              "C:\\Users\\u\\Documents\\Deepgauge\\Projects\\Output\\");
    // Without a documents folder the result is empty, not a path relative to the current folder.
    FFake->Set(CSIDL_PERSONAL, "");
    EXPECT_EQ(DocumentsSubfolder("", "Deepgauge", "x"), "");
}

class XdgFoldersTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each value is copied before the variable is removed, since the pointer from getenv may
        // not outlive that. HOME is saved here too, before it is pointed at the temporary folder.
        for (const char* v :
             {"HOME", "XDG_DATA_HOME", "XDG_DOCUMENTS_DIR", "XDG_CONFIG_HOME", "RUX_COMMON_DOCUMENTS"}) {
            const char* old = std::getenv(v);
            FSaved.emplace_back(v, old ? std::optional<std::string>(old) : std::nullopt);
            ::unsetenv(v);
        }
        ::setenv("HOME", FTemp.Str().c_str(), 1);
    }
    void TearDown() override {
        for (const auto& [name, value] : FSaved) {
            // A variable that was unset is removed again, not set to an empty text, which programs
            // can tell apart.
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
    }
    testing::TTempFolder FTemp;
    std::vector<std::pair<std::string, std::optional<std::string>>> FSaved;
};

TEST_F(XdgFoldersTest, DefaultsUnderHome) {
    TXdgUserFolders xdg;
    EXPECT_EQ(xdg.FolderPath(CSIDL_APPDATA), FTemp.Str() + "/.local/share");
    EXPECT_EQ(xdg.FolderPath(CSIDL_PERSONAL), FTemp.Str() + "/Documents");
    // Common documents have no default under HOME, and an unknown folder number also gives an
    // empty text.
    EXPECT_EQ(xdg.FolderPath(CSIDL_COMMON_DOCUMENTS), "");
    EXPECT_EQ(xdg.FolderPath(99), "");
}

TEST_F(XdgFoldersTest, EnvironmentAndUserDirsFile) {
    // One provider serves the whole test, so FolderPath has to read the environment and the file
    // anew on each call.
    TXdgUserFolders xdg;
    ::setenv("XDG_DATA_HOME", "/data/home/", 1);
    // The trailing slash is dropped. A relative value, as in the next step, is ignored in favour
    // of the default.
    EXPECT_EQ(xdg.FolderPath(CSIDL_APPDATA), "/data/home");
    ::setenv("XDG_DATA_HOME", "relative/ignored", 1);
    EXPECT_EQ(xdg.FolderPath(CSIDL_APPDATA), FTemp.Str() + "/.local/share");

    FTemp.Write(".config/user-dirs.dirs",
                "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n");
    EXPECT_EQ(xdg.FolderPath(CSIDL_PERSONAL), FTemp.Str() + "/Dokumente");
    ::setenv("XDG_DOCUMENTS_DIR", "/srv/docs", 1);
    // The variable takes precedence over user-dirs.dirs, which still names Dokumente.
    EXPECT_EQ(xdg.FolderPath(CSIDL_PERSONAL), "/srv/docs");
    ::setenv("RUX_COMMON_DOCUMENTS", "/srv/public", 1);
    EXPECT_EQ(xdg.FolderPath(CSIDL_COMMON_DOCUMENTS), "/srv/public");
}

} // namespace
} // namespace rux
