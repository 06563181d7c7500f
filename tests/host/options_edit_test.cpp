// "rux options edit": without a terminal the host says so; in a terminal (a private tmux server that the
// test drives with keys and reads back from its pane) the dialog edits the options and OK stores them.
// "rux --about" prints the about box.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "foundation/extended_ini_file.h"
#include "host_run.h"

namespace rux {
namespace {

using testing::Quoted;
using testing::RunHost;
using testing::TTempFolder;
using namespace std::chrono_literals;

TEST(OptionsEdit, NeedsATerminal) {
    TTempFolder folder;
    const testing::TRun run = RunHost(RUX_HOST_PROGRAM, folder.Str(), "--options o.ini options edit");
    EXPECT_EQ(run.Exit, 2);
    EXPECT_NE(run.Err.find("use rux options set KEY VALUE"), std::string::npos) << run.Err;
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "o.ini"));

    const testing::TRun about = RunHost(RUX_HOST_PROGRAM, folder.Str(), "--about");
    EXPECT_EQ(about.Exit, 0);
    EXPECT_TRUE(about.Out.starts_with("About Ruleguard\n\nRuleguard\nVersion 9.12.10\n")) << about.Out;
}

// A tmux server of the test's own, with one window of a fixed size.
class TTmux {
public:
    explicit TTmux(const TTempFolder& Folder) : FSocket((Folder.Path() / "tmux.sock").string()) {}
    ~TTmux() { Run("kill-server 2>/dev/null"); }
    TTmux(const TTmux&) = delete;
    TTmux& operator=(const TTmux&) = delete;

    bool Start(const std::string& Command) {
        return Run("-f /dev/null new-session -d -x 100 -y 30 " + Quoted(Command)) == 0;
    }
    void Keys(const std::string& Keys) { Run("send-keys -t 0 " + Keys); }
    void Text(const std::string& Text) { Run("send-keys -t 0 -l " + Quoted(Text)); }
    std::string Pane() {
        std::string text;
        if (FILE* pipe = ::popen(("tmux -S " + Quoted(FSocket) + " capture-pane -p -t 0").c_str(), "r")) {
            char buffer[4096];
            for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
                text.append(buffer, n);
            ::pclose(pipe);
        }
        return text;
    }
    // Waits until the pane shows Text; false after 20 s.
    bool WaitFor(const std::string& Text) {
        for (int i = 0; i < 400; ++i) {
            if (Pane().find(Text) != std::string::npos) return true;
            std::this_thread::sleep_for(50ms);
        }
        return false;
    }

private:
    int Run(const std::string& Arguments) {
        return std::system(("tmux -S " + Quoted(FSocket) + " " + Arguments + " >/dev/null").c_str());
    }
    std::string FSocket;
};

class OptionsEditInTmux : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::system("tmux -V >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
    }
    // Starts the dialog on the options file; false when tmux cannot run here. The desktop's opener is a
    // stub that notes what it was asked to open.
    bool Start() {
        const std::string opener =
            Folder.Write("bin/xdg-open", "#!/bin/sh\nprintf '%s' \"$1\" > \"$0.args\"\n");
        ::chmod(opener.c_str(), 0755);
        const std::string command = "env -u RUX_REGISTRY_INI -u RUX_WINE_PREFIX TERM=screen PATH=" +
                                    Quoted((Folder.Path() / "bin").string()) +
                                    ":\"$PATH\" XDG_DATA_HOME=" + Quoted(Folder.Str()) + " " +
                                    Quoted(RUX_HOST_PROGRAM) + " --options " + Quoted(File) +
                                    " options edit; echo EXIT=$?; sleep 60";
        return Tmux.Start(command);
    }
    std::string Opened() {
        const std::filesystem::path args = Folder.Path() / "bin/xdg-open.args";
        for (int i = 0; i < 200 && !std::filesystem::exists(args); ++i)
            std::this_thread::sleep_for(25ms);
        std::this_thread::sleep_for(25ms);
        return testing::ReadAll(args);
    }
    std::string Value(const std::string& Section, const std::string& Key) {
        const TExtendedIniFile ini(File, TIniValues::ivKept);
        return ini.ReadString(Section, Key, "(none)");
    }

    TTempFolder Folder;
    std::string File = (Folder.Path() / "o.ini").string();
    TTmux Tmux{Folder};
};

TEST_F(OptionsEditInTmux, OkStoresWhatTheKeysChanged) {
    if (!Start()) GTEST_SKIP() << "tmux cannot start a session here";
    ASSERT_TRUE(Tmux.WaitFor("Ruleguard Options (o.ini)")) << Tmux.Pane();
    EXPECT_TRUE(Tmux.WaitFor("[x] Inform about new versions"));
    EXPECT_NE(Tmux.Pane().find("Always run in 64-bits external process"), std::string::npos);

    // The first control of the General page, from the tree.
    Tmux.Keys("Tab Space");
    ASSERT_TRUE(Tmux.WaitFor("[ ] Inform about new versions")) << Tmux.Pane();
    // The Reports page: the excluded folders.
    Tmux.Keys("BTab Down");
    ASSERT_TRUE(Tmux.WaitFor("Exclude identifiers from these folders")) << Tmux.Pane();
    Tmux.Keys("Tab C-u");
    Tmux.Text("/opt/lib<+>");
    ASSERT_TRUE(Tmux.WaitFor("/opt/lib<+>")) << Tmux.Pane();
    // The Conventions page: its count label, and CONV1 unchecked.
    Tmux.Keys("BTab Down Down Down Down");
    ASSERT_TRUE(Tmux.WaitFor("Reported Conventions (27 of 31 selected)")) << Tmux.Pane();
    EXPECT_NE(Tmux.Pane().find("CONV1: "), std::string::npos);
    Tmux.Keys("Tab Space");
    ASSERT_TRUE(Tmux.WaitFor("Reported Conventions (26 of 31 selected)")) << Tmux.Pane();
    // F1 on the Alerts page opens its help page, which the build put beside the host.
    Tmux.Keys("BTab Up Up Up");
    ASSERT_TRUE(Tmux.WaitFor("Reported Alerts (79 of 88 selected)")) << Tmux.Pane();
    Tmux.Keys("F1");
    const std::filesystem::path page =
        std::filesystem::path(RUX_HOST_PROGRAM).parent_path() / "RuxHelp/2560.html";
    EXPECT_EQ(Opened(), page.string());
    Tmux.Keys("F10");
    ASSERT_TRUE(Tmux.WaitFor("EXIT=0")) << Tmux.Pane();

    EXPECT_EQ(Value("General", "InformNewVersions"), "0");
    EXPECT_EQ(Value("General", "RUXVersion"), "9.12.10");
    EXPECT_EQ(Value("Reports", "ExcludedDirs"), "/opt/lib<+>");
    EXPECT_EQ(Value("Reports", "ConventionReportSections"), std::to_string(0x787FFFFF & ~1));
}

// The select-check dialog of the excluded folders and the edit-string dialog of a naming prefix, as
// small dialogs of the same terminal: what they hand back reaches the stored file through OK.
TEST_F(OptionsEditInTmux, FolderListAndPrefixDialogs) {
    if (!Start()) GTEST_SKIP() << "tmux cannot start a session here";
    ASSERT_TRUE(Tmux.WaitFor("Ruleguard Options (o.ini)")) << Tmux.Pane();
    Tmux.Keys("Down");
    ASSERT_TRUE(Tmux.WaitFor("Exclude identifiers from these folders")) << Tmux.Pane();
    Tmux.Keys("Tab C-u");
    Tmux.Text("/opt/a<+>;/opt/b");
    ASSERT_TRUE(Tmux.WaitFor("[/opt/a<+>;/opt/b ")) << Tmux.Pane();
    // ".." opens the list: the first folder checked, the second not.
    Tmux.Keys("Tab Enter");
    ASSERT_TRUE(Tmux.WaitFor("Ordered list of exclude folders")) << Tmux.Pane();
    EXPECT_NE(Tmux.Pane().find(" Select exclude folders"), std::string::npos);
    EXPECT_NE(Tmux.Pane().find("[x] /opt/a"), std::string::npos) << Tmux.Pane();
    EXPECT_NE(Tmux.Pane().find("[ ] /opt/b"), std::string::npos) << Tmux.Pane();
    // The second folder: checked, then renamed in its place through the edit field and Replace.
    Tmux.Keys("Down Space");
    ASSERT_TRUE(Tmux.WaitFor("[x] /opt/b")) << Tmux.Pane();
    ASSERT_TRUE(Tmux.WaitFor("[/opt/b ")) << Tmux.Pane();
    Tmux.Keys("Tab");
    Tmux.Text("2");
    ASSERT_TRUE(Tmux.WaitFor("[/opt/b2 ")) << Tmux.Pane();
    Tmux.Keys("Tab Tab Enter");
    ASSERT_TRUE(Tmux.WaitFor("[x] /opt/b2")) << Tmux.Pane();
    Tmux.Keys("F10");
    ASSERT_TRUE(Tmux.WaitFor("[/opt/a<+>;/opt/b2<+> ")) << Tmux.Pane();

    // Enter on CONV25 of the Conventions list asks for its prefix; the blank before it is kept. The
    // list has no current item when it takes the focus: End goes to its last.
    Tmux.Keys("BTab BTab Down Down Down Down");
    ASSERT_TRUE(Tmux.WaitFor("Reported Conventions (27 of 31 selected)")) << Tmux.Pane();
    Tmux.Keys("Tab End Up Up Up Up Up Up Enter");
    ASSERT_TRUE(Tmux.WaitFor("Enter a prefix")) << Tmux.Pane();
    EXPECT_NE(Tmux.Pane().find("Prefix:"), std::string::npos);
    Tmux.Text(" c_");
    Tmux.Keys("Enter");
    ASSERT_TRUE(Tmux.WaitFor("Reported Conventions (27 of 31 selected)")) << Tmux.Pane();
    Tmux.Keys("F10");
    ASSERT_TRUE(Tmux.WaitFor("EXIT=0")) << Tmux.Pane();

    EXPECT_EQ(Value("Reports", "ExcludedDirs"), "/opt/a<+>;/opt/b2<+>");
    EXPECT_EQ(Value("Reports", "PrefixCONV25"), " c_");
    EXPECT_EQ(Value("Reports", "PrefixCONV24"), "");
}

TEST_F(OptionsEditInTmux, EscCancels) {
    if (!Start()) GTEST_SKIP() << "tmux cannot start a session here";
    ASSERT_TRUE(Tmux.WaitFor("Ruleguard Options (o.ini)")) << Tmux.Pane();
    Tmux.Keys("Tab Space");
    ASSERT_TRUE(Tmux.WaitFor("[ ] Inform about new versions")) << Tmux.Pane();
    Tmux.Keys("Escape");
    ASSERT_TRUE(Tmux.WaitFor("EXIT=0")) << Tmux.Pane();
    EXPECT_FALSE(std::filesystem::exists(File));
}

} // namespace
} // namespace rux
