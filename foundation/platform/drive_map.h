// Drive letters of Windows paths mapped to host folders. A path such as C:\Studio\23.0\lib that the
// registry or a project file names is opened on Linux through this map; Wine prefixes bring their
// own (dosdevices\c: and the like), and RUX_DRIVE_MAP="C=/mnt/c;D=/data" adds or overrides letters.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace rux {

class TDriveMap {
public:
    // Letter A..Z in any case; an empty folder removes the mapping.
    void Set(char letter, std::string hostFolder);
    // The host folder of a drive letter, without a trailing "/"; nullopt when the letter is not mapped.
    std::optional<std::string> HostFolderOf(char letter) const;
    void Clear() { FFolders = {}; }
    // Entries "X=/folder" (or "X:=/folder") separated by ";"; malformed entries are skipped.
    void AddFromText(std::string_view text);
    // The dosdevices links of a Wine prefix ("<prefix>/dosdevices/c:" -> "../drive_c").
    void AddFromWinePrefix(const std::string& prefix);

private:
    std::array<std::string, 26> FFolders{};
};

// The process-wide map: chosen once from the environment (the Wine prefix of RUX_WINE_PREFIX, then
// RUX_DRIVE_MAP) unless set.
std::shared_ptr<const TDriveMap> ActiveDriveMap();
void SetActiveDriveMap(std::shared_ptr<const TDriveMap> map); // nullptr returns to the environment's choice

inline constexpr const char* kDriveMapVariable = "RUX_DRIVE_MAP";

} // namespace rux
