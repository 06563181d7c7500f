// "rux help CODE" as a user runs it: the check's page (the one its findings' help number names) opens
// with the desktop's opener, a stub here that notes what it was asked; where no browser can open it (no
// display, an opener that fails, none at all) the page's path is printed instead. A name without a page
// is refused.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "host/host_run.h"

namespace rux {
namespace {

using testing::Quoted;
using testing::ReadAll;
using testing::RunHost;
using testing::TRun;
using testing::TTempFolder;

const std::filesystem::path kHelp = std::filesystem::path(RUX_HOST_PROGRAM).parent_path() / "RuxHelp";

class HelpCommand : public ::testing::Test {
protected:
    // The opener in bin/ notes its argument and ends with Status.
    void Opener(int Status) {
        const std::string opener =
            Folder.Write("bin/xdg-open", "#!/bin/sh\nprintf '%s' \"$1\" > \"$0.args\"\nexit " +
                                             std::to_string(Status) + "\n");
        ::chmod(opener.c_str(), 0755);
    }
    // An empty Display is none.
    TRun Rux(const std::string& Args, const std::string& Display = ":7") {
        std::filesystem::remove(Folder.Path() / "bin/xdg-open.args");
        return RunHost(RUX_HOST_PROGRAM, Folder.Str(), Args, "",
                       "WAYLAND_DISPLAY= DISPLAY=" + Display +
                           " PATH=" + Quoted((Folder.Path() / "bin").string()) + ":\"$PATH\"");
    }
    std::string Opened() const {
        const std::filesystem::path args = Folder.Path() / "bin/xdg-open.args";
        return std::filesystem::exists(args) ? ReadAll(args) : std::string("(nothing)");
    }
    TTempFolder Folder;
};

TEST_F(HelpCommand, OpensThePageOfACheckOrAnOptionsPage) {
    Opener(0);
    const struct {
        std::string Name, Page;
    } cases[] = {
        {"WARN7", "1570.html"},
        {"warn7", "1570.html"},
        {"CONV1", "2310.html"},
        // Two checks that share a help number share its page.
        {"WARN39", "1880.html"},
        {"Alerts", "2560.html"},
        {"", "index.html"},
    };
    for (const auto& c : cases) {
        const TRun run = Rux("help " + c.Name);
        EXPECT_EQ(run.Exit, 0) << c.Name << ": " << run.Err;
        EXPECT_EQ(run.Out, "") << c.Name;
        EXPECT_EQ(Opened(), (kHelp / c.Page).string()) << c.Name;
    }
}

TEST_F(HelpCommand, PrintsThePathWhereNoBrowserOpens) {
    const std::string page = (kHelp / "1570.html").string() + "\n";
    Opener(3);
    TRun run = Rux("help WARN7");
    EXPECT_EQ(run.Exit, 0) << run.Err;
    EXPECT_EQ(run.Out, page);
    EXPECT_EQ(Opened(), (kHelp / "1570.html").string());

    Opener(0);
    run = Rux("help WARN7", "");
    EXPECT_EQ(run.Exit, 0);
    EXPECT_EQ(run.Out, page);
    EXPECT_EQ(Opened(), "(nothing)");

    std::filesystem::remove(Folder.Path() / "bin/xdg-open");
    run = RunHost(RUX_HOST_PROGRAM, Folder.Str(), "help WARN7", "",
                  "DISPLAY=:7 PATH=" + Quoted((Folder.Path() / "bin").string()));
    EXPECT_EQ(run.Exit, 0);
    EXPECT_EQ(run.Out, page);

    // A host without its help pages says so.
    std::filesystem::copy_file(RUX_HOST_PROGRAM, Folder.Path() / "rux");
    run = RunHost((Folder.Path() / "rux").string(), Folder.Str(), "help WARN7");
    EXPECT_EQ(run.Exit, 2);
    EXPECT_EQ(run.Err,
              "rux: the help pages are missing: there is no " + Folder.Str() + "/RuxHelp/index.html\n");
}

TEST_F(HelpCommand, ANameWithoutAPageIsRefused) {
    Opener(0);
    const struct {
        std::string Args, Err;
    } cases[] = {
        {"help WARN999",
         "rux: no help page for WARN999: name a check (WARN7; rux --list-checks lists them) or a page of the "
         "options dialog (General, Reports, Alerts, Reductions, Optimizations, Conventions)\n"},
        {"help REDU23", "rux: REDU23 has no help page: no check reports it\n"},
    };
    for (const auto& c : cases) {
        const TRun run = Rux(c.Args);
        EXPECT_EQ(run.Exit, 2) << c.Args;
        EXPECT_EQ(run.Err, c.Err);
        EXPECT_EQ(Opened(), "(nothing)");
    }
    const TRun two = Rux("help WARN7 WARN8");
    EXPECT_EQ(two.Exit, 2);
    EXPECT_NE(two.Err.find("usage: rux help [CODE]"), std::string::npos) << two.Err;
    // The usage text names the command.
    EXPECT_NE(Rux("--help").Out.find("rux help [CODE]"), std::string::npos);
}

} // namespace
} // namespace rux
