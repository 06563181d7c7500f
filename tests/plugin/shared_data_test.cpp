/*
 * Plays host and runner in one process to test the two shared memory blocks between them: one
 * carries the request, the other a message ring and a cancel flag. The creating side makes the
 * objects and removes their names when it goes; the opening side attaches by name, takes a copy of
 * the request, writes messages and watches the flag. The fixture draws its names from a fresh run
 * id, so that tests do not meet in the same objects. Some tests first put a raw object in place to
 * see it refused for its size or its access mode.
 */
#include "plugin/shared_data.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <set>

#include "plugin/message_ring.h"

namespace rux {
namespace {

using ::testing::HasSubstr;

bool NameExists(const std::string& Name) {
    const int fd = ::shm_open(Name.c_str(), O_RDONLY, 0);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

// Makes an object the way a stranger might have left it, with the given mode and size.
void MakeRawObject(const std::string& Name, mode_t Mode, off_t Size) {
    // With O_EXCL the call fails on a name that is already there, so the object is a new one. The
    // umask can strip bits from the mode given here, hence the fchmod that follows: under a umask
    // of 077 a wanted 0644 would otherwise end as 0600.
    const int fd = ::shm_open(Name.c_str(), O_RDWR | O_CREAT | O_EXCL, Mode);
    ASSERT_GE(fd, 0) << std::strerror(errno);
    ::fchmod(fd, Mode);
    ASSERT_EQ(::ftruncate(fd, Size), 0);
    ::close(fd);
}

class SharedData : public ::testing::Test {
protected:
    // A POSIX shared memory object stays until its name is unlinked, even after the process ends,
    // so both names are removed here even when an assertion stopped the test halfway.
    void TearDown() override {
        RemoveSharedBlockName(Names.Params);
        RemoveSharedBlockName(Names.Messages);
    }
    const TSharedBlockNames Names = SharedBlockNames(NewRunId());
};

TEST(SharedBlockNames, FixedNamesOrOnesOfTheRun) {
    const TSharedBlockNames fixed = SharedBlockNames();
    EXPECT_EQ(fixed.Params, "/TorvaneRuxParams");
    EXPECT_EQ(fixed.Messages, "/TorvaneRuxData");
    const TSharedBlockNames own = SharedBlockNames("run-7_a.b");
    EXPECT_EQ(own.Params, "/TorvaneRuxParams-run-7_a.b");
    EXPECT_EQ(own.Messages, "/TorvaneRuxData-run-7_a.b");
    for (const char* bad : {"a/b", "..\\x", "with space", "ä", "x\n"})
        EXPECT_THROW(SharedBlockNames(bad), ESharedMemoryError) << bad;
    // A run id may have up to 64 characters: 65 are refused and 64 pass.
    EXPECT_THROW(SharedBlockNames(std::string(65, 'a')), ESharedMemoryError);
    EXPECT_NO_THROW(SharedBlockNames(std::string(64, 'a')));
}

TEST(SharedBlockNames, NewRunIdsAreValidAndDistinct) {
    std::set<std::string> seen;
    for (int i = 0; i < 100; ++i) {
        const std::string id = NewRunId();
        EXPECT_TRUE(IsValidRunId(id)) << id;
        EXPECT_TRUE(seen.insert(id).second) << id;
    }
}

TEST_F(SharedData, RunnerSeesWhatTheHostWroteAndTheCreatorRemovesTheNames) {
    TRuxAnalyzerOptions options{};
    SetRuxText(options.SubprogramDisplay, u"routine");
    options.WarnReportSections = -1;
    const TSharedParams request =
        MakeSharedParams(117, u"Release", u"C:\\p\\Demo.dproj", u"C:\\p\\Unit1.pas", options, true);
    {
        // Both host blocks live in this inner scope. Its end destroys them, and the two name
        // checks after it depend on that.
        TSharedMessagesBlock host = CreateSharedMessages(Names);
        TSharedBlock hostParams = CreateSharedParams(Names, request);

        const TSharedParams copy = ReadSharedParams(Names);
        EXPECT_EQ(std::memcmp(&copy, &request, sizeof copy), 0);
        EXPECT_EQ(RuxTextView(copy.Path), u"C:\\p\\Demo.dproj");
        EXPECT_EQ(copy.Options.WarnReportSections, -1);
        EXPECT_TRUE(copy.QuickAnalysis);

        // A second mapping of the same object stands in for the runner's process. Messages go from
        // runner to host, the cancel flag from host to runner.
        TSharedMessagesBlock runner = OpenSharedMessages(Names);
        WriteToRing(*runner, u"hello");
        std::u16string text;
        ASSERT_EQ(TakeFromRing(*host, text), TRingTake::rtMessage);
        EXPECT_EQ(text, u"hello");
        RequestCancel(*host);
        EXPECT_TRUE(CancelRequested(*runner));

        // Created with mode 0600, in this user's name.
        struct stat st {};
        const int fd = ::shm_open(Names.Messages.c_str(), O_RDONLY, 0);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::fstat(fd, &st), 0);
        ::close(fd);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        EXPECT_EQ(static_cast<std::size_t>(st.st_size), kSharedMessagesSize);

        // The runner's closing leaves the names; the host's removes them.
        runner.Close();
        EXPECT_TRUE(NameExists(Names.Messages));
    }
    EXPECT_FALSE(NameExists(Names.Messages));
    EXPECT_FALSE(NameExists(Names.Params));
}

TEST_F(SharedData, CreatingAgainReusesAndZeroesTheBlock) {
    TSharedMessagesBlock first = CreateSharedMessages(Names);
    WriteToRing(*first, u"old");
    // Counters and flag are made non-zero first; otherwise a block that was zeroed could not be
    // told from one that was left alone.
    first->ReadCount = 1;
    RequestCancel(*first);
    const TSharedMessagesBlock second = CreateSharedMessages(Names);
    EXPECT_EQ(second->WriteCount, 0u);
    EXPECT_EQ(second->ReadCount, 0u);
    EXPECT_EQ(second->CancelFlag, 0);
    EXPECT_EQ(second->MessageSlots[0][0], 0);
    EXPECT_EQ(first->WriteCount, 0u); // one object, two views
}

TEST_F(SharedData, OpeningFailsCleanly) {
    try {
        OpenSharedMessages(Names);
        FAIL() << "opened a block that does not exist";
    } catch (const ESharedMemoryError& e) {
        EXPECT_THAT(e.what(), HasSubstr(Names.Messages));
        EXPECT_THAT(e.what(), HasSubstr(std::strerror(ENOENT)));
    }
    EXPECT_THROW(ReadSharedParams(Names), ESharedMemoryError);
    // Opening never creates: the runner of a host that is gone must not run an empty request.
    EXPECT_FALSE(NameExists(Names.Params));

    // The mode is the accepted 0600, so the size alone is the ground for the refusal.
    MakeRawObject(Names.Messages, 0600, 4096);
    try {
        OpenSharedMessages(Names);
        FAIL() << "mapped a block of the wrong size";
    } catch (const ESharedMemoryError& e) {
        EXPECT_THAT(e.what(), HasSubstr("has 4096 bytes, not 5140012"));
    }
}

TEST_F(SharedData, BlocksOpenToOthersAreRefused) {
    // The size is right here, so the read access that 0644 gives to group and others is the ground
    // for the refusal.
    MakeRawObject(Names.Messages, 0644, kSharedMessagesSize);
    EXPECT_THROW(OpenSharedMessages(Names), ESharedMemoryError);
    EXPECT_THROW(CreateSharedMessages(Names), ESharedMemoryError);
    // A refused creation leaves a stranger's object alone.
    EXPECT_TRUE(NameExists(Names.Messages));
}

TEST_F(SharedData, CreationIgnoresTheUmask) {
    // This mask strips all permission bits from a new object, so the creation has to set the mode
    // itself afterwards. The umask belongs to the whole process and is put back before the block
    // is opened.
    const mode_t old = ::umask(0777);
    TSharedMessagesBlock host = CreateSharedMessages(Names);
    ::umask(old);
    EXPECT_NO_THROW(OpenSharedMessages(Names));
}

TEST_F(SharedData, ParamsTextsWithoutTerminatorAreBoundedOnReading) {
    TSharedParams raw;
    std::memset(&raw, 'x', sizeof raw); // every text unit is u'\x7878', no terminator anywhere
    raw.Compiler = 200;
    const TSharedBlock host = CreateSharedParams(Names, raw);
    const TSharedParams copy = ReadSharedParams(Names);
    // A text has room for 257 units, the last one kept for the terminator: 256 units of the filler
    // remain and the 257th is zero.
    for (const TSharedText* text : {&copy.Configuration, &copy.OnlyReportedPath, &copy.Path}) {
        EXPECT_EQ(RuxTextView(*text).size(), 256u);
        EXPECT_EQ(text->back(), 0);
    }
    EXPECT_EQ(copy.Compiler, 200); // passed on as it stands; the runner refuses it
}

TEST(SharedParams, MadeZeroedWithTextsCut) {
    TRuxAnalyzerOptions options;
    std::memset(&options, 0, sizeof options);
    const std::u16string longPath(300, u'p');
    const TSharedParams params =
        MakeSharedParams(13, std::u16string(257, u'c'), longPath, u"", options, false);
    EXPECT_EQ(RuxTextView(params.Configuration), std::u16string(256, u'c'));
    EXPECT_EQ(RuxTextView(params.Path), std::u16string(256, u'p'));
    EXPECT_EQ(RuxTextView(params.OnlyReportedPath), u"");
    EXPECT_EQ(params.Reserved516, 0);
    const auto* bytes = reinterpret_cast<const unsigned char*>(&params);
    // Looks at raw bytes, so gaps between fields count as well as the fields. The flag is false
    // and the options are all zero, so no byte from the flag to the end may be set.
    for (std::size_t i = offsetof(TSharedParams, QuickAnalysis); i < sizeof params; ++i)
        EXPECT_EQ(bytes[i], 0) << i;
    EXPECT_EQ(bytes[1], 0);
    EXPECT_EQ(bytes[517], 0);
}

} // namespace
} // namespace rux
