// The source files of the modules that a project run parsed, found from their names the way the
// project finds them: the files that the main source's uses or contains clause names with "in", then
// the files that the project file lists, then "<name>.pas" in the project's
// folder and in the folders of its unit search paths, names matched ignoring case. The corpus runner
// counts the lines of these files once each, beside the engine's count, in which an include file
// counts again wherever it is included.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace rux {

class TProjectUnitFiles {
public:
    explicit TProjectUnitFiles(const std::string& ProjectPath);

    // The host path of the module's file; empty when none is found.
    std::string FileOfModule(std::string_view Name) const;

    // The folders searched after the listed files, the project's own first.
    const std::vector<std::string>& Folders() const { return FFolders; }

private:
    // Lower-case module name -> engine paths in the order tried (relative paths taken against the
    // folder of the file that names them).
    std::map<std::string, std::vector<std::string>> FListed;
    std::vector<std::string> FFolders;
};

} // namespace rux
