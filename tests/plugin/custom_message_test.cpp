// The entries of the message view: the text of a finding's entry, the display style by kind, what an
// entry answers the IDE, how it draws and measures itself, and its help.
#include "plugin/custom_message.h"

#include <gtest/gtest.h>

#include "plugin/help_utils.h"
#include "tests/foundation/platform/temp_folder.h"
#include "tests/plugin/fake_ide.h"

namespace rux {
namespace {

using testing::TFakeIde;

TEST(CustomMessage, EntryTextOfAFinding) {
    const auto options = [](bool Rux, bool Code) {
        TRuxOptions o;
        o.ShowRuxPrefix = Rux;
        o.ShowDgxReportPrefix = Code;
        return o;
    };
    const auto fields = [](int Kind, std::string Element, std::string File, std::string LineField,
                           std::int32_t Line) {
        return TIssueFields{Kind, std::move(Element), std::move(File), "C", "T", std::move(LineField), Line,
                            7};
    };
    const struct {
        TRuxOptions Options;
        TIssueFields Fields;
        std::string Text;
    } cases[] = {
        {options(true, true), fields(1, "E", "C:\\Work\\Main.pas", "120", 120),
         "[Ruleguard] C: E in Main.pas(120): T"},
        {options(false, true), fields(2, "E", "/work/Main.pas", "120", 120), "C: E in Main.pas(120): T"},
        {options(true, false), fields(3, "", "/work/Main.pas", "7", 7), "[Ruleguard] Main.pas(7): T"},
        // Line 0 (a finding about a whole module) gets a blank; the line field stands as written.
        {options(false, false), fields(4, "E", "/work/Main.pas", "0", 0), "E in Main.pas T"},
        {options(false, false), fields(4, "", "/work/Main.pas", "007", 7), "Main.pas(007): T"},
        // A missing or unreadable line field counts as -1, not 0.
        {options(false, false), fields(4, "", "/work/Main.pas", "", -1), "Main.pas(): T"},
        // An error line never shows its check code.
        {options(true, true), fields(0, "", "", "0", 0), "[Ruleguard]  T"},
        {options(false, true), fields(0, "", "", "0", 0), " T"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IssueEntryText(c.Options, c.Fields), c.Text);
}

TEST(CustomMessage, DisplayStyleByKind) {
    TRuxOptions options;
    options.Alert = {0x111111, true, "Arial", 0x0000FF, true, 9, true, true};
    options.Conv.FontName = "Conv";
    options.Opti.FontName = "Opti";
    options.Redu.FontName = "Redu";
    options.Normal.FontName = "Normal";
    const TDisplayStyle alert = IssueLineStyle(options, 1);
    EXPECT_EQ(alert, (TDisplayStyle{"Arial",
                                    9,
                                    0x0000FF,
                                    0x111111,
                                    {TFontStyle::fsBold, TFontStyle::fsItalic, TFontStyle::fsUnderline,
                                     TFontStyle::fsStrikeOut}}));
    EXPECT_EQ(IssueLineStyle(options, 0), (TDisplayStyle{"Tahoma", 8, 255, 0xFFFFFF, {}}));
    EXPECT_EQ(IssueLineStyle(options, 2).FontName, "Conv");
    EXPECT_EQ(IssueLineStyle(options, 3).FontName, "Opti");
    EXPECT_EQ(IssueLineStyle(options, 4).FontName, "Redu");
    EXPECT_EQ(IssueLineStyle(options, 9), PlainLineStyle(options));
    EXPECT_EQ(PlainLineStyle(options).FontName, "Normal");
    EXPECT_EQ(PlainLineStyle(options).Style, TFontStyles{TFontStyle::fsBold}); // NormalBold is on by default
}

// A canvas that records what is done on it.
class TRecordingCanvas : public TMessageCanvas {
public:
    void FillRect(const TRect& Rect) override { Calls.push_back("fill " + std::to_string(Rect.Right)); }
    void TextOut(int X, int Y, std::string_view Text) override {
        Calls.push_back("text " + std::to_string(X) + "," + std::to_string(Y) + " " + std::string(Text) +
                        " in " + Font.Name + " " + std::to_string(Font.Color) + " on " +
                        std::to_string(BrushColor));
    }
    int TextWidth(std::string_view Text) override { return static_cast<int>(Text.size()) * 7; }
    int TextHeight(std::string_view) override { return 13; }
    TRect ClipRect() override { return TRect{5, 6, 500, 400}; }
    std::vector<std::string> Calls;
};

TEST(CustomMessage, WhatAnEntryAnswersAndHowItDraws) {
    TFakeIde ide;
    TRuxCustomMessage plain(ide, "Parsing", "", "Tahoma", 8, 0, 0xFFFFFF, 0, {}, -1);
    EXPECT_EQ(plain.GetColumnNumber(), 1);
    EXPECT_EQ(plain.GetFileName(), "");
    EXPECT_EQ(plain.GetLineNumber(), 0);
    EXPECT_EQ(plain.HelpContext(), -1);
    EXPECT_EQ(plain.MessageKind(), kNoMessageKind);
    EXPECT_EQ(plain.CustomDraw(), &plain);

    TRuxCustomMessage finding(ide, "Main.pas(3): T", "/w/Main.pas", "Arial", 11, 3, 0x00FFFF, 0x0000FF,
                              {TFontStyle::fsItalic}, 3107, 1);
    TRecordingCanvas canvas;
    canvas.Font = TCanvasFont{"Courier", 10, {TFontStyle::fsBold}, 0x123456};
    finding.Draw(canvas, TRect{1, 2, 300, 20}, true);
    EXPECT_EQ(canvas.Calls,
              (std::vector<std::string>{"fill 300", "text 1,2 Main.pas(3): T in Arial 255 on 65535"}));
    // The font's name, size and style are back; its colour and the brush keep the entry's.
    EXPECT_EQ(canvas.Font.Name, "Courier");
    EXPECT_EQ(canvas.Font.Size, 10);
    EXPECT_EQ(canvas.Font.Style, TFontStyles{TFontStyle::fsBold});
    EXPECT_EQ(canvas.Font.Color, 0x0000FF);
    EXPECT_EQ(canvas.BrushColor, 0x00FFFF);

    // One line high whatever the width; the canvas keeps the entry's font.
    EXPECT_EQ(finding.CalcRect(canvas, 3, true), (TRect{5, 6, 5 + 14 * 7, 6 + 13}));
    EXPECT_EQ(canvas.Font.Name, "Arial");
    EXPECT_EQ(canvas.Font.Size, 11);
    EXPECT_EQ(canvas.Font.Style, TFontStyles{TFontStyle::fsItalic});
}

TEST(CustomMessage, HelpOpensTheFileAtTheNumberOrTellsItCannot) {
    TFakeIde ide;
    rux::testing::TTempFolder folder;
    // NOLINTNEXTLINE(performance-unnecessary-copy-initialization): restored at the end
    const std::string saved = HelpFilePath();
    TRuxCustomMessage entry(ide, "T", "/w/U.pas", "Tahoma", 8, 1, 0xFFFFFF, 0, {}, 2040, 4);
    SetHelpFilePath(HelpFolderOf(folder.Str())); // no pages
    entry.ShowHelp();
    folder.Write("RuxHelp/index.html", "help");
    entry.ShowHelp();
    ide.HelpFails = true;
    entry.ShowHelp();
    EXPECT_EQ(ide.BoxTexts(), (std::vector<std::string>{"Message: Cannot open help file RUX.CHM",
                                                        "Message: Cannot open help file RUX.CHM"}));
    EXPECT_EQ(std::count(ide.Log.begin(), ide.Log.end(), "help " + folder.Str() + "/RuxHelp/ 2040"), 2);
    SetHelpFilePath(saved);
}

TEST(CustomMessage, AddIdeMessageAddsToTheGroup) {
    TFakeIde ide;
    TIdeMessageGroup* group = ide.GetGroup("Ruleguard");
    AddIdeMessage(ide, "Text", "/w/U.pas", TDisplayStyle{"Arial", 9, 1, 2, {}}, 12, 99, group, 3);
    ASSERT_EQ(group->Entries.size(), 1u);
    const auto* entry = dynamic_cast<const TRuxCustomMessage*>(group->Entries[0].get());
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->GetLineText(), "Text");
    EXPECT_EQ(entry->GetLineNumber(), 12);
    EXPECT_EQ(entry->HelpContext(), 99);
    EXPECT_EQ(entry->MessageKind(), 3);
    EXPECT_EQ(entry->FontName(), "Arial");
    EXPECT_EQ(entry->ForeColor(), 1);
    EXPECT_EQ(entry->BackColor(), 2);
}

} // namespace
} // namespace rux
