#include "foundation/extended_ini_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <future>

#include "foundation/platform/host_files.h"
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

// What the writer does not know survives a store: comments, lines before the first section, lines
// without "=", other sections and keys, each in its place.
TEST(ExtendedIniFile, CommentsAndUnknownLinesSurviveAStore) {
    testing::TTempFolder dir;
    const std::string path = dir.Write("a.ini", "; written by hand\n"
                                                "[General]\n"
                                                "; the next key is mine\n"
                                                "Mine=1\n"
                                                "a line without equals\n"
                                                "Shared=old\n"
                                                "\n"
                                                "[Other]\n"
                                                "X= y \n");
    {
        TExtendedIniFile ini(path, TIniValues::ivKept);
        ini.WriteString("general", "Shared", "new");
        ini.WriteString("General", "Added", "2");
        ini.UpdateFile();
    }
    EXPECT_EQ(ReadAll(path), "; written by hand\r\n"
                             "[General]\r\n"
                             "; the next key is mine\r\n"
                             "Mine=1\r\n"
                             "a line without equals\r\n"
                             "Shared=new\r\n"
                             "Added=2\r\n"
                             "\r\n"
                             "[Other]\r\n"
                             "X= y \r\n"
                             "\r\n");
    EXPECT_FALSE(TExtendedIniFile(path).ValueExists("General", "; the next key is mine"));
}

TEST(ExtendedIniFile, ValuesKeptAsWrittenOrTrimmed) {
    testing::TTempFolder dir;
    const std::string path = dir.Write("a.ini", "[S]\n  Prefix =  a b  \r\nEmpty=\nEq==x=\n");
    const TExtendedIniFile kept(path, TIniValues::ivKept);
    EXPECT_EQ(kept.ReadString("S", "Prefix", "?"), "  a b  ");
    EXPECT_EQ(kept.ReadString("S", "Empty", "?"), "");
    EXPECT_EQ(kept.ReadString("S", "Eq", "?"), "=x=");
    const TExtendedIniFile trimmed(path);
    EXPECT_EQ(trimmed.ReadString("S", "Prefix", "?"), "a b");
}

// A text with a line break would put keys of its own into the file: it is refused, and nothing changes.
TEST(ExtendedIniFile, LineBreaksAreRefused) {
    testing::TTempFolder dir;
    const std::string path = dir.Write("a.ini", "[S]\nx=1\n");
    TExtendedIniFile ini(path, TIniValues::ivKept);
    const struct {
        std::string Section, Ident, Value;
    } cases[] = {
        {"S", "x", "C:\\Lib\r\nSuppressedLines=1"},
        {"S", "x", "a\nb"},
        {"S", "x", "a\rb"},
        {"S\n[T", "x", "1"},
        {"S", "x\ny", "1"},
        {"S", "a=b", "1"},
    };
    for (const auto& c : cases)
        EXPECT_THROW(ini.WriteString(c.Section, c.Ident, c.Value), EIniValueError) << c.Value;
    EXPECT_FALSE(ini.Dirty());
    EXPECT_EQ(ini.ReadString("S", "x", ""), "1");
}

// The file is replaced in one step: its permissions stay, no temporary file is left, and a write that
// cannot happen leaves the old file as it was.
TEST(ExtendedIniFile, WritingReplacesTheFileInOneStep) {
    testing::TTempFolder dir;
    const std::string path = dir.Write("a.ini", "[S]\nx=1\n");
    std::filesystem::permissions(path, std::filesystem::perms::owner_read |
                                           std::filesystem::perms::owner_write |
                                           std::filesystem::perms::group_read);
    {
        TExtendedIniFile ini(path, TIniValues::ivKept);
        ini.WriteString("S", "x", "2");
    }
    EXPECT_EQ(ReadAll(path), "[S]\r\nx=2\r\n\r\n");
    EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                  std::filesystem::perms::group_read);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);

    TExtendedIniFile lost(dir.Str() + "/missing/b.ini");
    lost.WriteString("S", "x", "1");
    EXPECT_THROW(lost.UpdateFile(), EFileError);
    EXPECT_TRUE(lost.Dirty());

    // A link to the file stays a link; the file it names is replaced.
    const std::string target = dir.Write("real/b.ini", "[S]\nx=1\n");
    std::filesystem::create_symlink(target, dir.Path() / "link.ini");
    {
        TExtendedIniFile ini(dir.Str() + "/link.ini", TIniValues::ivKept);
        ini.WriteString("S", "x", "4");
    }
    EXPECT_TRUE(std::filesystem::is_symlink(dir.Path() / "link.ini"));
    EXPECT_EQ(ReadAll(target), "[S]\r\nx=4\r\n\r\n");
    std::filesystem::remove(dir.Path() / "link.ini");
    std::filesystem::remove_all(dir.Path() / "real");

    // A file that cannot take the new one's place (here a folder of that name): nothing is left behind.
    dir.Write("c.ini/inside", "x");
    TExtendedIniFile folder(dir.Str() + "/c.ini");
    folder.WriteString("S", "x", "1");
    EXPECT_THROW(folder.UpdateFile(), EFileError);
    EXPECT_EQ(ReadAll(dir.Str() + "/c.ini/inside"), "x");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 2);

    if (::geteuid() != 0) { // a folder without write access (root writes anyway)
        TExtendedIniFile ini(path, TIniValues::ivKept);
        ini.WriteString("S", "x", "3");
        std::filesystem::permissions(dir.Path(),
                                     std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        EXPECT_THROW(ini.UpdateFile(), EFileError);
        std::filesystem::permissions(dir.Path(), std::filesystem::perms::owner_all);
        EXPECT_EQ(ReadAll(path), "[S]\r\nx=2\r\n\r\n");
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 2);
    }
}

// The kind of what Path names itself (a link is not followed).
std::filesystem::file_type KindOf(const std::string& Path) {
    return std::filesystem::symlink_status(Path).type();
}

// A special file that stands for a device: a character device where this process may make one (as
// root), a socket otherwise; neither may become a regular file.
std::string MakeDeviceStandIn(const std::string& Path) {
    if (::mknod(Path.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) return Path;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    Path.copy(address.sun_path, sizeof address.sun_path - 1);
    EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << Path;
    ::close(fd);
    return Path;
}

// Writing replaces a regular file only: when the file read has meanwhile become a link to anything else,
// a file that is not regular or a read-only file, writing is refused with a message that says what it
// is, and everything stays exactly as it was.
TEST(ExtendedIniFile, WritingRefusesAnythingButAWritableRegularFile) {
    testing::TTempFolder dir;
    const std::string fifo = dir.Str() + "/pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string device = MakeDeviceStandIn(dir.Str() + "/dev");
    const std::string folder = dir.Str() + "/folder";
    std::filesystem::create_directory(folder);
    const std::string readOnly = dir.Write("ro.ini", "[S]\r\nx=1\r\n");
    ::chmod(readOnly.c_str(), 0444);
    const std::string special =
        KindOf(device) == std::filesystem::file_type::character ? "a device" : "a socket";
    // Each file is a link to, or is, a regular file while it is read, and what the case names when it is
    // written.
    const struct {
        std::string Name;
        std::string Target; // the link's target; empty: the file itself becomes Becomes
        std::string Becomes;
        std::string Why;
    } cases[] = {
        {"to-pipe.ini", fifo, "", "it is a symbolic link to a named pipe"},
        {"to-device.ini", device, "", "it is a symbolic link to " + special},
        {"to-folder.ini", folder, "", "it is a symbolic link to a folder"},
        {"dangling.ini", dir.Str() + "/nothing.ini", "", "it is a symbolic link to nothing that exists"},
        {"to-read-only.ini", readOnly, "", "it is read-only"},
        {"pipe.ini", "", "pipe", "it is a named pipe, not a regular file"},
        {"device.ini", "", "device", "it is " + special + ", not a regular file"},
        {"folder.ini", "", "folder", "it is a folder, not a regular file"},
        {"read-only.ini", "", "read-only", "it is read-only"},
    };
    const std::string readFirst = dir.Write("first.ini", "[S]\r\nx=1\r\n");
    for (const auto& c : cases) {
        const std::string path = dir.Str() + "/" + c.Name;
        if (!c.Target.empty())
            std::filesystem::create_symlink(readFirst, path);
        else
            dir.Write(c.Name, "[S]\r\nx=1\r\n");
        TExtendedIniFile ini(path, TIniValues::ivKept);
        ini.WriteString("S", "x", "2");
        std::filesystem::remove(path);
        if (!c.Target.empty())
            std::filesystem::create_symlink(c.Target, path);
        else if (c.Becomes == "pipe")
            ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
        else if (c.Becomes == "device")
            MakeDeviceStandIn(path);
        else if (c.Becomes == "folder")
            std::filesystem::create_directory(path);
        else
            ::chmod(dir.Write(c.Name, "[S]\r\nx=1\r\n").c_str(), 0444);
        const std::filesystem::file_type before = KindOf(path);
        try {
            ini.UpdateFile();
            ADD_FAILURE() << c.Name << " was written";
        } catch (const EFileError& e) {
            EXPECT_EQ(std::string(e.what()),
                      "Cannot write file \"" + path + "\": " + c.Why +
                          (c.Why.ends_with("link to a named pipe") || c.Why.ends_with("link to " + special) ||
                                   c.Why.ends_with("link to a folder")
                               ? " (" + c.Target + "), not to a regular file"
                               : std::string()) +
                          "; it was left as it is");
        }
        EXPECT_EQ(KindOf(path), before) << c.Name;
        if (!c.Target.empty()) {
            EXPECT_EQ(std::filesystem::read_symlink(path), c.Target);
        }
    }
    EXPECT_EQ(KindOf(fifo), std::filesystem::file_type::fifo);
    EXPECT_EQ(KindOf(device), KindOf(dir.Str() + "/device.ini"));
    EXPECT_NE(KindOf(device), std::filesystem::file_type::regular);
    EXPECT_FALSE(std::filesystem::exists(dir.Str() + "/nothing.ini"));
    EXPECT_EQ(ReadAll(readOnly), "[S]\r\nx=1\r\n");
    EXPECT_EQ(ReadAll(dir.Str() + "/read-only.ini"), "[S]\r\nx=1\r\n");
    // Nothing else was made: no temporary file, no file through the dangling link.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 5 + std::size(cases));
}

// A named pipe is never opened for reading: nothing would ever write to it, and the read would wait
// for ever. The read is refused at once with the file's name, also through a link; a device too.
TEST(ExtendedIniFile, ReadingAFileThatIsNotRegularIsRefusedAtOnce) {
    testing::TTempFolder dir;
    const std::string fifo = dir.Str() + "/options.ini";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_symlink(fifo, dir.Path() / "link.ini");
    const std::string device = MakeDeviceStandIn(dir.Str() + "/dev.ini");
    const std::string special =
        KindOf(device) == std::filesystem::file_type::character ? "a device" : "a socket";
    for (const auto& [path, kind] :
         {std::pair{fifo, std::string("a named pipe")},
          std::pair{dir.Str() + "/link.ini", std::string("a named pipe")}, std::pair{device, special}}) {
        std::string message;
        auto read = std::async(std::launch::async, [&, path = path] {
            try {
                TExtendedIniFile ini(path, TIniValues::ivKept);
            } catch (const EFileError& e) {
                message = e.what();
            }
        });
        if (read.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            // Let the blocked open go on, so that the test ends.
            const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
            read.wait();
            if (fd >= 0) ::close(fd);
            ADD_FAILURE() << "reading " << path << " waited";
            continue;
        }
        EXPECT_EQ(message, "Cannot open file \"" + path + "\". It is " + kind + ", not a regular file");
    }
    EXPECT_EQ(KindOf(fifo), std::filesystem::file_type::fifo);
}

} // namespace
} // namespace rux
