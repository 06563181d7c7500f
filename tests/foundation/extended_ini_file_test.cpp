#include "foundation/extended_ini_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "foundation/platform/temp_folder.h"

namespace rux {
namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(ExtendedIniFile, ReadsSectionsAndNamesIgnoringCase) {
    testing::TTempFolder dir;
    const std::string path = dir.Write("Project1.dof", "ignored=before any section\r\n"
                                                       "[Compiler]\r\n"
                                                       "A=8\r\n"
                                                       "  B = 0 \r\n"
                                                       "; a comment=1\r\n"
                                                       "ShowHints=1\n"
                                                       "[Directories]\n"
                                                       "SearchPath=..\\lib;$(DELPHI)\\Lib\n"
                                                       "Conditionals=DEBUG=1\n"
                                                       "\n"
                                                       "[compiler]\n"
                                                       "C=1\n");
    TExtendedIniFile ini(path);
    EXPECT_EQ(ini.ReadString("compiler", "a", "?"), "8");
    EXPECT_EQ(ini.ReadString("Compiler", "B", "?"), "0");
    EXPECT_EQ(ini.ReadString("Compiler", "C", "?"), "1"); // a repeated section joins the first
    EXPECT_EQ(ini.ReadString("Compiler", "; a comment", "?"), "?");
    EXPECT_EQ(ini.ReadString("Directories", "SearchPath", ""), "..\\lib;$(DELPHI)\\Lib");
    EXPECT_EQ(ini.ReadString("Directories", "Conditionals", ""), "DEBUG=1");
    EXPECT_EQ(ini.ReadString("None", "ignored", "?"), "?");
    EXPECT_TRUE(ini.ReadBool("Compiler", "ShowHints", false));
    EXPECT_EQ(ini.ReadInteger("Compiler", "A", 0), 8);
    EXPECT_EQ(ini.ReadInteger("Directories", "SearchPath", -1), -1);
    EXPECT_TRUE(ini.SectionExists("DIRECTORIES"));
    EXPECT_FALSE(ini.ValueExists("Compiler", "Z"));
    EXPECT_EQ(ini.ReadSection("Compiler"), (std::vector<std::string>{"A", "B", "ShowHints", "C"}));
}

TEST(ExtendedIniFile, AFileReadAndNotChangedIsLeftUntouched) {
    testing::TTempFolder dir;
    const std::string bytes = "\xEF\xBB\xBF[S]\nx=1\n";
    const std::string path = dir.Write("a.ini", bytes);
    const auto stamp = std::filesystem::last_write_time(path);
    { TExtendedIniFile ini(path); }
    EXPECT_EQ(ReadAll(path), bytes);
    EXPECT_EQ(std::filesystem::last_write_time(path), stamp);
}

TEST(ExtendedIniFile, WritesBackInUtf8OnlyWhenAValueNeedsIt) {
    testing::TTempFolder dir;
    const std::string ascii = dir.Write("ascii.ini", "[S]\nx=1\n");
    {
        TExtendedIniFile ini(ascii);
        ini.WriteString("S", "y", "plain");
        ini.WriteInteger("T", "n", -3);
        EXPECT_TRUE(ini.Dirty());
    }
    EXPECT_EQ(ReadAll(ascii), "[S]\r\nx=1\r\ny=plain\r\n\r\n[T]\r\nn=-3\r\n\r\n");

    const std::string wide = dir.Write("wide.ini", "[S]\nx=1\n");
    {
        TExtendedIniFile ini(wide);
        ini.WriteString("S", "X", "caf\xC3\xA9");
    }
    EXPECT_EQ(ReadAll(wide), "\xEF\xBB\xBF[S]\r\nX=caf\xC3\xA9\r\n\r\n");
    TExtendedIniFile again(wide);
    EXPECT_EQ(again.ReadString("S", "x", ""), "caf\xC3\xA9");
}

TEST(ExtendedIniFile, MissingAndBadFiles) {
    testing::TTempFolder dir;
    TExtendedIniFile missing(dir.Str() + "/none.ini");
    EXPECT_FALSE(missing.SectionExists("S"));
    // ANSI text is read in the ANSI code page.
    const std::string ansi = dir.Write("ansi.ini", "[S]\nx=caf\xE9\n");
    EXPECT_EQ(TExtendedIniFile(ansi).ReadString("S", "x", ""), "caf\xC3\xA9");
    // A UTF-16 file and an empty one.
    static const char kUtf16[] = "\xFF\xFE[\0S\0]\0\n\0a\0=\0b\0";
    const std::string utf16 = dir.Write("u16.ini", std::string(kUtf16, sizeof kUtf16 - 1));
    EXPECT_EQ(TExtendedIniFile(utf16).ReadString("S", "a", ""), "b");
    const std::string empty = dir.Write("empty.ini", "");
    EXPECT_FALSE(TExtendedIniFile(empty).SectionExists("S"));
}

} // namespace
} // namespace rux
