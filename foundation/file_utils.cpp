#include "foundation/file_utils.h"

#include <exception>
#include <filesystem>
#include <thread>
#include <vector>

#include "foundation/ascii_case.h"
#include "foundation/platform/text_encoding.h"
#include "foundation/semicolon_lists.h"

namespace rux {

namespace {

bool SameChar(char a, char b) {
    if (IsPathDelimiter(a) && IsPathDelimiter(b)) return true;
    return AsciiUpper(a) == AsciiUpper(b);
}

std::string CurrentDrive() {
    std::error_code ec;
    const std::string cwd = std::filesystem::current_path(ec).string();
    return std::string(ExtractFileDrive(cwd));
}

} // namespace

bool HasBackslash(std::string_view s) {
    return s.find('\\') != std::string_view::npos;
}

std::string PathOnCurrentDrive(std::string_view path) {
    if (HasDrivePart(path)) return std::string(path);
    std::string out = CurrentDrive();
    if (path.empty() || !IsPathDelimiter(path.front())) out.push_back(PreferredSeparator(out));
    out += path;
    return out;
}

bool IsFileInFolder(std::string_view fileName, std::string_view folder, bool includeSubfolders,
                    bool nameIsFolder) {
    if (folder.empty()) return false;
    const std::string f = IncludeTrailingPathDelimiter(folder);
    std::string d(nameIsFolder ? fileName : ExtractFilePath(fileName));
    if (d.empty() || !IsPathDelimiter(d.back())) d.push_back('\\');
    auto samePrefix = [](std::string_view a, std::string_view b, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i)
            if (!SameChar(a[i], b[i])) return false;
        return true;
    };
    if (d.size() == f.size() && samePrefix(d, f, f.size())) return true;
    return includeSubfolders && d.size() >= f.size() && samePrefix(d, f, f.size());
}

bool IsRelativePath(std::string_view path) {
    return !path.empty() && PathIsRelative(path);
}

std::string CombineCanonical(std::string_view folder, std::string_view name) {
    std::string combined = IncludeTrailingPathDelimiter(folder);
    combined += name;
    auto canonical = PathCanonicalize(combined);
    return canonical ? std::move(*canonical) : combined;
}

std::string CanonicalizeSemicolonPaths(std::string_view baseFolder, std::string_view pathList) {
    std::vector<std::string> entries = SemicolonTextToVector(pathList);
    for (std::string& e : entries)
        if (IsRelativePath(e)) e = CombineCanonical(baseFolder, e);
    return VectorToSemicolonText(entries);
}

void RunWithRetry(const std::function<void()>& attempt, const TSleepProc& sleep) {
    for (int n = 1;; ++n) {
        try {
            attempt();
            return;
        } catch (const std::exception&) {
            if (n >= kLoadAttempts) throw;
        }
        if (sleep)
            sleep(kLoadRetryWait);
        else
            std::this_thread::sleep_for(kLoadRetryWait);
    }
}

std::string LoadStreamWithRetry(std::string_view fileName) {
    std::string bytes;
    RunWithRetry([&] { bytes = ReadFileBytes(fileName); });
    return bytes;
}

void LoadListWithRetry(std::string_view fileName, const IAutoStringList& list) {
    const std::string name(fileName);
    try {
        RunWithRetry([&] { list->LoadFromFile(name); });
    } catch (const EEncodingError& e) {
        throw ERuxError(EncodingErrorMessage(fileName, e.Line()));
    }
}

std::string EncodingErrorMessage(std::string_view fileName, std::size_t line) {
    return "An encoding error occurred in " + std::string(fileName) +
           (line > 0 ? " at line " + std::to_string(line) : std::string()) +
           ". Please check the file for any invalid characters.";
}

} // namespace rux
