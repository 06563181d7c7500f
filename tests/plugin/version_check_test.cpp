// The online version check: the version texts and their comparison, the page's address, the fetch
// against a server on the loopback address that the test starts, and the check's thread with its
// hand-over to the main thread.
#include "plugin/version_check.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <optional>
#include <vector>

#include "foundation/platform/temp_folder.h"
#include "loopback_http_server.h"
#include "plugin/build_features.h"
#include "plugin/pending_version_notice.h"
#include "plugin/version_page.h"
#include "plugin/version_text.h"

namespace rux {
namespace {

using testing::TLoopbackHttpServer;
using THttp = TLoopbackHttpServer;
using namespace std::chrono_literals;

// A version is four numbers. Parts that are missing, empty or no integer count as 0, so parsing
// does not fail: "x.2..7" becomes 0, 2, 0, 7.
TEST(VersionText, ParseAndCompare) {
    EXPECT_EQ(ParseVersion("9.12.10.0"), (TVersionNumbers{9, 12, 10, 0}));
    EXPECT_EQ(ParseVersion("9.12.11"), (TVersionNumbers{9, 12, 11, 0}));
    EXPECT_EQ(ParseVersion("1.2.3.4.5"), (TVersionNumbers{1, 2, 3, 0})); // the rest "4.5" is no integer
    EXPECT_EQ(ParseVersion("x.2..7"), (TVersionNumbers{0, 2, 0, 7}));
    EXPECT_EQ(ParseVersion(""), TVersionNumbers{});
    EXPECT_EQ(ModuleFileVersion(), "9.12.10.0");

    const TVersionNumbers own = ParseVersion(ModuleFileVersion());
    for (const auto& [text, newer] : std::vector<std::pair<std::string, bool>>{{"9.12.11", true},
                                                                               {"9.12.10", false},
                                                                               {"9.12.10.1", true},
                                                                               {"10", true},
                                                                               {"9.11.99", false},
                                                                               {"9.13", true},
                                                                               {"9.12.10.0", false},
                                                                               {"8.99.99.99", false}})
        EXPECT_EQ(IsHigherVersion(ParseVersion(text), own), newer) << text;
}

// A response under 100 characters has to be a version as a whole; a longer one has to hold it
// between the body markers, where the same limit applies. This is stricter than ParseVersion: one
// to four parts, digits only, and each part no larger than 2147483647. The result is put together
// from the parsed numbers, so "09.012" comes back as "9.12" and no other text of the response gets
// through.
TEST(VersionText, OnlyAVersionIsTakenFromAResponse) {
    // Long enough to take a response past 100 characters, so that the markers are looked for.
    const std::string pad(120, 'x');
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
        {"9.12.11", "9.12.11"},
        {"9.13", "9.13"},
        {"10", "10"},
        {"09.012", "9.12"},                            // written anew from its numbers
        {std::string(95, '0') + "9.13", "9.13"},       // 99 characters: parsed whole
        {std::string(96, '0') + "9.13", std::nullopt}, // 100: neither cut nor short enough
        {"<html>" + pad + "<body>9.12.11</body></html>", "9.12.11"},
        {"<html>" + pad + "<BODY>9.12.11</BODY></html>", std::nullopt}, // the markers are case-sensitive
        {pad + "9.12.11", std::nullopt},                                // long, without markers
        {pad + "</body><body>9.13", std::nullopt},                      // the end before the start
        {"<body>" + std::string(95, '0') + "9.13</body>" + pad, "9.13"},
        {"<body>" + std::string(96, '0') + "9.13</body>" + pad, std::nullopt},
        {"<body>\n9.13\n</body>" + pad, std::nullopt}, // nothing is trimmed
        {"", std::nullopt},
        {"9.13\r\n[General]\r\nInformNewVersions=0", std::nullopt},
        {"9.13\n", std::nullopt},
        {" 9.13", std::nullopt},
        {"1.2.3.4.5", std::nullopt},
        {"1..2", std::nullopt},
        {"9.", std::nullopt},
        {"-1.2", std::nullopt},
        {"+1.2", std::nullopt},
        {"2147483647", "2147483647"},
        {"2147483648", std::nullopt},
        {"9.1e3", std::nullopt},
        {"<script>alert(1)</script>", std::nullopt},
    };
    for (const auto& [response, version] : cases)
        EXPECT_EQ(VersionOfResponse(response), version) << response;
}

// A setting without a scheme gets https, one slash at the end is accepted, and a port has to lie
// between 1 and 65535. Plain http passes for localhost, addresses starting with 127 and [::1]. The
// host is compared as a whole, so "127.0.0.1.example.com" does not pass as a loopback address.
// User names, paths and queries are refused.
TEST(VersionPage, AddressFromTheSiteSetting) {
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
        {"https://updates.torvane.com", "https://updates.torvane.com/RuxV2.htm"},
        {"updates.torvane.com", "https://updates.torvane.com/RuxV2.htm"},
        {"https://updates.torvane.com:8443/", "https://updates.torvane.com:8443/RuxV2.htm"},
        {"http://127.0.0.1:8080", "http://127.0.0.1:8080/RuxV2.htm"},
        {"http://127.1.2.3", "http://127.1.2.3/RuxV2.htm"},
        {"http://localhost:9", "http://localhost:9/RuxV2.htm"},
        {"http://[::1]:80", "http://[::1]:80/RuxV2.htm"},
        {"https://[2001:db8::1]", "https://[2001:db8::1]/RuxV2.htm"},
        {"", std::nullopt},
        {"http://updates.torvane.com", std::nullopt}, // plain HTTP only to the loopback address
        {"http://127.0.0.1.example.com", std::nullopt},
        {"http://128.0.0.1", std::nullopt},
        {"http://[::2]", std::nullopt},
        {"ftp://updates.torvane.com", std::nullopt},
        {"file:///etc/passwd", std::nullopt},
        {"https://user@updates.torvane.com", std::nullopt},
        {"https://updates.torvane.com/other.htm", std::nullopt},
        {"https://updates.torvane.com?x=1", std::nullopt},
        {"https://updates.torvane.com:0", std::nullopt},
        {"https://updates.torvane.com:65536", std::nullopt},
        {"https://updates.torvane.com:", std::nullopt},
        {"https://up dates.torvane.com", std::nullopt},
        {"https://[::1", std::nullopt},
    };
    for (const auto& [site, address] : cases) {
        std::string problem;
        EXPECT_EQ(VersionPageAddress(site, &problem), address) << site;
        // Either an address or a problem text comes back, not both and not neither.
        EXPECT_EQ(problem.empty(), address.has_value()) << site;
    }
}

TEST(VersionPage, BuildsWithTheSecondClient) {
    EXPECT_TRUE(HasSecondHttpClient(*IdeBuildByName("Rux12")));
    EXPECT_TRUE(HasSecondHttpClient(*IdeBuildByName("RuxXE8")));
    // The second client begins with XE8, so XE7 and XE8 mark the two sides of the boundary. XE8
    // also has the shell's folder browser, so the two features do not exclude each other.
    EXPECT_FALSE(HasSecondHttpClient(*IdeBuildByName("RuxXE7")));
    EXPECT_FALSE(HasSecondHttpClient(*IdeBuildByName("Rux2007")));
    EXPECT_FALSE(UsesShellFolderBrowser(*IdeBuildByName("Rux10")));
    EXPECT_TRUE(UsesShellFolderBrowser(*IdeBuildByName("RuxXE8")));
}

// Short time-outs keep the tests with a silent server brief: 300 ms for reading and 600 ms for the
// second client. With SecondClient false the fetch behaves as in the builds that have the first
// client alone.
TVersionFetchSettings Quick(bool SecondClient = true) {
    TVersionFetchSettings s;
    s.ReadTimeout = 300ms;
    s.SecondTimeout = 600ms;
    s.SecondClient = SecondClient;
    return s;
}

// The result is dereferenced without a test because the server's site is a loopback address, which
// is accepted with plain http.
std::string Address(const TLoopbackHttpServer& Server) {
    return *VersionPageAddress(Server.Site());
}

// The version that the fetch from a server with these responses finds newer than 9.12.10.0.
std::optional<std::string> Newer(const TLoopbackHttpServer& Server, bool SecondClient = true) {
    return NewerVersionOf(Address(Server), ParseVersion(ModuleFileVersion()), Quick(SecondClient));
}

TEST(VersionPageThreaded, BodiesFromTheLoopbackServer) {
    const std::string pad(120, 'x');
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
        {"9.12.11", "9.12.11"},
        {"9.12.10", std::nullopt}, // not newer
        {std::string(95, '0') + "9.13", "9.13"},
        {std::string(96, '0') + "9.13", std::nullopt},
        {"<html><head><title>" + pad + "</title></head><body>9.12.11</body></html>", "9.12.11"},
        {"9.13\r\n[General]\r\nInformNewVersions=0\r\nLastInformedVersion=1", std::nullopt},
    };
    for (const auto& [body, version] : cases) {
        // A new server for each case starts the request count at 0, so the count of 1 below
        // belongs to this body alone.
        const TLoopbackHttpServer server({THttp::Answer(200, body)});
        EXPECT_EQ(Newer(server), version) << body;
        EXPECT_EQ(server.Requests(), 1) << body; // an answer of the first client is final
        EXPECT_EQ(server.RequestLines().at(0), "GET /RuxV2.htm HTTP/1.1");
    }
    // FetchVersionText gives the version that the page names, without comparing it with the own
    // one.
    const TLoopbackHttpServer server({THttp::Answer(200, "9.12.11")});
    EXPECT_EQ(FetchVersionText(Address(server), Quick()), "9.12.11");
}

TEST(VersionPageThreaded, OnlyA2xxAnswerCounts) {
    const TLoopbackHttpServer notFound({THttp::Answer(404, "9.13")});
    EXPECT_EQ(Newer(notFound), std::nullopt);
    // The first client's 404 counts as a failure and brings in the second client, which refuses
    // the status as well: two requests and no version.
    EXPECT_EQ(notFound.Requests(), 2); // the second client takes no answer "whatever the status" either
    const TLoopbackHttpServer older({THttp::Answer(500, "9.13")});
    EXPECT_EQ(Newer(older, false), std::nullopt);
    EXPECT_EQ(older.Requests(), 1); // the builds before XE8 have the first client alone
    // The same failure seen one level down: FetchVersionText throws, while NewerVersionOf turns it
    // into an empty result.
    EXPECT_THROW(FetchVersionText(Address(older), Quick(false)), EVersionCheckError);

    // A redirect is followed over HTTPS only, never to plain HTTP.
    const TLoopbackHttpServer target({THttp::Answer(200, "9.13")});
    // The target offers a newer version, so following the redirect would give "9.13". The count of
    // 0 requests at the target shows that it was not even contacted, which the empty result alone
    // would not prove.
    const TLoopbackHttpServer redirect({THttp::Answer(
        302, "", "Location: http://127.0.0.1:" + std::to_string(target.Port()) + "/RuxV2.htm\r\n")});
    EXPECT_EQ(Newer(redirect), std::nullopt);
    EXPECT_EQ(target.Requests(), 0);
}

TEST(VersionPageThreaded, TheSecondClientAfterAFailureOfTheFirst) {
    const TLoopbackHttpServer server({THttp::Dropped(), THttp::Answer(200, "9.13")});
    EXPECT_EQ(Newer(server), "9.13");
    EXPECT_EQ(server.Requests(), 2);
    // The same two answers as above, but without the second client: the dropped connection ends
    // the check, and the good second answer is not asked for.
    const TLoopbackHttpServer older({THttp::Dropped(), THttp::Answer(200, "9.13")});
    EXPECT_EQ(Newer(older, false), std::nullopt);
    EXPECT_EQ(older.Requests(), 1);
}

TEST(VersionPageThreaded, TimeOutAndSizeLimit) {
    const auto start = std::chrono::steady_clock::now();
    {
        // The server lives in its own block, so its shutdown is part of the time measured below.
        // The two time-outs add up to 0.9 s, and the bound of 10 s leaves room for slow machines.
        const TLoopbackHttpServer silent({THttp::SilentAnswer()});
        EXPECT_EQ(Newer(silent), std::nullopt);
        EXPECT_EQ(silent.Requests(), 2);
    }
    // Each client gives up within its time-out (the idle test runs about once a second).
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);

    // A huge body ends the transfer at 64 KiB, with a length and without one.
    const std::string megabyte(1 << 20, '9');
    const TLoopbackHttpServer streamed({THttp::Streamed(megabyte, 16)});
    EXPECT_EQ(Newer(streamed), std::nullopt);
    // 65537 bytes, one more than the limit, announced by the length.
    const TLoopbackHttpServer declared({THttp::Answer(200, std::string(64 * 1024 + 1, '9'))});
    EXPECT_EQ(Newer(declared), std::nullopt);
    // The page "<body>9.13</body>" has 17 characters: 65536 - 12 + 17 makes 65541, which is 5 over
    // the limit. The next server sends 17 blanks fewer than 65536 and so meets the limit exactly,
    // which has to pass.
    const TLoopbackHttpServer limit(
        {THttp::Answer(200, std::string(64 * 1024 - 12, ' ') + "<body>9.13</body>")});
    EXPECT_EQ(Newer(limit), std::nullopt); // 64 KiB and 5 bytes
    const TLoopbackHttpServer fits(
        {THttp::Answer(200, std::string(64 * 1024 - 17, ' ') + "<body>9.13</body>")});
    EXPECT_EQ(Newer(fits), "9.13"); // 64 KiB exactly
}

// Tasks posted to the main thread, run when the test drains them.
class TMainThreadQueue {
public:
    // Called on the check's thread while the test may be draining, so the list is touched under
    // the lock only.
    void Post(std::function<void()> Task) {
        const std::lock_guard lock(FMutex);
        FTasks.push_back(std::move(Task));
    }
    int Drain() {
        std::vector<std::function<void()>> tasks;
        {
            const std::lock_guard lock(FMutex);
            // The tasks are moved out under the lock and run without it. A task that posts another
            // one therefore does not block on the mutex; the new task waits for the next Drain.
            tasks.swap(FTasks);
        }
        for (auto& task : tasks)
            task();
        return static_cast<int>(tasks.size());
    }

private:
    std::mutex FMutex;
    std::vector<std::function<void()>> FTasks;
};

TEST(VersionCheckThreaded, HandsItsResultToTheMainThread) {
    const TLoopbackHttpServer server({THttp::Answer(200, "9.12.11")});
    // Queue and results are declared before the check because its callbacks hold references to
    // them: locals are destroyed in reverse order, so the check goes first.
    TMainThreadQueue queue;
    std::vector<std::string> found;
    TVersionCheck check(
        Address(server), [&](std::function<void()> Task) { queue.Post(std::move(Task)); },
        [&](const std::string& Version) { found.push_back(Version); }, Quick());
    check.Start();
    check.Start(); // once
    // After Join the hand-over has been posted, so the test can drain the queue without waiting.
    // The result callback runs inside Drain, on the test's own thread.
    check.Join();
    EXPECT_TRUE(found.empty()); // nothing runs on the check's thread
    EXPECT_EQ(queue.Drain(), 1);
    EXPECT_EQ(found, std::vector<std::string>{"9.12.11"});
    EXPECT_EQ(server.Requests(), 1);

    // Not newer: an empty result.
    const TLoopbackHttpServer same({THttp::Answer(200, "9.12.10")});
    TVersionCheck none(
        Address(same), [&](std::function<void()> Task) { queue.Post(std::move(Task)); },
        [&](const std::string& Version) { found.push_back(Version); }, Quick(false));
    none.Start();
    none.Join();
    queue.Drain();
    // The list already held "9.12.11", so an empty last entry shows that the callback ran also
    // when there was nothing newer.
    EXPECT_EQ(found.back(), "");
}

// With an empty address Start does nothing, Started stays false, and Join returns although there
// is no thread to wait for.
TEST(VersionCheckThreaded, NoAddressNoThread) {
    bool posted = false;
    TVersionCheck check(
        "", [&](const std::function<void()>&) { posted = true; }, [](const std::string&) {});
    check.Start();
    EXPECT_FALSE(check.Started());
    check.Join();
    EXPECT_FALSE(posted);
}

TEST(VersionCheckThreaded, StoppingDropsTheResult) {
    TMainThreadQueue queue;
    int found = 0;
    auto post = [&](std::function<void()> Task) { queue.Post(std::move(Task)); };
    auto onFound = [&](const std::string&) { ++found; };

    // A check that waits for a silent server ends at once when stopped, and posts nothing.
    {
        const TLoopbackHttpServer silent({THttp::SilentAnswer()});
        TVersionCheck check(Address(silent), post, onFound);
        check.Start();
        // Waits until the request has reached the server, so that Stop interrupts a fetch under
        // way and not a thread that has yet to begin.
        while (silent.Requests() == 0)
            std::this_thread::sleep_for(5ms);
        const auto start = std::chrono::steady_clock::now();
        check.Stop();
        EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
    }
    EXPECT_EQ(queue.Drain(), 0);

    // A hand-over still queued when its check is destroyed does nothing when it runs.
    {
        const TLoopbackHttpServer server({THttp::Answer(200, "9.13")});
        // Held by pointer so that the check can be destroyed while its hand-over is still in the
        // queue. Join comes before the reset: it makes sure that the task was posted, where an
        // early stop could have left the queue empty.
        auto check = std::make_unique<TVersionCheck>(Address(server), post, onFound, Quick());
        check->Start();
        check->Join();
        check.reset();
    }
    // The task itself still runs, hence the 1, but it has to notice that its check is gone and
    // must not call onFound.
    EXPECT_EQ(queue.Drain(), 1);
    EXPECT_EQ(found, 0);
}

TEST(PendingVersionNotice, RecordedWhenTold) {
    testing::TTempFolder folder;
    TRuxOptionsHandler handler(DefaultIdeBuild(), (folder.Path() / "Rux12.ini").string());
    TRuxOptions options = handler.GetOptions();
    options.LastInformedVersion = "9.12.11";
    handler.SetOptions(options);
    // Setting the options above is a change of its own. The mark is cleared here so that the later
    // checks of IsDirty tell what the notice did.
    handler.SetIsDirty(false);

    TPendingVersionNotice notice;
    // A version equal to LastInformedVersion is dropped, and so is the empty result of a check
    // that found nothing newer; neither leaves anything pending.
    notice.Found("9.12.11", handler.GetOptions()); // told already
    notice.Found("", handler.GetOptions());
    EXPECT_EQ(notice.Pending(), "");
    EXPECT_EQ(notice.TakeForNotice(handler), "");
    EXPECT_FALSE(handler.IsDirty());

    // Found: it waits, and the options do not change yet.
    notice.Found("9.13", handler.GetOptions());
    EXPECT_EQ(notice.Pending(), "9.13");
    EXPECT_EQ(handler.GetOptions().LastInformedVersion, "9.12.11");
    EXPECT_FALSE(handler.IsDirty());
    // Told at the next analysis start: recorded then, once.
    EXPECT_EQ(notice.TakeForNotice(handler), "9.13");
    EXPECT_EQ(handler.GetOptions().LastInformedVersion, "9.13");
    EXPECT_TRUE(handler.IsDirty());
    EXPECT_EQ(notice.TakeForNotice(handler), "");
    // The version is recorded by now, so finding it again leaves nothing pending and the user is
    // not told twice.
    notice.Found("9.13", handler.GetOptions());
    EXPECT_EQ(notice.Pending(), "");
    handler.SetIsDirty(false);
}

} // namespace
} // namespace rux
