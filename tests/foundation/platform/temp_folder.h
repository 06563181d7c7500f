// A fresh folder under the system's temporary folder, removed with everything in it at the end.
#pragma once

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace rux::testing {

class TTempFolder {
public:
    TTempFolder() {
        static std::atomic<int> counter{0};
        FPath = std::filesystem::temp_directory_path() /
                ("rux-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(FPath);
        std::filesystem::create_directories(FPath);
    }
    TTempFolder(const TTempFolder&) = delete;
    TTempFolder& operator=(const TTempFolder&) = delete;
    ~TTempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(FPath, ec);
    }

    const std::filesystem::path& Path() const { return FPath; }
    std::string Str() const { return FPath.string(); }

    // Writes a file (creating its folders) and returns its path.
    std::string Write(const std::string& relative, std::string_view bytes) const {
        const auto file = FPath / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return file.string();
    }

private:
    std::filesystem::path FPath;
};

} // namespace rux::testing
