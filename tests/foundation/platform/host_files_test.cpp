#include "foundation/platform/host_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "foundation/platform/drive_map.h"
#include "tests/foundation/platform/temp_folder.h"

namespace rux {
namespace {

class HostFilesTest : public ::testing::Test {
protected:
    void TearDown() override { SetActiveDriveMap(nullptr); }
    testing::TTempFolder FTemp;
};

TEST_F(HostFilesTest, LooksUpEveryPartIgnoringCase) {
    FTemp.Write("Source/RTL/SysUtils.pas", "unit SysUtils;");
    const std::string root = FTemp.Str();
    EXPECT_EQ(ResolveHostPath(root + "/source/rtl/sysutils.PAS"), root + "/Source/RTL/SysUtils.pas");
    EXPECT_EQ(ResolveHostPath(root + "\\SOURCE\\Rtl\\..\\rtl\\SysUtils.pas"),
              root + "/Source/RTL/../RTL/SysUtils.pas");
    EXPECT_TRUE(FileExists(root + "\\source\\rtl\\SYSUTILS.pas"));
    EXPECT_FALSE(FileExists(root + "/source/rtl"));
    EXPECT_TRUE(DirectoryExists(root + "/source/rtl/"));
    EXPECT_FALSE(FileExists(root + "/source/rtl/classes.pas"));
    EXPECT_EQ(ReadFileBytes(root + "/SOURCE/rtl/sysutils.pas"), "unit SysUtils;");
}

TEST_F(HostFilesTest, CandidatesInExistingAndMisspelledFolders) {
    FTemp.Write("Lib/Base/Spring.pas", "unit Spring;");
    FTemp.Write("Lib/Base/spring.inc", "");
    const std::string r = FTemp.Str();
    struct TCase {
        std::string Path;
        std::optional<std::string> Resolved;
    };
    const TCase cases[] = {
        {r + "/Lib/Base/Spring.pas", r + "/Lib/Base/Spring.pas"},
        {r + "/Lib/Base/SPRING.PAS", r + "/Lib/Base/Spring.pas"},
        {r + "/lib/base/spring.pas", r + "/Lib/Base/Spring.pas"},
        {r + "/Lib/Base/Spring.Collections.pas", std::nullopt},
        {r + "/lib/base/Spring.Collections.pas", std::nullopt},
        {r + "/Lib/Missing/Spring.pas", std::nullopt},
        {r + "/Lib//Base/SPRING.PAS", r + "/Lib/Base/Spring.pas"},
        {r + "/Lib/./Base/SPRING.PAS", r + "/Lib/Base/Spring.pas"},
        {r + "/Lib/Base/../Base/SPRING.PAS", r + "/Lib/Base/../Base/Spring.pas"},
        {r + "/Lib/Base/SPRING.INC", r + "/Lib/Base/spring.inc"},
        {r + "/Lib/Base/", r + "/Lib/Base/"},
        {r + "/Lib/Base/.", r + "/Lib/Base/."},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(ResolveHostPath(c.Path), c.Resolved) << c.Path;
}

TEST_F(HostFilesTest, ExactSpellingWinsOverOtherCases) {
    FTemp.Write("Unit1.pas", "upper");
    FTemp.Write("unit1.pas", "lower");
    EXPECT_EQ(ReadFileBytes(FTemp.Str() + "/unit1.pas"), "lower");
    EXPECT_EQ(ReadFileBytes(FTemp.Str() + "/Unit1.pas"), "upper");
    EXPECT_EQ(ReadFileBytes(FTemp.Str() + "/UNIT1.pas"), "upper"); // first in byte order
}

TEST_F(HostFilesTest, NewFilesAreSeenAfterAListingWasCached) {
    FTemp.Write("a.pas", "a");
    EXPECT_FALSE(FileExists(FTemp.Str() + "/B.PAS"));
    FTemp.Write("b.pas", "b");
    EXPECT_TRUE(FileExists(FTemp.Str() + "/B.PAS"));
}

TEST_F(HostFilesTest, ASnapshotScopeListsAFolderOnceAndForgetsItWhenItEnds) {
    FTemp.Write("Lib/a.pas", "a");
    const std::string lib = FTemp.Str() + "/lib";
    const std::string later = FTemp.Str() + "/Later";
    {
        const TFolderSnapshotScope scope;
        EXPECT_TRUE(FileExists(lib + "/A.PAS"));
        {
            const TFolderSnapshotScope nested;
            EXPECT_FALSE(FileExists(lib + "/b.pas"));
            EXPECT_FALSE(FileExists(later + "/x.pas"));
        }
        FTemp.Write("Lib/b.pas", "b");
        FTemp.Write("Later/x.pas", "x");
        // Still the listings taken in this scope, the nested scope's end notwithstanding.
        EXPECT_FALSE(FileExists(lib + "/b.pas"));
        EXPECT_FALSE(FileExists(later + "/x.pas"));
        EXPECT_TRUE(FileExists(lib + "/a.pas"));
    }
    EXPECT_TRUE(FileExists(lib + "/B.pas"));
    EXPECT_TRUE(FileExists(later + "/X.pas"));
    // A later scope checks the folder afresh.
    FTemp.Write("Lib/c.pas", "c");
    const TFolderSnapshotScope next;
    EXPECT_TRUE(FileExists(lib + "/C.pas"));
    // So does the same scope once the listings are forgotten, for paths resolved before too.
    const std::string exact = FTemp.Str() + "/Lib";
    EXPECT_FALSE(FileExists(exact + "/d.pas"));
    FTemp.Write("Lib/D.pas", "d");
    EXPECT_FALSE(FileExists(exact + "/d.pas"));
    ClearHostPathCache();
    EXPECT_TRUE(FileExists(exact + "/d.pas"));
}

TEST_F(HostFilesTest, FilesAndFoldersAreToldApartAsTheFolderListsThem) {
    namespace fs = std::filesystem;
    FTemp.Write("Lib/Unit.pas", "unit Unit;");
    fs::create_directories(FTemp.Path() / "Lib/Folder.pas");
    fs::create_symlink("Unit.pas", FTemp.Path() / "Lib/Link.pas");
    fs::create_directory_symlink("Folder.pas", FTemp.Path() / "Lib/LinkedFolder");
    fs::create_symlink("Nowhere.pas", FTemp.Path() / "Lib/Dangling.pas");
    const std::string lib = FTemp.Str() + "/lib/";
    struct TCase {
        const char* Name;
        bool File;
        bool Folder;
    };
    const TCase cases[] = {
        {"Unit.pas", true, false},     {"UNIT.PAS", true, false},     {"Folder.pas", false, true},
        {"Link.pas", true, false},     {"linkedfolder", false, true}, {"Dangling.pas", false, false},
        {"Missing.pas", false, false},
    };
    // Outside a scope, and twice inside one: the second answer comes from what the scope resolved.
    for (const int round : {0, 1, 2}) {
        std::optional<TFolderSnapshotScope> scope;
        if (round > 0) scope.emplace();
        for (int again = 0; again < (round > 0 ? 2 : 1); ++again)
            for (const TCase& c : cases) {
                EXPECT_EQ(FileExists(lib + c.Name), c.File) << c.Name << " round " << round;
                EXPECT_EQ(DirectoryExists(lib + c.Name), c.Folder) << c.Name << " round " << round;
            }
    }
    // A file that goes, or becomes a folder, is no file for the next look outside a scope.
    fs::remove(FTemp.Path() / "Lib/Unit.pas");
    EXPECT_FALSE(FileExists(lib + "Unit.pas"));
    EXPECT_FALSE(FileExists(lib + "Link.pas"));
    fs::create_directories(FTemp.Path() / "Lib/Unit.pas");
    EXPECT_FALSE(FileExists(lib + "Unit.pas"));
    EXPECT_TRUE(DirectoryExists(lib + "Unit.pas"));
}

TEST_F(HostFilesTest, DriveLettersGoThroughTheDriveMap) {
    FTemp.Write("drive_c/Program Files/Studio/lib/System.dcu", "dcu");
    auto map = std::make_shared<TDriveMap>();
    map->AddFromText("C=" + FTemp.Str() + "/drive_c/;bad;1=/x;D:=/nowhere");
    SetActiveDriveMap(map);
    EXPECT_EQ(HostPathOf("C:\\Program Files\\x"), FTemp.Str() + "/drive_c/Program Files/x");
    EXPECT_EQ(HostPathOf("c:relative"), FTemp.Str() + "/drive_c/relative");
    EXPECT_EQ(HostPathOf("E:\\x"), std::nullopt);
    EXPECT_EQ(HostPathOf("\\\\server\\share\\x"), std::nullopt);
    EXPECT_EQ(HostPathOf("\\usr\\share"), "/usr/share");
    EXPECT_EQ(HostPathOf("D:\\x"), "/nowhere/x");
    EXPECT_TRUE(FileExists("C:\\PROGRAM FILES\\studio\\LIB\\system.dcu"));
    EXPECT_FALSE(FileExists("E:\\Program Files\\Studio\\lib\\System.dcu"));
}

TEST_F(HostFilesTest, PathAsOnHostSpellsThePartsAsTheDiskDoes) {
    FTemp.Write("Source/RTL/SysUtils.pas", "unit SysUtils;");
    FTemp.Write("drive_c/Lib/Units.pas", "unit Units;");
    const std::string root = FTemp.Str();
    auto map = std::make_shared<TDriveMap>();
    map->AddFromText("C=" + root + "/drive_c/");
    SetActiveDriveMap(map);
    const struct {
        std::string Written, Shown;
    } cases[] = {
        {root + "/source/rtl/sysutils.PAS", root + "/Source/RTL/SysUtils.pas"},
        {root + "\\source\\.\\rtl\\SysUtils.pas", root + "\\Source\\.\\RTL\\SysUtils.pas"},
        {root + "/Source/RTL/SysUtils.pas", root + "/Source/RTL/SysUtils.pas"},
        // A ".." stays, with the folder it leaves spelled as well.
        {root + "/source/rtl/../rtl/sysutils.pas", root + "/Source/RTL/../RTL/SysUtils.pas"},
        {"c:\\lib\\UNITS.pas", "c:\\Lib\\Units.pas"},
        {root + "/source/rtl/Classes.pas", root + "/source/rtl/Classes.pas"},
        {"E:\\lib\\units.pas", "E:\\lib\\units.pas"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PathAsOnHost(c.Written), c.Shown) << c.Written;
}

TEST_F(HostFilesTest, WinePrefixDosDevices) {
    std::filesystem::create_directories(FTemp.Path() / "prefix/drive_c/windows");
    std::filesystem::create_directories(FTemp.Path() / "prefix/dosdevices");
    std::filesystem::create_directory_symlink("../drive_c", FTemp.Path() / "prefix/dosdevices/c:");
    std::filesystem::create_directory_symlink("/", FTemp.Path() / "prefix/dosdevices/z:");
    TDriveMap map;
    map.AddFromWinePrefix(FTemp.Str() + "/prefix");
    EXPECT_EQ(map.HostFolderOf('C'), std::filesystem::canonical(FTemp.Path() / "prefix/drive_c").string());
    EXPECT_EQ(map.HostFolderOf('z'), "/");
    EXPECT_EQ(map.HostFolderOf('d'), std::nullopt);
}

TEST_F(HostFilesTest, ReadErrorsNameTheFile) {
    try {
        ReadFileBytes(FTemp.Str() + "/missing.pas");
        FAIL() << "no error";
    } catch (const EFileError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Cannot open file \"" + FTemp.Str() + "/missing.pas\". No such file or directory");
    }
    EXPECT_THROW(ReadFileBytes(FTemp.Str()), EFileError);
    EXPECT_EQ(ReadFileBytes(FTemp.Write("empty.pas", "")), "");
}

TEST_F(HostFilesTest, ForceDirectoriesReusesFoldersInAnotherCase) {
    std::filesystem::create_directories(FTemp.Path() / "Torvane");
    ForceDirectories(FTemp.Str() + "\\torvane\\Ruleguard\\");
    EXPECT_TRUE(std::filesystem::is_directory(FTemp.Path() / "Torvane/Ruleguard"));
    EXPECT_FALSE(std::filesystem::exists(FTemp.Path() / "torvane"));
    FTemp.Write("file", "x");
    EXPECT_THROW(ForceDirectories(FTemp.Str() + "/file/sub"), EFileError);
}

} // namespace
} // namespace rux
