// The product's help: a folder "RuxHelp" of HTML pages beside the plug-in, one page per help number
// ("2560.html") and an index ("index.html"), which the build writes from the report-section catalogue.
// Showing help opens a page with the desktop's opener; a folder without its index is a missing help file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/exceptions.h"
#include "plugin/shell_open.h"

namespace rux {

class EHelpFolderError : public ERuxError {
public:
    using ERuxError::ERuxError;
};

inline constexpr std::string_view kHelpFolderName = "RuxHelp";
inline constexpr std::string_view kHelpIndexName = "index.html";
// The context of the help's contents: its index.
inline constexpr std::int32_t kHelpContentsContext = -1;

// The help folder beside a plug-in in PluginFolder: PluginFolder + "/RuxHelp/".
std::string HelpFolderOf(std::string_view PluginFolder);
// The page of a context in Folder: "<context>.html" when the folder holds it, else the index.
std::string HelpPagePath(const std::string& Folder, std::int32_t Context);
// Raises EHelpFolderError "Cannot find help file: " + Folder when the folder holds no index (also when
// Folder is empty).
void CheckHelpFolder(const std::string& Folder);
// CheckHelpFolder, then the page of Context (kHelpContentsContext: the index) through Opener, which
// raises EShellOpenError when it cannot start.
void ShowHelpPage(const std::string& Folder, std::int32_t Context, TShellOpener& Opener);

} // namespace rux
