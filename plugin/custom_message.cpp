/*
 * Makes the text and style of lines for the IDE's message view and draws them there. A caller
 * takes a style from PlainLineStyle or IssueLineStyle and, for a finding, the text from
 * IssueEntryText, then passes both to AddIdeMessage, which wraps them in an entry and hands it to
 * the IDE. An entry holds its own copy of the style, so later option changes do not reach it. It
 * holds the IDE services by reference, and they must outlive it.
 */
#include "plugin/custom_message.h"

#include <exception>

#include "plugin/help_utils.h"
#include "plugin/otapi_utils.h"

namespace rux {

namespace {

TDisplayStyle GroupStyle(const TRuxDisplayGroup& Group) {
    return TDisplayStyle{Group.FontName, Group.Size, Group.ForeColor, Group.BackColor,
                         FlagsToFontStyle(Group.Bold, Group.Italic, Group.StrikeOut, Group.Underline)};
}

// Either separator ends the folder: "C:\src/Unit1.pas" gives "Unit1.pas", and a path that ends in
// a separator gives empty text. The result points into Path.
std::string_view FileNameOnly(std::string_view Path) {
    const std::size_t folderEnd = Path.find_last_of("\\/");
    return folderEnd == std::string_view::npos ? Path : Path.substr(folderEnd + 1);
}

} // namespace

TDisplayStyle PlainLineStyle(const TRuxOptions& Options) {
    return GroupStyle(Options.Normal);
}

TDisplayStyle IssueLineStyle(const TRuxOptions& Options, int Kind) {
    switch (Kind) {
    case 0:
        // Error lines ignore the options. A TColor has red in its low byte, so 0x0000FF is red,
        // not blue.
        return TDisplayStyle{"Tahoma", 8, 0x0000FF, 0xFFFFFF, {}};
    case 1:
        return GroupStyle(Options.Alert);
    case 2:
        return GroupStyle(Options.Conv);
    case 3:
        return GroupStyle(Options.Opti);
    case 4:
        return GroupStyle(Options.Redu);
    default:
        return PlainLineStyle(Options);
    }
}

std::string IssueEntryText(const TRuxOptions& Options, const TIssueFields& Fields) {
    std::string text;
    if (Options.ShowRuxPrefix) text += "[Ruleguard] ";
    if (Fields.Kind != 0 && Options.ShowDgxReportPrefix) text.append(Fields.CheckCode).append(": ");
    if (!Fields.Element.empty()) text.append(Fields.Element).append(" in ");
    text += FileNameOnly(Fields.File);
    // Only 0 drops the line part; a field that is no number comes as -1 and is still shown as
    // written. File "src/b.pas" with line field "12" gives "b.pas(12): " before the text.
    if (Fields.LineNumber != 0)
        text.append("(").append(Fields.LineField).append("): ");
    else
        text += ' ';
    text += Fields.Text;
    return text;
}

// The background comes before the foreground here, the reverse of TDisplayStyle; both are TColor,
// so swapped arguments would still compile.
TRuxCustomMessage::TRuxCustomMessage(TIdeServices& Ide, std::string Msg, std::string FileName,
                                     std::string FontName, std::int32_t Size, std::int32_t LineNumber,
                                     TColor BackColor, TColor ForeColor, TFontStyles Style,
                                     std::int32_t HelpContext, int Kind)
    : FIde(Ide), FBackColor(BackColor), FFileName(std::move(FileName)), FFontName(std::move(FontName)),
      FForeColor(ForeColor), FHelpContext(HelpContext), FLineNumber(LineNumber), FMessage(std::move(Msg)),
      FSize(Size), FStyle(Style), FKind(Kind) {}

void TRuxCustomMessage::ShowHelp() {
    try {
        ShowHelpContext(FIde, FHelpContext);
    } catch (const std::exception&) {
        ShowWarningBox(FIde, kCannotOpenHelpText);
    }
}

void TRuxCustomMessage::Draw(TMessageCanvas& Canvas, const TRect& Rect, bool) {
    const std::string oldName = Canvas.Font.Name;
    const std::int32_t oldSize = Canvas.Font.Size;
    const TFontStyles oldStyle = Canvas.Font.Style;
    // Font and brush must be set before the two drawing calls that use them, and the fill must
    // precede the text or it would cover it.
    Canvas.Font.Color = FForeColor;
    Canvas.Font.Name = FFontName;
    Canvas.Font.Size = FSize;
    Canvas.Font.Style = FStyle;
    Canvas.BrushColor = FBackColor;
    Canvas.FillRect(Rect);
    Canvas.TextOut(Rect.Left, Rect.Top, FMessage);
    Canvas.Font.Name = oldName;
    Canvas.Font.Size = oldSize;
    Canvas.Font.Style = oldStyle;
}

TRect TRuxCustomMessage::CalcRect(TMessageCanvas& Canvas, int, bool) {
    // The font goes in before measuring because the text's height and width depend on it. The
    // width limit and wrap flag are ignored, so a long text widens the rectangle instead of adding
    // a line.
    Canvas.Font.Name = FFontName;
    Canvas.Font.Size = FSize;
    Canvas.Font.Style = FStyle;
    TRect rect = Canvas.ClipRect();
    rect.Bottom = rect.Top + Canvas.TextHeight(FMessage);
    rect.Right = rect.Left + Canvas.TextWidth(FMessage);
    return rect;
}

void AddIdeMessage(TIdeServices& Ide, std::string Msg, std::string FileName, const TDisplayStyle& Style,
                   std::int32_t LineNumber, std::int32_t HelpContext, TIdeMessageGroup* Group, int Kind) {
    auto entry = std::make_shared<TRuxCustomMessage>(Ide, std::move(Msg), std::move(FileName), Style.FontName,
                                                     Style.Size, LineNumber, Style.BackColor, Style.ForeColor,
                                                     Style.Style, HelpContext, Kind);
    Ide.AddCustomMessage(std::move(entry), Group);
}

} // namespace rux
