/*
 * Shows dialog forms full-screen through curses and works them with the keyboard. One session
 * takes over the screen when the host is built and gives it back when the host goes; all forms,
 * also one opened from another's handler, share it. For each key Run lays the form out afresh,
 * draws it whole, waits for the key and hands it to HandleKey, until something sets the form's
 * ModalResult. The ready-made dialogs are small forms whose OK handler checks the input and ends
 * the form only when it passes.
 */
#include "host/terminal_dialog_host.h"

// Must stand before curses.h, which declares the wide-character functions such as get_wch only
// when asked to.
#define NCURSES_WIDECHAR 1
#include <curses.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <map>
#include <stdexcept>

#include "foundation/ascii_case.h"
#include "host/terminal_layout.h"
#include "plugin/help_folder.h"

namespace rux {

// Writes the low 24 bits as six hexadecimal digits, in the form that ColorFromText reads back:
// 255, pure red, becomes "$0000FF".
std::string ColorText(TColor Color) {
    char text[16];
    std::snprintf(text, sizeof text, "$%06X", static_cast<unsigned>(Color) & 0xFFFFFFu);
    return text;
}

// A leading "$" makes the rest hexadecimal, otherwise it is decimal: "$0000FF" and "255" give the
// same colour.
std::optional<TColor> ColorFromText(std::string_view Text) {
    int base = 10;
    if (Text.starts_with('$')) {
        Text.remove_prefix(1);
        base = 16;
    }
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(Text.data(), Text.data() + Text.size(), value, base);
    // The number must take up the whole text, so "12x" and a lone "$" are refused. The range spans
    // both the signed and the unsigned reading of 32 bits.
    if (Text.empty() || error != std::errc() || end != Text.data() + Text.size() || value < -0x80000000LL ||
        value > 0xFFFFFFFFLL)
        return std::nullopt;
    // Through the unsigned type, -1 and 4294967295 end as the same 32 bits and so as the same
    // colour.
    return static_cast<TColor>(static_cast<std::uint32_t>(value));
}

namespace {

constexpr std::string_view kKeysText =
    "Tab/Shift+Tab move  Arrows choose  Space checks  Enter presses  F10 OK  Esc cancels  F1 help";

// The screen's colour next to a colour of the class library: each of red, green and blue on or off.
short CursesColor(TColor Color) {
    const int red = Color & 0xFF;
    const int green = (Color >> 8) & 0xFF;
    const int blue = (Color >> 16) & 0xFF;
    // The basic curses colours are made of one bit each for red, green and blue, so they can be
    // combined: $00FFFF has red and green above 127 and gives 1 | 2 = 3, yellow.
    return static_cast<short>((red > 127 ? COLOR_RED : 0) | (green > 127 ? COLOR_GREEN : 0) |
                              (blue > 127 ? COLOR_BLUE : 0));
}

// Encodes one character as UTF-8 in one to four bytes: U+20AC becomes E2 82 AC. A value above
// 10FFFF gives an empty string.
std::string Utf8Of(wint_t C) {
    std::string s;
    const auto c = static_cast<std::uint32_t>(C);
    if (c < 0x80) {
        s += static_cast<char>(c);
    } else if (c < 0x800) {
        s += static_cast<char>(0xC0 | (c >> 6));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        s += static_cast<char>(0xE0 | (c >> 12));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x110000) {
        s += static_cast<char>(0xF0 | (c >> 18));
        s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    }
    return s;
}

// The byte offset of character N of a UTF-8 text.
std::size_t OffsetOf(const std::string& Text, int N) {
    // FitText cuts the text to its first N characters, and the byte length of that beginning is
    // where character N starts.
    return FitText(Text, N).size();
}

// A small dialog with one text field: the terminal's file, folder and colour dialogs.
class TPromptForm : public TForm {
public:
    // CmdOK gets no ModalResult here: whoever shows the form must give it an OnClick that checks
    // the text and sets mrOk, or the button does not end the dialog. CmdCancel carries its result
    // itself.
    TPromptForm(std::string_view Caption, std::string Header, std::string Text, std::string Hint)
        : TForm("PromptForm", std::string(Caption)),
          lblHeader("lblHeader", std::move(Header), {16, 16, 0, 0}), txtValue("txtValue", {16, 40, 600, 21}),
          lblHint("lblHint", std::move(Hint), {16, 70, 0, 0}), CmdOK("CmdOK", "OK", {16, 100, 70, 25}),
          CmdCancel("CmdCancel", "Cancel", {100, 100, 70, 25}) {
        txtValue.SetText(std::move(Text));
        CmdOK.Default = true;
        CmdCancel.Cancel = true;
        CmdCancel.ModalResult = TModalResult::mrCancel;
        for (TControl* c :
             std::initializer_list<TControl*>{&lblHeader, &txtValue, &lblHint, &CmdOK, &CmdCancel})
            Add(*c);
        SetFocus(&txtValue);
    }
    TLabel lblHeader;
    TEdit txtValue;
    TLabel lblHint;
    TButton CmdOK;
    TButton CmdCancel;
};

// Takes its starting values from the dialog but writes nothing back; ExecuteFontDialog does that
// in the OnClick it gives to CmdOK, once the fields have passed its checks.
class TFontForm : public TForm {
public:
    explicit TFontForm(const TFontDialog& Dialog)
        : TForm("FontDialog", "Font"), lblName("lblName", "Font:", {16, 16, 0, 0}),
          txtName("txtName", {90, 16, 300, 21}), lblSize("lblSize", "Size:", {16, 46, 0, 0}),
          txtSize("txtSize", {90, 46, 60, 21}), lblColor("lblColor", "Colour ($BBGGRR):", {16, 76, 0, 0}),
          txtColor("txtColor", {190, 76, 100, 21}), chkBold("chkBold", "Bold", {16, 106, 80, 17}),
          chkItalic("chkItalic", "Italic", {110, 106, 80, 17}),
          chkUnderline("chkUnderline", "Underline", {204, 106, 100, 17}),
          chkStrikeOut("chkStrikeOut", "Strikeout", {318, 106, 100, 17}),
          CmdOK("CmdOK", "OK", {16, 140, 70, 25}), CmdCancel("CmdCancel", "Cancel", {100, 140, 70, 25}) {
        txtName.SetText(Dialog.Name);
        txtSize.SetText(std::to_string(Dialog.Size));
        txtColor.SetText(ColorText(Dialog.Color));
        chkBold.SetChecked(Dialog.Style.Contains(TFontStyle::fsBold));
        chkItalic.SetChecked(Dialog.Style.Contains(TFontStyle::fsItalic));
        chkUnderline.SetChecked(Dialog.Style.Contains(TFontStyle::fsUnderline));
        chkStrikeOut.SetChecked(Dialog.Style.Contains(TFontStyle::fsStrikeOut));
        CmdOK.Default = true;
        CmdCancel.Cancel = true;
        CmdCancel.ModalResult = TModalResult::mrCancel;
        for (TControl* c : std::initializer_list<TControl*>{&lblName, &txtName, &lblSize, &txtSize, &lblColor,
                                                            &txtColor, &chkBold, &chkItalic, &chkUnderline,
                                                            &chkStrikeOut, &CmdOK, &CmdCancel})
            Add(*c);
        SetFocus(&txtName);
    }
    TLabel lblName;
    TEdit txtName;
    TLabel lblSize;
    TEdit txtSize;
    TLabel lblColor;
    TEdit txtColor;
    TCheckBox chkBold;
    TCheckBox chkItalic;
    TCheckBox chkUnderline;
    TCheckBox chkStrikeOut;
    TButton CmdOK;
    TButton CmdCancel;
};

// Serves both as a message with one button and as a yes/no question. In both cases mrOk is the
// answer of the first button, and mrCancel means No.
class TMessageForm : public TForm {
public:
    TMessageForm(std::string_view Caption, std::string_view Text, bool Question)
        : TForm("MessageForm", std::string(Caption)), lblText("lblText", std::string(Text), {16, 16, 600, 0}),
          CmdOK("CmdOK", Question ? "Yes" : "OK", {16, 100, 70, 25}),
          CmdNo("CmdNo", "No", {100, 100, 70, 25}) {
        lblText.WordWrap = true;
        CmdOK.Default = true;
        CmdOK.ModalResult = TModalResult::mrOk;
        // With a single button Esc has to press that one; in a question it presses No instead.
        CmdOK.Cancel = !Question;
        CmdNo.Cancel = true;
        CmdNo.ModalResult = TModalResult::mrCancel;
        // The button stays a control of the form but is hidden in a plain message; Layout and
        // Cancel both pass over invisible controls.
        CmdNo.Visible = Question;
        for (TControl* c : std::initializer_list<TControl*>{&lblText, &CmdOK, &CmdNo})
            Add(*c);
        SetFocus(&CmdOK);
    }
    TLabel lblText;
    TButton CmdOK;
    TButton CmdNo;
};

// A filter pairs descriptions with patterns, separated by bars; the first description is the hint.
// "Projects (*.dproj)|*.dproj" shows "Projects (*.dproj)", and a filter without a bar is shown
// whole.
std::string FileDialogHint(const TFileDialog& Dialog) {
    const std::size_t bar = Dialog.Filter.find('|');
    return bar == std::string::npos ? Dialog.Filter : Dialog.Filter.substr(0, bar);
}

} // namespace

// The screen while the host lives, and the state of the controls that the screen alone has: the cursor
// of each edit field and the first line shown of each list.
class TTerminalDialogHost::TSession {
public:
    TSession() {
        // Takes the user's locale before curses starts, since curses reads and writes characters
        // outside ASCII according to it.
        std::setlocale(LC_ALL, "");
        // Unlike initscr, which ends the program when the terminal cannot be used, newterm returns
        // null, so that the failure can be thrown to the caller.
        FScreen = newterm(nullptr, stdout, stdin);
        if (FScreen == nullptr) {
            const char* term = std::getenv("TERM");
            throw std::runtime_error("the terminal " + std::string(term != nullptr ? term : "") +
                                     " cannot show the dialog");
        }
        set_term(FScreen);
        // In raw mode Ctrl+C raises no signal but arrives as character 3, which HandleKey treats
        // like Esc.
        raw();
        noecho();
        // Has curses join the escape sequences of arrows and function keys into single key codes.
        keypad(stdscr, TRUE);
        // Esc is also the first byte of those sequences. Curses waits 25 milliseconds for the rest
        // before it reports Esc by itself, so that cancelling does not lag.
        set_escdelay(25);
        curs_set(0);
        if (has_colors()) {
            // The colour pairs of ListAttributes need this call first; it also sets COLOR_PAIRS,
            // the limit checked there.
            start_color();
            use_default_colors();
        }
    }
    // The terminal goes back to its normal mode before the screen's memory is freed.
    ~TSession() {
        endwin();
        delscreen(FScreen);
    }
    // A copy would end and free the same screen a second time.
    TSession(const TSession&) = delete;
    TSession& operator=(const TSession&) = delete;

    void Run(TTerminalDialogHost& Host, TForm& Form);

private:
    // The result of one layout, valid for one turn of Run. Placed holds the cells in screen
    // coordinates, already scrolled; Order holds the controls that Tab visits, in that sequence.
    // The area is the part between the caption and the form's own buttons, and Scroll is how many
    // of its rows are hidden above.
    struct TView {
        std::vector<TPlacement> Placed;
        std::vector<TControl*> Order;
        int AreaTop = 1;
        int AreaHeight = 0;
        int Scroll = 0;
    };

    TView Layout(TForm& Form);
    void Draw(TForm& Form, const TView& View);
    void DrawControl(TForm& Form, const TPlacement& P, int Row);
    void Put(int Row, int Col, std::string_view Text, int Width, attr_t Attributes = A_NORMAL);
    attr_t ListAttributes(const TListBox& List);
    void HandleKey(TForm& Form, const TView& View, int Result, wint_t Key);
    void MoveFocus(TForm& Form, const TView& View, int Delta);
    void PressDefault(TForm& Form);
    void Cancel(TForm& Form);
    void Enter(TForm& Form);
    // Up (-1) or down (+1) by Step in the focused control; false when it takes no such key.
    bool Move(TForm& Form, TControl& Control, int Delta);
    void EditKey(TEdit& Edit, int Result, wint_t Key);
    void TypeAhead(TComboBox& List, wint_t Key);

    SCREEN* FScreen = nullptr;
    // Positions count characters, not bytes, and are clamped to the text before use, as a handler
    // can have changed the text since the last key.
    std::map<const TEdit*, int> FCursor;
    std::map<const TListBox*, int> FTop;
    // The curses pair number given to each combination of ink and paper so far, so that one
    // combination uses up one number.
    std::map<std::pair<short, short>, short> FPairs;
    // What has been typed to find an item of a combo box; a pause of more than a second starts it
    // anew.
    std::string FTyped;
    std::chrono::steady_clock::time_point FTypedAt;
};

// Divides the visible controls into tree, area and footer, lays out each part and moves its cells
// to their place on the screen. The focus order is tree, area, footer.
TTerminalDialogHost::TSession::TView TTerminalDialogHost::TSession::Layout(TForm& Form) {
    TView view;
    // The lower limits keep the sizes computed below positive on a tiny terminal; Put cuts off
    // what then falls outside the screen.
    const int height = std::max(LINES, 8);
    const int width = std::max(COLS, 20);
    std::vector<TControl*> area;
    std::vector<TControl*> footer;
    TControl* tree = nullptr;
    TPageControl* pages = Form.Pages();
    for (TControl* c : Form.Controls()) {
        if (!c->Visible) continue;
        // In a form with pages, a negative Page marks a control of the form itself: the tree goes
        // to the left, anything else to the footer. Other controls count only when their page is
        // the active one. Without pages everything visible belongs to the area.
        if (pages != nullptr && c->Page < 0) {
            if (c->Kind() == TControlKind::ckTreeView)
                tree = c;
            else
                footer.push_back(c);
        } else if (pages == nullptr || c->Page == pages->ActivePageIndex) {
            area.push_back(c);
        }
    }
    int left = 1;
    int designWidth = 320;
    if (tree != nullptr) {
        // The tree gets at most a third of the width but no less than 14 columns. The inner max
        // keeps the upper limit of clamp from falling below the lower one: at 20 columns a third
        // would be 6.
        const int treeWidth = std::clamp(ControlWidth(*tree, 1) - 1, 14, std::max(14, width / 3));
        view.Placed.push_back({tree, {1, 0, treeWidth, ControlHeight(*tree, treeWidth)}});
        view.Order.push_back(tree);
        left = treeWidth + 1;
        designWidth = 649;
    } else {
        // The design width is the rightmost edge of the controls, at least 320. The font form
        // reaches 318 + 100 = 418, the prompt form 16 + 600 = 616.
        for (const TControl* c : area)
            designWidth = std::max(designWidth, c->Bounds.Left + c->Bounds.Width);
    }
    // The form's own buttons stand on the lines above the last one.
    const TAreaLayout bottom = LayoutControls(footer, width - 2, 1, 844);
    view.AreaTop = 1;
    view.AreaHeight = std::max(1, height - 2 - bottom.Rows);
    const TAreaLayout layout = LayoutControls(area, width - left, view.AreaHeight, designWidth);
    TControl* focused = Form.Focused();
    int focusedRow = 0;
    for (const TPlacement& p : layout.Items)
        if (p.Control == focused) focusedRow = p.Cell.Row;
    // Brings the focused row to the middle as far as the ends allow. With 40 rows in an area of 21
    // and the focus on row 30, 30 - 10 = 20 is limited to 19, the last possible offset. When the
    // focus is outside the area, row 0 counts and the top is shown.
    if (layout.Rows > view.AreaHeight)
        view.Scroll = std::clamp(focusedRow - view.AreaHeight / 2, 0, layout.Rows - view.AreaHeight);
    for (TPlacement p : layout.Items) {
        p.Cell.Col += left;
        p.Cell.Row += view.AreaTop - view.Scroll;
        view.Placed.push_back(p);
        if (p.Control->CanFocus()) view.Order.push_back(p.Control);
    }
    for (TPlacement p : bottom.Items) {
        p.Cell.Col += 1;
        p.Cell.Row += height - 1 - bottom.Rows;
        view.Placed.push_back(p);
        if (p.Control->CanFocus()) view.Order.push_back(p.Control);
    }
    return view;
}

void TTerminalDialogHost::TSession::Put(int Row, int Col, std::string_view Text, int Width,
                                        attr_t Attributes) {
    // Rows off the screen are dropped here, so that controls of several lines can be drawn without
    // checking each line.
    if (Row < 0 || Row >= LINES || Col >= COLS || Width <= 0) return;
    Width = std::min(Width, COLS - Col);
    attron(Attributes);
    mvaddstr(Row, Col, FitText(Text, Width).c_str());
    attroff(Attributes);
}

// Combines the font style of the list with a colour pair for its ink and paper; a terminal without
// colours gets the style alone.
attr_t TTerminalDialogHost::TSession::ListAttributes(const TListBox& List) {
    attr_t attributes = A_NORMAL;
    if (List.Font.Style.Contains(TFontStyle::fsBold)) attributes |= A_BOLD;
    if (List.Font.Style.Contains(TFontStyle::fsUnderline)) attributes |= A_UNDERLINE;
    if (List.Font.Style.Contains(TFontStyle::fsItalic)) attributes |= A_ITALIC;
    if (!has_colors()) return attributes;
    const std::pair<short, short> colours{CursesColor(List.Font.Color), CursesColor(List.Color)};
    auto pair = FPairs.find(colours);
    if (pair == FPairs.end()) {
        // Numbers start at 1, as pair 0 is the terminal's own and cannot be set.
        const auto number = static_cast<short>(FPairs.size() + 1);
        // When the terminal has no pair left, the list is drawn in the default colours rather than
        // in those of another list.
        if (number >= COLOR_PAIRS) return attributes;
        init_pair(number, colours.first, colours.second);
        pair = FPairs.emplace(colours, number).first;
    }
    return attributes | COLOR_PAIR(pair->second);
}

// Draws one control at its cell, by kind. The focus shows as reverse video, a disabled control
// mostly as dim; lists, trees and radio groups mark the current item instead of the whole control.
void TTerminalDialogHost::TSession::DrawControl(TForm& Form, const TPlacement& P, int Row) {
    TControl& c = *P.Control;
    const int col = P.Cell.Col;
    const int width = P.Cell.Width;
    const bool focused = Form.Focused() == &c;
    const attr_t state = (focused ? A_REVERSE : A_NORMAL) | (c.Enabled ? A_NORMAL : A_DIM);
    switch (c.Kind()) {
    case TControlKind::ckLabel: {
        const auto& label = static_cast<TLabel&>(c);
        // A label with a handler acts as a link and is drawn so that it stands out from plain
        // text.
        const attr_t link = label.OnClick ? A_UNDERLINE | A_BOLD : A_NORMAL;
        int line = Row;
        for (const std::string& text : WrapText(PlainCaption(c.Caption), width))
            Put(line++, col, text, width, link | (focused ? A_REVERSE : A_NORMAL));
        break;
    }
    case TControlKind::ckGroupBox: {
        const std::string title = "-- " + PlainCaption(c.Caption) + " ";
        Put(Row, col, title, width, A_BOLD);
        const int rest = width - TextWidth(title);
        // This line does not go through Put, so the row has to be checked here.
        if (rest > 0 && Row >= 0 && Row < LINES) mvhline(Row, col + TextWidth(title), ACS_HLINE, rest);
        break;
    }
    case TControlKind::ckButton: {
        const auto& button = static_cast<TButton&>(c);
        Put(Row, col, "[ " + PlainCaption(c.Caption) + " ]", width,
            state | (button.Default ? A_BOLD : A_NORMAL));
        break;
    }
    case TControlKind::ckCheckBox:
        Put(Row, col,
            std::string(static_cast<TCheckBox&>(c).Checked() ? "[x] " : "[ ] ") + PlainCaption(c.Caption),
            width, state);
        break;
    case TControlKind::ckEdit: {
        // "[text   ]": the field between brackets, scrolled so that the cursor shows.
        auto& edit = static_cast<TEdit&>(c);
        // Two columns go to the brackets; at least one stays for the text and the cursor.
        const int inner = std::max(1, width - 2);
        const int length = TextWidth(edit.Text());
        // The first time a field is drawn its cursor starts after the text; later the stored
        // position is kept.
        int& cursor = FCursor.try_emplace(&edit, length).first->second;
        cursor = std::clamp(cursor, 0, length);
        // The first character shown, chosen so that the cursor falls on the last inner column at
        // the latest. With 10 inner columns and the cursor at 15, characters 6 to 15 are in view
        // and the cursor is on the tenth.
        const int first = std::max(0, cursor - inner + 1);
        std::string shown = FitText(edit.Text().substr(OffsetOf(edit.Text(), first)), inner);
        // Filled with blanks so that the closing bracket stays at the right edge whatever the
        // length of the text.
        shown += std::string(static_cast<std::size_t>(std::max(0, inner - TextWidth(shown))), ' ');
        Put(Row, col, "[" + shown + "]", width, state);
        if (focused && Row >= 0 && Row < LINES) {
            move(Row, col + 1 + cursor - first);
            // Draw hides the cursor first, so it appears only while an edit field has the focus.
            curs_set(1);
        }
        break;
    }
    case TControlKind::ckComboBox: {
        const auto& list = static_cast<TComboBox&>(c);
        // The brackets and the " v" take four columns.
        std::string text = FitText(list.Text(), width - 4);
        text += std::string(static_cast<std::size_t>(std::max(0, width - 4 - TextWidth(text))), ' ');
        Put(Row, col, "[" + text + " v]", width, state);
        break;
    }
    case TControlKind::ckRadioGroup: {
        const auto& group = static_cast<TRadioGroup&>(c);
        Put(Row, col, PlainCaption(c.Caption), width, c.Enabled ? A_NORMAL : A_DIM);
        // The caption has the first row and item i the row i + 1 below it.
        for (std::size_t i = 0; i < group.Items.size(); ++i) {
            const bool current = static_cast<int>(i) == group.ItemIndex;
            Put(Row + 1 + static_cast<int>(i), col, std::string(current ? "(*) " : "( ) ") + group.Items[i],
                width, focused && current ? A_REVERSE : A_NORMAL);
        }
        break;
    }
    case TControlKind::ckListBox:
    case TControlKind::ckCheckListBox: {
        auto& list = static_cast<TListBox&>(c);
        const bool checks = c.Kind() == TControlKind::ckCheckListBox;
        const int height = std::max(P.Cell.Height, 1);
        int& top = FTop[&list];
        // Scrolls just far enough to show the current item. With 5 rows, item 12 and top 0, the
        // lower limit 12 - 5 + 1 = 8 becomes the top and the item is on the last row.
        if (list.ItemIndex >= 0) top = std::clamp(top, list.ItemIndex - height + 1, list.ItemIndex);
        // A second limit, as the list can have become shorter or the window higher since the last
        // drawing.
        top = std::clamp(top, 0, std::max(0, list.Count() - height));
        const attr_t look = ListAttributes(list);
        for (int line = 0; line < height; ++line) {
            const int item = top + line;
            // Rows past the last item are drawn as blanks, so that the list's paper colour fills
            // its whole height.
            std::string text = std::string(static_cast<std::size_t>(width), ' ');
            attr_t attributes = look;
            if (item < list.Count()) {
                const TListItem& entry = list.Items[item];
                const char* mark = entry.State == TCheckBoxState::cbChecked  ? "[x] "
                                   : entry.State == TCheckBoxState::cbGrayed ? "[-] "
                                                                             : "[ ] ";
                text = (checks ? std::string(mark) : std::string()) + entry.Text;
                text += std::string(static_cast<std::size_t>(std::max(0, width - TextWidth(text))), ' ');
                // The current item remains recognisable in bold when the focus is elsewhere.
                if (item == list.ItemIndex) attributes |= focused ? A_REVERSE : A_BOLD;
            }
            Put(Row + line, col, text, width, attributes);
        }
        // Drawn after the rows because it covers the last column of the last one: a "v" while more
        // items follow below, a blank at the end of the list.
        if (list.Count() > height && Row >= 0)
            Put(Row + height - 1, col + width - 1, top + height < list.Count() ? "v" : " ", 1, A_BOLD);
        break;
    }
    case TControlKind::ckTreeView: {
        const auto& tree = static_cast<TTreeView&>(c);
        for (std::size_t i = 0; i < tree.Nodes.size(); ++i) {
            const TTreeNode& node = tree.Nodes[i];
            const bool selected = static_cast<int>(i) == tree.Selected();
            // The nodes are one flat sequence; their depth shows only as two blanks for each
            // level.
            Put(Row + static_cast<int>(i), col,
                std::string(static_cast<std::size_t>(2 * node.Level), ' ') + node.Text, width,
                selected ? (focused ? A_REVERSE : A_BOLD) : A_NORMAL);
        }
        break;
    }
    }
}

// Draws the whole screen anew: the caption bar, the status line, then the controls. Curses itself
// sends the terminal only what has changed.
void TTerminalDialogHost::TSession::Draw(TForm& Form, const TView& View) {
    erase();
    curs_set(0);
    const std::string caption = " " + Form.Caption + " ";
    attron(A_REVERSE);
    mvhline(0, 0, ' ', COLS);
    attroff(A_REVERSE);
    Put(0, std::max(0, (COLS - TextWidth(caption)) / 2), caption, COLS, A_REVERSE | A_BOLD);
    const TControl* focused = Form.Focused();
    std::string status(kKeysText);
    // A hint of the focused control takes the place of the key help in the last line.
    if (focused != nullptr && focused->ShowHint && !focused->Hint.empty()) status = focused->Hint;
    Put(LINES - 1, 0, status, COLS, A_DIM);
    // The cursor of a focused edit field is placed last, after everything else is drawn.
    const TPlacement* edit = nullptr;
    for (const TPlacement& p : View.Placed) {
        // Only controls of the scrolled area can lie outside it; the tree and the footer of a form
        // with pages have fixed places.
        const bool inArea = p.Control->Page >= 0 || Form.Pages() == nullptr;
        if (inArea && (p.Cell.Row < View.AreaTop || p.Cell.Row >= View.AreaTop + View.AreaHeight)) continue;
        if (p.Control == focused && p.Control->Kind() == TControlKind::ckEdit)
            edit = &p;
        else
            DrawControl(Form, p, p.Cell.Row);
    }
    if (edit != nullptr) DrawControl(Form, *edit, edit->Cell.Row);
    refresh();
}

// Goes Delta steps through the focus order and wraps round at both ends.
void TTerminalDialogHost::TSession::MoveFocus(TForm& Form, const TView& View, int Delta) {
    if (View.Order.empty()) return;
    const auto at = std::find(View.Order.begin(), View.Order.end(), Form.Focused());
    const int n = static_cast<int>(View.Order.size());
    // A focus outside the order is replaced by a start that leads to an end: forward from -1 comes
    // to the first control, backward from 0 to the last.
    const int index =
        at == View.Order.end() ? (Delta > 0 ? -1 : 0) : static_cast<int>(at - View.Order.begin());
    // The remainder of a negative number is negative in C++, so n is added before the second one.
    // From index 0 back by 1 among 5 controls: -1 + 5 = 4, the last.
    TControl* next = View.Order[static_cast<std::size_t>(((index + Delta) % n + n) % n)];
    Form.SetFocus(next);
    // An edit field takes the keys after its text, whatever set the text while it had no focus.
    if (next->Kind() == TControlKind::ckEdit) {
        const auto* edit = static_cast<const TEdit*>(next);
        FCursor[edit] = TextWidth(edit->Text());
    }
}

// Presses the first default button that is visible and enabled, and does nothing when there is
// none. F10 comes here directly, Enter by way of the method below.
void TTerminalDialogHost::TSession::PressDefault(TForm& Form) {
    for (TControl* c : Form.Controls())
        if (c->Kind() == TControlKind::ckButton && static_cast<TButton*>(c)->Default && c->Visible &&
            c->Enabled) {
            Form.PressButton(*static_cast<TButton*>(c));
            return;
        }
}

// Looks for a visible cancel button, so that its own handler and result apply.
void TTerminalDialogHost::TSession::Cancel(TForm& Form) {
    for (TControl* c : Form.Controls())
        if (c->Kind() == TControlKind::ckButton && static_cast<TButton*>(c)->Cancel && c->Visible) {
            Form.PressButton(*static_cast<TButton*>(c));
            return;
        }
    // A form without a cancel button can still be left with Esc.
    Form.ModalResult = TModalResult::mrCancel;
}

// A focused button, a label with a handler and a list with a double-click handler take Enter
// themselves; from any other control it presses the default button.
void TTerminalDialogHost::TSession::Enter(TForm& Form) {
    TControl* c = Form.Focused();
    if (c != nullptr && c->Kind() == TControlKind::ckButton) {
        Form.PressButton(*static_cast<TButton*>(c));
    } else if (c != nullptr && c->Kind() == TControlKind::ckLabel && static_cast<TLabel*>(c)->OnClick) {
        static_cast<TLabel*>(c)->OnClick();
    } else if (c != nullptr &&
               (c->Kind() == TControlKind::ckListBox || c->Kind() == TControlKind::ckCheckListBox) &&
               static_cast<TListBox*>(c)->OnDblClick) {
        static_cast<TListBox*>(c)->OnDblClick();
    } else {
        PressDefault(Form);
    }
}

// True means that the key is used up, even when the selection is already at its end or there are
// no items; otherwise an arrow at the end of a list would carry the focus away.
bool TTerminalDialogHost::TSession::Move(TForm& Form, TControl& Control, int Delta) {
    static_cast<void>(Form);
    switch (Control.Kind()) {
    case TControlKind::ckTreeView: {
        auto& tree = static_cast<TTreeView&>(Control);
        const int count = static_cast<int>(tree.Nodes.size());
        // With no nodes the upper limit would be -1, below the lower one, which clamp does not
        // allow; hence the check of the count, here and below.
        if (count > 0) tree.Select(std::clamp(tree.Selected() + Delta, 0, count - 1));
        return true;
    }
    case TControlKind::ckListBox:
    case TControlKind::ckCheckListBox: {
        auto& list = static_cast<TListBox&>(Control);
        if (list.Count() == 0) return true;
        // Without a current item the list is entered from above: Down takes the first, End the last.
        const int item = std::clamp(list.ItemIndex < 0 ? std::max(Delta - 1, 0) : list.ItemIndex + Delta, 0,
                                    list.Count() - 1);
        // The click handler runs only when the item really changes, not for a key pressed at the
        // end of the list.
        if (item != list.ItemIndex) {
            list.ItemIndex = item;
            if (list.OnClick) list.OnClick();
        }
        return true;
    }
    case TControlKind::ckRadioGroup: {
        auto& group = static_cast<TRadioGroup&>(Control);
        const int count = static_cast<int>(group.Items.size());
        if (count > 0) group.ItemIndex = std::clamp(group.ItemIndex + Delta, 0, count - 1);
        return true;
    }
    case TControlKind::ckComboBox: {
        auto& list = static_cast<TComboBox&>(Control);
        const int count = static_cast<int>(list.Items.size());
        if (count > 0) list.ItemIndex = std::clamp(list.ItemIndex + Delta, 0, count - 1);
        return true;
    }
    default:
        // Tells HandleKey to move the focus instead.
        return false;
    }
}

// Changes the text or the cursor for one key. The cursor counts characters while the text is cut
// at byte offsets, so each cut goes through OffsetOf and no UTF-8 character is split.
void TTerminalDialogHost::TSession::EditKey(TEdit& Edit, int Result, wint_t Key) {
    // A reference to the field's own text: the new text is put together in full before SetText
    // replaces it, and the offsets below do not fit it afterwards.
    const std::string& text = Edit.Text();
    const int length = TextWidth(text);
    int& cursor = FCursor.try_emplace(&Edit, length).first->second;
    cursor = std::clamp(cursor, 0, length);
    const std::size_t at = OffsetOf(text, cursor);
    if (Result == KEY_CODE_YES) {
        switch (Key) {
        case KEY_LEFT:
            cursor = std::max(0, cursor - 1);
            break;
        case KEY_RIGHT:
            cursor = std::min(length, cursor + 1);
            break;
        case KEY_HOME:
            cursor = 0;
            break;
        case KEY_END:
            cursor = length;
            break;
        case KEY_BACKSPACE:
            if (cursor > 0) {
                // With "aé" and the cursor at 2, the cut runs from byte 1 to byte 3 and leaves
                // "a".
                const std::size_t before = OffsetOf(text, cursor - 1);
                --cursor;
                Edit.SetText(text.substr(0, before) + text.substr(at));
            }
            break;
        case KEY_DC:
            // Delete removes the character after the cursor, which therefore stays where it is.
            if (cursor < length) Edit.SetText(text.substr(0, at) + text.substr(OffsetOf(text, cursor + 1)));
            break;
        default:
            break;
        }
        return;
    }
    // Some terminals send Backspace as one of these characters instead of a key code; they are
    // passed on as the key.
    if (Key == 127 || Key == 8) {
        EditKey(Edit, KEY_CODE_YES, KEY_BACKSPACE);
    } else if (Key == 21) { // Ctrl+U empties the field
        cursor = 0;
        Edit.SetText("");
    } else if (Key >= 32) {
        const std::string inserted = Utf8Of(Key);
        ++cursor;
        Edit.SetText(text.substr(0, at) + inserted + text.substr(at));
    }
}

// Selects the first item that begins with what was typed, ignoring ASCII case. "w" and then "i"
// within a second look for "wi"; when nothing matches, the selection stays.
void TTerminalDialogHost::TSession::TypeAhead(TComboBox& List, wint_t Key) {
    const auto now = std::chrono::steady_clock::now();
    // The time runs from the last key, so a long word can be typed as long as no single pause
    // exceeds a second.
    if (now - FTypedAt > std::chrono::seconds(1)) FTyped.clear();
    FTypedAt = now;
    FTyped += Utf8Of(Key);
    for (std::size_t i = 0; i < List.Items.size(); ++i)
        if (List.Items[i].size() >= FTyped.size() &&
            SameTextAscii(List.Items[i].substr(0, FTyped.size()), FTyped)) {
            List.ItemIndex = static_cast<int>(i);
            return;
        }
}

// Deals with one key in order of precedence: keys that act on the form, then the focused edit
// field, then moving within or between controls. Result tells key codes from characters, which
// have overlapping numbers.
void TTerminalDialogHost::TSession::HandleKey(TForm& Form, const TView& View, int Result, wint_t Key) {
    TControl* focused = Form.Focused();
    const bool editing = focused != nullptr && focused->Kind() == TControlKind::ckEdit;
    if (Result == KEY_CODE_YES) {
        // The next turn of Run lays the form out for the new size.
        if (Key == KEY_RESIZE) return;
        if (Key == KEY_BTAB) return MoveFocus(Form, View, -1);
        // Before the general function keys, so that F10 does not reach OnKeyDown.
        if (Key == KEY_F(10)) return PressDefault(Form);
        if (Key >= KEY_F(1) && Key <= KEY_F(12)) {
            // Both number ranges run without gaps: F5 becomes kVkF1 + 4. A form without KeyPreview
            // or a handler ignores the key.
            if (Form.KeyPreview && Form.OnKeyDown) Form.OnKeyDown(kVkF1 + static_cast<int>(Key - KEY_F(1)));
            return;
        }
        if (Key == KEY_ENTER) return Enter(Form);
        // An edit field takes all the remaining key codes. Left, Right, Home and End move its
        // cursor, and Up and Down do not leave it.
        if (editing) return EditKey(*static_cast<TEdit*>(focused), Result, Key);
        // Home and End are steps so large that Move stops at the first or last item.
        const int page = Key == KEY_PPAGE   ? -10
                         : Key == KEY_NPAGE ? 10
                         : Key == KEY_HOME  ? -100000
                         : Key == KEY_END   ? 100000
                                            : 0;
        if (Key == KEY_UP || Key == KEY_DOWN || page != 0) {
            const int delta = page != 0 ? page : Key == KEY_UP ? -1 : 1;
            // Where the control has nothing to move in, the focus goes on by one control, also for
            // a page or End.
            if (focused == nullptr || !Move(Form, *focused, delta)) MoveFocus(Form, View, delta < 0 ? -1 : 1);
            return;
        }
        if (Key == KEY_LEFT || Key == KEY_RIGHT) {
            const int delta = Key == KEY_LEFT ? -1 : 1;
            // In a combo box Left and Right choose the item, elsewhere they move the focus.
            if (focused != nullptr && focused->Kind() == TControlKind::ckComboBox)
                Move(Form, *focused, delta);
            else
                MoveFocus(Form, View, delta);
        }
        return;
    }
    // These characters come before the edit field, so that Tab, Esc and Enter also work while text
    // is being typed.
    switch (Key) {
    case '\t':
        return MoveFocus(Form, View, 1);
    case 27: // Esc
    case 3:  // Ctrl+C
        return Cancel(Form);
    case '\n':
    case '\r':
        return Enter(Form);
    default:
        break;
    }
    if (editing) return EditKey(*static_cast<TEdit*>(focused), Result, Key);
    if (focused == nullptr) return;
    if (Key == ' ') {
        switch (focused->Kind()) {
        case TControlKind::ckCheckBox:
            return static_cast<TCheckBox*>(focused)->Click();
        case TControlKind::ckCheckListBox: {
            auto* list = static_cast<TCheckListBox*>(focused);
            if (list->Count() == 0) return;
            // Without a current item the first one is selected before it is checked, as ClickCheck
            // needs an index.
            if (list->ItemIndex < 0) Move(Form, *list, 0);
            return list->ClickCheck(list->ItemIndex);
        }
        case TControlKind::ckButton:
        case TControlKind::ckLabel:
            return Enter(Form);
        default:
            return;
        }
    }
    // A space has been dealt with above, so the search text of a combo box cannot contain one.
    if (Key > ' ' && focused->Kind() == TControlKind::ckComboBox)
        TypeAhead(*static_cast<TComboBox*>(focused), Key);
}

// Turns until a button, a handler or Cancel gives the form a result; a form that already has one
// is not shown at all. Handlers may open further forms, whose own Run then goes on inside this
// one; afterwards the next turn draws this form again.
void TTerminalDialogHost::TSession::Run(TTerminalDialogHost& Host, TForm& Form) {
    while (Form.ModalResult == TModalResult::mrNone) {
        TView view = Layout(Form);
        // The focus can be missing at the start, or be on a control that a handler has hidden or
        // that belongs to another page.
        if (std::find(view.Order.begin(), view.Order.end(), Form.Focused()) == view.Order.end()) {
            // The first control that takes keys, buttons last.
            TControl* first = view.Order.empty() ? nullptr : view.Order.front();
            // Runs backwards so that the last assignment is the first control that is not a
            // button; with buttons alone the first of them remains.
            for (auto c = view.Order.rbegin(); c != view.Order.rend(); ++c)
                if ((*c)->Kind() != TControlKind::ckButton) first = *c;
            Form.SetFocus(first);
            // The scroll offset depends on the focus, so the first layout no longer holds.
            view = Layout(Form);
        }
        Draw(Form, view);
        wint_t key = 0;
        const int result = get_wch(&key);
        // No key was read; the form is laid out and drawn again before the next attempt.
        if (result == ERR) continue;
        try {
            HandleKey(Form, view, result, key);
        } catch (const std::exception& e) {
            // The standard display of an error that a handler raises: the dialog stays.
            Host.MessageBox(e.what(), "Error");
        }
    }
}

// The screen is taken over here, not at the first form, and the constructor throws when the
// terminal cannot show one.
TTerminalDialogHost::TTerminalDialogHost(std::string HelpFolder, TShellOpener& Opener)
    : FHelpFolder(std::move(HelpFolder)), FOpener(Opener), FSession(std::make_unique<TSession>()) {}

// Defined here, where TSession is complete, because the unique_ptr has to delete it.
TTerminalDialogHost::~TTerminalDialogHost() = default;

void TTerminalDialogHost::ShowModal(TForm& Form) {
    FSession->Run(*this, Form);
}

void TTerminalDialogHost::MessageBox(std::string_view Text, std::string_view Caption) {
    TMessageForm box(Caption, Text, false);
    RunModal(*this, box);
}

// Edits a font in a form of its own. Dialog is changed only after all the fields have passed, so
// that Esc or a refused value leaves it as it was.
bool TTerminalDialogHost::ExecuteFontDialog(TFontDialog& Dialog) {
    TFontForm form(Dialog);
    form.CmdOK.OnClick = [&] {
        int size = 0;
        const std::string& text = form.txtSize.Text();
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), size);
        const std::optional<TColor> color = ColorFromText(form.txtColor.Text());
        // The whole field has to be a number: in "12pt" reading stops at the "p" and the size is
        // refused.
        if (error != std::errc() || end != text.data() + text.size() || size < 1 || size > 1638) {
            MessageBox("The size is a number from 1 to 1638.", "Message");
        } else if (!color) {
            MessageBox("The colour is $BBGGRR in hexadecimal or a decimal number.", "Message");
        } else if (form.txtName.Text().empty()) {
            MessageBox("The font needs a name.", "Message");
        } else {
            Dialog.Name = form.txtName.Text();
            Dialog.Size = size;
            Dialog.Color = *color;
            // The flags are passed with strikeout before underline, unlike their order on the
            // form.
            Dialog.Style = FlagsToFontStyle(form.chkBold.Checked(), form.chkItalic.Checked(),
                                            form.chkStrikeOut.Checked(), form.chkUnderline.Checked());
            // Only this ends the form; after a message the result is still mrNone and the user can
            // correct the field.
            form.ModalResult = TModalResult::mrOk;
        }
    };
    return RunModal(*this, form) == TModalResult::mrOk;
}

bool TTerminalDialogHost::ExecuteColorDialog(TColorDialog& Dialog) {
    TPromptForm form("Colour", "Colour:", ColorText(Dialog.Color),
                     "$BBGGRR in hexadecimal (blue, green, red), or decimal");
    form.CmdOK.OnClick = [&] {
        if (const std::optional<TColor> color = ColorFromText(form.txtValue.Text())) {
            // An unreadable colour leaves both the dialog and the form as they are.
            Dialog.Color = *color;
            form.ModalResult = TModalResult::mrOk;
        } else {
            MessageBox("The colour is $BBGGRR in hexadecimal or a decimal number.", "Message");
        }
    };
    return RunModal(*this, form) == TModalResult::mrOk;
}

namespace {

// The file a file dialog's field names: relative to its folder, with its default extension when it has
// none.
std::string ChosenFile(const TFileDialog& Dialog, const std::string& Text) {
    // With the folder "/work", the extension "txt" and the text "../a", the result is "/a.txt". An
    // absolute path ignores the folder, and an extension that was typed is kept.
    std::filesystem::path path(Text);
    if (path.is_relative() && !Dialog.InitialDir.empty())
        path = std::filesystem::path(Dialog.InitialDir) / path;
    if (!path.has_extension() && !Dialog.DefaultExt.empty()) path += "." + Dialog.DefaultExt;
    // Resolves "." and ".." in the text of the path alone, without looking at the disk.
    return path.lexically_normal().string();
}

std::string StartText(const TFileDialog& Dialog) {
    if (Dialog.InitialDir.empty()) return Dialog.FileName;
    // When FileName is absolute, the path operator drops the folder and keeps FileName alone.
    return (std::filesystem::path(Dialog.InitialDir) / Dialog.FileName).string();
}

} // namespace

// Accepts only a regular file that exists; Dialog then gets its completed path.
bool TTerminalDialogHost::ExecuteOpenDialog(TFileDialog& Dialog) {
    TPromptForm form("Open", "File name:", StartText(Dialog), FileDialogHint(Dialog));
    form.CmdOK.OnClick = [&] {
        const std::string file = ChosenFile(Dialog, form.txtValue.Text());
        std::error_code error;
        // The typed text is tested for emptiness, not the completed path, which can hold the
        // folder even when nothing was typed. The error_code makes a failed lookup count as no
        // file.
        if (form.txtValue.Text().empty() || !std::filesystem::is_regular_file(file, error)) {
            MessageBox("There is no file " + file + ".", "Message");
            return;
        }
        Dialog.FileName = file;
        form.ModalResult = TModalResult::mrOk;
    };
    return RunModal(*this, form) == TModalResult::mrOk;
}

// Needs no existing file, but asks before one is replaced if OverwritePrompt is set. An empty
// field does nothing and keeps the form open.
bool TTerminalDialogHost::ExecuteSaveDialog(TFileDialog& Dialog) {
    TPromptForm form("Save As", "File name:", StartText(Dialog), FileDialogHint(Dialog));
    form.CmdOK.OnClick = [&] {
        if (form.txtValue.Text().empty()) return;
        const std::string file = ChosenFile(Dialog, form.txtValue.Text());
        std::error_code error;
        if (Dialog.OverwritePrompt && std::filesystem::exists(file, error)) {
            TMessageForm ask("Confirm Save As", file + " already exists.\nDo you want to replace it?", true);
            // With No the form stays open, so that another name can be entered.
            if (RunModal(*this, ask) != TModalResult::mrOk) return;
        }
        Dialog.FileName = file;
        form.ModalResult = TModalResult::mrOk;
    };
    return RunModal(*this, form) == TModalResult::mrOk;
}

// Returns the folder as it was typed, once it is found to exist, or nothing after Cancel.
std::optional<std::string> TTerminalDialogHost::SelectFolder(const std::string& Start,
                                                             std::string_view Caption) {
    TPromptForm form(Caption, "Folder:", Start, "");
    std::optional<std::string> folder;
    form.CmdOK.OnClick = [&] {
        std::error_code error;
        if (!std::filesystem::is_directory(form.txtValue.Text(), error)) {
            MessageBox("There is no folder " + form.txtValue.Text() + ".", "Message");
            return;
        }
        folder = form.txtValue.Text();
        form.ModalResult = TModalResult::mrOk;
    };
    return RunModal(*this, form) == TModalResult::mrOk ? folder : std::nullopt;
}

void TTerminalDialogHost::ShowHelpContext(std::int32_t Context) {
    ShowHelpPage(FHelpFolder, Context, FOpener);
}

// Whatever the context number, the keys of the forms are shown.
void TTerminalDialogHost::ApplicationHelpContext(std::int32_t Context) {
    static_cast<void>(Context);
    MessageBox(kKeysText, "Help");
}

} // namespace rux
