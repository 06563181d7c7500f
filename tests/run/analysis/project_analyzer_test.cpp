// The project analyzer in the engine's own process: its sender, its issue lines and its handling of
// the failures of a run.
#include "engine/run/analysis/project_analyzer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>

#include "engine/model/services/run_queries.h"
#include "engine/run/analysis/message_text.h"
#include "foundation/platform/temp_folder.h"
#include "foundation/platform/text_encoding.h"
#include "run/run_fakes.h"

namespace rux {
namespace {

using testing::TTempFolder;

// Stands in for the host: it keeps each message as UTF-8 and notes whether two threads were ever
// in the callback together. Inside counts the threads currently in it, and Overlapped stays true
// once set. Lock only protects the vector, so an overlap is recorded instead of corrupting Lines.
struct TLines {
    std::mutex Lock;
    std::vector<std::string> Lines;
    std::atomic<int> Inside{0};
    std::atomic<bool> Overlapped{false};

    static void Callback(void* Data, const char16_t* P) {
        auto* self = static_cast<TLines*>(Data);
        // fetch_add returns the count before the addition, so anything but 0 means another thread
        // has not left yet.
        if (self->Inside.fetch_add(1) != 0) self->Overlapped = true;
        // Giving up the time slice while Inside is raised makes an overlap more likely to show.
        std::this_thread::yield();
        {
            std::lock_guard lock(self->Lock);
            self->Lines.push_back(Utf16ToUtf8(std::u16string_view(P)));
        }
        // The callback releases the text itself, so the copy into Lines has to be made before
        // this.
        FreeMessageText(const_cast<char16_t*>(P));
        self->Inside.fetch_sub(1);
    }
    // The pair carries a pointer to this object, so it must stay in place while messages can
    // arrive.
    TParserCallback AsCallback() { return {&TLines::Callback, this}; }
};

TRuxAnalyzerOptions Options() {
    TRuxAnalyzerOptions o;
    // Every option not set below is zero.
    std::memset(&o, 0, sizeof(o));
    // This word makes LocationIssues expect "Method" where the message says "Subprogram".
    SetRuxTextUtf8(o.SubprogramDisplay, "method");
    return o;
}

TEST(ProjectAnalyzer, SenderAnnouncesEachUnitOnceAndSkipsLoading) {
    TDelphiProjectAnalyzer analyzer;
    TLines host;
    analyzer.SetCallback(host.AsCallback());
    analyzer.UpdateCaption("Parsing unit interface: ", "Alpha");
    // Differs from the call before only in case, and gives no second line.
    analyzer.UpdateCaption("Parsing unit interface: ", "ALPHA");
    // The same unit under another caption is announced again, once.
    analyzer.UpdateCaption("Parsing unit implementation: ", "Alpha");
    analyzer.UpdateCaption("Parsing unit implementation: ", "Alpha");
    // Neither this call, the empty caption nor the empty message further down adds a line.
    analyzer.UpdateCaption("Loading ", "Alpha.pas");
    analyzer.UpdateCaption("", "nothing");
    analyzer.UpdateCaption("Preparing for reports..", "");
    analyzer.SendMessageToHost("");
    // Caption and name are joined by a space: a caption that ends in one shows two, and an empty
    // name leaves one at the end.
    EXPECT_EQ(host.Lines,
              (std::vector<std::string>{"Parsing unit interface:  Alpha",
                                        "Parsing unit implementation:  Alpha", "Preparing for reports.. "}));
}

TEST(ProjectAnalyzer, CancelledSenderRaises) {
    TDelphiProjectAnalyzer analyzer;
    TLines host;
    analyzer.SetCallback(host.AsCallback());
    analyzer.SetCancelled(true);
    analyzer.SetCancelled(false); // nothing takes a cancellation back
    EXPECT_TRUE(analyzer.Cancelled());
    // Caught by hand because the text of the exception is compared too.
    try {
        analyzer.SendMessageToHost("text");
        FAIL() << "no cancellation";
    } catch (const ECancelled& e) {
        EXPECT_STREQ(e.what(), "Cancelled by user");
    }
    // The exception comes before the callback is entered, so the host gets nothing.
    EXPECT_TRUE(host.Lines.empty());
}

TEST(ProjectAnalyzer, FailuresAreReportedAsLinesAndEnd) {
    TDelphiProjectAnalyzer analyzer;
    TLines host;
    analyzer.SetCallback(host.AsCallback());
    // Each reported failure is closed by a line "#", whatever number of lines it has.
    analyzer.ReportFailure(EOwnHandledError("Cannot find X"));

    std::vector<std::exception_ptr> few;
    for (int i = 0; i < 10; ++i)
        few.push_back(std::make_exception_ptr(ERuxError("inner " + std::to_string(i))));
    analyzer.ReportFailure(EAggregateException(few));
    // The eleventh inner exception crosses the limit: ten are listed one by one, eleven give a
    // single line.
    few.push_back(std::make_exception_ptr(ERuxError("inner 10")));
    analyzer.ReportFailure(EAggregateException(few));

    std::vector<std::string> expected{"Cannot find X", "#"};
    for (int i = 0; i < 10; ++i)
        expected.push_back("inner " + std::to_string(i));
    expected.push_back("#");
    expected.push_back("One or more errors occurred"); // more than ten: its own message
    expected.push_back("#");
    EXPECT_EQ(host.Lines, expected);
}

// Answers by module index: 2 is Main.pas, 4 lies outside the reporting, and a real line is the
// stored line plus 10.
class FakeQueries : public TRunQueries {
public:
    std::string LocFilePath(TLoc loc) const override {
        return loc.GetModule() == 2 ? "/p/Main.pas" : "/p/Other.pas";
    }
    TRealLine RealLineOfLoc(TLoc loc) const override { return loc.GetLine() + 10; }
    bool ReportingCoversLocation(TLoc loc) const override { return loc.GetModule() != 4; }
};

TEST(ProjectAnalyzer, LocationIssues) {
    FakeQueries queries;
    // Declared after queries, so it is destroyed first and the slot is not left in use with a dead
    // object.
    TScopedService<TRunQueries> scoped(RunQueriesSlot(), queries);
    TTempFolder folder;
    const std::string unit = folder.Write("Main.pas", "unit Main;\nend.\n");
    TLines host;
    TDelphiProjectAnalyzer analyzer;
    std::string configuration;
    analyzer.AnalyzeProject(Options(), host.AsCallback(),
                            static_cast<std::uint8_t>(TCompilerVersion::D12Win64), configuration, unit, "",
                            false);
    // The run above sends lines of its own; only those of the two issues are to be compared.
    host.Lines.clear();

    auto loc = [](TModuleIndex m, TExpandedLine l) {
        TLoc loc;
        loc.SetModuleLine(m, l);
        return loc;
    };
    // The semicolon separates the fields of an issue line, so the one inside the message must not
    // reach the host.
    analyzer.ReportLocationIssue(loc(2, 5), "STWA3", 9001, 1, "Subprogram calls itself; unconditionally");
    analyzer.ReportLocationIssue(loc(4, 5), "STWA3", 9001, 1, "not reported");
    EXPECT_EQ(host.Lines,
              std::vector<std::string>{"@1;;/p/Main.pas;STWA3;Method calls itself unconditionally;15;9001"});
    EXPECT_EQ(analyzer.NumReportedIssues(), 1);
}

TEST(ProjectAnalyzer, RelativeProjectPathIsTakenFromTheCurrentFolder) {
    TTempFolder folder;
    folder.Write("sub/Unit1.pas", "unit Unit1;\ninterface\nimplementation\nend.\n");
    // The current folder belongs to the whole process, so it is kept for putting back.
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(folder.Path());
    TLines host;
    TDelphiProjectAnalyzer analyzer;
    std::string configuration;
    analyzer.AnalyzeProject(Options(), host.AsCallback(),
                            static_cast<std::uint8_t>(TCompilerVersion::D12Win64), configuration,
                            "sub/Unit1.pas", "", false);
    // Restored before the first assertion, since a failing ASSERT leaves the test at once.
    std::filesystem::current_path(previous);
    ASSERT_FALSE(host.Lines.empty());
    EXPECT_EQ(host.Lines.front(), "Parsing unit interface:  Unit1");
    EXPECT_EQ(host.Lines.back(), "#0");
}

// Four threads send 200 captions each. Every pair of caption and name is different, so none is
// dropped as a repeat and exactly 800 lines must arrive.
TEST(ProjectAnalyzerThreaded, CallbackIsEnteredByOneThreadAtATime) {
    TDelphiProjectAnalyzer analyzer;
    TLines host;
    analyzer.SetCallback(host.AsCallback());
    std::vector<std::jthread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&analyzer, t] {
            for (int i = 0; i < 200; ++i)
                analyzer.UpdateCaption("Processing expression " + std::to_string(t), std::to_string(i));
        });
    // Destroying a jthread joins it, so after this Lines can be read without the lock.
    threads.clear();
    EXPECT_FALSE(host.Overlapped.load());
    EXPECT_EQ(host.Lines.size(), 800u);
}

} // namespace
} // namespace rux
