#include "plugin/help_utils.h"

#include "foundation/platform/host_files.h"

namespace rux {

namespace {

std::string& HelpPath() {
    static std::string path;
    return path;
}

void ShowHelpAt(TIdeServices& Ide, std::int32_t Context) {
    const std::string& path = HelpFilePath();
    if (path.empty() || !FileExists(path)) throw EHelpError("Cannot find help file: " + path);
    Ide.ShowHelp(path, Context);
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
