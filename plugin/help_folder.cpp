/*
 * Builds the paths of the help folder and its pages, and opens a page only once the index has been
 * found.
 */
#include "plugin/help_folder.h"

#include "foundation/platform/host_files.h"

namespace rux {

std::string HelpFolderOf(std::string_view PluginFolder) {
    std::string folder(PluginFolder);
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder + std::string(kHelpFolderName) + "/";
}

std::string HelpPagePath(const std::string& Folder, std::int32_t Context) {
    // An empty Folder stays empty; a slash added to it would name the root of the file system.
    const std::string base = Folder.empty() || Folder.back() == '/' ? Folder : Folder + "/";
    if (Context != kHelpContentsContext) {
        std::string page = base + std::to_string(Context) + ".html";
        if (FileExists(page)) return page;
    }
    return base + std::string(kHelpIndexName);
}

void CheckHelpFolder(const std::string& Folder) {
    // An empty Folder is caught first, since its index path would be relative to the current
    // directory.
    if (Folder.empty() || !FileExists(HelpPagePath(Folder, kHelpContentsContext)))
        throw EHelpFolderError("Cannot find help file: " + Folder);
}

void ShowHelpPage(const std::string& Folder, std::int32_t Context, TShellOpener& Opener) {
    CheckHelpFolder(Folder);
    Opener.Open(HelpPagePath(Folder, Context));
}

} // namespace rux
