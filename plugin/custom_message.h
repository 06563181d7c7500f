// TRuxCustomMessage (unit Torvane.Ruleguard.CustomMessage): one entry of the IDE's message view, a
// header, progress or summary line or a finding, which draws itself in the font and colours of its
// kind and leads to its file and line. Also the two rules the analysis run applies to a line it shows
// (the display style by kind, and the text of a finding's entry) and AddIdeMessage, which adds an entry
// to the product's message group.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "plugin/ide_services.h"
#include "plugin/rux_options.h"

namespace rux {

// How an entry is drawn.
struct TDisplayStyle {
    std::string FontName;
    std::int32_t Size = 8;
    TColor ForeColor = 0;
    TColor BackColor = 0xFFFFFF;
    TFontStyles Style;
    friend bool operator==(const TDisplayStyle&, const TDisplayStyle&) = default;
};

// The style of a plain line.
TDisplayStyle PlainLineStyle(const TRuxOptions& Options);
// The style of an issue line of Kind: 0 (an error line) red Tahoma 8 on white; 1 to 4 the alert,
// convention, optimization and reduction groups of the options; any other kind, which the engine never
// sends, that of a plain line.
TDisplayStyle IssueLineStyle(const TRuxOptions& Options, int Kind);

// The fields of an issue line that make its entry's text.
struct TIssueFields {
    int Kind = 0;
    std::string Element;
    std::string File;
    std::string CheckCode;
    std::string Text;
    std::string LineField;        // the line field as written
    std::int32_t LineNumber = -1; // the line field read as a number; -1 when it is none
    std::int32_t HelpNumber = -1;
};

// "[Ruleguard] " (ShowRuxPrefix) + check code + ": " (ShowDgxReportPrefix, not for an error line) +
// element + " in " (when there is one) + the file's name without its folder + "(" + line field + "): "
// (" " for line 0) + the text.
std::string IssueEntryText(const TRuxOptions& Options, const TIssueFields& Fields);

class TRuxCustomMessage : public INTACustomDrawMessage {
public:
    // Ide is the IDE whose boxes and help viewer the entry uses when the user asks for its help.
    TRuxCustomMessage(TIdeServices& Ide, std::string Msg, std::string FileName, std::string FontName,
                      std::int32_t Size, std::int32_t LineNumber, TColor BackColor, TColor ForeColor,
                      TFontStyles Style, std::int32_t HelpContext, int Kind = kNoMessageKind);

    int GetColumnNumber() const override { return 1; }
    std::string GetFileName() const override { return FFileName; }
    int GetLineNumber() const override { return FLineNumber; }
    std::string GetLineText() const override { return FMessage; }
    // Opens the help file at the entry's help number; any failure ends in the box "Cannot open help file
    // RUX.CHM" and goes no further.
    void ShowHelp() override;
    int MessageKind() const override { return FKind; }

    // Draws the text at the rectangle's top left on the entry's background, on one line; the canvas
    // keeps the entry's colours and gets its font's name, size and style back.
    void Draw(TMessageCanvas& Canvas, const TRect& Rect, bool Wrap) override;
    // The canvas's clipping rectangle cut to one line of the text in the entry's font, which the canvas
    // keeps.
    TRect CalcRect(TMessageCanvas& Canvas, int MaxWidth, bool Wrap) override;

    TColor BackColor() const { return FBackColor; }
    TColor ForeColor() const { return FForeColor; }
    const std::string& FontName() const { return FFontName; }
    std::int32_t Size() const { return FSize; }
    TFontStyles Style() const { return FStyle; }
    std::int32_t HelpContext() const { return FHelpContext; }

private:
    TIdeServices& FIde;
    TColor FBackColor;
    std::string FFileName;
    std::string FFontName;
    TColor FForeColor;
    std::int32_t FHelpContext;
    std::int32_t FLineNumber;
    std::string FMessage;
    std::int32_t FSize;
    TFontStyles FStyle;
    int FKind;
};

// Makes an entry and adds it to Group.
void AddIdeMessage(TIdeServices& Ide, std::string Msg, std::string FileName, const TDisplayStyle& Style,
                   std::int32_t LineNumber, std::int32_t HelpContext, TIdeMessageGroup* Group,
                   int Kind = kNoMessageKind);

} // namespace rux
