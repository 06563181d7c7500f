/*
 * Keeps one help path for the module and sends both openers through ShowHelpAt, which checks the
 * folder before it calls the viewer.
 */
#include "plugin/help_utils.h"

namespace rux {

namespace {

// Built on first use, so static initialisers elsewhere can already call it.
std::string& HelpPath() {
    static std::string path;
    return path;
}

void ShowHelpAt(TIdeServices& Ide, std::int32_t Context) {
    CheckHelpFolder(HelpFilePath());
    Ide.ShowHelp(HelpFilePath(), Context);
}

} // namespace

void SetHelpFilePath(std::string Path) {
    HelpPath() = std::move(Path);
}

const std::string& HelpFilePath() {
    return HelpPath();
}

void ShowHelpContext(TIdeServices& Ide, std::int32_t Context) {
    ShowHelpAt(Ide, Context);
}

void ShowHelpContents(TIdeServices& Ide) {
    ShowHelpAt(Ide, TIdeServices::kHelpContents);
}

} // namespace rux
