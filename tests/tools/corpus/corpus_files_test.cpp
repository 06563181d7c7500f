/*
 * Tests how corpus files are picked from folders and how units are matched to the projects that
 * name them. The marker test works on plain strings, while the others share a fixture that writes
 * a small tree to disk before each test and deletes it afterwards. That tree is the common input,
 * so adding or renaming a file in it shifts the expected lists of several tests, above all the
 * sample one, which depends on the number and order of matches.
 */
#include "tools/corpus/corpus_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace rux {
namespace {

namespace fs = std::filesystem;

TEST(CorpusFiles, HoldsMarker) {
    struct TCase {
        const char* Text;
        const char* Marker;
        bool Holds;
    };
    // Case and blanks do not count, and the marker may be the start of a longer word, so "mode
    // delphi" is found in "{$modedelphi}" and in DELPHIUNICODE. A bar separates alternatives;
    // empty or blank ones match nothing, or else "anything" would hold the marker "".
    const TCase cases[] = {
        {"unit a; {$mode delphi}", "mode delphi", true},
        {"{$MODE   Delphi}", "mode delphi", true},
        {"{$MODE\tDELPHIUNICODE}", "mode delphi", true},
        {"{$modedelphi}", "mode delphi", true},
        {"{$mode objfpc}", "mode delphi", false},
        {"{$mode objfpc}", "mode delphi|mode objfpc", true},
        {"{$mode objfpc}", "||mode objfpc|", true},
        {"", "mode delphi", false},
        {"mode", "mode delphi", false},
        {"anything", "", false},
        {"anything", "   ", false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Text) + " / " + c.Marker);
        EXPECT_EQ(HoldsMarker(c.Text, c.Marker), c.Holds);
    }
}

class CorpusFilesTree : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at once apart. Tests within one process run
        // in turn and reuse the folder, which is why it is emptied first.
        FRoot = fs::temp_directory_path() / ("rux_corpus_files_" + std::to_string(::getpid()));
        fs::remove_all(FRoot);
        Write("a/One.pas", "unit One; {$MODE DELPHI}");
        Write("a/two.PP", "unit two; {$mode objfpc}");
        Write("a/b/Three.pas", "unit Three;");
        // Holds the marker but has an extension that the selections do not list, so it is found
        // only when named as a root itself.
        Write("a/b/notes.txt", "{$mode delphi}");
        Write("a/.git/Hidden.pas", "unit Hidden;");
        Write("a/skip/Four.pas", "unit Four; {$mode delphi}");
        Write("p/Old.dproj", "<Project><ProjectVersion>18.1</ProjectVersion>"
                             "<MainSource>Old.dpr</MainSource>"
                             "<DCCReference Include=\"..\\a\\One.pas\"/>"
                             "<DCCReference Include=\"..\\a\\b\\Three.pas\">\n<Form>F</Form></DCCReference>"
                             "</Project>");
        // Claims the same unit as Old.dproj, but spelled in another case and with a higher project
        // version.
        Write("p/New.dproj", "<Project><ProjectVersion>20.1</ProjectVersion>"
                             "<DCCReference Include=\"..\\A\\one.pas\"/></Project>");
    }
    void TearDown() override { fs::remove_all(FRoot); }

    void Write(const std::string& Relative, const std::string& Text) {
        const fs::path path = FRoot / Relative;
        fs::create_directories(path.parent_path());
        // The temporary stream closes at the end of the statement, so the text is on disk before a
        // test reads it.
        std::ofstream(path) << Text;
    }
    std::string Path(const std::string& Relative) const { return (FRoot / Relative).string(); }

    fs::path FRoot;
};

TEST_F(CorpusFilesTree, ByExtensionSortedWithoutHiddenFolders) {
    TFileSelection s;
    s.Extensions = {".pas", ".pp"};
    // The order is by character code: 'O' comes before 'b', 's' and 't'.
    EXPECT_EQ(CollectFiles({FRoot.string()}, s),
              (std::vector<std::string>{Path("a/One.pas"), Path("a/b/Three.pas"), Path("a/skip/Four.pas"),
                                        Path("a/two.PP")}));
}

TEST_F(CorpusFilesTree, MarkerExclusionAndSample) {
    TFileSelection s;
    s.Extensions = {".pas", ".pp"};
    s.Marker = "mode delphi";
    EXPECT_EQ(CollectFiles({FRoot.string()}, s),
              (std::vector<std::string>{Path("a/One.pas"), Path("a/skip/Four.pas")}));
    s.Excluded = {"/skip/"};
    EXPECT_EQ(CollectFiles({FRoot.string()}, s), (std::vector<std::string>{Path("a/One.pas")}));

    TFileSelection all;
    all.Extensions = {".pas", ".pp"};
    // Of the four sorted matches, a sample of two takes positions 0 and 2, spread over the list,
    // not the first two.
    all.Sample = 2;
    EXPECT_EQ(CollectFiles({FRoot.string()}, all),
              (std::vector<std::string>{Path("a/One.pas"), Path("a/skip/Four.pas")}));
}

TEST_F(CorpusFilesTree, FileRootsAndMissingRoots) {
    TFileSelection s;
    s.Extensions = {".pas"};
    // A file given as a root skips the extension filter, a missing root adds nothing, and a root
    // given twice is listed once.
    EXPECT_EQ(CollectFiles({Path("a/b/notes.txt"), Path("none"), Path("a/b/notes.txt")}, s),
              (std::vector<std::string>{Path("a/b/notes.txt")}));
    // However a file root is spelled, it is listed by its absolute, normal path.
    const std::string root = FRoot.string();
    for (const std::string& spelled :
         {root + "/a/b/notes.txt", root + "/a/./b/notes.txt", root + "/a//b/notes.txt",
          root + "/a/skip/../b/notes.txt", root + "/./a/b/notes.txt"})
        EXPECT_EQ(CollectFiles({spelled}, s), (std::vector<std::string>{Path("a/b/notes.txt")})) << spelled;
}

TEST_F(CorpusFilesTree, ProjectsOfUnitsPreferTheNewestIde) {
    const auto owners = ProjectsOfUnits({Path("p/New.dproj"), Path("p/Old.dproj"), Path("p/None.dproj")});
    ASSERT_EQ(owners.count(UnitKey(Path("a/One.pas"))), 1u);
    EXPECT_EQ(owners.at(UnitKey(Path("a/One.pas"))), Path("p/New.dproj"));
    EXPECT_EQ(owners.at(UnitKey(Path("a/b/Three.pas"))), Path("p/Old.dproj"));
    EXPECT_EQ(owners.at(UnitKey(Path("p/Old.dpr"))), Path("p/Old.dproj"));
    // One.pas, Three.pas and Old.dpr: the two spellings of One.pas share a key, and None.dproj,
    // which does not exist, adds no entry.
    EXPECT_EQ(owners.size(), 3u);
}

} // namespace
} // namespace rux
