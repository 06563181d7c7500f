// The message view on a terminal: which entries reach standard output and in what form, the passing
// status line, the colours of the entries' kinds, and the exit status the view decides.
#include "host/message_view.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>

#include "host/terminal_canvas.h"
#include "host/visible_text.h"
#include "plugin/custom_message.h"

namespace rux {
namespace {

// Entries as the plug-in makes them, for a view without an IDE behind it.
class TNoIde : public TIdeServices {
public:
    // The overrides answer with null or nothing, and a callback handed to Queue or CreateTimer is
    // dropped without being run. A test that needs such a callback to fire cannot use this class.
    std::optional<TIdeProject> ActiveProject() override { return std::nullopt; }
    std::optional<std::string> FrontModuleFileName() override { return std::nullopt; }
    TMenuItem* MainMenu() override { return nullptr; }
    void AddActionMenu(std::string_view, TAction*, std::unique_ptr<TMenuItem>, bool, bool) override {}
    TToolBar* NewToolBar(std::string_view, std::string_view, std::string_view, bool) override {
        return nullptr;
    }
    TToolButton* AddToolButton(std::string_view, std::string_view, TAction*, bool, std::string_view,
                               bool) override {
        return nullptr;
    }
    void AddImages(const TImageList*) override {}
    void AddPluginBitmap(std::string_view, std::string_view) override {}
    void AddPluginInfo(std::string_view, std::string_view, std::string_view, std::string_view) override {}
    TIdeMessageGroup* GetGroup(std::string_view) override { return nullptr; }
    void SetAutoScroll(TIdeMessageGroup*, bool) override {}
    void ClearMessageGroup(TIdeMessageGroup*) override {}
    void AddCustomMessage(std::shared_ptr<IOTACustomMessage>, TIdeMessageGroup*) override {}
    void ShowMessageView(TIdeMessageGroup*) override {}
    void MessageBox(std::string_view, std::string_view, TBoxIcon, bool) override {}
    void ShowHelp(const std::string&, std::int32_t) override {}
    void Queue(std::function<void()>) override {}
    void ProcessMessages() override {}
    std::unique_ptr<TIdeTimer> CreateTimer(std::chrono::milliseconds, std::function<void()>) override {
        return nullptr;
    }
};

// It holds no state and has static lifetime, so one object serves the entries of all tests and
// outlives each of them.
TNoIde GIde;

std::shared_ptr<IOTACustomMessage> Plain(const std::string& Text) {
    const TDisplayStyle style = PlainLineStyle(TRuxOptions{});
    return std::make_shared<TRuxCustomMessage>(GIde, Text, "", style.FontName, style.Size, 0, style.BackColor,
                                               style.ForeColor, style.Style, -1);
}

// Kind is used twice: it selects the display style and is stored with the entry. The tests below
// use 0 for errors, 1 for alerts, 2 for conventions and 4 for reductions.
std::shared_ptr<IOTACustomMessage> Issue(int Kind, const std::string& Text, const std::string& File,
                                         int Line) {
    const TDisplayStyle style = IssueLineStyle(TRuxOptions{}, Kind);
    return std::make_shared<TRuxCustomMessage>(GIde, Text, File, style.FontName, style.Size, Line,
                                               style.BackColor, style.ForeColor, style.Style, 7, Kind);
}

TEST(HostMessageView, WhatTheViewWouldHoldAtTheEnd) {
    std::ostringstream out;
    std::ostringstream err;
    // The last argument is the folder that file names are shown relative to: /work/p/U.pas comes
    // out as U.pas, while /elsewhere/V.pas lies outside it and keeps its full path. The default
    // style writes no status line, hence the empty err at the end.
    THostMessageView view(out, err, THostViewStyle{}, "/work/p");
    view.Add(Plain("Parsing started for /work/p/P.dproj (Win64)"));
    view.Add(Plain("Parsing unit interface:  U"));
    EXPECT_EQ(out.str(), ""); // waiting: a clear may still take them away
    // Drops both waiting lines for good, so the expected output begins with "Parsed 3 lines".
    view.Clear();
    view.Add(Plain("Parsed 3 lines"));
    view.Add(Plain("Reported issues for /work/p/P.dproj:"));
    view.Add(Issue(1, "[Ruleguard] WARN7: E in U.pas(12): T", "/work/p/U.pas", 12));
    view.Add(Issue(4, "V.pas T", "/elsewhere/V.pas", 0));
    view.Add(Plain("Analysis completed"));
    // The line break inside the text must come out as \x0d\x0a, so that one entry stays one line
    // of output.
    view.Add(Plain("Found 2 issues\r\nmore"));
    // Counts the two Issue entries and none of the plain lines, and is already right before
    // Finish.
    EXPECT_EQ(view.Findings(), 2);
    view.Finish();
    EXPECT_EQ(out.str(), "Parsed 3 lines\nReported issues for /work/p/P.dproj:\n"
                         "U.pas:12:1: [Ruleguard] WARN7: E in U.pas(12): T\n"
                         "/elsewhere/V.pas:0:1: V.pas T\n"
                         "Analysis completed\nFound 2 issues\\x0d\\x0amore\n");
    EXPECT_EQ(err.str(), "");
    EXPECT_EQ(view.ExitCode(true), 1);
    // With false the same view gives 2, although it holds a complete run with findings: the
    // argument outweighs the entries.
    EXPECT_EQ(view.ExitCode(false), 2);
}

TEST(HostMessageView, TheExitStatus) {
    // 0 is a completed run without findings, 1 one with findings, 2 a run that failed. The last
    // case has both a located entry and the completion line and still gives 2, because an entry of
    // kind 0 outweighs them.
    const struct {
        std::vector<std::shared_ptr<IOTACustomMessage>> Entries;
        int Exit;
    } cases[] = {
        {{Plain("Analysis completed"), Plain("Found 0 issues")}, 0},
        {{Issue(2, "C", "/f.pas", 1), Plain("Analysis completed")}, 1},
        {{Plain("Cannot find /w/A.dpr")}, 2},                                      // "#" alone: no summary
        {{Issue(0, " Cancelled by user", "", 0)}, 2},                              // an error line
        {{Issue(0, "Syntax error", "/f.pas", 5), Plain("Analysis completed")}, 2}, // a syntax error
    };
    for (const auto& c : cases) {
        // Each case gets a fresh view, since entries left from the case before would change the
        // exit status.
        std::ostringstream out;
        std::ostringstream err;
        THostMessageView view(out, err, THostViewStyle{}, "");
        for (const auto& entry : c.Entries)
            view.Add(entry);
        view.Finish();
        EXPECT_EQ(view.ExitCode(true), c.Exit) << out.str();
    }
}

TEST(HostMessageView, PlainLinesPassOnTheStatusLineOfATerminal) {
    std::ostringstream out;
    std::ostringstream err;
    // The style's fields are colour, status line and terminal width. With width 12 a status text
    // is cut to 11 characters, one less than the width: "Parsing unit interface:  Unit1" becomes
    // "Parsing uni".
    THostMessageView view(out, err, THostViewStyle{false, true, 12}, "");
    view.Add(Plain("Parsing unit interface:  Unit1"));
    view.Add(Plain("Parsing unit implementation"));
    view.Clear();
    view.Add(Issue(3, "T", "/f.pas", 2));
    view.Finish();
    // Each status text is preceded by a carriage return and an erase to the end of the line, so it
    // replaces the one before. One last erase leaves the line empty; Finish does not add another.
    EXPECT_EQ(err.str(), "\r\x1b[KParsing uni\r\x1b[KParsing uni\r\x1b[K");
    EXPECT_EQ(out.str(), "/f.pas:2:1: T\n");
}

TEST(HostMessageView, EachKindInItsColours) {
    std::ostringstream out;
    std::ostringstream err;
    THostMessageView view(out, err, THostViewStyle{true, false, 80}, "");
    view.Add(Issue(1, "alert", "/f.pas", 1));
    view.Add(Issue(2, "convention", "/f.pas", 2));
    view.Add(Issue(4, "reduction", "/f.pas", 3));
    // Without a file name there is no prefix, so the colour starts at the very beginning of the
    // line.
    view.Add(Issue(0, "error", "", 0));
    view.Add(Plain("plain"));
    view.Finish();
    // Alerts and errors red, conventions blue, reductions green, plain lines bold in the terminal's own
    // colours; the prefix stays uncoloured.
    EXPECT_EQ(out.str(), "/f.pas:1:1: \x1b[91malert\x1b[0m\n"
                         "/f.pas:2:1: \x1b[34mconvention\x1b[0m\n"
                         "/f.pas:3:1: \x1b[32mreduction\x1b[0m\n"
                         "\x1b[91merror\x1b[0m\n"
                         "\x1b[1mplain\x1b[0m\n");
}

// What the analysed code puts into an entry (a string literal with escape sequences, a file name) never
// acts on the terminal: every control character but the tab shows as an escape, in the file name, the
// text, the status line, with colours or without, and C1 controls (here CSI, U+009B) too.
TEST(HostMessageView, ControlCharactersOfTheCodeShowAsEscapes) {
    // The literal is split after \x9b because a hex escape takes all hex digits that follow, and
    // the 1 of "1m" would become part of it.
    const std::string text = "[Ruleguard] WARN58: P in U.pas(3): \"s := '\x1b[2J\x1b]0;pwned\x07' + \xC2\x9b"
                             "1m\t\x7f\xC3\xA9\"";
    // The two bytes C2 9B are one character, U+009B, and show as the single escape \x9b. The tab
    // and the two bytes of the accented letter pass unchanged.
    const std::string shown = "[Ruleguard] WARN58: P in U.pas(3): \"s := '\\x1b[2J\\x1b]0;pwned\\x07' + "
                              "\\x9b1m\t\\x7f\xC3\xA9\"";
    const std::string file = "/w/\x1b[31mU.pas";
    for (const bool colour : {false, true}) {
        std::ostringstream out;
        std::ostringstream err;
        // Width 200 keeps the status texts from being cut, so their escapes can be compared whole.
        THostMessageView view(out, err, THostViewStyle{colour, true, 200}, "");
        view.Add(Plain("Parsing unit interface:  \x1b[2JU"));
        view.Add(Issue(1, text, file, 3));
        view.Add(Issue(0, "Error \x1b[5m", "", 0));
        view.Finish();
        // These are real sequences that the view itself writes around the text. Those from the
        // entries must appear as visible characters between them, whether colour is on or off.
        const std::string style = colour ? "\x1b[91m" : "";
        const std::string reset = colour ? "\x1b[0m" : "";
        const std::string plain = colour ? "\x1b[1m" : "";
        EXPECT_EQ(out.str(), plain + "Parsing unit interface:  \\x1b[2JU" + reset +
                                 "\n/w/\\x1b[31mU.pas:3:1: " + style + shown + reset + "\n" + style +
                                 "Error \\x1b[5m" + reset + "\n")
            << colour;
        // The status line has no colour in either pass. The finding with a file only erases the
        // line, while the error without one is shown on it like a plain line.
        EXPECT_EQ(err.str(),
                  "\r\x1b[KParsing unit interface:  \\x1b[2JU\r\x1b[K\r\x1b[KError \\x1b[5m\r\x1b[K")
            << colour;
    }
}

// A box keeps its own line breaks, Windows ones too; a carriage return alone would let a text write over
// what stands before it on the line.
TEST(VisibleText, LineBreaksOfBoxesStayAndNothingElseActs) {
    // The last text starts with a null byte, so its length of 6 is given explicitly. It also ends
    // in a lone C2, the start of an incomplete UTF-8 character, which passes through unchanged.
    // With line feeds kept, a carriage return stays only as part of a Windows line break.
    const struct {
        std::string Text;
        bool KeepLineFeeds;
        std::string Shown;
    } cases[] = {
        {"plain \xC3\xA9\t", false, "plain \xC3\xA9\t"},
        {"a\r\nb\nc", false, "a\\x0d\\x0ab\\x0ac"},
        {"a\r\nb\nc\rd", true, "a\r\nb\nc\\x0dd"},
        {std::string("\0\x1b\x7f\xC2\x85\xC2", 6), true, "\\x00\\x1b\\x7f\\x85\xC2"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VisibleText(c.Text, c.KeepLineFeeds), c.Shown) << c.Text;
}

TEST(TerminalCanvas, NearestColours) {
    // The low byte of a colour is red: 0x0000FF gives 9, bright red, and 0xFF0000 gives 4, blue.
    // Black text and a white background give -1, the terminal's own colour, but the same two
    // colours in the opposite roles give 15 and 0.
    const struct {
        TColor Colour;
        bool Background;
        int Terminal;
    } cases[] = {
        {0x000000, false, -1}, {0xFFFFFF, true, -1}, {0xFFFFFF, false, 15}, {0x000000, true, 0},
        {0x0000FF, false, 9},  {0xFF0000, false, 4}, {0x008000, false, 2},  {0x808080, false, 8},
        {0x00FFFF, false, 11}, {0xC0C0C0, true, 7},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NearestTerminalColour(c.Colour, c.Background), c.Terminal) << std::hex << c.Colour;
    TCanvasFont font;
    font.Color = 0;
    // Black on white without font styles needs no sequence at all, not even an empty one.
    EXPECT_EQ(TerminalStyleSequence(font, 0xFFFFFF), "");
    font.Style = {TFontStyle::fsItalic, TFontStyle::fsUnderline, TFontStyle::fsStrikeOut};
    font.Color = 0x0000FF;
    // Italic, underline and strikeout give 3, 4 and 9. Text colour 9 becomes 91, the bright range
    // starting at 90 for colour 8, and background colour 1 becomes 41.
    EXPECT_EQ(TerminalStyleSequence(font, 0x000080), "\x1b[3;4;9;91;41m");
}

// Colour only on a terminal, and never with NO_COLOR or a dumb terminal.
TEST(HostMessageView, ColourOnlyOnATerminal) {
    // The pipe's write end stands for redirected output, a descriptor that is not a terminal.
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    // A pseudo-terminal gives the test a real terminal even when its own output is redirected.
    // O_NOCTTY keeps it from becoming the controlling terminal of the test process. The other end
    // can be opened only after grantpt and unlockpt.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    const int terminal = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
    ASSERT_GE(terminal, 0);
    const char* savedNoColour = std::getenv("NO_COLOR");
    const char* savedTerm = std::getenv("TERM");
    // The values are copied because setenv and unsetenv may invalidate what getenv returned. From
    // here on the pointers only tell whether a variable was set.
    const std::string noColour = savedNoColour ? savedNoColour : "";
    const std::string term = savedTerm ? savedTerm : "";
    ::unsetenv("NO_COLOR");
    ::setenv("TERM", "xterm", 1);
    EXPECT_TRUE(ColourWanted(terminal));
    EXPECT_FALSE(ColourWanted(pipeFds[1]));
    ::setenv("NO_COLOR", "", 1); // empty: no effect
    EXPECT_TRUE(ColourWanted(terminal));
    ::setenv("NO_COLOR", "1", 1);
    EXPECT_FALSE(ColourWanted(terminal));
    ::unsetenv("NO_COLOR");
    ::setenv("TERM", "dumb", 1);
    // NO_COLOR is removed first, so TERM alone must cause the refusal.
    EXPECT_FALSE(ColourWanted(terminal));
    // NO_COLOR is unset at this point, so it needs restoring only if it was set before. TERM has
    // been changed and needs both branches.
    if (savedNoColour) ::setenv("NO_COLOR", noColour.c_str(), 1);
    if (savedTerm)
        ::setenv("TERM", term.c_str(), 1);
    else
        ::unsetenv("TERM");
    ::close(terminal);
    ::close(master);
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
}

} // namespace
} // namespace rux
