// The about box: its texts, its one button, and the links through the desktop's opener.
#include "plugin/about_box.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "foundation/platform/temp_folder.h"
#include "foundation/product_version.h"
#include "plugin/maker_sites.h"
#include "scripted_dialog_host.h"

namespace rux {
namespace {

using testing::Press;
using testing::TScriptedDialogHost;
using testing::TTempFolder;
using namespace std::chrono_literals;

// The lines the opener wrote, sorted: each link starts an opener of its own, and on a loaded machine the
// second may write first.
std::string WaitForLines(const std::string& Path, int Lines) {
    for (int i = 0; i < 3000; ++i) {
        std::ifstream in(Path);
        std::stringstream s;
        s << in.rdbuf();
        const std::string text = s.str();
        if (std::count(text.begin(), text.end(), '\n') >= Lines) {
            std::vector<std::string> lines;
            std::istringstream split(text);
            for (std::string line; std::getline(split, line);)
                lines.push_back(line + "\n");
            std::sort(lines.begin(), lines.end());
            std::string sorted;
            for (const std::string& line : lines)
                sorted += line;
            return sorted;
        }
        std::this_thread::sleep_for(10ms);
    }
    return {};
}

TEST(AboutBox, TextsButtonAndLinks) {
    TTempFolder folder;
    const std::string opener = folder.Write("bin/opener", "#!/bin/sh\necho \"$1\" >> \"$0.args\"\n");
    ::chmod(opener.c_str(), 0755);
    TShellOpener shell(opener);
    TScriptedDialogHost host;
    host.Steps.push_back([](TForm& F) {
        auto& box = dynamic_cast<TAppAboutBox&>(F);
        EXPECT_EQ(box.Caption, "About Ruleguard");
        EXPECT_EQ(box.lblAppName.Caption, "Ruleguard");
        EXPECT_EQ(box.lblVer.Caption, "Version 9.12.10");
        EXPECT_EQ(box.LblWebLink.Caption, "Torvane Web Site");
        EXPECT_EQ(box.LblMailLink.Caption, SupportMailAddress());
        // Enter and Esc both press the one button, which closes the box.
        EXPECT_TRUE(box.OKButton.Default && box.OKButton.Cancel);
        EXPECT_TRUE(box.LblWebLink.CanFocus());
        EXPECT_FALSE(box.lblWeb.CanFocus());
        box.LblWebLink.OnClick();
        box.LblMailLink.OnClick();
        Press(box, "OKButton");
    });
    ShowAboutBox(host, kProductName, kRuxProductVersion, shell);
    EXPECT_EQ(host.Shown.size(), 1u);
    std::vector<std::string> expected = {MakerWebSite() + "\n", "mailto:" + SupportMailAddress() + "\n"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(WaitForLines(opener + ".args", 2), expected[0] + expected[1]);

    // A failing opener shows nothing.
    TShellOpener missing("no-such-opener", folder.Str());
    TAppAboutBox box(kProductName, kRuxProductVersion, missing);
    EXPECT_NO_THROW(box.LblWebLinkClick());

    const std::string text = AboutText(kProductName, kRuxProductVersion);
    EXPECT_TRUE(text.starts_with("About Ruleguard\n\nRuleguard\nVersion 9.12.10\n")) << text;
    EXPECT_NE(text.find("Visit Torvane on the Internet:\nTorvane Web Site: " + MakerWebSite() + "\n"),
              std::string::npos);
    EXPECT_NE(text.find("Send a mail to Torvane:\n" + SupportMailAddress() + "\n"), std::string::npos);
}

} // namespace
} // namespace rux
