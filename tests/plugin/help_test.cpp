// The help: the checks' help numbers, the pages written from the catalogue, the folder beside the
// plug-in and opening a page with the desktop's opener.
#include "plugin/help_folder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "foundation/platform/temp_folder.h"
#include "plugin/help_contexts.h"
#include "plugin/help_pages.h"
#include "plugin/report_sections.h"
#include "plugin/shell_open.h"

namespace rux {
namespace {

using testing::TTempFolder;
using namespace std::chrono_literals;

std::string ReadAll(const std::filesystem::path& Path) {
    std::ifstream in(Path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(HelpContexts, EveryReportedCheckHasItsNumber) {
    for (const TReportSection& s : ReportSections())
        EXPECT_EQ(SectionHelpContext(s) != 0, IsSectionReportedByEngine(s)) << s.Code;
    EXPECT_EQ(SectionHelpContext(*ReportSectionByCode("STWA1")), 1480);
    EXPECT_EQ(SectionHelpContext(*ReportSectionByCode("COWA8")), 2654);
    EXPECT_EQ(SectionHelpContext(*ReportSectionByCode("CONV29")), 2431);
    // Three numbers serve two checks each.
    auto codes = [](std::int32_t Context) {
        std::string text;
        for (const TReportSection* s : SectionsOfHelpContext(Context))
            text += std::string(s->Code) + " ";
        return text;
    };
    EXPECT_EQ(codes(1880), "WARN38 WARN39 ");
    EXPECT_EQ(codes(1900), "WARN40 WARN41 ");
    EXPECT_EQ(codes(2671), "WARN60 REDU18 ");
    EXPECT_EQ(codes(0), "");
    EXPECT_EQ(SectionHelpContexts().size(), 150u);
}

TEST(HelpPages, WrittenFromTheCatalogue) {
    const std::string page = HelpPage(1880);
    EXPECT_NE(page.find("<h1>WARN38: Ambiguous references in with-blocks</h1>"), std::string::npos) << page;
    EXPECT_NE(page.find("<h1>WARN39: Classes without overrides of abstract methods</h1>"), std::string::npos);
    EXPECT_NE(page.find("<p>Category: Alerts (warnings)</p>"), std::string::npos);
    EXPECT_NE(page.find("<title>WARN38, WARN39 - Ruleguard Help</title>"), std::string::npos);
    EXPECT_NE(HelpPage(2663).find("consider using &quot;as&quot;"), std::string::npos); // STWA6, escaped
    EXPECT_NE(HelpPage(2654).find("Category: Alerts (form-control warnings)"), std::string::npos);
    EXPECT_NE(HelpPage(2431).find("Category: Conventions"), std::string::npos);
    // The options pages: the category pages list their checks.
    const std::string alerts = HelpPage(2560);
    EXPECT_NE(alerts.find("<a href=\"1480.html\">STWA1: "), std::string::npos);
    EXPECT_NE(alerts.find("COWA8: "), std::string::npos);
    EXPECT_EQ(alerts.find("CONV1: "), std::string::npos);
    EXPECT_NE(HelpPage(2540).find("Options: General"), std::string::npos);
    EXPECT_EQ(HelpPage(9999), "");
    const std::string index = HelpIndexPage();
    EXPECT_NE(index.find("REDU23: Typecasts that possibly can be omitted (not reported by the engine)"),
              std::string::npos)
        << index;
    EXPECT_NE(index.find("<a href=\"2590.html\">Conventions</a>"), std::string::npos);

    TTempFolder folder;
    const std::string stale = folder.Write("RuxHelp/1.html", "old");
    const std::string other = folder.Write("RuxHelp/notes.txt", "kept");
    const std::string help = (folder.Path() / "RuxHelp").string();
    WriteHelpPages(help);
    EXPECT_FALSE(std::filesystem::exists(stale));
    EXPECT_TRUE(std::filesystem::exists(other));
    int pages = 0;
    for (const auto& entry : std::filesystem::directory_iterator(help))
        pages += entry.path().extension() == ".html" ? 1 : 0;
    EXPECT_EQ(pages, 150 + 6 + 1);
    EXPECT_EQ(ReadAll(folder.Path() / "RuxHelp/2671.html"), HelpPage(2671));
}

TEST(HelpPages, TheBuildPutsThemBesideThePlugIn) {
    const std::string folder = HelpFolderOf(RUX_PLUGIN_BUILDS_DIR);
    EXPECT_EQ(ReadAll(folder + "index.html"), HelpIndexPage());
    EXPECT_NO_THROW(CheckHelpFolder(folder));
}

// An opener that writes its argument beside itself.
std::string WriteOpener(const TTempFolder& Folder, const std::string& Name) {
    const std::string path = Folder.Write("bin/" + Name, "#!/bin/sh\nprintf '%s' \"$1\" > \"$0.args\"\n");
    ::chmod(path.c_str(), 0755);
    return path;
}

std::string WaitForFile(const std::string& Path) {
    for (int i = 0; i < 500 && !std::filesystem::exists(Path); ++i)
        std::this_thread::sleep_for(10ms);
    std::this_thread::sleep_for(20ms);
    return ReadAll(Path);
}

TEST(HelpFolder, PagesAndMissingParts) {
    EXPECT_EQ(HelpFolderOf("/opt/rux"), "/opt/rux/RuxHelp/");
    EXPECT_EQ(HelpFolderOf("/opt/rux/"), "/opt/rux/RuxHelp/");
    TTempFolder folder;
    const std::string help = (folder.Path() / "RuxHelp").string() + "/";
    folder.Write("RuxHelp/index.html", "index");
    folder.Write("RuxHelp/2560.html", "alerts");
    EXPECT_EQ(HelpPagePath(help, 2560), help + "2560.html");
    EXPECT_EQ(HelpPagePath(help, 1234), help + "index.html"); // no page: the index
    EXPECT_EQ(HelpPagePath(help, kHelpContentsContext), help + "index.html");

    // A missing folder is a missing help file; the opener is not asked.
    WriteOpener(folder, "xdg-open");
    TShellOpener opener("xdg-open", (folder.Path() / "bin").string());
    try {
        ShowHelpPage("/nowhere/RuxHelp/", 2560, opener);
        ADD_FAILURE() << "no error";
    } catch (const EHelpFolderError& e) {
        EXPECT_STREQ(e.what(), "Cannot find help file: /nowhere/RuxHelp/");
    }
    EXPECT_THROW(CheckHelpFolder(""), EHelpFolderError);
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "bin/xdg-open.args"));

    // The page opens with the opener, started without a shell: the path reaches it as one argument.
    ShowHelpPage(help, 2560, opener);
    EXPECT_EQ(WaitForFile((folder.Path() / "bin/xdg-open.args").string()), help + "2560.html");

    // A missing opener raises, for the callers' warning.
    TShellOpener missing("xdg-open", (folder.Path() / "empty").string());
    EXPECT_EQ(missing.ProgramPath(), "");
    EXPECT_THROW(ShowHelpPage(help, 2560, missing), EShellOpenError);
}

TEST(ShellOpen, TargetsAndPrograms) {
    TTempFolder folder;
    const std::string program = WriteOpener(folder, "opener with blank");
    TShellOpener opener(program);
    EXPECT_EQ(opener.ProgramPath(), program);
    const std::string target = "https://www.example.com/a b;$(touch x)";
    opener.Open(target);
    EXPECT_EQ(WaitForFile(program + ".args"), target);
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "x"));
    EXPECT_THROW(opener.Open("--help"), EShellOpenError); // the opener would take it for an option
    EXPECT_THROW(opener.Open(""), EShellOpenError);
    const std::string notExecutable = folder.Write("bin/plain", "#!/bin/sh\n");
    EXPECT_EQ(TShellOpener(notExecutable).ProgramPath(), "");
}

} // namespace
} // namespace rux
