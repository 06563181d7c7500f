#include "engine/run/project/report_folders.h"

#include "foundation/ascii_case.h"
#include "foundation/file_utils.h"

namespace rux {
namespace {

struct TDriveAndRest {
    std::string_view Drive;
    std::string_view Rest;
};

// The folder's drive is the text before its first ":" (the whole text without one), the rest the text
// after it (empty without one).
TDriveAndRest SplitFolder(std::string_view folder) {
    const std::size_t colon = folder.find(':');
    if (colon == std::string_view::npos) return {folder, {}};
    return {folder.substr(0, colon), folder.substr(colon + 1)};
}

// An entry without ":" has no drive: the whole entry is its rest.
TDriveAndRest SplitEntry(std::string_view entry) {
    const std::size_t colon = entry.find(':');
    if (colon == std::string_view::npos) return {{}, entry};
    return {entry.substr(0, colon), entry.substr(colon + 1)};
}

} // namespace

bool IsFolderExcludedFromReports(std::string_view Folder, const TStringList& ExcludedReportDirs) {
    for (std::int32_t i = 0; i < ExcludedReportDirs.Count(); ++i) {
        const std::string& entry = ExcludedReportDirs[i];
        if (entry.empty()) continue;
        if (IsFileInFolder(Folder, entry, ExcludedReportDirs.GetObject(i) != nullptr, true)) return true;
    }
    const TDriveAndRest folder = SplitFolder(Folder);
    for (std::int32_t i = 0; i < ExcludedReportDirs.Count(); ++i) {
        const TDriveAndRest entry = SplitEntry(ExcludedReportDirs[i]);
        if (entry.Rest.size() <= 1) continue;
        if (!folder.Drive.empty() && !entry.Drive.empty() && !SameTextAscii(folder.Drive, entry.Drive))
            continue;
        if (IsFileInFolder(folder.Rest, entry.Rest, ExcludedReportDirs.GetObject(i) != nullptr, true))
            return true;
    }
    return false;
}

} // namespace rux
