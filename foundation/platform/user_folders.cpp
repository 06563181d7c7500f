/*
 * Finds a user's special folders from environment variables, the password database and the XDG
 * user-dirs file, and holds the shared provider that callers ask. A lookup goes from the most
 * specific source to a default below the home folder where there is one, and an empty string means
 * unknown. Folder paths are not cached, so a changed environment shows at the next call. The
 * provider itself is kept behind a mutex and can be replaced at run time.
 */
#include "foundation/platform/user_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string_view>

namespace rux {

namespace {

std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v == nullptr ? std::string() : std::string(v);
}

std::string WithoutTrailingSlash(std::string p) {
    // The size test keeps the root "/" whole, while "/home/u//" becomes "/home/u".
    while (p.size() > 1 && p.back() == '/')
        p.pop_back();
    return p;
}

std::string HomeFolder() {
    std::string home = Env("HOME");
    if (!home.empty()) return WithoutTrailingSlash(home);
    // No HOME (a service account, a bare container): the password database knows it.
    passwd pw{};
    passwd* result = nullptr;
    char buf[4096];
    // A return of 0 with a null result means that the user has no entry, so both are tested.
    // pw_dir points into buf, hence the copy into a string before buf goes out of scope.
    if (::getpwuid_r(::getuid(), &pw, buf, sizeof buf, &result) == 0 && result != nullptr &&
        result->pw_dir != nullptr)
        return WithoutTrailingSlash(result->pw_dir);
    return {};
}

// XDG_DOCUMENTS_DIR="$HOME/Documents" in user-dirs.dirs; only absolute paths or $HOME-relative ones count.
std::string DocumentsFromUserDirs(const std::string& home) {
    std::string config = Env("XDG_CONFIG_HOME");
    if (config.empty() || config.front() != '/') {
        if (home.empty()) return {};
        config = home + "/.config";
    }
    std::ifstream in(config + "/user-dirs.dirs");
    std::string line;
    while (std::getline(in, line)) {
        std::string_view l(line);
        while (!l.empty() && (l.front() == ' ' || l.front() == '\t'))
            l.remove_prefix(1);
        if (!l.starts_with("XDG_DOCUMENTS_DIR=")) continue;
        // 18 is the length of "XDG_DOCUMENTS_DIR=". The first line with this key decides: a value
        // that cannot be used ends the search with an empty result, and later lines are not read.
        l.remove_prefix(18);
        if (l.size() >= 2 && l.front() == '"') {
            l.remove_prefix(1);
            const auto q = l.find('"');
            if (q == std::string_view::npos) return {};
            l = l.substr(0, q);
        }
        // With home "/home/u", the value "$HOME/Documents" loses its first five characters and
        // gives "/home/u/Documents".
        if (l.starts_with("$HOME")) {
            if (home.empty()) return {};
            return WithoutTrailingSlash(home + std::string(l.substr(5)));
        }
        if (l.starts_with("/")) return WithoutTrailingSlash(std::string(l));
        return {};
    }
    return {};
}

std::mutex gLock;
std::shared_ptr<const IUserFolders> gFolders; // guarded by gLock

} // namespace

std::string TXdgUserFolders::FolderPath(int csidl) const {
    switch (csidl) {
    case CSIDL_APPDATA:
    case CSIDL_LOCAL_APPDATA: {
        // The XDG rule: a relative $XDG_DATA_HOME is invalid and ignored.
        const std::string data = Env("XDG_DATA_HOME");
        if (!data.empty() && data.front() == '/') return WithoutTrailingSlash(data);
        const std::string home = HomeFolder();
        return home.empty() ? std::string() : home + "/.local/share";
    }
    case CSIDL_PERSONAL: {
        const std::string docs = Env("XDG_DOCUMENTS_DIR");
        if (!docs.empty() && docs.front() == '/') return WithoutTrailingSlash(docs);
        const std::string home = HomeFolder();
        // A file that cannot be opened and one without a usable entry both come back empty and
        // lead to the default below.
        std::string fromFile = DocumentsFromUserDirs(home);
        if (!fromFile.empty()) return fromFile;
        return home.empty() ? std::string() : home + "/Documents";
    }
    case CSIDL_COMMON_DOCUMENTS: {
        const std::string shared = Env("RUX_COMMON_DOCUMENTS");
        return (!shared.empty() && shared.front() == '/') ? WithoutTrailingSlash(shared) : std::string();
    }
    default:
        return {};
    }
}

std::shared_ptr<const IUserFolders> ActiveUserFolders() {
    std::lock_guard lock(gLock);
    // Created on first use, and again after SetActiveUserFolders(nullptr). The caller gets its own
    // reference, so a provider it still holds survives a later replacement.
    if (!gFolders) gFolders = std::make_shared<TXdgUserFolders>();
    return gFolders;
}

void SetActiveUserFolders(std::shared_ptr<const IUserFolders> folders) {
    std::lock_guard lock(gLock);
    gFolders = std::move(folders);
}

} // namespace rux
