/*
 * Checks the search for units, include files and uses-clause paths on real files in a temporary
 * folder. LocateSourceFile joins a name to the search folders in their order, then to the base
 * folder, and passes over candidates that the context or a list of names excludes.
 * ProbeCandidatePath tests a single candidate and may rewrite it. The host path cache and the
 * active drive map are shared by the whole process, so the fixture clears the first before each
 * test, and tests that install a map remove it at their end.
 */
#include "engine/run/project/source_paths.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "foundation/platform/drive_map.h"
#include "foundation/platform/host_files.h"
#include "foundation/platform/temp_folder.h"

namespace rux {
namespace {

using CV = TCompilerVersion;

TStringList Folders(std::initializer_list<std::string> entries) {
    TStringList list;
    for (const std::string& e : entries)
        list.Add(e);
    return list;
}

class SourcePathsTest : public ::testing::Test {
protected:
    // Lookups remembered from an earlier test must not answer for the files that this one writes.
    void SetUp() override { ClearHostPathCache(); }
    testing::TTempFolder dir;
    // GoogleTest builds a new fixture for each test, so a compiler or an exclusion list set here
    // does not carry over. ExcludedSearchDirs is a plain pointer to a list local to the test body,
    // so no search may run with it after that list is gone.
    TSourceSearchContext context;
    std::string P(const std::string& relative) const { return dir.Str() + "/" + relative; }
};

TEST_F(SourcePathsTest, UnitsAreSearchedInEachSearchFolderInOrder) {
    dir.Write("a/Unit1.pas", "");
    dir.Write("b/Unit1.pas", "");
    dir.Write("base/Unit1.pas", "");
    dir.Write("b/Only.pas", "");
    TStringList folders = Folders({P("a"), P("b")});
    std::string path;
    // The first flag marks a unit name, which gets its extension here: Unit1 becomes Unit1.pas.
    // With false the name must bring its own extension. The second flag marks a path written in a
    // uses clause, which may also extend the folder list.
    EXPECT_TRUE(LocateSourceFile("Unit1", P("base"), folders, true, false, path, nullptr, context));
    EXPECT_EQ(path, P("a/Unit1.pas"));
    folders = Folders({P("b"), P("a")});
    EXPECT_TRUE(LocateSourceFile("Unit1", P("base"), folders, true, false, path, nullptr, context));
    EXPECT_EQ(path, P("b/Unit1.pas"));
    // The base folder comes after every search folder.
    folders = Folders({P("b")});
    EXPECT_TRUE(LocateSourceFile("Unit1", P("base"), folders, true, false, path, nullptr, context));
    EXPECT_EQ(path, P("b/Unit1.pas"));
    folders = Folders({P("a")});
    // Only.pas lies in b, which is no longer in the list, and neither a nor the base folder has
    // it.
    EXPECT_FALSE(LocateSourceFile("Only", P("base"), folders, true, false, path, nullptr, context));
}

TEST_F(SourcePathsTest, NamesAreFoundIgnoringCase) {
    dir.Write("lib/sysutils.pas", "");
    dir.Write("lib/Inc/Defs.INC", "");
    TStringList folders = Folders({P("lib")});
    std::string path;
    EXPECT_TRUE(LocateSourceFile("SysUtils", "", folders, true, false, path, nullptr, context));
    // The result has the spelling that was asked for, not the sysutils.pas of the disk, so callers
    // must not compare it with directory listings by exact case.
    EXPECT_EQ(path, P("lib/SysUtils.pas"));
    // Both separators are accepted in an include name, and case is ignored in its folder part as
    // well.
    EXPECT_TRUE(LocateSourceFile("inc\\defs.inc", P("lib"), folders, false, false, path, nullptr, context));
    EXPECT_TRUE(LocateSourceFile("INC/DEFS.inc", P("lib"), folders, false, false, path, nullptr, context));
}

TEST_F(SourcePathsTest, EmptySearchFolderEntriesAreSkipped) {
    dir.Write("lib/U.pas", "");
    TStringList folders = Folders({"", "  ", P("lib")});
    std::string path;
    EXPECT_TRUE(LocateSourceFile("U", "", folders, true, false, path, nullptr, context));
    EXPECT_EQ(path, P("lib/U.pas"));
    // Nothing anchors a relative name: no probe below the root or the current folder.
    path = "U.pas";
    // With an empty base the probe fails and leaves the name unchanged, so the caller can still
    // report it as written.
    EXPECT_FALSE(ProbeCandidatePath(path, ""));
    EXPECT_EQ(path, "U.pas");
    // Unresolved macros and doubled separators are folders that do not exist, nothing worse.
    TStringList odd = Folders({"$(BDS)\\lib", "$(", ";;", P("lib")});
    EXPECT_TRUE(LocateSourceFile("U", "", odd, true, false, path, nullptr, context));
    TStringList none = Folders({""});
    EXPECT_FALSE(LocateSourceFile("passwd", "", none, false, false, path, nullptr, context));
}

TEST_F(SourcePathsTest, IncludeNamesWithAFolderAreTakenFromTheBaseFolder) {
    dir.Write("unit/inc/a.inc", "");
    dir.Write("search/inc/a.inc", "");
    TStringList folders = Folders({P("search")});
    std::string path;
    // Both folders hold inc/a.inc; the base folder wins over the search folder here, the reverse
    // of the order used for plain unit names.
    EXPECT_TRUE(LocateSourceFile("inc\\a.inc", P("unit"), folders, false, false, path, nullptr, context));
    EXPECT_EQ(path, P("unit/inc/a.inc"));
    EXPECT_TRUE(
        LocateSourceFile("..\\unit\\inc\\a.inc", P("search"), folders, false, false, path, nullptr, context));
    // The .. is resolved in the result: search/../unit/inc/a.inc comes back as unit/inc/a.inc.
    EXPECT_EQ(path, P("unit/inc/a.inc"));
    // An absolute host path stands for itself.
    EXPECT_TRUE(
        LocateSourceFile(P("unit/inc/a.inc"), P("search"), folders, false, false, path, nullptr, context));
}

TEST_F(SourcePathsTest, PathsGivenInAUsesClause) {
    dir.Write("proj/sub/Foo.pas", "");
    TStringList folders = Folders({P("proj")});
    std::string path;
    EXPECT_TRUE(LocateSourceFile("sub\\Foo.pas", P("proj"), folders, false, true, path, nullptr, context));
    EXPECT_EQ(path, P("proj/sub/Foo.pas"));
    // A file found through its uses-clause path adds its folder to the caller's list, so the list
    // grows from proj to proj and proj/sub.
    EXPECT_EQ(folders.Count(), 2);
    EXPECT_EQ(folders[1], P("proj/sub"));
    // Found again: the folder is not added twice.
    EXPECT_TRUE(LocateSourceFile("sub\\Foo.pas", P("proj"), folders, false, true, path, nullptr, context));
    EXPECT_EQ(folders.Count(), 2);
    EXPECT_TRUE(LocateSourceFile(P("proj/sub/Foo.pas"), "", folders, false, true, path, nullptr, context));

    // A relative path is never taken against the process's current folder.
    const auto saved = std::filesystem::current_path();
    // From this folder sub/Foo.pas does exist, so a probe against the current folder would succeed
    // and the test would notice.
    std::filesystem::current_path(P("proj"));
    TStringList other;
    const bool found =
        LocateSourceFile("sub\\Foo.pas", P("elsewhere"), other, false, true, path, nullptr, context);
    // Put back before the checks, because the current folder belongs to the whole process and
    // later tests would inherit it. That is why the answer is first stored in found.
    std::filesystem::current_path(saved);
    EXPECT_FALSE(found);
    // A failed search leaves the folder list as it was.
    EXPECT_EQ(other.Count(), 0);
}

TEST_F(SourcePathsTest, Bp7SearchesEightThreeNames) {
    dir.Write("lib/LongUnit.pas", "");
    TStringList folders = Folders({P("lib")});
    std::string path;
    context.Compiler = CV::BP7;
    // The full name has twelve letters; cut to its first eight it is LongUnit, which matches the
    // file. Delphi 7 makes no such cut and fails below.
    EXPECT_TRUE(LocateSourceFile("LongUnitName", "", folders, true, false, path, nullptr, context));
    EXPECT_EQ(path, P("lib/LongUnit.pas"));
    context.Compiler = CV::D7;
    EXPECT_FALSE(LocateSourceFile("LongUnitName", "", folders, true, false, path, nullptr, context));
}

TEST_F(SourcePathsTest, ExcludedFoldersAndFiles) {
    dir.Write("lib/A.pas", "");
    dir.Write("lib/deep/B.pas", "");
    dir.Write("other/C.pas", "");
    TStringList folders = Folders({P("lib"), P("lib/deep"), P("other")});
    TStringList excluded;
    excluded.Add(P("LIB")); // compared ignoring case, without its subfolders
    context.ExcludedSearchDirs = &excluded;
    std::string path;
    EXPECT_FALSE(LocateSourceFile("A", "", folders, true, false, path, nullptr, context));
    EXPECT_EQ(path, P("lib/A.pas")); // the last candidate, found but refused
    // The exclusion covers lib itself, so lib/deep is still searched.
    EXPECT_TRUE(LocateSourceFile("B", "", folders, true, false, path, nullptr, context));
    // The object slot of an entry serves as a flag: a non-null pointer extends the exclusion to
    // the subfolders. The pointer is never followed here.
    excluded.PutObject(0, reinterpret_cast<void*>(1)); // now with its subfolders
    EXPECT_FALSE(LocateSourceFile("B", "", folders, true, false, path, nullptr, context));
    EXPECT_TRUE(LocateSourceFile("C", "", folders, true, false, path, nullptr, context));
    TStringList names;
    names.Add("c.PAS");
    // The names in this list carry their extension and are compared ignoring case, so c.PAS
    // refuses C.pas although its folder is allowed.
    EXPECT_FALSE(LocateSourceFile("C", "", folders, true, false, path, &names, context));
}

TEST_F(SourcePathsTest, ExclusionIgnoresDriveLetters) {
    auto map = std::make_shared<TDriveMap>();
    map->Set('C', P("c"));
    map->Set('D', P("d"));
    SetActiveDriveMap(map);
    dir.Write("d/Lib/U.pas", "");
    TStringList folders = Folders({"D:\\Lib"});
    TStringList excluded;
    // This matches D:\Lib once the drive letter, the case and the closing separator are left out
    // of the comparison.
    excluded.Add("C:\\LIB\\");
    context.ExcludedSearchDirs = &excluded;
    std::string path;
    EXPECT_FALSE(LocateSourceFile("U", "", folders, true, false, path, nullptr, context));
    EXPECT_EQ(path, "D:\\Lib\\U.pas");
    excluded.Clear();
    excluded.Add("C:\\Other");
    EXPECT_TRUE(LocateSourceFile("U", "", folders, true, false, path, nullptr, context));
    // A drive-rooted name is tried below the base folder, then on its drive.
    dir.Write("d/Root.pas", "");
    path = "\\Root.pas";
    EXPECT_TRUE(ProbeCandidatePath(path, "D:\\Lib"));
    // D:\Lib\Root.pas does not exist, so the second attempt takes the drive of the base folder,
    // and the path is rewritten to show it.
    EXPECT_EQ(path, "D:\\Root.pas");
    SetActiveDriveMap(nullptr);
}

// Inside a folder snapshot scope the search rules folders out by their listings; the answers, and the
// path that a failed search leaves, are those of the probes made one by one outside a scope.
TEST_F(SourcePathsTest, SearchInASnapshotScopeAnswersAsWithoutOne) {
    auto map = std::make_shared<TDriveMap>();
    map->Set('D', P("d"));
    SetActiveDriveMap(map);
    dir.Write("a/Other.pas", "");
    dir.Write("b/Unit1.pas", "");
    dir.Write("b/UNIT2.pas", "");
    dir.Write("b/Unit2.pas", "");
    dir.Write("d/Lib/Mapped.pas", "");
    dir.Write("base/InBase.pas", "");
    struct TCase {
        std::vector<std::string> Folders;
        std::string Base;
        std::string Name;
        bool Found;
        std::string Path; // "" when only the agreement of both runs is checked
    };
    // Expected paths are spelled from the folder entry and the requested name: folder B with UNIT1
    // gives B/UNIT1.pas, though the disk has b/Unit1.pas. A miss leaves the last candidate, which
    // lies in the base folder if one is given and otherwise in the last entry that is not empty.
    const std::vector<TCase> cases = {
        {{P("a"), P("b")}, P("base"), "unit1", true, P("b/unit1.pas")},
        {{P("a"), P("b")}, "", "Unit2", true, P("b/Unit2.pas")},
        {{P("nope"), P("A"), P("B")}, "", "UNIT1", true, P("B/UNIT1.pas")},
        {{P("a"), P("b")}, P("base"), "inbase", true, P("base/inbase.pas")},
        {{P("a"), P("b")}, P("base"), "Missing", false, P("base/Missing.pas")},
        {{P("a"), P("b"), ""}, "", "Missing", false, P("b/Missing.pas")},
        {{P("nope"), P("nope/deeper")}, "", "Missing", false, P("nope/deeper/Missing.pas")},
        {{"D:\\LIB", P("a")}, "", "mapped", true, "D:\\LIB\\mapped.pas"},
        {{P("a"), "d:\\Lib"}, "", "Missing", false, "d:\\Lib\\Missing.pas"},
        {{"E:\\Lib", "$(BDS)\\lib", "rel", P("a/")}, "", "Other", true, P("a/Other.pas")},
        // Folders that the search spells anew: probed one by one.
        {{P("a/../b")}, "", "Unit1", true, P("b/Unit1.pas")},
        {{P("a"), P("b\\")}, "", "Unit1", true, P("b/Unit1.pas")},
        {{"E:\\Lib", "$(BDS)\\lib", "rel/"}, "", "Other", false, ""},
        {{P("a"), "E:\\Lib"}, "", "Missing", false, "E:\\Lib\\Missing.pas"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name + " in " + std::to_string(c.Folders.size()) + " folders, base " + c.Base);
        TStringList folders;
        for (const std::string& f : c.Folders)
            folders.Add(f);
        std::string alone;
        // Runs before the scope is opened, so this answer comes from the single probes and serves
        // as the reference.
        const bool foundAlone =
            LocateSourceFile(c.Name, c.Base, folders, true, false, alone, nullptr, context);
        std::string scoped;
        bool foundScoped = false;
        {
            // Lives until the end of the block, so the next case again starts its reference run
            // outside a scope.
            const TFolderSnapshotScope scope;
            // Twice: the second search takes what the first learnt of the folders.
            foundScoped = LocateSourceFile(c.Name, c.Base, folders, true, false, scoped, nullptr, context);
            EXPECT_EQ(LocateSourceFile(c.Name, c.Base, folders, true, false, scoped, nullptr, context),
                      foundScoped);
        }
        EXPECT_EQ(foundAlone, c.Found);
        EXPECT_EQ(foundScoped, c.Found);
        // Both scoped searches write to the same string, so this compares the path left by the
        // second one, which works with folders already known.
        EXPECT_EQ(scoped, alone);
        if (!c.Path.empty()) {
            EXPECT_EQ(alone, c.Path);
        }
    }
    SetActiveDriveMap(nullptr);
}

} // namespace
} // namespace rux
