/*
 * Keeps one host folder per drive letter and shares one map across the process. The first request
 * builds that map from the environment under a lock; later requests get the same immutable object.
 * Replacing it only swaps the shared pointer, so a caller that still holds the old map can go on
 * reading it.
 */
#include "foundation/platform/drive_map.h"

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <system_error>

namespace rux {

namespace {

int LetterIndex(char letter) {
    if (letter >= 'a' && letter <= 'z') return letter - 'a';
    if (letter >= 'A' && letter <= 'Z') return letter - 'A';
    return -1;
}

std::mutex gMapLock;
std::shared_ptr<const TDriveMap> gMap; // guarded by gMapLock

std::shared_ptr<const TDriveMap> MapFromEnvironment() {
    auto map = std::make_shared<TDriveMap>();
    // The prefix goes in first so that the text can override it: an entry "D=/data" replaces the
    // prefix's D, and "D=" unmaps it.
    if (const char* prefix = std::getenv("RUX_WINE_PREFIX"); prefix != nullptr && *prefix != '\0')
        map->AddFromWinePrefix(prefix);
    if (const char* text = std::getenv(kDriveMapVariable); text != nullptr) map->AddFromText(text);
    return map;
}

} // namespace

void TDriveMap::Set(char letter, std::string hostFolder) {
    const int i = LetterIndex(letter);
    if (i < 0) return;
    // "/mnt/c/" is kept as "/mnt/c", but a lone "/" stays, since an empty string would mean
    // unmapped.
    while (hostFolder.size() > 1 && hostFolder.back() == '/')
        hostFolder.pop_back();
    FFolders[static_cast<std::size_t>(i)] = std::move(hostFolder);
}

std::optional<std::string> TDriveMap::HostFolderOf(char letter) const {
    const int i = LetterIndex(letter);
    if (i < 0 || FFolders[static_cast<std::size_t>(i)].empty()) return std::nullopt;
    return FFolders[static_cast<std::size_t>(i)];
}

void TDriveMap::AddFromText(std::string_view text) {
    while (!text.empty()) {
        const std::size_t semi = text.find(';');
        std::string_view entry = text.substr(0, semi);
        // The rest is cut off before the entry is checked, so that each "continue" below still
        // moves on.
        text = semi == std::string_view::npos ? std::string_view{} : text.substr(semi + 1);
        const std::size_t eq = entry.find('=');
        if (eq == std::string_view::npos) continue;
        std::string_view drive = entry.substr(0, eq);
        if (drive.size() == 2 && drive[1] == ':') drive.remove_suffix(1);
        if (drive.size() != 1 || LetterIndex(drive[0]) < 0) continue;
        Set(drive[0], std::string(entry.substr(eq + 1)));
    }
}

void TDriveMap::AddFromWinePrefix(const std::string& prefix) {
    const std::filesystem::path devices = std::filesystem::path(prefix) / "dosdevices";
    for (char letter = 'a'; letter <= 'z'; ++letter) {
        std::error_code ec;
        // Resolving the link gives an absolute target; a missing or dangling one sets ec, and the
        // letter keeps its earlier mapping.
        const auto target = std::filesystem::canonical(devices / (std::string(1, letter) + ":"), ec);
        if (!ec && std::filesystem::is_directory(target, ec)) Set(letter, target.string());
    }
}

std::shared_ptr<const TDriveMap> ActiveDriveMap() {
    std::lock_guard lock(gMapLock);
    if (!gMap) gMap = MapFromEnvironment();
    return gMap;
}

void SetActiveDriveMap(std::shared_ptr<const TDriveMap> map) {
    std::lock_guard lock(gMapLock);
    gMap = std::move(map);
}

} // namespace rux
