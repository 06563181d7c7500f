// The shell's special folders, asked for by their CSIDL numbers. On Linux: application data under
// $XDG_DATA_HOME (default ~/.local/share), Documents under the XDG documents folder ($XDG_DOCUMENTS_DIR
// or the user-dirs.dirs entry, default ~/Documents), the shared documents of all users under
// $RUX_COMMON_DOCUMENTS when set. Any other folder is unknown (empty).
#pragma once

#include <map>
#include <memory>
#include <string>

namespace rux {

inline constexpr int CSIDL_PERSONAL = 5; // the user's Documents
inline constexpr int CSIDL_APPDATA = 26; // the user's roaming application data
inline constexpr int CSIDL_LOCAL_APPDATA = 28;
inline constexpr int CSIDL_COMMON_DOCUMENTS = 46;

class IUserFolders {
public:
    virtual ~IUserFolders() = default;
    // The folder's host path without a trailing separator; empty when unknown.
    virtual std::string FolderPath(int csidl) const = 0;
};

// Reads the environment (and the XDG user-dirs file) on every call.
class TXdgUserFolders final : public IUserFolders {
public:
    std::string FolderPath(int csidl) const override;
};

// The fake for tests: exactly the folders it was given.
class TFakeUserFolders final : public IUserFolders {
public:
    void Set(int csidl, std::string path) { FPaths[csidl] = std::move(path); }
    std::string FolderPath(int csidl) const override {
        auto it = FPaths.find(csidl);
        return it == FPaths.end() ? std::string() : it->second;
    }

private:
    std::map<int, std::string> FPaths;
};

std::shared_ptr<const IUserFolders> ActiveUserFolders();
void SetActiveUserFolders(std::shared_ptr<const IUserFolders> folders); // nullptr: back to XDG

} // namespace rux
