// The product's help (unit Torvane.HelpUtils): where it lies, set by the wizard to the folder of HTML
// pages beside the plug-in (HelpFolderOf), and opening it at its contents or at a help number through
// the IDE's help viewer. The path is one per plug-in module, empty until the wizard sets it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "plugin/help_folder.h"
#include "plugin/ide_services.h"

namespace rux {

// The warning of every help call that fails.
inline constexpr std::string_view kCannotOpenHelpText = "Cannot open help file RUX.CHM";

void SetHelpFilePath(std::string Path);
const std::string& HelpFilePath();

// Raise EHelpFolderError "Cannot find help file: " + the path when the folder holds no index;
// otherwise the viewer shows the page (an error of the viewer passes on).
void ShowHelpContext(TIdeServices& Ide, std::int32_t Context);
void ShowHelpContents(TIdeServices& Ide);

} // namespace rux
