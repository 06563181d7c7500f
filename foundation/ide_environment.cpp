#include "foundation/ide_environment.h"

#include "foundation/folder_utils.h"
#include "foundation/platform/windows_path.h"
#include "foundation/registry_utils.h"

namespace rux {

namespace {

// A registry read that swallows every error: these values only add to what an analysis knows.
std::string ReadQuietly(std::string_view key, std::string_view name) {
    try {
        return ReadRegistryText(HKEY_CURRENT_USER, key, name);
    } catch (...) {
        return {};
    }
}

} // namespace

std::string IdeRootDir(TCompilerVersion Version) {
    const std::string_view key = IdeRegistryKey(Version);
    if (key.empty()) return {};
    return ReadQuietly(key, "RootDir");
}

std::string ReadIdeEnvironmentVariable(std::string_view Name, TCompilerVersion Version) {
    return ReadQuietly(IdeEnvironmentVariablesKey(Version), Name);
}

std::string IdeUserFolder(TCompilerVersion Version) {
    const std::string docs = DocumentsFolder();
    const char sep = docs.empty() ? '\\' : PreferredSeparator(docs);
    std::string folder = docs.empty() ? std::string("\\") : IncludeTrailingPathDelimiter(docs);
    for (char c : IdeUserSubfolder(Version))
        folder.push_back(IsPathDelimiter(c) ? sep : c);
    return folder;
}

} // namespace rux
