// The product's help file (unit Torvane.HelpUtils): its path, set by the wizard to "Rux.chm" in the
// plug-in's folder, and opening it at its contents or at a finding's help number through the IDE's help
// viewer. The path is one per plug-in module, empty until the wizard sets it.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/exceptions.h"
#include "plugin/ide_services.h"

namespace rux {

// The help file is missing, or the viewer could not show it.
class EHelpError : public ERuxError {
public:
    using ERuxError::ERuxError;
};

inline constexpr const char* kHelpFileName = "Rux.chm";

void SetHelpFilePath(std::string Path);
const std::string& HelpFilePath();

// Raise EHelpError "Cannot find help file: " + the path when the file does not exist; otherwise the
// viewer shows it.
void ShowHelpContext(TIdeServices& Ide, std::int32_t Context);
void ShowHelpContents(TIdeServices& Ide);

} // namespace rux
