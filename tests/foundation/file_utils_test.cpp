/*
 * Runs the path, semicolon list, retry and timing helpers on literal inputs and compares the exact
 * results. The paths in the text tests need not exist; the loading test alone writes a file, in a
 * temporary folder. The retry loop takes its sleep function as an argument and the ratio text its
 * end time, so those checks neither wait nor depend on the speed of the machine.
 */
#include "foundation/file_utils.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "foundation/semicolon_lists.h"
#include "foundation/time_measurer.h"
#include "tests/foundation/platform/temp_folder.h"

namespace rux {
namespace {

TEST(FileUtils, IsFileInFolder) {
    struct Case {
        const char* File;
        const char* Folder;
        bool Subfolders;
        bool NameIsFolder;
        bool In;
    };
    const Case cases[] = {
        {"C:\\Src\\Sub\\A.pas", "C:\\src", false, false, false},
        {"C:\\Src\\Sub\\A.pas", "C:\\src", true, false, true},
        {"C:\\Src\\Sub\\A.pas", "", true, false, false},
        {"C:\\Src\\A.pas", "c:\\SRC\\", false, false, true},
        {"C:\\Src\\Sub", "C:\\Src\\Sub", false, true, true},
        {"C:\\Src\\Sub\\", "C:\\Src", true, true, true},
        {"C:\\Source\\A.pas", "C:\\Src", true, false, false},
        {"/home/u/src/sub/a.pas", "/home/u/SRC", true, false, true},
        {"C:/Src/Sub/A.pas", "C:\\Src\\Sub", false, false, true},
        {"A.pas", "C:\\Src", true, false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsFileInFolder(c.File, c.Folder, c.Subfolders, c.NameIsFolder), c.In)
            << c.File << " in " << c.Folder;
}

TEST(FileUtils, RelativePathsAndDrives) {
    EXPECT_FALSE(IsRelativePath(""));
    EXPECT_TRUE(IsRelativePath("Unit1.pas"));
    EXPECT_TRUE(IsRelativePath("..\\Common"));
    EXPECT_FALSE(IsRelativePath("C:\\x"));
    EXPECT_FALSE(IsRelativePath("/x"));
    EXPECT_TRUE(HasBackslash("a\\b"));
    EXPECT_FALSE(HasBackslash("a/b"));

    EXPECT_EQ(PathOnCurrentDrive("C:\\x\\y.pas"), "C:\\x\\y.pas");
    EXPECT_EQ(PathOnCurrentDrive("\\\\srv\\share\\y.pas"), "\\\\srv\\share\\y.pas");
    // The host's current folder has no drive letter.
    EXPECT_EQ(PathOnCurrentDrive("/home/u/y.pas"), "/home/u/y.pas");
    // With no drive to prepend, a bare name only gains a leading separator; it is not joined to
    // the current folder.
    EXPECT_EQ(PathOnCurrentDrive("y.pas"), "/y.pas");
}

TEST(FileUtils, CombineCanonical) {
    EXPECT_EQ(CombineCanonical("C:\\Proj", "..\\Common\\.\\Utils.pas"), "C:\\Common\\Utils.pas");
    EXPECT_EQ(CombineCanonical("C:\\Proj\\", "Src"), "C:\\Proj\\Src");
    EXPECT_EQ(CombineCanonical("/home/u/proj", "..\\lib"), "/home/u/lib");
    EXPECT_EQ(CombineCanonical("", "Demo.dpr"), "Demo.dpr");
    // 260 characters or more: the combined text, unchanged.
    const std::string folder = "C:\\" + std::string(250, 'a');
    // The limit applies to the joined text before ".." is resolved: 253 + 1 + 14 = 268 characters,
    // although the resolved path would be short.
    EXPECT_EQ(CombineCanonical(folder, "..\\bcdefgh.pas"), folder + "\\..\\bcdefgh.pas");
}

TEST(FileUtils, CanonicalizeSemicolonPaths) {
    // Only relative entries are rewritten. The absolute D: entry keeps its "..", the empty entry
    // stays empty and the repeated Src is not merged.
    EXPECT_EQ(CanonicalizeSemicolonPaths("C:\\Proj", "Src;..\\Lib;;D:\\Abs\\..\\X;Src"),
              "C:\\Proj\\Src;C:\\Lib;;D:\\Abs\\..\\X;C:\\Proj\\Src");
    EXPECT_EQ(CanonicalizeSemicolonPaths("C:\\Proj", ""), "");
    // The space belongs to the name, and a trailing semicolon adds no entry.
    EXPECT_EQ(CanonicalizeSemicolonPaths("/p", " sub;"), "/p/ sub");
}

TEST(FileUtils, SemicolonVectors) {
    using V = std::vector<std::string>;
    EXPECT_EQ(SemicolonTextToVector("a;;b"), (V{"a", "", "b"}));
    EXPECT_EQ(SemicolonTextToVector("a;"), (V{"a"}));
    EXPECT_EQ(SemicolonTextToVector(" a ; b"), (V{" a ", " b"}));
    EXPECT_EQ(SemicolonTextToVector(""), V{});
    EXPECT_EQ(VectorToSemicolonText({"a", "b"}), "a;b");
    // One empty item and no items both give an empty text, which reads back as no items, so this
    // case does not survive a round trip.
    EXPECT_EQ(VectorToSemicolonText({""}), "");
}

TEST(FileUtils, RetriesThreeTimesThirtyMillisecondsApart) {
    int attempts = 0;
    std::vector<std::chrono::milliseconds> waits;
    auto sleep = [&](std::chrono::milliseconds ms) { waits.push_back(ms); };
    // Three failures need two waits only: after the last attempt the error goes to the caller at
    // once.
    EXPECT_THROW(RunWithRetry(
                     [&] {
                         ++attempts;
                         throw EFileError("locked");
                     },
                     sleep),
                 EFileError);
    EXPECT_EQ(attempts, 3);
    EXPECT_EQ(waits, (std::vector<std::chrono::milliseconds>{kLoadRetryWait, kLoadRetryWait}));

    attempts = 0;
    waits.clear();
    RunWithRetry(
        [&] {
            if (++attempts < 2) throw EFileError("locked");
        },
        sleep);
    EXPECT_EQ(attempts, 2);
    EXPECT_EQ(waits.size(), 1u);

    attempts = 0;
    // An exception of another type is not retried: it passes through after the first attempt.
    EXPECT_THROW(RunWithRetry(
                     [&] {
                         ++attempts;
                         throw 42;
                     },
                     sleep),
                 int);
    EXPECT_EQ(attempts, 1);
}

TEST(FileUtils, LoadStreamWithRetry) {
    testing::TTempFolder temp;
    EXPECT_EQ(LoadStreamWithRetry(temp.Write("Unit1.pas", "unit Unit1;")), "unit Unit1;");
    EXPECT_THROW(LoadStreamWithRetry(temp.Str() + "/missing.pas"), EFileError);
    EXPECT_EQ(EncodingErrorMessage("C:\\x.pas"),
              "An encoding error occurred in C:\\x.pas. Please check the file for any invalid characters.");
}

TEST(TimeMeasurer, RatioText) {
    using namespace std::chrono;
    // A fixed start and computed end times make the elapsed time exact.
    const auto t0 = TTimeMeasurer::TClock::now();
    const TTimeMeasurer m(t0);
    struct Case {
        long long Ms;
        int Dividend;
        const char* Text;
    };
    // The text is the seconds with two decimals, a degree sign, then Dividend per second: 3000 in
    // 1500 ms gives 1.50 and 3000 / 1.5 = 2000. Zero elapsed time gives an empty text, as there is
    // nothing to divide by. The literals are split because a hex escape would swallow the digits
    // after it.
    const Case cases[] = {
        {0, 100, ""},
        {1500, 3000,
         "1.50\xC2\xB0"
         "2000"},
        {2000, 5,
         "2.00\xC2\xB0"
         "3"}, // 2.5 lines a second: halves away from zero
        {1, 7,
         "0.00\xC2\xB0"
         "7000"},
        {12345, 0,
         "12.35\xC2\xB0"
         "0"},
        {999, 1000000,
         "1.00\xC2\xB0"
         "1001001"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(m.GetElapsedTimeRatioStringAt(c.Dividend, t0 + milliseconds(c.Ms)), c.Text) << c.Ms;
    // Less than one whole millisecond counts as zero, and an end before the start also gives no
    // text.
    EXPECT_EQ(m.GetElapsedTimeRatioStringAt(1, t0 + microseconds(999)), "");
    EXPECT_EQ(m.GetElapsedTimeRatioStringAt(1, t0 - seconds(1)), "");

    std::unique_ptr<TTimeMeasurer> measurer;
    // Stopping without a start is allowed. Stopping a running measurer also resets the pointer, so
    // a second stop would again give an empty text.
    EXPECT_EQ(StopMeasureRate(measurer, 1), "");
    StartMeasure(measurer);
    ASSERT_TRUE(measurer);
    (void)StopMeasureRate(measurer, 1);
    EXPECT_FALSE(measurer);
}

} // namespace
} // namespace rux
