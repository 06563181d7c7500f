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
#include "plugin/help_texts.h"
#include "plugin/report_sections.h"
#include "plugin/shell_open.h"

namespace rux {
namespace {

using testing::TTempFolder;
using namespace std::chrono_literals;

// Binary mode keeps the bytes as they are, so a comparison with a generated page is exact. A file
// that can't be opened gives an empty string and no error, so callers see a missing file as a
// difference in content.
std::string ReadAll(const std::filesystem::path& Path) {
    std::ifstream in(Path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(HelpContexts, EveryReportedCheckHasItsNumber) {
    // Comparing two booleans tests both directions at once: a reported check without a number
    // fails, and so does an unreported check that has one.
    for (const TReportSection& s : ReportSections())
        EXPECT_EQ(SectionHelpContext(s) != 0, IsSectionReportedByEngine(s)) << s.Code;
    // The loop above only tells zero from non-zero, so a few exact numbers are pinned here. The
    // pages are named after these numbers, for example 1480.html, so a changed number also changes
    // file names and links.
    EXPECT_EQ(SectionHelpContext(*ReportSectionByCode("STWA1")), 1480);
    EXPECT_EQ(SectionHelpContext(*ReportSectionByCode("COWA8")), 2654);
    EXPECT_EQ(SectionHelpContext(*ReportSectionByCode("CONV29")), 2431);
    // Three numbers serve two checks each.
    auto codes = [](std::int32_t Context) {
        // Each code is followed by a blank, so one string comparison covers which checks share the
        // number, how many they are and their order. A number without checks gives an empty
        // string, as the call with 0 shows.
        std::string text;
        for (const TReportSection* s : SectionsOfHelpContext(Context))
            text += std::string(s->Code) + " ";
        return text;
    };
    EXPECT_EQ(codes(1880), "WARN38 WARN39 ");
    EXPECT_EQ(codes(1900), "WARN40 WARN41 ");
    EXPECT_EQ(codes(2671), "WARN60 REDU18 ");
    EXPECT_EQ(codes(0), "");
    // This counts distinct numbers, not checks, because checks that share a number count once. The
    // page count in WrittenFromTheCatalogue relies on the same 150.
    EXPECT_EQ(SectionHelpContexts().size(), 150u);
}

TEST(HelpPages, WrittenFromTheCatalogue) {
    // 1880 is one of the shared numbers, so its single page must carry a heading for both WARN38
    // and WARN39, and its title joins the two codes.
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
    // The links are relative file names, so the pages work from whatever folder they lie in.
    EXPECT_NE(alerts.find("<a href=\"1480.html\">STWA1: "), std::string::npos);
    EXPECT_NE(alerts.find("COWA8: "), std::string::npos);
    // A category page lists its own category only: a convention check must not turn up among the
    // alerts.
    EXPECT_EQ(alerts.find("CONV1: "), std::string::npos);
    EXPECT_NE(HelpPage(2540).find("Options: General"), std::string::npos);
    // An unknown number gives an empty page instead of an exception.
    EXPECT_EQ(HelpPage(9999), "");
    const std::string index = HelpIndexPage();
    // The index also names checks that the engine does not report and says so behind the title.
    EXPECT_NE(index.find("REDU23: Typecasts that possibly can be omitted (not reported by the engine)"),
              std::string::npos)
        << index;
    EXPECT_NE(index.find("<a href=\"2590.html\">Conventions</a>"), std::string::npos);

    TTempFolder folder;
    // 1.html belongs to no help number, so it stands for a page left by an earlier run. The text
    // file beside it shows that the clearing stops at HTML pages.
    const std::string stale = folder.Write("RuxHelp/1.html", "old");
    const std::string other = folder.Write("RuxHelp/notes.txt", "kept");
    const std::string help = (folder.Path() / "RuxHelp").string();
    WriteHelpPages(help);
    EXPECT_FALSE(std::filesystem::exists(stale));
    EXPECT_TRUE(std::filesystem::exists(other));
    int pages = 0;
    for (const auto& entry : std::filesystem::directory_iterator(help))
        pages += entry.path().extension() == ".html" ? 1 : 0;
    // One page for each of the 150 help numbers, six pages of the options and the index. The stale
    // 1.html would make it 158 if it were still there.
    EXPECT_EQ(pages, 150 + 6 + 1);
    EXPECT_EQ(ReadAll(folder.Path() / "RuxHelp/2671.html"), HelpPage(2671));
}

TEST(HelpPages, TheBuildPutsThemBesideThePlugIn) {
    // The folder name comes back with a trailing slash, which is why the file names below are
    // simply appended.
    const std::string folder = HelpFolderOf(RUX_PLUGIN_BUILDS_DIR);
    // The expected pages must be made from the same texts the build used. Without them HelpPage
    // gives the catalogue's part alone and the comparison would fail.
    const THelpTexts texts = THelpTexts::Load(RUX_HELP_TEXTS_DIR);
    EXPECT_EQ(ReadAll(folder + "index.html"), HelpIndexPage(texts));
    EXPECT_EQ(ReadAll(folder + "1570.html"), HelpPage(1570, texts)); // WARN7
    EXPECT_EQ(ReadAll(folder + "2550.html"), HelpPage(2550, texts)); // the Reports page
    EXPECT_NO_THROW(CheckHelpFolder(folder));
}

// A check's text, as the files of plugin/help/pages/ hold them.
constexpr std::string_view kWarn3Text = R"(== finds
A variable that is read and never set; see `WARN7` too.

== matters
- a random value
- and more

== reported Main.dpr
program Main;
var
  Count: Integer; // <- never set
begin
  WriteLn(Count);
end.

== reported Helper.pas
unit Helper;
end.

== clean Main.dpr
program Main;
var
  Count: Integer;
begin
  Count := 0;
  WriteLn(Count);
end.

== twin WARN4
WARN4 takes the <unknown> routines.

== options
    rux checks enable WARN4
)";

TEST(HelpPages, ShowWhatTheTextsSay) {
    THelpTexts texts;
    // The file name decides which check a text belongs to, so WARN3.txt fills the page of WARN3,
    // number 1530.
    texts.Add("WARN3.txt", kWarn3Text);
    texts.Add("Reports.txt",
              "== intro\nThe page.\n\n== control Activate line suppression\nTurns on the marker.\n");
    const std::string page = HelpPage(1530, texts);
    // Each part is searched for on its own, so the list does not test the order of the sections on
    // the page. A failure prints the part and the whole page.
    for (const char* part : {
             "<h1>WARN3: Variables that are referenced, but never set</h1>",
             "<h2>What it finds</h2>\n<p>A variable that is read and never set; see <code>WARN7</code> "
             "too.</p>",
             "<ul>\n<li>a random value</li>\n<li>and more</li>\n</ul>",
             // The example, its marked line highlighted; the clean files, without the inherited unit.
             "<p class=\"file\">Main.dpr</p>\n<pre>program Main;\nvar\n<mark>  Count: Integer; // &lt;- "
             "never set</mark>\n",
             "<p class=\"file\">Helper.pas</p>",
             "  Count := 0;\n",
             // How to silence it, on the marked line.
             "<pre>  Count: Integer; // DGXOFF WARN3\n</pre>",
             "<code>// DGXOFF WARN</code>",
             // The options: the selection, then the text.
             "WARN3 is on in the factory selection",
             "<a href=\"2560.html\">Alerts</a>",
             "<pre>rux checks enable WARN4\n</pre>",
             // The twin, linked, and codes in prose linked to their pages.
             "<h2>Its twin</h2>\n<p><a href=\"1540.html\">WARN4: Variables that are referenced, but possibly "
             "never set",
             "<p><a href=\"1540.html\">WARN4</a> takes the &lt;unknown&gt; routines.</p>",
         })
        EXPECT_NE(page.find(part), std::string::npos) << part << "\nin\n" << page;
    // The first and the last occurrence are the same, so the unit is shown exactly once. The clean
    // example gives only Main.dpr and takes Helper.pas over from the reported one, and the page
    // must not print it again.
    EXPECT_EQ(page.find("<p class=\"file\">Helper.pas</p>"), page.rfind("<p class=\"file\">Helper.pas</p>"));
    // A page of the options: its controls.
    const std::string reports = HelpPage(2550, texts);
    // A control section becomes a term with its caption and a definition with its text, after the
    // introduction.
    EXPECT_NE(
        reports.find(
            "<p>The page.</p>\n<dl>\n<dt>Activate line suppression</dt>\n<dd><p>Turns on the marker.</p>"),
        std::string::npos)
        << reports;
    // Without texts the pages keep what the catalogue gives.
    EXPECT_EQ(HelpPage(1530).find("What it finds"), std::string::npos);
}

TEST(HelpPages, MarkerOfAMethodGoesOnItsDeclaration) {
    THelpTexts texts;
    texts.Add("WARN16.txt", R"(== finds
A destructor without override.

== reported Main.dpr
program Main;
type
  TLog = class
    destructor Destroy; // <~ its declaration
  end;
destructor TLog.Destroy; // <- named here
begin
end;
begin
end.

== clean Main.dpr
program Main;
begin
end.
)");
    const TCheckHelp& help = *texts.Check("WARN16");
    EXPECT_EQ(MarkedLines(help.Reported), (std::vector<std::pair<std::string, int>>{{"Main.dpr", 6}}));
    // The suppression comment goes on the line marked with the tilde, not on the reported line.
    // Index 0 is Main.dpr, the only file of the example.
    const std::string silenced = SilencedExample(help, "DGXOFF")[0].Text;
    EXPECT_NE(silenced.find("    destructor Destroy; // DGXOFF WARN16\n"), std::string::npos) << silenced;
    // The other marker is removed with its comment and the blank before it, so the line ends at
    // the semicolon.
    EXPECT_NE(silenced.find("destructor TLog.Destroy;\nbegin"), std::string::npos) << silenced;
    const std::string page = HelpPage(1660, texts);
    EXPECT_NE(page.find("<pre>    destructor Destroy; // DGXOFF WARN16\n</pre>"), std::string::npos) << page;
    EXPECT_NE(page.find("on the line of the declaration"), std::string::npos);
}

TEST(HelpTexts, RefuseWhatBreaksTheFormat) {
    // A complete pair of a marked reported file and a clean one. Cases that add it break no rule
    // about pairs or markers, so only the rule they name can fail.
    const std::string example = "== reported Main.dpr\nX; // <- here\n\n== clean Main.dpr\nY;\n";
    struct TCase {
        std::string Name;
        std::string Text;
        std::string Message;
    };
    // The messages are fragments of the full error text. Where a line number is given it counts
    // from 1 and points at the offending heading: in the empty finds section it is 1, the heading,
    // not the blank line below it.
    const TCase cases[] = {
        {"WARN3.txt", "stray\n== finds\nx\n", "WARN3.txt:1: text before the first section"},
        {"WARN3.txt", "== finds\nx\n== wrong\ny\n", "WARN3.txt:3: unknown section wrong"},
        {"WARN3.txt", "== matters\nx\n", "WARN3.txt: no finds section"},
        {"WARN3.txt", "== finds\nx\n== finds\ny\n", "WARN3.txt:3: a second finds section"},
        {"WARN3.txt", "== finds\n\n== matters\nx\n", "WARN3.txt:1: an empty finds section"},
        {"WARN3.txt", "== finds\nx\n== reported ../Main.dpr\nX;\n", "\"../Main.dpr\" is no plain file name"},
        {"WARN3.txt", "== finds\nx\n== reported Main.dpr\nX; // <- here\n", "needs its clean one"},
        {"WARN3.txt", "== finds\nx\n== reported Main.dpr\nX;\n== clean Main.dpr\nY;\n", "marks no line"},
        {"WARN3.txt", "== finds\nx\n" + example + "== reported Main.dpr\nZ;\n",
         "the file Main.dpr is given twice"},
        {"WARN3.txt", "== finds\nx\n== twin WARN99\ny\n", "the twin needs a check code"},
        {"WARN3.txt", "== finds\nx\n== run Prefix\n", "the run option Prefix is no KEY=VALUE"},
        {"WARN3.txt", "== finds\nx\n== named Main.dpr\n", "the named line Main.dpr is no FILE:LINE"},
        {"WARN3.txt", "== finds\nx\n== unreported\ny\n" + example,
         "a check that is not reported has no examples"},
        {"warn3.txt", "== finds\nx\n", "named after neither a check nor a page of the options"},
        {"Notes.txt", "== intro\nx\n", "named after neither a check nor a page of the options"},
        {"General.txt", "== control\nx\n", "General.txt:1: a control needs its caption"},
    };
    for (const TCase& c : cases) {
        // A fresh object for each case keeps a section accepted earlier from causing the error of
        // a later case.
        THelpTexts texts;
        try {
            texts.Add(c.Name, c.Text);
            // Reached only when Add returns normally, so a text that is wrongly accepted fails the
            // test instead of passing unnoticed.
            ADD_FAILURE() << "accepted: " << c.Text;
        } catch (const EHelpTextError& e) {
            EXPECT_NE(std::string(e.what()).find(c.Message), std::string::npos) << e.what();
        }
    }
    EXPECT_THROW(THelpTexts::Load("/nowhere"), EHelpTextError);
    // The build's own texts read.
    EXPECT_NO_THROW(THelpTexts::Load(RUX_HELP_TEXTS_DIR));
}

// An opener that writes its argument beside itself.
std::string WriteOpener(const TTempFolder& Folder, const std::string& Name) {
    // Inside the script $0 is its own path, so the argument lands in a file of the same name with
    // .args added. printf writes no newline, which lets the tests compare the content with the
    // argument directly.
    std::string path = Folder.Write("bin/" + Name, "#!/bin/sh\nprintf '%s' \"$1\" > \"$0.args\"\n");
    ::chmod(path.c_str(), 0755);
    return path;
}

std::string WaitForFile(const std::string& Path) {
    // The opener runs as a process of its own, so its output has to be waited for: at most 500
    // rounds of 10 ms, about five seconds. After that ReadAll returns an empty string and the
    // caller's comparison fails.
    for (int i = 0; i < 500 && !std::filesystem::exists(Path); ++i)
        std::this_thread::sleep_for(10ms);
    // The shell creates the output file before printf fills it, so a file that exists may still be
    // empty. The short pause gives the write time to finish.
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
    // The second argument is the folder list to search, so the test's script is found and not a
    // desktop opener installed on the machine.
    TShellOpener opener("xdg-open", (folder.Path() / "bin").string());
    try {
        ShowHelpPage("/nowhere/RuxHelp/", 2560, opener);
        ADD_FAILURE() << "no error";
    } catch (const EHelpFolderError& e) {
        EXPECT_STREQ(e.what(), "Cannot find help file: /nowhere/RuxHelp/");
    }
    EXPECT_THROW(CheckHelpFolder(""), EHelpFolderError);
    // This has to stay before the successful call below, which creates the file.
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "bin/xdg-open.args"));

    // The page opens with the opener, started without a shell: the path reaches it as one argument.
    ShowHelpPage(help, 2560, opener);
    EXPECT_EQ(WaitForFile((folder.Path() / "bin/xdg-open.args").string()), help + "2560.html");

    // A missing opener raises, for the callers' warning.
    TShellOpener missing("xdg-open", (folder.Path() / "empty").string());
    // The folder was never created, so the search finds nothing. That shows as an empty program
    // path, and only opening a page raises the error.
    EXPECT_EQ(missing.ProgramPath(), "");
    EXPECT_THROW(ShowHelpPage(help, 2560, missing), EShellOpenError);
}

TEST(ShellOpen, TargetsAndPrograms) {
    TTempFolder folder;
    // The blank in the name shows that a program path is used whole and not split into a program
    // and its arguments.
    const std::string program = WriteOpener(folder, "opener with blank");
    TShellOpener opener(program);
    EXPECT_EQ(opener.ProgramPath(), program);
    // A shell would split this at the blank and the semicolon and run the part in brackets. The
    // opener must receive it unchanged as its single argument.
    const std::string target = "https://www.example.com/a b;$(touch x)";
    opener.Open(target);
    EXPECT_EQ(WaitForFile(program + ".args"), target);
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "x"));
    EXPECT_THROW(opener.Open("--help"), EShellOpenError); // the opener would take it for an option
    EXPECT_THROW(opener.Open(""), EShellOpenError);
    // Unlike WriteOpener, this sets no execute permission. A file that exists but can't be run
    // counts as no program.
    const std::string notExecutable = folder.Write("bin/plain", "#!/bin/sh\n");
    EXPECT_EQ(TShellOpener(notExecutable).ProgramPath(), "");
}

} // namespace
} // namespace rux
