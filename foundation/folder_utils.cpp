#include "foundation/folder_utils.h"

#include <mutex>

#include "foundation/platform/host_files.h"
#include "foundation/platform/windows_path.h"

namespace rux {

namespace {

std::mutex gLock;
std::string gUserDataFolder;      // guarded by gLock
std::string gUserDocumentsFolder; // guarded by gLock

// Appends Part to Folder (which ends in a separator), with Part's separators in Folder's style.
void AppendPart(std::string& folder, std::string_view part, char sep) {
    for (char c : part)
        folder.push_back(IsPathDelimiter(c) ? sep : c);
}

} // namespace

std::string SpecialFolderPath(int csidl) {
    return ActiveUserFolders()->FolderPath(csidl);
}

std::string DocumentsFolder() {
    return SpecialFolderPath(CSIDL_PERSONAL);
}

void PrepareUserFolders(std::string_view maker, std::string_view product, std::string_view sub) {
    std::lock_guard lock(gLock);
    if (!gUserDataFolder.empty() || !gUserDocumentsFolder.empty()) return;

    const std::string appData = SpecialFolderPath(CSIDL_APPDATA);
    if (!appData.empty()) {
        const char sep = PreferredSeparator(appData);
        std::string folder = IncludeTrailingPathDelimiter(appData);
        AppendPart(folder, maker, sep);
        folder.push_back(sep);
        AppendPart(folder, product, sep);
        folder.push_back(sep);
        gUserDataFolder = folder;
    }
    const std::string docs = DocumentsFolder();
    if (!docs.empty()) {
        const char sep = PreferredSeparator(docs);
        std::string folder = IncludeTrailingPathDelimiter(docs);
        AppendPart(folder, product, sep);
        folder.push_back(sep);
        if (!sub.empty()) {
            AppendPart(folder, sub, sep);
            if (!IsPathDelimiter(folder.back())) folder.push_back(sep);
        }
        gUserDocumentsFolder = folder;
    }
    if (!gUserDataFolder.empty()) ForceDirectories(gUserDataFolder);
    if (!gUserDocumentsFolder.empty()) ForceDirectories(gUserDocumentsFolder);
}

std::string DocumentsSubfolder(std::string_view /*maker*/, std::string_view product, std::string_view sub) {
    const std::string docs = DocumentsFolder();
    if (docs.empty()) return {};
    const char sep = PreferredSeparator(docs);
    std::string folder = IncludeTrailingPathDelimiter(docs);
    AppendPart(folder, product, sep);
    folder.push_back(sep);
    AppendPart(folder, sub, sep);
    return folder;
}

std::string UserDataFolder() {
    std::lock_guard lock(gLock);
    return gUserDataFolder;
}

std::string UserDocumentsFolder() {
    std::lock_guard lock(gLock);
    return gUserDocumentsFolder;
}

void ClearUserFolders() {
    std::lock_guard lock(gLock);
    gUserDataFolder.clear();
    gUserDocumentsFolder.clear();
}

} // namespace rux
