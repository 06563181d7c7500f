// What the plug-in's dialogs ask of the front that shows them: a modal form with the user at its
// controls, the system's font, colour, file and folder dialogs, message boxes and the two help systems.
// The command-line host's terminal front and the tests' scripted front implement it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "plugin/dialog_controls.h"
#include "plugin/rux_options.h"

namespace rux {

struct TFontDialog {
    std::string Name;
    std::int32_t Size = 8;
    TColor Color = 0;
    TFontStyles Style;
};

struct TColorDialog {
    TColor Color = 0;
    // Opens with its custom-colour part expanded.
    bool FullOpen = false;
};

// A file-open or file-save dialog.
struct TFileDialog {
    std::string FileName;
    std::string InitialDir;
    // "Ruleguard Options (*.ini)|*.ini": pairs of a description and a pattern.
    std::string Filter;
    std::string DefaultExt;
    // Save only: ask before an existing file is overwritten.
    bool OverwritePrompt = false;
    bool HideReadOnly = false;
    bool EnableSizing = false;
};

class TDialogHost {
public:
    virtual ~TDialogHost() = default;

    // Lets the user work with the shown Form until its ModalResult is set; closing the window sets
    // mrCancel. RunModal has run the form's OnShow before.
    virtual void ShowModal(TForm& Form) = 0;
    // The system dialogs: true, with the chosen values written back, when the user accepts.
    virtual bool ExecuteFontDialog(TFontDialog& Dialog) = 0;
    virtual bool ExecuteColorDialog(TColorDialog& Dialog) = 0;
    virtual bool ExecuteOpenDialog(TFileDialog& Dialog) = 0;
    virtual bool ExecuteSaveDialog(TFileDialog& Dialog) = 0;
    // The folder picker, opened at Start; Caption empty for none. Nothing when the user cancels.
    virtual std::optional<std::string> SelectFolder(const std::string& Start, std::string_view Caption) = 0;
    // A box with one OK button: "Message" for warnings, "Information" for notices.
    virtual void MessageBox(std::string_view Text, std::string_view Caption) = 0;
    // The product's help at a context number; raises when it cannot be shown.
    virtual void ShowHelpContext(std::int32_t Context) = 0;
    // The host application's own help system at a context number.
    virtual void ApplicationHelpContext(std::int32_t Context) = 0;
};

// Shows Form modally: no result yet, the default cursor while it is shown (the cursor in force is back
// afterwards), OnShow, then the user. Returns the form's result.
TModalResult RunModal(TDialogHost& Host, TForm& Form);

void ShowWarningBox(TDialogHost& Host, std::string_view Text);

} // namespace rux
