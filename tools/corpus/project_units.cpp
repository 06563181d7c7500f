#include "tools/corpus/project_units.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "foundation/platform/host_files.h"
#include "tools/corpus/dcc_references.h"

namespace rux {

namespace fs = std::filesystem;

namespace {

std::string Lower(std::string_view Text) {
    std::string s(Text);
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// The texts between every <Tag> and </Tag>.
std::vector<std::string_view> ElementTexts(std::string_view Text, std::string_view Tag) {
    std::vector<std::string_view> texts;
    std::string open("<"), close("</");
    open.append(Tag).append(">");
    close.append(Tag).append(">");
    for (std::size_t p = Text.find(open); p != std::string_view::npos; p = Text.find(open, p)) {
        p += open.size();
        const std::size_t end = Text.find(close, p);
        if (end == std::string_view::npos) break;
        texts.push_back(Text.substr(p, end - p));
        p = end;
    }
    return texts;
}

// A project-relative MSBuild path as a path the host functions take.
std::string InProject(const fs::path& Folder, std::string_view Relative) {
    std::string path(Relative);
    std::replace(path.begin(), path.end(), '\\', '/');
    if (!path.empty() && path[0] == '/') return path;
    return (Folder / path).lexically_normal().string();
}

std::string Trimmed(std::string_view Text) {
    while (!Text.empty() &&
           (Text.front() == ' ' || Text.front() == '\t' || Text.front() == '\r' || Text.front() == '\n'))
        Text.remove_prefix(1);
    while (!Text.empty() &&
           (Text.back() == ' ' || Text.back() == '\t' || Text.back() == '\r' || Text.back() == '\n'))
        Text.remove_suffix(1);
    return std::string(Text);
}

} // namespace

TProjectUnitFiles::TProjectUnitFiles(const std::string& ProjectPath) {
    std::ifstream in(ProjectPath, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const fs::path folder = fs::path(ProjectPath).parent_path();
    for (const std::string_view include : DccReferenceIncludes(text)) {
        const std::string path = InProject(folder, include);
        FListed.emplace(Lower(fs::path(path).stem().string()), path);
    }
    for (const std::string_view main : ElementTexts(text, "MainSource")) {
        const std::string path = InProject(folder, Trimmed(main));
        FListed.emplace(Lower(fs::path(path).stem().string()), path);
    }
    FFolders.push_back(folder.string());
    for (const std::string_view list : ElementTexts(text, "DCC_UnitSearchPath")) {
        std::size_t start = 0;
        while (start <= list.size()) {
            const std::size_t semicolon = list.find(';', start);
            const std::string entry = Trimmed(list.substr(
                start, semicolon == std::string_view::npos ? std::string_view::npos : semicolon - start));
            // Macros name the IDE's folders, which the material does not have.
            if (!entry.empty() && entry.find("$(") == std::string::npos) {
                const std::string path = InProject(folder, entry);
                if (std::find(FFolders.begin(), FFolders.end(), path) == FFolders.end())
                    FFolders.push_back(path);
            }
            if (semicolon == std::string_view::npos) break;
            start = semicolon + 1;
        }
    }
}

std::string TProjectUnitFiles::FileOfModule(std::string_view Name) const {
    if (const auto it = FListed.find(Lower(Name)); it != FListed.end()) {
        if (const auto host = ResolveHostPath(it->second); host && FileExists(*host)) return *host;
    }
    for (const std::string& folder : FFolders) {
        std::string path(folder);
        path.append("/").append(Name).append(".pas");
        if (const auto host = ResolveHostPath(path); host && FileExists(*host)) return *host;
    }
    return {};
}

} // namespace rux
