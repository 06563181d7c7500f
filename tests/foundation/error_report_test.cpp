/*
 * Checks what is recorded when something fails: the context and detail texts of a thread, the call
 * stack noted at a throw, and the report file that joins them. The report tests store texts or
 * throw, call a writer and read the file back. Stored texts outlive the test that set them, and
 * the test of a thrown engine exception expects both to be empty, so leftovers would break it.
 * Writers that fail answer with false or an empty path instead of throwing. Smaller tests cover
 * time stamps and the removal of null entries.
 */
#include "foundation/compact_nil_entries.h"
#include "foundation/crash_context.h"
#include "foundation/error_report.h"
#include "foundation/exceptions.h"
#include "foundation/folder_utils.h"
#include "foundation/platform/call_stack.h"
#include "foundation/time_stamp.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace rux {

namespace {

namespace fs = std::filesystem;

// Gives a test a folder of its own and removes it with its contents at the end of the scope, also
// when an ASSERT leaves the test early.
class TTempFolder {
public:
    TTempFolder() {
        // mkdtemp replaces the six X in place, so it needs the writable buffer of a local string.
        std::string pattern = (fs::temp_directory_path() / "rux_report_XXXXXX").string();
        FPath = ::mkdtemp(pattern.data());
    }
    ~TTempFolder() {
        // One test takes write permission away, which would keep files inside from being removed,
        // so it is given back first. The error_code overloads report failures without throwing
        // from the destructor.
        std::error_code ec;
        fs::permissions(FPath, fs::perms::owner_all, ec);
        fs::remove_all(FPath, ec);
    }
    const fs::path& Path() const { return FPath; }

private:
    fs::path FPath;
};

std::string ReadFile(const fs::path& path) {
    // Binary mode keeps the CR LF pairs as written. A file that cannot be opened reads as an empty
    // string.
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Splits at CR LF only, so a single line feed stays inside its line: "a\nb\r\n\r\n" gives "a\nb"
// and "". A last piece without CR LF is not returned but fails the check at the end.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", from)) {
        lines.push_back(text.substr(from, at - from));
        from = at + 2;
    }
    EXPECT_EQ(from, text.size()) << "every line ends in CR LF";
    return lines;
}

// A tm counts years from 1900 and months from 0, so 2024 and 3 become 124 and 2. Values out of
// range pass through unchanged, which the time stamp test needs.
std::tm MakeTime(int year, int month, int day, int hour, int minute, int second) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return t;
}

// Must not be inlined: the stack test needs a frame for this routine that the handler's stack
// lacks.
__attribute__((noinline)) void ThrowFromDeepInside() {
    throw EInternalError("broken invariant");
}

} // namespace

TEST(CrashContext, StoresAreCutToTheirCapacity) {
    SetThreadErrorContext("WARN1\nX");
    EXPECT_EQ(ThreadErrorContext(), "WARN1\nX");
    SetThreadErrorContext(std::string(2000, 'a'));
    EXPECT_EQ(ThreadErrorContext(), std::string(1023, 'a'));
    // Characters, not bytes, and a character is never cut in half: "é" is two bytes.
    std::string accented;
    for (int i = 0; i < 1100; ++i)
        accented += "\xc3\xa9";
    // The 1100 characters are cut to 1023, which leaves 2046 bytes.
    SetThreadErrorDetail(accented);
    EXPECT_EQ(ThreadErrorDetail(), accented.substr(0, std::size_t{2} * 1023));
    // Stray continuation bytes cannot overflow the buffer.
    SetThreadErrorDetail(std::string(10000, '\x80'));
    // A byte of 0x80 starts no character, so a limit that counted only characters would never be
    // reached. Four bytes, the longest UTF-8 form, for each character bound the size.
    EXPECT_LE(ThreadErrorDetail().size(), 4 * kCrashContextChars);
    SetThreadErrorContext("");
    SetThreadErrorDetail("");
    EXPECT_TRUE(ThreadErrorContext().empty());
    EXPECT_TRUE(ThreadErrorDetail().empty());
}

// A code with its subject reads as the context text until the next store; the subject is taken once, and
// the code stays the text after it.
TEST(CrashContext, CodeWithSubjectIsTakenOnce) {
    int subject = 0;
    SetThreadErrorCode("WARN7", &subject, true);
    EXPECT_EQ(ThreadErrorContext(), "WARN7");
    // A detail text is a store of the other text: the code stays pending.
    SetThreadErrorDetail("operand");
    EXPECT_EQ(ThreadErrorContext(), "WARN7");
    SetThreadErrorDetail("");
    const TThreadErrorSubject taken = TakeThreadErrorSubject();
    EXPECT_EQ(taken.Code, "WARN7");
    EXPECT_EQ(taken.Subject, &subject);
    EXPECT_TRUE(taken.FullText);
    EXPECT_EQ(TakeThreadErrorSubject().Subject, nullptr);
    EXPECT_EQ(ThreadErrorContext(), "WARN7");
    // A plain context store replaces the code and also drops its pending subject, so the new text
    // is never paired with an old object.
    SetThreadErrorCode("MEMO1", &subject, false);
    SetThreadErrorContext("plain");
    EXPECT_EQ(ThreadErrorContext(), "plain");
    EXPECT_EQ(TakeThreadErrorSubject().Subject, nullptr);
    SetThreadErrorCode("REDU1", nullptr, false);
    EXPECT_EQ(ThreadErrorContext(), "REDU1");
    EXPECT_EQ(TakeThreadErrorSubject().Subject, nullptr);
    // A subject with a describer of its own: the describer comes with it, and only with it.
    const TErrorSubjectDescriber describe = [](const void*, std::string& text) { text += " described"; };
    // Reading the context gives the bare code without running the describer, whose " described"
    // would otherwise show up in the text.
    SetThreadErrorSubject("Expr:", &subject, describe);
    EXPECT_EQ(ThreadErrorContext(), "Expr:");
    const TThreadErrorSubject described = TakeThreadErrorSubject();
    EXPECT_EQ(described.Code, "Expr:");
    EXPECT_EQ(described.Subject, &subject);
    EXPECT_EQ(described.Describe, describe);
    EXPECT_FALSE(described.FullText);
    SetThreadErrorCode("WARN7", &subject, true);
    const TThreadErrorSubject element = TakeThreadErrorSubject();
    EXPECT_EQ(element.Describe, nullptr);
    EXPECT_TRUE(element.FullText);
    SetThreadErrorContext("");
}

TEST(CrashContextThreaded, EachThreadHasItsOwnTexts) {
    SetThreadErrorContext("main");
    std::vector<std::jthread> threads;
    // These are int and not bool because vector<bool> packs its bits, and threads writing
    // neighbouring ones would race. The address of an element also serves as its thread's subject.
    std::vector<int> ok(8, 0);
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([t, &ok] {
            bool good = ThreadErrorContext().empty() && ThreadErrorDetail().empty();
            for (int i = 0; i < 2000; ++i) {
                const std::string mine = "thread " + std::to_string(t) + " step " + std::to_string(i);
                SetThreadErrorContext(mine);
                SetThreadErrorDetail(mine);
                good = good && ThreadErrorContext() == mine && ThreadErrorDetail() == mine;
                // The pending code and subject are the thread's own as well.
                SetThreadErrorCode(t % 2 ? "WARN7" : "MEMO1", &ok[t], false);
                const TThreadErrorSubject taken = TakeThreadErrorSubject();
                good = good && taken.Subject == &ok[t] && taken.Code == (t % 2 ? "WARN7" : "MEMO1");
            }
            ok[t] = good;
        });
    // Clearing the vector joins the threads, so the results are complete before they are read.
    threads.clear();
    for (int t = 0; t < 8; ++t)
        EXPECT_TRUE(ok[t]) << t;
    EXPECT_EQ(ThreadErrorContext(), "main");
}

// Fields above their range are cut one by one: year 20000 to 9999, month 13 to 12, day 40 to 31,
// hour 25 to 23, and 61 to 59. The text thus stays at 8 + 1 + 6 = 15 characters.
TEST(TimeStamp, Format) {
    EXPECT_EQ(TimeStampText(MakeTime(2024, 3, 5, 7, 8, 9)), "20240305_070809");
    EXPECT_EQ(TimeStampText(MakeTime(1999, 12, 31, 23, 59, 59)), "19991231_235959");
    // Fields that a broken clock could give never overflow the format.
    EXPECT_EQ(TimeStampText(MakeTime(20000, 13, 40, 25, 61, 61)), "99991231_235959");
    EXPECT_EQ(TimeStampText(std::chrono::system_clock::now()).size(), 15u);
}

TEST(CompactNilEntries, KeepsOrder) {
    int a = 1, b = 2;
    std::vector<int*> list = {nullptr, &a, nullptr, nullptr, &b, nullptr};
    CompactNilEntries(list);
    EXPECT_EQ(list, (std::vector<int*>{&a, &b}));
    std::vector<int*> empty;
    CompactNilEntries(empty);
    EXPECT_TRUE(empty.empty());
}

TEST(ErrorReport, MessageContextAndStack) {
    TTempFolder folder;
    const fs::path path = folder.Path() / "report.txt";
    SetThreadErrorContext("WARN1\nX");
    SetThreadErrorDetail("operand");
    // The report opens with message, context and detail, joined by single line feeds and closed by
    // CR LF. An empty line and the stack frames follow.
    ASSERT_TRUE(WriteErrorReport(path.string(), "Exception: boom"));
    const std::vector<std::string> lines = Lines(ReadFile(path));
    ASSERT_GE(lines.size(), 3u);
    // The first line of the report holds single line feeds of its own.
    EXPECT_EQ(lines[0], "Exception: boom\nWARN1\nX\noperand");
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[2].rfind('[', 0), 0u) << lines[2]; // frames start with their address
    SetThreadErrorContext("");
    SetThreadErrorDetail("");
}

TEST(ErrorReport, EmptyMessageStartsWithTheEmptyLine) {
    TTempFolder folder;
    const fs::path path = folder.Path() / "report.txt";
    { std::ofstream(path) << "an older report that is replaced\n"; }
    SetThreadErrorContext("context is left out without a message");
    // An empty message drops the whole head, context included, so the file opens with the
    // separating CR LF right before the first frame.
    ASSERT_TRUE(WriteErrorReport(path.string(), ""));
    const std::string text = ReadFile(path);
    EXPECT_EQ(text.rfind("\r\n[", 0), 0u) << text;
    EXPECT_EQ(text.find("context"), std::string::npos);
    EXPECT_EQ(text.find("older"), std::string::npos);
    SetThreadErrorContext("");
}

TEST(ErrorReport, StackOfAnEngineExceptionIsWhereItWasThrown) {
    TTempFolder folder;
    const fs::path path = folder.Path() / "report.txt";
    TCallStack noted, handler;
    try {
        ThrowFromDeepInside();
    } catch (const ERuxError& e) {
        handler = CaptureCallStack();
        ASSERT_TRUE(NotedCallStack(e.ThrowNote(), noted));
        // The writer is not given the note, yet inside this handler it must report the stack of
        // the throw and not its own.
        ASSERT_TRUE(WriteErrorReport(path.string(), "Exception: broken invariant"));
    }
    // The throwing routine's frame is gone by the time the handler runs; the noted stack has it: it is
    // deeper than the handler's, and the callers above this test are the same in both.
    ASSERT_GT(handler.Count, 1u);
    ASSERT_GT(noted.Count, handler.Count);
    // The handler's innermost frame is skipped, because this test stands at a different call there
    // than it did at the throw. With 10 handler frames and 12 noted ones, handler frames 1 to 9
    // are compared with noted frames 3 to 11.
    EXPECT_TRUE(std::equal(handler.Frames.begin() + 1, handler.Frames.begin() + handler.Count,
                           noted.Frames.begin() + (noted.Count - handler.Count) + 1));
    const std::vector<std::string> lines = Lines(ReadFile(path));
    const std::vector<std::string> frames = CallStackLines(noted);
    ASSERT_EQ(lines.size(), 2 + frames.size());
    EXPECT_EQ(lines[0], "Exception: broken invariant\n\n"); // empty context and detail
    EXPECT_TRUE(std::equal(frames.begin(), frames.end(), lines.begin() + 2));

    EXPECT_FALSE(NotedCallStack(0, noted));
}

TEST(ErrorReport, ExceptionsSwallowedBeforeTheReportKeepItsStack) {
    TCallStack noted, reported;
    try {
        ThrowFromDeepInside();
    } catch (const ERuxError& e) {
        ASSERT_TRUE(NotedCallStack(e.ThrowNote(), noted));
        // A handler that makes and swallows a few exceptions of its own before it reports.
        for (int i = 0; i < 3; ++i) {
            try {
                throw EOwnHandledError("inner");
            } catch (const ERuxError&) {
            }
        }
        // The same note must still lead to the stack of the outer throw.
        ASSERT_TRUE(NotedCallStack(e.ThrowNote(), reported));
        // A copy is an exception thrown anew, with a note of its own.
        const ERuxError copy(e); // NOLINT(performance-unnecessary-copy-initialization): the copy is the test
        EXPECT_NE(copy.ThrowNote(), e.ThrowNote());
    }
    ASSERT_EQ(reported.Count, noted.Count);
    EXPECT_TRUE(
        std::equal(noted.Frames.begin(), noted.Frames.begin() + noted.Count, reported.Frames.begin()));
}

TEST(ErrorReport, NeverThrowsWhereItCannotWrite) {
    TTempFolder folder;
    EXPECT_FALSE(WriteErrorReport((folder.Path() / "missing" / "report.txt").string(), "m"));
    EXPECT_FALSE(WriteErrorReport("", "m"));
    EXPECT_EQ(
        WriteErrorReportInFolder((folder.Path() / "missing").string(), "m", std::chrono::system_clock::now()),
        "");
    if (::geteuid() != 0) { // root writes into read-only folders anyway
        fs::permissions(folder.Path(), fs::perms::owner_read | fs::perms::owner_exec);
        EXPECT_EQ(WriteErrorReportInFolder(folder.Path().string(), "m", std::chrono::system_clock::now()),
                  "");
    }
    // This device opens normally and fails only when data is written, so the result has to depend
    // on the write and not just on the open.
    EXPECT_FALSE(WriteErrorReport("/dev/full", "m")); // disk full
}

TEST(ErrorReport, ReportsOfOneSecondGetUniqueNames) {
    TTempFolder folder;
    // One fixed moment serves all three reports, so their names collide however fast the test
    // runs.
    const auto now = std::chrono::system_clock::now();
    const std::string base = ErrorReportFileName(now);
    ASSERT_EQ(base.rfind("RUX", 0), 0u);
    ASSERT_EQ(base.substr(base.size() - 4), ".txt");

    std::set<std::string> paths;
    for (int i = 0; i < 3; ++i) {
        // The trailing slash must not end up doubled, since the returned paths are compared as
        // strings below.
        const std::string path =
            WriteErrorReportInFolder(folder.Path().string() + "/", "report " + std::to_string(i), now);
        ASSERT_FALSE(path.empty());
        EXPECT_TRUE(paths.insert(path).second) << path;
        EXPECT_EQ(ReadFile(path).rfind("report " + std::to_string(i), 0), 0u);
    }
    // The first report takes the plain name; later ones are numbered from _2, ahead of the
    // extension.
    const std::string stem = base.substr(0, base.size() - 4);
    EXPECT_EQ(paths, (std::set<std::string>{(folder.Path() / base).string(),
                                            (folder.Path() / (stem + "_2.txt")).string(),
                                            (folder.Path() / (stem + "_3.txt")).string()}));
}

TEST(ErrorReportThreaded, ConcurrentReportsKeepEveryFile) {
    TTempFolder folder;
    const auto now = std::chrono::system_clock::now();
    std::vector<std::string> paths(8);
    {
        std::vector<std::jthread> threads;
        for (int t = 0; t < 8; ++t)
            threads.emplace_back([&, t] {
                SetThreadErrorContext("thread " + std::to_string(t));
                paths[t] = WriteErrorReportInFolder(folder.Path().string(), "m", now);
            });
    }
    // The threads were joined at the end of the block above. A name used twice would make this set
    // smaller than eight, and a failed write would put "" into it.
    std::set<std::string> unique(paths.begin(), paths.end());
    EXPECT_EQ(unique.size(), 8u);
    EXPECT_EQ(unique.count(""), 0u);
    std::set<std::string> contexts;
    // The message is "m" in all eight reports, so their first lines differ only by the thread
    // number in the context.
    for (const std::string& p : paths)
        contexts.insert(Lines(ReadFile(p)).at(0));
    EXPECT_EQ(contexts.size(), 8u); // each report shows its own thread's context
}

TEST(ErrorReport, UserReportGoesToTheProductsDataFolder) {
    TTempFolder folder;
    ClearUserFolders();
    auto fake = std::make_shared<TFakeUserFolders>();
    // The "data" folder does not exist yet, so the writer has to create it along with the levels
    // below it.
    fake->Set(CSIDL_APPDATA, (folder.Path() / "data").string());
    SetActiveUserFolders(fake);
    const std::string path = WriteUserErrorReport("Exception: boom for Delphi 12 (Win32) in 9.12.10");
    EXPECT_EQ(fs::path(path).parent_path(), folder.Path() / "data" / "Torvane" / "Ruleguard");
    EXPECT_EQ(fs::path(path).filename().string().rfind("RUX", 0), 0u);
    EXPECT_EQ(ReadFile(path).rfind("Exception: boom for Delphi 12 (Win32) in 9.12.10\n", 0), 0u);
    // The fake would stay active after this test and point later reports at a folder that is gone.
    ClearUserFolders();
    SetActiveUserFolders(nullptr);
}

TEST(ErrorReport, UserReportFallsBackToTheTemporaryFolder) {
    TTempFolder folder;
    const char* oldTmp = std::getenv("TMPDIR");
    // The pointer from getenv may go stale once setenv runs, so the value is copied now.
    // Afterwards oldTmp is only tested for null, which tells an unset variable from an empty one.
    const std::string savedTmp = oldTmp ? oldTmp : "";
    ::setenv("TMPDIR", folder.Path().c_str(), 1);
    ClearUserFolders();
    SetActiveUserFolders(std::make_shared<TFakeUserFolders>()); // no application-data folder at all
    const std::string path = WriteUserErrorReport("m");
    EXPECT_EQ(fs::path(path).parent_path(), folder.Path());
    // A data folder that cannot be made (a file stands in its way) goes the same way, without throwing.
    ClearUserFolders();
    { std::ofstream(folder.Path() / "blocked") << "a file"; }
    auto fake = std::make_shared<TFakeUserFolders>();
    fake->Set(CSIDL_APPDATA, (folder.Path() / "blocked").string());
    SetActiveUserFolders(fake);
    const std::string second = WriteUserErrorReport("m");
    EXPECT_EQ(fs::path(second).parent_path(), folder.Path());
    // Both reports land in the same folder, possibly within the same second, and the second must
    // not replace the first.
    EXPECT_NE(second, path);
    ClearUserFolders();
    SetActiveUserFolders(nullptr);
    if (oldTmp) {
        ::setenv("TMPDIR", savedTmp.c_str(), 1);
    } else {
        ::unsetenv("TMPDIR");
    }
}

} // namespace rux
