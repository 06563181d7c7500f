// Whether a module's folder lies among the folders excluded from the reports (the options' and the
// project's excluded report folders): its findings are then not reported, though it is still parsed as
// far as the modules that use it need.
#pragma once

#include <string_view>

#include "foundation/string_list.h"

namespace rux {

// Folder is absolute. An entry whose object value is not null also excludes its subfolders. Folders
// match ignoring case and separator style; then, so that a project moved to another drive keeps its
// exclusions, once more with the drives left out of the comparison.
bool IsFolderExcludedFromReports(std::string_view Folder, const TStringList& ExcludedReportDirs);

} // namespace rux
