/*
 * Checks the path helpers against tables of literal paths: splitting into parts, adding or
 * removing a final delimiter, telling relative paths from others, canonicalising and comparing.
 * The tables mix drive and share paths with slash-only ones, because the form of the input decides
 * which delimiter comes out. The tests share no state and create no files, so they can run in any
 * order.
 */
#include "foundation/platform/windows_path.h"

#include <gtest/gtest.h>

namespace rux {
namespace {

// Each row gives one path and its five expected parts. FilePath keeps the final delimiter and Dir
// drops it, except at a root: "C:\\Unit1.pas" has "C:\\" for both, since "C:" alone would mean
// another place. For "dir.d\\" the name and the extension are empty, because a dot before the last
// delimiter belongs to the folder.
TEST(WindowsPath, Parts) {
    struct Case {
        const char* Path;
        const char* Drive;
        const char* FilePath;
        const char* Dir;
        const char* Name;
        const char* Ext;
    };
    const Case cases[] = {
        {"C:\\Src\\Unit1.pas", "C:", "C:\\Src\\", "C:\\Src", "Unit1.pas", ".pas"},
        {"C:\\Unit1.pas", "C:", "C:\\", "C:\\", "Unit1.pas", ".pas"},
        {"C:Unit1.pas", "C:", "C:", "C:", "Unit1.pas", ".pas"},
        {"c:/src/a.b/Unit1", "c:", "c:/src/a.b/", "c:/src/a.b", "Unit1", ""},
        {"\\\\server\\share\\dir\\x.inc", "\\\\server\\share", "\\\\server\\share\\dir\\",
         "\\\\server\\share\\dir", "x.inc", ".inc"},
        {"//server/share", "//server/share", "//server/", "//server", "share", ""},
        {"/home/u/proj/Main.dpr", "", "/home/u/proj/", "/home/u/proj", "Main.dpr", ".dpr"},
        {"/Main.dpr", "", "/", "/", "Main.dpr", ".dpr"},
        {"src\\Unit1.pas", "", "src\\", "src", "Unit1.pas", ".pas"},
        {"Unit1", "", "", "", "Unit1", ""},
        {"", "", "", "", "", ""},
        {"dir.d\\", "", "dir.d\\", "dir.d", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ExtractFileDrive(c.Path), c.Drive) << c.Path;
        // The expected answer comes from the Drive column: an empty string there means no drive. A
        // share such as "//server/share" counts as a drive too.
        EXPECT_EQ(HasDrivePart(c.Path), *c.Drive != '\0') << c.Path;
        EXPECT_EQ(ExtractFilePath(c.Path), c.FilePath) << c.Path;
        EXPECT_EQ(ExtractFileDir(c.Path), c.Dir) << c.Path;
        EXPECT_EQ(ExtractFileName(c.Path), c.Name) << c.Path;
        EXPECT_EQ(ExtractFileExt(c.Path), c.Ext) << c.Path;
    }
    // The dot in the folder "a.b" must not be taken for the start of an extension. Where the name
    // has none, the new one is appended.
    EXPECT_EQ(ChangeFileExt("C:\\a.b\\Unit1.pas", ".dfm"), "C:\\a.b\\Unit1.dfm");
    EXPECT_EQ(ChangeFileExt("C:\\a.b\\Unit1", ".dfm"), "C:\\a.b\\Unit1.dfm");
}

// The delimiter added follows the path: a backslash after "C:\\Src", a slash after "/home/u" and
// "src". An existing "/" is accepted even in a drive path, and an empty path stays empty, as
// adding a delimiter would turn it into the root.
TEST(WindowsPath, TrailingDelimiters) {
    EXPECT_EQ(IncludeTrailingPathDelimiter("C:\\Src"), "C:\\Src\\");
    EXPECT_EQ(IncludeTrailingPathDelimiter("C:\\Src/"), "C:\\Src/");
    EXPECT_EQ(IncludeTrailingPathDelimiter("/home/u"), "/home/u/");
    EXPECT_EQ(IncludeTrailingPathDelimiter("src"), "src/");
    EXPECT_EQ(IncludeTrailingPathDelimiter(""), "");
    EXPECT_EQ(ExcludeTrailingPathDelimiter("C:\\Src\\"), "C:\\Src");
    EXPECT_EQ(ExcludeTrailingPathDelimiter("/home/u/"), "/home/u");
}

TEST(WindowsPath, RelativePathTest) {
    struct Case {
        const char* Path;
        bool Relative;
    };
    // A colon as the second character makes a path not relative, also in "C:x" and after a digit
    // as in "1:x". In "src/C:" it stands later and has no such effect.
    const Case cases[] = {
        {"", true},       {"Unit1.pas", true}, {"..\\Common", true}, {".\\x", true},        {"C:\\x", false},
        {"C:x", false},   {"\\x", false},      {"/home/u", false},   {"\\\\srv\\s", false}, {"1:x", false},
        {"src/C:", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PathIsRelative(c.Path), c.Relative) << c.Path;
}

TEST(WindowsPath, Canonicalize) {
    struct Case {
        const char* Path;
        const char* Canonical;
    };
    // Drive and share paths come out with backslashes, the others with slashes. A ".." at a root
    // is dropped, as in "C:\\..\\..\\x", and the share name counts as part of the root. A relative
    // path keeps its leading "..", and one that cancels out, such as "a\\..", becomes "." rather
    // than an empty text.
    const Case cases[] = {
        {"C:\\Src\\Sub\\..\\Unit1.pas", "C:\\Src\\Unit1.pas"},
        {"C:\\Src\\.\\Sub\\.\\Unit1.pas", "C:\\Src\\Sub\\Unit1.pas"},
        {"C:/Src//Sub/", "C:\\Src\\Sub\\"},
        {"C:\\..\\..\\x", "C:\\x"},
        {"C:\\a\\b\\..", "C:\\a"},
        {"C:\\a\\.", "C:\\a"},
        {"C:\\", "C:\\"},
        {"\\\\srv\\share\\a\\..\\..\\b", "\\\\srv\\share\\b"},
        {"/home/u/proj\\..\\common\\Unit1.pas", "/home/u/common/Unit1.pas"},
        {"/..", "/"},
        {"..\\..\\x\\..\\y", "../../y"},
        {"a\\..", "."},
        {"a/b/../", "a/"},
        // Paths that come back as they stand, and their near misses.
        {"C:\\Src\\Unit1.pas", "C:\\Src\\Unit1.pas"},
        {"C:\\Src\\", "C:\\Src\\"},
        {"C:x\\...\\.a\\b.", "C:x\\...\\.a\\b."},
        {"C:", "C:"},
        {"C:..", "C:"},
        {"/home/u/x.pas", "/home/u/x.pas"},
        {"/home//u/", "/home/u/"},
        {"/home/u\\x.pas", "/home/u/x.pas"},
        {"C:\\Src/Unit1.pas", "C:\\Src\\Unit1.pas"},
        {"src/..x/x..", "src/..x/x.."},
        {"src/.", "src"},
        {"1:x", "1:x"},
        {"/", "/"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PathCanonicalize(c.Path), std::optional<std::string>(c.Canonical)) << c.Path;
}

TEST(WindowsPath, CanonicalizeRefusesPathsOfTheLimitAndBeyond) {
    const std::string base = "C:\\";
    // Three characters of base and 256 letters make 259, the longest path accepted. One more gives
    // 260 and the result is std::nullopt.
    const std::string ok = base + std::string(259 - base.size(), 'a');
    ASSERT_EQ(ok.size(), 259u);
    EXPECT_EQ(PathCanonicalize(ok), ok);
    EXPECT_EQ(PathCanonicalize(ok + "b"), std::nullopt);
    // The limit counts UTF-16 units: 130 two-byte letters are 260 bytes but 130 units.
    std::string wide = base;
    for (int i = 0; i < 128; ++i)
        wide += "\xC3\xA4";
    EXPECT_TRUE(PathCanonicalize(wide).has_value());
    // Dot segments do not rescue a path that is too long before canonicalisation.
    EXPECT_EQ(PathCanonicalize(base + std::string(200, 'a') + "\\..\\" + std::string(60, 'b')), std::nullopt);
}

TEST(WindowsPath, SamePathText) {
    EXPECT_TRUE(SamePathText("C:\\Src\\Unit1.pas", "c:/src/UNIT1.PAS"));
    EXPECT_TRUE(SamePathText("C:\\\xC3\xA4", "c:\\\xC3\x84")); // ä and Ä
    // Case and the kind of delimiter don't count, but a final delimiter does.
    EXPECT_FALSE(SamePathText("C:\\Src", "C:\\Src\\"));
    EXPECT_FALSE(SamePathText("C:\\Srd", "C:\\Src"));
}

} // namespace
} // namespace rux
