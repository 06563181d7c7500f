// The terminal front of the plug-in's dialogs (ncurses): a dialog fills the screen, its caption on top,
// the page tree on the left of a dialog with pages, the controls in rows and the keys of the focused
// control on the last line. Tab and Shift+Tab walk the controls, the arrows move in trees, lists and
// drop-down lists, Space checks, Enter presses the focused or the default button, F10 presses the
// default button from anywhere, Esc and Ctrl+C cancel, F1 asks the dialog's help. The system dialogs
// (font, colour, files, folders, boxes) are small dialogs of the same kind.
#pragma once

#include <memory>
#include <string>

#include "plugin/dialog_host.h"
#include "plugin/shell_open.h"

namespace rux {

class TTerminalDialogHost : public TDialogHost {
public:
    // Takes the terminal (standard input and output) for the host's life. HelpFolder: the product's
    // help pages, opened with Opener.
    explicit TTerminalDialogHost(std::string HelpFolder, TShellOpener& Opener = DesktopOpener());
    ~TTerminalDialogHost() override;
    TTerminalDialogHost(const TTerminalDialogHost&) = delete;
    TTerminalDialogHost& operator=(const TTerminalDialogHost&) = delete;

    void ShowModal(TForm& Form) override;
    bool ExecuteFontDialog(TFontDialog& Dialog) override;
    bool ExecuteColorDialog(TColorDialog& Dialog) override;
    bool ExecuteOpenDialog(TFileDialog& Dialog) override;
    bool ExecuteSaveDialog(TFileDialog& Dialog) override;
    std::optional<std::string> SelectFolder(const std::string& Start, std::string_view Caption) override;
    void MessageBox(std::string_view Text, std::string_view Caption) override;
    void ShowHelpContext(std::int32_t Context) override;
    void ApplicationHelpContext(std::int32_t Context) override;

private:
    class TSession;

    std::string FHelpFolder;
    TShellOpener& FOpener;
    std::unique_ptr<TSession> FSession;
};

// The colour as the terminal's dialogs show it, "$BBGGRR" (blue, green, red), and read back from that
// form or a decimal number; nothing for another text.
std::string ColorText(TColor Color);
std::optional<TColor> ColorFromText(std::string_view Text);

} // namespace rux
