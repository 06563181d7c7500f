// Runs the built host program as a user runs it, in a folder of the test's choice, with an empty
// registry, and collects its output and exit status.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "foundation/platform/temp_folder.h"

namespace rux::testing {

struct TRun {
    std::string Out;
    std::string Err;
    int Exit = -1;
};

inline std::string ReadAll(const std::filesystem::path& Path) {
    std::ifstream file(Path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

inline std::string Quoted(const std::string& S) {
    std::string q = "'";
    for (char c : S)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Runs Program with Args (shell words) in Folder. The user's data folder is DataHome, or a new empty one
// when DataHome is empty; the home folder, where the plug-in prepares its documents folder, is that too.
// Environment: further variables (shell words NAME=VALUE) for the program.
inline TRun RunHost(const std::string& Program, const std::string& Folder, const std::string& Args,
                    const std::string& DataHome = "", const std::string& Environment = "") {
    TTempFolder capture;
    const std::string out = capture.Str() + "/out";
    const std::string err = capture.Str() + "/err";
    const std::string data = DataHome.empty() ? capture.Str() : DataHome;
    const std::string command = "cd " + Quoted(Folder) + " && env -u RUX_REGISTRY_INI -u RUX_WINE_PREFIX " +
                                "XDG_DATA_HOME=" + Quoted(data) + " HOME=" + Quoted(data) +
                                " XDG_CONFIG_HOME=" + Quoted(data + "/config") + " " + Environment + " " +
                                Quoted(Program) + " " + Args + " >" + Quoted(out) + " 2>" + Quoted(err) +
                                " </dev/null";
    const int status = std::system(command.c_str());
    TRun run;
    run.Exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.Out = ReadAll(out);
    run.Err = ReadAll(err);
    return run;
}

} // namespace rux::testing
