/*
 * Builds a map from lower-case module names to candidate paths and an ordered list of folders,
 * then answers lookups from both. The constructor searches the project file as plain text and
 * follows it to the main source for the "in" entries there. It records candidates without checking
 * that the module files exist; FileOfModule checks at lookup and returns the first that resolves
 * and exists. The order in which paths are added is therefore the order of preference.
 */
#include "tools/corpus/project_units.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "foundation/platform/host_files.h"
#include "tools/corpus/corpus_files.h"
#include "tools/corpus/dcc_references.h"

namespace rux {

namespace fs = std::filesystem;

namespace {

// Folds only A to Z and leaves other bytes alone. Keys of FListed and the names looked up in it
// must both pass through here, or they would not meet.
std::string Lower(std::string_view Text) {
    std::string s(Text);
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// The texts between every <Tag> and </Tag>.
std::vector<std::string_view> ElementTexts(std::string_view Text, std::string_view Tag) {
    // The results are views into Text, so the caller must keep that string alive while using them.
    // The opening tag must match exactly, with no attributes.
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
    // With the folder "/work/App", "..\Src\A.pas" becomes "/work/Src/A.pas"; a path that starts
    // with a slash is not joined to the folder.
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

// The dot belongs to a name, so that "System.SysUtils" is taken whole and not as "SysUtils".
bool IsNameChar(char C) {
    return std::isalnum(static_cast<unsigned char>(C)) != 0 || C == '_' || C == '.';
}

// "Name in 'path'" of every uses or contains clause of a program or package source, as (name, path)
// pairs. A plain text scan: an entry inside a comment is taken too, which costs only a wrong guess for
// a module that the run did not parse anyway.
std::vector<std::pair<std::string_view, std::string_view>> InClauses(std::string_view Text) {
    std::vector<std::pair<std::string_view, std::string_view>> clauses;
    for (std::size_t p = 0; p + 2 < Text.size(); ++p) {
        if ((Text[p] | 0x20) != 'i' || (Text[p + 1] | 0x20) != 'n') continue;
        // White space is required on both sides, which keeps the "in" of "begin" or "inline" from
        // matching.
        if (p == 0 || !std::isspace(static_cast<unsigned char>(Text[p - 1]))) continue;
        std::size_t q = p + 2;
        if (!std::isspace(static_cast<unsigned char>(Text[q]))) continue;
        while (q < Text.size() && std::isspace(static_cast<unsigned char>(Text[q])))
            ++q;
        if (q >= Text.size() || Text[q] != '\'') continue;
        const std::size_t close = Text.find('\'', q + 1);
        if (close == std::string_view::npos) break;
        // The name is found by walking back from "in": over the white space, then over the name's
        // characters. "Main in 'src\Main.pas'" gives the pair Main and src\Main.pas.
        std::size_t nameEnd = p;
        while (nameEnd > 0 && std::isspace(static_cast<unsigned char>(Text[nameEnd - 1])))
            --nameEnd;
        std::size_t nameStart = nameEnd;
        while (nameStart > 0 && IsNameChar(Text[nameStart - 1]))
            --nameStart;
        if (nameStart < nameEnd)
            clauses.emplace_back(Text.substr(nameStart, nameEnd - nameStart),
                                 Text.substr(q + 1, close - q - 1));
        // Goes on behind the closing quote, so that a path containing " in " is not scanned as
        // another clause.
        p = close;
    }
    return clauses;
}

} // namespace

TProjectUnitFiles::TProjectUnitFiles(const std::string& ProjectPath) {
    const std::string text = ReadFileOrEmpty(ProjectPath);
    const fs::path folder = fs::path(ProjectPath).parent_path();
    // The main source's "in" clauses first: the compiler takes a module's file from there, and a
    // project file's list can be stale.
    for (const std::string_view main : ElementTexts(text, "MainSource")) {
        const std::string path = InProject(folder, Trimmed(main));
        // The main source is itself a module: "src\App.dpr" is filed under "app", even when the
        // file cannot be resolved below.
        FListed[Lower(fs::path(path).stem().string())].push_back(path);
        const std::optional<std::string> host = ResolveHostPath(path);
        if (!host) continue;
        const std::string source = ReadFileOrEmpty(*host);
        // The "in" paths are relative to the main source, which may lie in another folder than the
        // project file.
        const fs::path sourceFolder = fs::path(path).parent_path();
        for (const auto& [name, file] : InClauses(source))
            FListed[Lower(name)].push_back(InProject(sourceFolder, file));
    }
    // These go behind the paths already listed under the same name, so they are tried only when
    // those fail.
    for (const std::string_view include : DccReferenceIncludes(text)) {
        const std::string path = InProject(folder, include);
        FListed[Lower(fs::path(path).stem().string())].push_back(path);
    }
    FFolders.push_back(folder.string());
    for (const std::string_view list : ElementTexts(text, "DCC_UnitSearchPath")) {
        std::size_t start = 0;
        // The "<=" admits the empty entry after a trailing semicolon: "a;b;" yields a, b and an
        // empty text, which is skipped, and the missing next semicolon ends the loop.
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

// A listed path that does not exist is no dead end: the next one under the name is tried, then
// each folder in turn.
std::string TProjectUnitFiles::FileOfModule(std::string_view Name) const {
    if (const auto it = FListed.find(Lower(Name)); it != FListed.end()) {
        for (const std::string& path : it->second)
            if (const auto host = ResolveHostPath(path); host && FileExists(*host)) return *host;
    }
    for (const std::string& folder : FFolders) {
        std::string path(folder);
        path.append("/").append(Name).append(".pas");
        if (const auto host = ResolveHostPath(path); host && FileExists(*host)) return *host;
    }
    return {};
}

} // namespace rux
