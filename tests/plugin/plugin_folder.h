// What the plug-in's tests run in: a plug-in folder laid out as an installation (this build's runner
// and the script engine beside it, and the other bitness's runner with its script engine when
// RUX_OTHER_BITNESS_BUILD names that build), and the user's folders in a folder of the test's own, so
// that options files and exception reports go nowhere else.
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "foundation/folder_utils.h"
#include "foundation/platform/user_folders.h"
#include "plugin/shared_data.h"
#include "tests/foundation/platform/temp_folder.h"

namespace rux::testing {

inline constexpr int kThisBits = sizeof(void*) == 8 ? 64 : 32;
inline constexpr int kOtherBits = sizeof(void*) == 8 ? 32 : 64;

// The build folder of the other bitness; empty when none is named.
inline std::filesystem::path OtherBitnessBuild() {
    const char* other = std::getenv("RUX_OTHER_BITNESS_BUILD");
    return other == nullptr ? std::filesystem::path() : std::filesystem::path(other);
}

class TPluginFolder {
public:
    struct TContents {
        bool Engine = true; // the script engine beside each runner
        bool Runner = true; // this build's runner
        bool Other = true;  // the other bitness's runner and engine, when that build is at hand
    };
    TPluginFolder() : TPluginFolder(TContents{}) {}
    explicit TPluginFolder(TContents Contents) {
        namespace fs = std::filesystem;
        const auto copy = [this](const fs::path& From, const std::string& To) {
            fs::copy_file(From, FFolder.Path() / To);
            fs::permissions(FFolder.Path() / To, fs::perms::owner_all, fs::perm_options::add);
        };
        const std::string bits = std::to_string(kThisBits);
        if (Contents.Runner) copy(RUX_RUNNER_PROGRAM, "RuxRunner" + bits);
        if (Contents.Engine) copy(RUX_SCRIPT_ENGINE, "Torvane.Zolcore" + bits + ".so");
        const fs::path other = OtherBitnessBuild();
        const std::string otherBits = std::to_string(kOtherBits);
        const fs::path otherRunner = other / "host" / ("RuxRunner" + otherBits);
        const fs::path otherEngine =
            other / "tests" / "script_engine" / ("Torvane.Zolcore" + otherBits + ".so");
        if (Contents.Other && !other.empty() && fs::exists(otherRunner) && fs::exists(otherEngine)) {
            copy(otherRunner, "RuxRunner" + otherBits);
            if (Contents.Engine) copy(otherEngine, "Torvane.Zolcore" + otherBits + ".so");
            FOther = true;
        }
    }
    // With a trailing separator, as the plug-in's folder is given.
    std::string Str() const { return FFolder.Str() + "/"; }
    const std::filesystem::path& Path() const { return FFolder.Path(); }
    bool HasOtherBitness() const { return FOther; }

private:
    TTempFolder FFolder;
    bool FOther = false;
};

// The user's application-data and documents folders below a folder of the test's own.
class TScopedUserFolders {
public:
    TScopedUserFolders() {
        auto folders = std::make_shared<TFakeUserFolders>();
        folders->Set(CSIDL_APPDATA, FHome.Str() + "/data");
        folders->Set(CSIDL_PERSONAL, FHome.Str() + "/documents");
        SetActiveUserFolders(folders);
        ClearUserFolders();
    }
    ~TScopedUserFolders() {
        ClearUserFolders();
        SetActiveUserFolders(nullptr);
    }
    TScopedUserFolders(const TScopedUserFolders&) = delete;
    TScopedUserFolders& operator=(const TScopedUserFolders&) = delete;
    std::filesystem::path DataFolder() const { return FHome.Path() / "data" / "Torvane" / "Ruleguard"; }
    // The exception reports written there.
    int Reports() const {
        int n = 0;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(DataFolder(), error))
            if (entry.path().filename().string().starts_with("RUX")) ++n;
        return n;
    }

private:
    TTempFolder FHome;
};

inline bool BlockLeft(const std::string& Name) {
    return std::filesystem::exists("/dev/shm" + Name);
}

inline bool ProcessGone(pid_t Pid) {
    return Pid > 0 && ::kill(Pid, 0) != 0 && errno == ESRCH;
}

} // namespace rux::testing
